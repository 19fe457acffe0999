/*
 * A collection of independent static helpers for time stamps, durations in words, app paths, text
 * and address checks, child objects and sprites. The time helpers meet in one conversion:
 * date-times become milliseconds by subtracting the epoch's ticks, and go back by adding to them.
 * The only state kept between calls is a random generator per thread and the compiled address
 * pattern.
 */
#include "common/utility.h"

#include <random>
#include <regex>
#include <stdexcept>

#include "platform/core/application.h"
#include "platform/core/file_system.h"
#include "platform/core/log.h"
#include "platform/format/date_format.h"
#include "platform/services/mail_address.h"
#include "platform/services/network.h"

namespace Lumo::Common::Utilities {

namespace {

using engine::DateTime;
using engine::TimeSpan;

// Works on raw ticks and does not look at the value's kind, so a local time has to be converted to
// UTC beforehand. The integer division drops any fraction of a millisecond.
int64_t MillisecondsSinceEpoch(const DateTime& _value) {
  return (_value.Ticks() - Utility::UNIX_EPOCH.Ticks()) / TimeSpan::TICKS_PER_MILLISECOND;
}

// The label that starts the path log lines: which player, on which system.
std::string PathLabel() {
  return "Engine-" + engine::Application::platform() + ": ";
}

void AppendPart(std::string& _out, int _value, const char* _unit) {
  _out += std::to_string(_value);
  _out += _unit;
}

}  // namespace

uint64_t Utility::GetCurrentUnixTimestampMilliseconds() {
  return static_cast<uint64_t>(MillisecondsSinceEpoch(DateTime::UtcNow()));
}

// An empty optional throws std::invalid_argument, unlike the text version below, which answers
// unreadable input with nullopt.
uint64_t Utility::GetUnixTimestampMilliseconds(const std::optional<DateTime>& _value) {
  if (!_value) throw std::invalid_argument("GetUnixTimestampMilliseconds: no date-time given");
  return static_cast<uint64_t>(MillisecondsSinceEpoch(*_value));
}

DateTime Utility::DateTimeFromUnixTimestampMilliseconds(uint64_t _milliseconds) {
  return UNIX_EPOCH.AddTicks(static_cast<int64_t>(_milliseconds) * TimeSpan::TICKS_PER_MILLISECOND);
}

// Positive for a moment in the past, which is the sign ConvertTime expects: a stamp from 1500 ms
// ago gives about 1.5.
double Utility::GetTimeFromNow(uint64_t _milliseconds) {
  return (DateTime::UtcNow() - DateTimeFromUnixTimestampMilliseconds(_milliseconds)).TotalSeconds();
}

std::string Utility::ConvertTime(double _seconds, bool _showMinSecWhenDays, bool _showMinutes,
                                 bool _showSeconds) {
  bool timeFromPast = false;
  return ConvertTime(_seconds, timeFromPast, _showMinSecWhenDays, _showMinutes, _showSeconds);
}

// A positive count means the past; zero and negative counts report false, and a negative one is
// worded by its size. Parts that are zero are left out, so 3604 seconds with seconds shown reads
// "1h 4s".
std::string Utility::ConvertTime(double _seconds, bool& _timeFromPast, bool _showMinSecWhenDays,
                                 bool _showMinutes, bool _showSeconds) {
  _timeFromPast = _seconds > 0;
  if (!_timeFromPast) _seconds = -_seconds;
  const TimeSpan span = TimeSpan::FromSeconds(_seconds);
  const int days = span.Days();
  const int hours = span.Hours();
  const int minutes = span.Minutes();
  const int secs = span.Seconds();
  // From one day on, minutes and seconds need the extra flag. 93784 seconds reads "1d 2h 3m 4s"
  // with everything shown, but stops after the hours, with a trailing space, when the flag is off.
  const bool clockParts = days < 1 || _showMinSecWhenDays;
  std::string text;
  if (days >= 1) AppendPart(text, days, "d ");
  if (hours >= 1) AppendPart(text, hours, "h ");
  // Asking for seconds brings the minutes along, since seconds alone would misstate the time.
  if (minutes >= 1 && (_showMinutes || _showSeconds) && clockParts) AppendPart(text, minutes, "m ");
  if (secs >= 1 && _showSeconds && clockParts) AppendPart(text, secs, "s");
  // Also reached when the only non-zero parts are hidden: 45 seconds without seconds shown gives
  // "0s".
  return text.empty() ? "0s" : text;
}

engine::TimeSpan Utility::DateTimeInTimeSpanFromNow(const DateTime& _value) {
  const DateTime now = DateTime::Now();
  // Dropping the seconds keeps the result steady for the whole minute. At 12:30:45 a value of
  // 12:30:00 gives zero, not minus 45 seconds.
  const DateTime toMinute(now.Year(), now.Month(), now.Day(), now.Hour(), now.Minute(), 0,
                          now.Kind());
  return _value - toMinute;
}

DateTime Utility::FromUnixTime(int64_t _milliseconds) {
  return UNIX_EPOCH.AddMilliseconds(static_cast<double>(_milliseconds));
}

std::string Utility::FromUnixTimeInWords(int64_t _milliseconds) {
  return engine::FormatDateTime(FromUnixTime(_milliseconds), "ddd, MMM dd, yyyy hh:mm tt");
}

std::optional<int64_t> Utility::GetMillisecondsFromDateTime(std::string_view _text) {
  auto parsed = engine::ParseDateTime(_text);
  if (!parsed) return std::nullopt;
  return MillisecondsSinceEpoch(*parsed);
}

// Same sign as the double version, but cut to whole seconds: 1.9 seconds ago gives 1.
int64_t Utility::GetTimeFromNow(int64_t _milliseconds) {
  return static_cast<int64_t>((DateTime::UtcNow() - FromUnixTime(_milliseconds)).TotalSeconds());
}

// The stamp is local time to the second, 14 digits, so calls within one second get the same text.
// The suffix is always four digits, making 18; it makes a clash unlikely, not impossible.
std::string Utility::GetCurrentTimeStampWithRandomness(bool _withRandomness) {
  std::string stamp = engine::FormatDateTime(DateTime::Now(), "yyyyMMddHHmmss");
  if (_withRandomness) {
    thread_local std::mt19937 generator{std::random_device{}()};
    stamp += std::to_string(std::uniform_int_distribution<int>(1000, 9999)(generator));
  }
  return stamp;
}

bool Utility::DateIsNotInFuture(const std::optional<DateTime>& _value) {
  if (!_value) throw std::invalid_argument("DateIsNotInFuture: no date-time given");
  // The epoch arithmetic ignores the kind, so anything not already UTC is converted first. A
  // moment equal to now counts as not in the future.
  const DateTime instant =
      _value->Kind() == engine::DateTimeKind::Utc ? *_value : _value->ToUniversalTime();
  return GetCurrentUnixTimestampMilliseconds() >= GetUnixTimestampMilliseconds(instant);
}

// Builds and logs the path without checking that the file exists. FileExistsAtPersistentDataPath
// goes through here, so each of its checks logs a line too.
std::string Utility::GetPersistentDataPath(const std::string& _file) {
  const std::string path = engine::JoinPath(engine::Application::persistentDataPath(), _file);
  engine::Debug::Log(PathLabel() + path);
  return path;
}

bool Utility::FileExistsAtPersistentDataPath(const std::string& _file) {
  return engine::IsRegularFile(GetPersistentDataPath(_file));
}

std::string Utility::GetStreamingAssetsPath(const std::string& _file) {
  // On the desktop the shipped assets are a plain folder (a phone build reads them from inside its
  // package instead).
  const std::string folder = engine::Application::streamingAssetsPath();
  engine::Debug::Log(PathLabel() + folder);
  return engine::JoinPath(folder, _file);
}

std::string Utility::HighlightText(std::string_view _color, std::string_view _highlightedText,
                                   std::string_view _data) {
  return "<color=" + std::string(_color) + ">" + std::string(_highlightedText) + ":</color> " +
         std::string(_data);
}

// Reverses by UTF-8 character, not by byte. For the bytes 61 C3 A9 the last one is a continuation
// byte, so C3 A9 is copied as a unit, then 61. Combining marks are characters of their own here
// and end up before their base letter.
std::string Utility::Reverse(std::string_view _text) {
  std::string out;
  out.reserve(_text.size());
  size_t end = _text.size();
  while (end > 0) {
    size_t start = end - 1;
    // Step back over UTF-8 continuation bytes to the start of the character.
    while (start > 0 && (static_cast<unsigned char>(_text[start]) & 0xC0) == 0x80 &&
           end - start < 4) {
      // A character is at most four bytes, so the step back stops there even in malformed text. At
      // least one byte is taken per round, so the outer loop ends.
      --start;
    }
    out.append(_text.substr(start, end - start));
    end = start;
  }
  return out;
}

bool Utility::StringIsNew(const std::vector<std::string>& _list, std::string_view _text) {
  for (const auto& item : _list) {
    if (item == _text) return false;
  }
  return true;
}

// The result is in reverse order: "a", "b" with prefix "x" gives "xb", "xa".
std::vector<std::string> Utility::AddPrefixToList(const std::vector<std::string>& _list,
                                                  std::string_view _prefix) {
  std::vector<std::string> out;
  out.reserve(_list.size());
  for (auto it = _list.rbegin(); it != _list.rend(); ++it)
    out.push_back(std::string(_prefix) + *it);
  return out;
}

bool Utility::IsValidEmail(std::string_view _text) {
  // No mail address is longer than 254 characters; the cap also keeps the backtracking matcher
  // from exhausting the stack on hostile input.
  if (_text.empty() || _text.size() > 254) return false;
  try {
    // Compiled once, on first use. Each separator in the local part must be followed by a letter
    // or digit, so "a.b" passes while "a..b" and "a." fail. The host needs at least one dot.
    static const std::regex PATTERN(
        R"(^([0-9a-zA-Z]([\+\-_\.][0-9a-zA-Z]+)*)+@(([0-9a-zA-Z][-\w]*[0-9a-zA-Z]*\.)+[a-zA-Z0-9]{2,17})$)",
        std::regex::ECMAScript);
    const std::string input(_text);
    if (!std::regex_match(input, PATTERN)) return false;
    auto parsed = engine::ParseMailAddress(input);
    // The parser has to read the whole input as the address; a match with the pattern alone is not
    // enough.
    return parsed && parsed->Address() == input;
  } catch (const std::exception&) {
    return false;
  }
}

bool Utility::IsConnectedToInternet() {
  return engine::InternetReachability() != engine::NetworkReachability::NotReachable;
}

// Walks the children from last to first and leaves the parent itself in place; a null parent is
// ignored.
void Utility::RemoveChildren(engine::GameObject* _parent) {
  if (!_parent) return;
  const auto children = _parent->children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) engine::GameObject::Destroy(*it);
}

void Utility::DisableChildren(engine::GameObject* _parent) {
  if (!_parent) return;
  const auto children = _parent->children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) (*it)->SetActive(false);
}

// The sprite covers the whole texture. A null texture gives a sprite with its default area and
// name, not an error.
engine::render::Sprite Utility::GetSpriteFromTexture2D(const engine::render::TexturePtr& _texture) {
  engine::render::Sprite sprite;
  sprite.texture = _texture;
  if (_texture) {
    sprite.source = {0, 0, _texture->width(), _texture->height()};
    sprite.name = _texture->name();
  }
  return sprite;
}

// A _max of 0 means no upper bound, and is handled before the modulo, which would divide by zero.
// A _max of -1 always gives 0. Otherwise the index wraps: with _max 3, 1 goes to 2 and 2 to 0.
int Utility::RotateIncrement(int _max, int _current) {
  if (_max == 0) return _current + 1;
  if (_max == -1) return 0;
  return (_current + 1) % _max;
}

}  // namespace Lumo::Common::Utilities
