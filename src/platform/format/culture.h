#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/format/date_time.h"

namespace engine {

// The conventions that number and date texts follow. Stored texts are always United States
// English; a text shown to a reader of Chinese uses the Chinese culture explicitly. The names live
// here instead of coming from the process locale so that a machine set to another language cannot
// change a stored or displayed text.
struct Culture {
  std::string name = "en-US";

  std::array<std::string, 12> monthNames{"January",   "February", "March",    "April",
                                         "May",       "June",     "July",     "August",
                                         "September", "October",  "November", "December"};
  std::array<std::string, 12> abbreviatedMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Indexed by DayOfWeek (Sunday = 0).
  std::array<std::string, 7> dayNames{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                      "Thursday", "Friday", "Saturday"};
  std::array<std::string, 7> abbreviatedDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::string amDesignator = "AM";
  std::string pmDesignator = "PM";
  DayOfWeek firstDayOfWeek = DayOfWeek::Sunday;
  std::string dateSeparator = "/";
  std::string timeSeparator = ":";
  std::string shortDatePattern = "M/d/yyyy";
  std::string longDatePattern = "dddd, MMMM d, yyyy";
  std::string shortTimePattern = "h:mm tt";
  std::string longTimePattern = "h:mm:ss tt";
  std::string monthDayPattern = "MMMM d";
  std::string yearMonthPattern = "MMMM yyyy";
  // A moment the app names to its reader (the next reminder, the last backup): date, weekday and
  // time of day.
  std::string momentPattern = "ddd, MMM dd, yyyy hh:mm tt";

  std::string decimalSeparator = ".";
  std::string groupSeparator = ",";
  int groupSize = 3;
  std::string negativeSign = "-";
  std::string positiveSign = "+";
  std::string nanSymbol = "NaN";
  std::string positiveInfinitySymbol = "\u221E";
  std::string negativeInfinitySymbol = "-\u221E";
  std::string percentSymbol = "%";
  std::string perMilleSymbol = "\u2030";
  std::string currencySymbol = "$";

  // United States English, weeks starting on Sunday (its usual convention).
  static const Culture& EnglishUnitedStates();
  // Simplified Chinese as written in mainland China: a 24-hour clock, weeks starting on Monday.
  static const Culture& ChineseSimplified();
  // The culture with that name (case-insensitive, "-" or "_": "en-us", "zh_CN"), or none when
  // unknown.
  static std::optional<Culture> Find(std::string_view _name);
};

// The calling thread's culture. A thread that never set one uses EnglishUnitedStates().
const Culture& CurrentCulture();
void SetCurrentCulture(const Culture& _culture);

}  // namespace engine
