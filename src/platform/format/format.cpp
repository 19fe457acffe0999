/*
 * Builds text from a composite format in one left-to-right pass, copying literals and handing each
 * item's format string to the argument it names. The text grows in a local string, so an error
 * throws FormatError and the caller gets no partial result. Each position is checked against the
 * end of the format before it is read, because a string_view need not end in a null byte.
 */
#include "platform/format/format.h"

namespace engine {

namespace {

[[noreturn]] void Fail(std::string_view _format, const char* _why) {
  throw FormatError(std::string(_why) + " in format \"" + std::string(_format) + "\"");
}

void SkipBlanks(std::string_view _format, size_t& _pos) {
  while (_pos < _format.size() && _format[_pos] == ' ') ++_pos;
}

}  // namespace

std::string FormatArgs(std::string_view _format, const FormatArg* _args, size_t _count) {
  std::string out;
  // A guess of 16 bytes per argument saves reallocations; longer texts still fit because the
  // string grows.
  out.reserve(_format.size() + 16 * _count);
  size_t pos = 0;
  while (pos < _format.size()) {
    const char ch = _format[pos];
    if (ch == '}') {
      if (pos + 1 < _format.size() && _format[pos + 1] == '}') {
        out += '}';
        pos += 2;
        continue;
      }
      Fail(_format, "Unmatched '}'");
    }
    if (ch != '{') {
      out += ch;
      ++pos;
      continue;
    }
    if (pos + 1 < _format.size() && _format[pos + 1] == '{') {
      out += '{';
      pos += 2;
      continue;
    }
    // A format item: {index[,alignment][:formatString]}
    ++pos;
    if (pos >= _format.size() || _format[pos] < '0' || _format[pos] > '9') {
      Fail(_format, "Expected an argument index");
    }
    size_t index = 0;
    while (pos < _format.size() && _format[pos] >= '0' && _format[pos] <= '9') {
      index = index * 10 + static_cast<size_t>(_format[pos] - '0');
      // Checked after every digit, so the index stays below 10,000,010 and cannot wrap however
      // many digits follow.
      if (index > 1'000'000) Fail(_format, "Argument index too large");
      ++pos;
    }
    SkipBlanks(_format, pos);
    int width = 0;
    bool leftAlign = false;
    if (pos < _format.size() && _format[pos] == ',') {
      ++pos;
      SkipBlanks(_format, pos);
      if (pos < _format.size() && _format[pos] == '-') {
        leftAlign = true;
        ++pos;
      }
      if (pos >= _format.size() || _format[pos] < '0' || _format[pos] > '9') {
        Fail(_format, "Expected an alignment width");
      }
      while (pos < _format.size() && _format[pos] >= '0' && _format[pos] <= '9') {
        width = width * 10 + (_format[pos] - '0');
        if (width > 1'000'000) Fail(_format, "Alignment width too large");
        ++pos;
      }
      SkipBlanks(_format, pos);
    }
    std::string itemFormat;
    if (pos < _format.size() && _format[pos] == ':') {
      ++pos;
      for (;;) {
        if (pos >= _format.size()) Fail(_format, "Unterminated format item");
        const char c = _format[pos];
        if (c == '}') {
          // A doubled brace counts as an escape before a closing one is considered: "{0:D2}}}"
          // gives the item format "D2}" and then closes.
          if (pos + 1 < _format.size() && _format[pos + 1] == '}') {
            itemFormat += '}';
            pos += 2;
            continue;
          }
          break;
        }
        if (c == '{') {
          if (pos + 1 < _format.size() && _format[pos + 1] == '{') {
            itemFormat += '{';
            pos += 2;
            continue;
          }
          Fail(_format, "Unexpected '{' inside a format item");
        }
        itemFormat += c;
        ++pos;
      }
    }
    if (pos >= _format.size() || _format[pos] != '}') Fail(_format, "Unterminated format item");
    ++pos;
    // An index equal to the count is already out of range: with two arguments, {2} throws.
    if (index >= _count) Fail(_format, "Placeholder without an argument");
    std::string text = _args[index].Write(itemFormat);
    // The width is a minimum, counted in bytes: width 8 with "abc" adds 5 spaces, and a longer
    // text is kept whole. The comparison comes first because the unsigned subtraction would wrap.
    const size_t padding = static_cast<size_t>(width) > text.size() ? width - text.size() : 0;
    if (!leftAlign) out.append(padding, ' ');
    out += text;
    if (leftAlign) out.append(padding, ' ');
  }
  return out;
}

}  // namespace engine
