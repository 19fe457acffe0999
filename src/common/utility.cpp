#include "common/utility.h"

#include <filesystem>
#include <random>
#include <regex>
#include <stdexcept>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/format/date_format.h"
#include "platform/services/mail_address.h"
#include "platform/services/network.h"

namespace Lumo::Common::Utilities {

namespace {

using engine::DateTime;
using engine::TimeSpan;

int64_t MillisecondsSinceEpoch(const DateTime& value) {
  return (value.Ticks() - Utility::UnixEpoch.Ticks()) / TimeSpan::TicksPerMillisecond;
}

// The label that starts the path log lines: which player, on which system.
std::string PathLabel() {
  return "Engine-" + engine::Application::platform() + ": ";
}

void AppendPart(std::string& out, int value, const char* unit) {
  out += std::to_string(value);
  out += unit;
}

}  // namespace

uint64_t Utility::GetCurrentUnixTimestampMilliseconds() {
  return static_cast<uint64_t>(MillisecondsSinceEpoch(DateTime::UtcNow()));
}

uint64_t Utility::GetUnixTimestampMilliseconds(const std::optional<DateTime>& value) {
  if (!value) throw std::invalid_argument("GetUnixTimestampMilliseconds: no date-time given");
  return static_cast<uint64_t>(MillisecondsSinceEpoch(*value));
}

DateTime Utility::DateTimeFromUnixTimestampMilliseconds(uint64_t milliseconds) {
  return UnixEpoch.AddTicks(static_cast<int64_t>(milliseconds) * TimeSpan::TicksPerMillisecond);
}

double Utility::GetTimeFromNow(uint64_t milliseconds) {
  return (DateTime::UtcNow() - DateTimeFromUnixTimestampMilliseconds(milliseconds)).TotalSeconds();
}

std::string Utility::ConvertTime(double seconds, bool showMinSecWhenDays, bool showMinutes,
                                 bool showSeconds) {
  bool timeFromPast = false;
  return ConvertTime(seconds, timeFromPast, showMinSecWhenDays, showMinutes, showSeconds);
}

std::string Utility::ConvertTime(double seconds, bool& timeFromPast, bool showMinSecWhenDays,
                                 bool showMinutes, bool showSeconds) {
  timeFromPast = seconds > 0;
  if (!timeFromPast) seconds = -seconds;
  const TimeSpan span = TimeSpan::FromSeconds(seconds);
  const int days = span.Days();
  const int hours = span.Hours();
  const int minutes = span.Minutes();
  const int secs = span.Seconds();
  const bool clockParts = days < 1 || showMinSecWhenDays;
  std::string text;
  if (days >= 1) AppendPart(text, days, "d ");
  if (hours >= 1) AppendPart(text, hours, "h ");
  if (minutes >= 1 && (showMinutes || showSeconds) && clockParts) AppendPart(text, minutes, "m ");
  if (secs >= 1 && showSeconds && clockParts) AppendPart(text, secs, "s");
  return text.empty() ? "0s" : text;
}

engine::TimeSpan Utility::DateTimeInTimeSpanFromNow(const DateTime& value) {
  const DateTime now = DateTime::Now();
  const DateTime toMinute(now.Year(), now.Month(), now.Day(), now.Hour(), now.Minute(), 0,
                          now.Kind());
  return value - toMinute;
}

DateTime Utility::FromUnixTime(int64_t milliseconds) {
  return UnixEpoch.AddMilliseconds(static_cast<double>(milliseconds));
}

std::string Utility::FromUnixTimeInWords(int64_t milliseconds) {
  return engine::FormatDateTime(FromUnixTime(milliseconds), "ddd, MMM dd, yyyy hh:mm tt");
}

std::optional<int64_t> Utility::GetMillisecondsFromDateTime(std::string_view text) {
  auto parsed = engine::ParseDateTime(text);
  if (!parsed) return std::nullopt;
  return MillisecondsSinceEpoch(*parsed);
}

int64_t Utility::GetTimeFromNow(int64_t milliseconds) {
  return static_cast<int64_t>((DateTime::UtcNow() - FromUnixTime(milliseconds)).TotalSeconds());
}

std::string Utility::GetCurrentTimeStampWithRandomness(bool withRandomness) {
  std::string stamp = engine::FormatDateTime(DateTime::Now(), "yyyyMMddHHmmss");
  if (withRandomness) {
    thread_local std::mt19937 generator{std::random_device{}()};
    stamp += std::to_string(std::uniform_int_distribution<int>(1000, 9999)(generator));
  }
  return stamp;
}

bool Utility::DateIsNotInFuture(const std::optional<DateTime>& value) {
  if (!value) throw std::invalid_argument("DateIsNotInFuture: no date-time given");
  const DateTime instant =
      value->Kind() == engine::DateTimeKind::Utc ? *value : value->ToUniversalTime();
  return GetCurrentUnixTimestampMilliseconds() >= GetUnixTimestampMilliseconds(instant);
}

std::string Utility::GetPersistentDataPath(const std::string& file) {
  const std::string path = engine::JoinPath(engine::Application::persistentDataPath(), file);
  engine::Debug::Log(PathLabel() + path);
  return path;
}

bool Utility::FileExistsAtPersistentDataPath(const std::string& file) {
  std::error_code error;
  return std::filesystem::is_regular_file(GetPersistentDataPath(file), error);
}

std::string Utility::GetStreamingAssetsPath(const std::string& file) {
  // On the desktop the shipped assets are a plain folder (a phone build reads them from inside its
  // package instead).
  const std::string folder = engine::Application::streamingAssetsPath();
  engine::Debug::Log(PathLabel() + folder);
  return engine::JoinPath(folder, file);
}

std::string Utility::HighlightText(std::string_view color, std::string_view highlightedText,
                                   std::string_view data) {
  return "<color=" + std::string(color) + ">" + std::string(highlightedText) + ":</color> " +
         std::string(data);
}

std::string Utility::Reverse(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t end = text.size();
  while (end > 0) {
    size_t start = end - 1;
    // Step back over UTF-8 continuation bytes to the start of the character.
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80 &&
           end - start < 4) {
      --start;
    }
    out.append(text.substr(start, end - start));
    end = start;
  }
  return out;
}

