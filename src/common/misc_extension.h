#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/ui/text.h"

namespace Lumo::Common::Extensions {

// Small text and number helpers.
class MiscExtension {
 public:
  // Appended by RestrictTextToLimit when a text is cut.
  static constexpr std::string_view CONTINUED = "...";

  // True when both texts have the same hash (so always for equal texts).
  static bool CaseSensitiveEquals(std::string_view _text, std::string_view _comparison);
  // All texts joined in order; the sender is not used.
  template <class SenderT, class... Texts>
  static std::string ConcatenateString(const SenderT& /*sender*/, const Texts&... _texts) {
    std::string out;
    (out.append(std::string_view(_texts)), ...);
    return out;
  }
  // The part of the name before its first ".".
  static std::string FileNameWithoutExtension(std::string_view _name);
  // One decimal digit, halves away from zero: 0.25 -> 0.3, -0.25 -> -0.3.
  static float RoundDecimalDigits(float _amount);
  static std::string RoundDecimalDigitsInWords(float _amount);
  // The amount written with "0.0" (the formatter rounds).
  static std::string AmountInWords(float _amount);
  // The text, or its first `limit` characters (UTF-8 characters, not bytes) with "..." when
  // useDots.
  static std::string RestrictTextToLimit(std::string_view _message, int _limit, bool _useDots);
  static void RestrictTextToLimit(engine::ui::Text* _label, std::string_view _message, int _limit,
                                  bool _useDots);
  static void RestrictTextToLimit(engine::ui::RichText* _label, std::string_view _message,
                                  int _limit, bool _useDots);
  static bool IsErrorCode(int64_t _code) { return _code >= 500 || (_code >= 2 && _code <= 199); }
  static bool IsServerErrorCode(int64_t _code) { return _code >= 500 && _code <= 599; }
  static bool IsSuccessCode(int64_t _code) { return _code == 1 || (_code >= 200 && _code <= 299); }
};

}  // namespace Lumo::Common::Extensions
