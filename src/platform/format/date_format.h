#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/format/culture.h"
#include "platform/format/date_time.h"

namespace engine {

// Writes a date-time with a .NET-style pattern. One character is a standard pattern
// (d D f F g G M m o O r R s t T u U y Y); anything longer is a custom pattern made of
// d dd ddd dddd, M MM MMM MMMM, y yy yyy yyyy, h hh H HH, m mm, s ss, f..fffffff, F..FFFFFFF,
// t tt, z zz zzz, K, g, "/" and ":" (the culture's separators), 'quoted' or "quoted" literals,
// \x escapes and %x for a lone custom specifier. An empty pattern is "G".
// Throws FormatError (format.h) for a pattern it cannot write.
std::string FormatDateTime(const DateTime& _value, std::string_view _format,
                           const Culture& _culture = CurrentCulture());

// A time of day in the culture's short form: "9:00 PM", "21:00".
std::string TimeOfDayText(int _hours, int _minutes, const Culture& _culture = CurrentCulture());

// A moment as the culture names it to a reader, date with weekday and time:
// "Mon, Jan 04, 2027 09:00 PM", "2027年1月4日 周一 21:00".
std::string MomentText(const DateTime& _value, const Culture& _culture = CurrentCulture());

// How a parsed text with a zone designator ("Z", "+08:00") becomes a DateTime.
enum class DateTimeStyles {
  // The instant converted to local time, kind Local (the .NET default).
  AdjustToLocal,
  // "Z" gives kind Utc as written; an offset gives the instant in local time, kind Local.
  RoundtripKind,
};

// Reads text that matches a custom pattern exactly (numeric fields may have fewer digits only
// where the specifier is a single letter). A text without zone has the given kind.
std::optional<DateTime> ParseExactDateTime(std::string_view _text, std::string_view _format,
                                           DateTimeKind _kind = DateTimeKind::Unspecified,
                                           const Culture& _culture = CurrentCulture());

// Reads the common written forms of a date-time: ISO 8601 ("2021-03-05", "2021-03-05T14:30",
// "2021-03-05T14:30:15.1234567", optional "Z" or "+hh:mm"), "yyyy-MM-dd HH:mm:ss",
// "M/d/yyyy[ h:mm[:ss] AM]", "M/d/yyyy H:mm[:ss]", "MMMM d, yyyy" and the culture's long forms
// with weekday names. Leading and trailing blanks are ignored. Answers none instead of throwing.
std::optional<DateTime> ParseDateTime(std::string_view _text,
                                      DateTimeStyles _styles = DateTimeStyles::AdjustToLocal,
                                      const Culture& _culture = CurrentCulture());

}  // namespace engine