bool Utility::StringIsNew(const std::vector<std::string>& list, std::string_view text) {
  for (const auto& item : list) {
    if (item == text) return false;
  }
  return true;
}

std::vector<std::string> Utility::AddPrefixToList(const std::vector<std::string>& list,
                                                  std::string_view prefix) {
  std::vector<std::string> out;
  out.reserve(list.size());
  for (auto it = list.rbegin(); it != list.rend(); ++it) out.push_back(std::string(prefix) + *it);
  return out;
}

bool Utility::IsValidEmail(std::string_view text) {
  // No mail address is longer than 254 characters; the cap also keeps the backtracking matcher
  // from exhausting the stack on hostile input.
  if (text.empty() || text.size() > 254) return false;
  try {
    static const std::regex pattern(
        R"(^([0-9a-zA-Z]([\+\-_\.][0-9a-zA-Z]+)*)+@(([0-9a-zA-Z][-\w]*[0-9a-zA-Z]*\.)+[a-zA-Z0-9]{2,17})$)",
        std::regex::ECMAScript);
    const std::string input(text);
    if (!std::regex_match(input, pattern)) return false;
    auto parsed = engine::ParseMailAddress(input);
    return parsed && parsed->Address() == input;
  } catch (const std::exception&) {
    return false;
  }
}

bool Utility::IsConnectedToInternet() {
  return engine::InternetReachability() != engine::NetworkReachability::NotReachable;
}

void Utility::RemoveChildren(engine::GameObject* parent) {
  if (!parent) return;
  const auto children = parent->children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) engine::GameObject::Destroy(*it);
}

void Utility::DisableChildren(engine::GameObject* parent) {
  if (!parent) return;
  const auto children = parent->children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) (*it)->SetActive(false);
}

engine::render::Sprite Utility::GetSpriteFromTexture2D(const engine::render::TexturePtr& texture) {
  engine::render::Sprite sprite;
  sprite.texture = texture;
  if (texture) {
    sprite.source = {0, 0, texture->width(), texture->height()};
    sprite.name = texture->name();
  }
  return sprite;
}

int Utility::RotateIncrement(int max, int current) {
  if (max == 0) return current + 1;
  if (max == -1) return 0;
  return (current + 1) % max;
}

}  // namespace Lumo::Common::Utilities
