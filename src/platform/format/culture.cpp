/*
 * Holds the two built-in cultures and the calling thread's choice between them or any other
 * Culture. Find turns a name into a copy of a built-in one, and SetCurrentCulture stores a copy
 * for this thread. CurrentCulture reads that copy back, or falls back to United States English
 * while none is set.
 */
#include "platform/format/culture.h"

#include <memory>

namespace engine {

namespace {

// Letter case and the separator ("en-US", "en_us") do not matter.
bool SameName(std::string_view _a, std::string_view _b) {
  if (_a.size() != _b.size()) return false;
  for (size_t i = 0; i < _a.size(); ++i) {
    auto fold = [](char _c) {
      if (_c == '_') return '-';
      return _c >= 'A' && _c <= 'Z' ? static_cast<char>(_c - 'A' + 'a') : _c;
    };
    if (fold(_a[i]) != fold(_b[i])) return false;
  }
  return true;
}

// Fields left alone here, such as the date separator and the number symbols, keep the English
// defaults of Culture.
Culture MakeChineseSimplified() {
  Culture c;
  c.name = "zh-CN";
  c.monthNames = {"一月", "二月", "三月", "四月", "五月",   "六月",
                  "七月", "八月", "九月", "十月", "十一月", "十二月"};
  c.abbreviatedMonthNames = {"1月", "2月", "3月", "4月",  "5月",  "6月",
                             "7月", "8月", "9月", "10月", "11月", "12月"};
  // Sunday stays first although the week starts on Monday, because DayOfWeek is the index.
  c.dayNames = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
  c.abbreviatedDayNames = {"周日", "周一", "周二", "周三", "周四", "周五", "周六"};
  c.amDesignator = "上午";
  c.pmDesignator = "下午";
  c.firstDayOfWeek = DayOfWeek::Monday;
  c.shortDatePattern = "yyyy/M/d";
  c.longDatePattern = "yyyy'年'M'月'd'日'";
  c.shortTimePattern = "H:mm";
  c.longTimePattern = "H:mm:ss";
  c.monthDayPattern = "M'月'd'日'";
  c.yearMonthPattern = "yyyy'年'M'月'";
  c.momentPattern = "yyyy'年'M'月'd'日' ddd H:mm";
  c.currencySymbol = "¥";
  return c;
}

// Each thread owns its culture, so a thread's choice never leaks into another's texts.
thread_local std::unique_ptr<Culture> tCurrent;

}  // namespace

const Culture& Culture::EnglishUnitedStates() {
  static const Culture CULTURE;
  return CULTURE;
}

const Culture& Culture::ChineseSimplified() {
  static const Culture CULTURE = MakeChineseSimplified();
  return CULTURE;
}

std::optional<Culture> Culture::Find(std::string_view _name) {
  if (SameName(_name, "en-US")) return EnglishUnitedStates();
  if (SameName(_name, "zh-CN")) return ChineseSimplified();
  return std::nullopt;
}

const Culture& CurrentCulture() {
  return tCurrent ? *tCurrent : Culture::EnglishUnitedStates();
}

void SetCurrentCulture(const Culture& _culture) {
  // The new copy is made before the old one is freed, so passing CurrentCulture() itself works.
  // References taken from CurrentCulture() earlier dangle afterwards.
  tCurrent = std::make_unique<Culture>(_culture);
}

}  // namespace engine
