#include "common/misc_extension.h"

#include <cmath>
#include <functional>

#include "platform/format/number_format.h"

namespace Lumo::Common::Extensions {

bool MiscExtension::CaseSensitiveEquals(std::string_view text, std::string_view comparison) {
  const std::hash<std::string_view> hash;
  return hash(text) == hash(comparison);
}

std::string MiscExtension::FileNameWithoutExtension(std::string_view name) {
  return std::string(name.substr(0, name.find('.')));
}

float MiscExtension::RoundDecimalDigits(float amount) {
  // Scaled in float arithmetic, so a score that reads 0.35 (stored as 0.34999999f) scales to 3.5f
  // and rounds up as its text suggests.
  const float scaled = amount * 10.0f;
  return std::round(scaled) / 10.0f;
}

std::string MiscExtension::RoundDecimalDigitsInWords(float amount) {
  return engine::FormatNumber(RoundDecimalDigits(amount), "0.0");
}

std::string MiscExtension::AmountInWords(float amount) {
  return engine::FormatNumber(amount, "0.0");
}

std::string MiscExtension::RestrictTextToLimit(std::string_view message, int limit, bool useDots) {
  if (limit < 0) limit = 0;
  // Walk whole UTF-8 characters so a cut never splits one.
  size_t bytes = 0;
  int characters = 0;
  while (bytes < message.size() && characters < limit) {
    ++bytes;
    while (bytes < message.size() && (static_cast<unsigned char>(message[bytes]) & 0xC0) == 0x80) {
      ++bytes;
    }
    ++characters;
  }
  if (bytes >= message.size()) return std::string(message);
  std::string out(message.substr(0, bytes));
  if (useDots) out += CONTINUED;
  return out;
}

void MiscExtension::RestrictTextToLimit(engine::ui::Text* label, std::string_view message,
                                        int limit, bool useDots) {
  if (label) label->SetText(RestrictTextToLimit(message, limit, useDots));
}

void MiscExtension::RestrictTextToLimit(engine::ui::RichText* label, std::string_view message,
                                        int limit, bool useDots) {
  if (label) label->SetText(RestrictTextToLimit(message, limit, useDots));
}

}  // namespace Lumo::Common::Extensions
