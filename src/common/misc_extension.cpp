#include "common/misc_extension.h"

#include <cmath>
#include <functional>

#include "platform/format/number_format.h"

namespace Lumo::Common::Extensions {

bool MiscExtension::CaseSensitiveEquals(std::string_view _text, std::string_view _comparison) {
  const std::hash<std::string_view> hash;
  return hash(_text) == hash(_comparison);
}

std::string MiscExtension::FileNameWithoutExtension(std::string_view _name) {
  return std::string(_name.substr(0, _name.find('.')));
}

float MiscExtension::RoundDecimalDigits(float _amount) {
  // Widened first, so the value itself is rounded: 1.15f is 1.1499999…, which gives 1.1. Scaling
  // in float would give 11.5f and 1.2, and a day's score would disagree with its month's average.
  return static_cast<float>(std::round(static_cast<double>(_amount) * 10.0) / 10.0);
}

std::string MiscExtension::RoundDecimalDigitsInWords(float _amount) {
  return engine::FormatNumber(RoundDecimalDigits(_amount), "0.0");
}

std::string MiscExtension::AmountInWords(float _amount) {
  return engine::FormatNumber(_amount, "0.0");
}

std::string MiscExtension::RestrictTextToLimit(std::string_view _message, int _limit,
                                               bool _useDots) {
  if (_limit < 0) _limit = 0;
  // Walk whole UTF-8 characters so a cut never splits one.
  size_t bytes = 0;
  int characters = 0;
  while (bytes < _message.size() && characters < _limit) {
    ++bytes;
    while (bytes < _message.size() &&
           (static_cast<unsigned char>(_message[bytes]) & 0xC0) == 0x80) {
      ++bytes;
    }
    ++characters;
  }
  if (bytes >= _message.size()) return std::string(_message);
  std::string out(_message.substr(0, bytes));
  if (_useDots) out += CONTINUED;
  return out;
}

void MiscExtension::RestrictTextToLimit(engine::ui::Text* _label, std::string_view _message,
                                        int _limit, bool _useDots) {
  if (_label) _label->SetText(RestrictTextToLimit(_message, _limit, _useDots));
}

void MiscExtension::RestrictTextToLimit(engine::ui::RichText* _label, std::string_view _message,
                                        int _limit, bool _useDots) {
  if (_label) _label->SetText(RestrictTextToLimit(_message, _limit, _useDots));
}

}  // namespace Lumo::Common::Extensions
