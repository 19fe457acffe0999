#include "platform/format/format.h"

namespace engine {

namespace {

[[noreturn]] void Fail(std::string_view format, const char* why) {
  throw FormatError(std::string(why) + " in format \"" + std::string(format) + "\"");
}

void SkipBlanks(std::string_view format, size_t& pos) {
  while (pos < format.size() && format[pos] == ' ') ++pos;
}

}  // namespace

std::string FormatArgs(std::string_view format, const FormatArg* args, size_t count) {
  std::string out;
  out.reserve(format.size() + 16 * count);
  size_t pos = 0;
  while (pos < format.size()) {
    const char ch = format[pos];
    if (ch == '}') {
      if (pos + 1 < format.size() && format[pos + 1] == '}') {
        out += '}';
        pos += 2;
        continue;
      }
      Fail(format, "Unmatched '}'");
    }
    if (ch != '{') {
      out += ch;
      ++pos;
      continue;
    }
    if (pos + 1 < format.size() && format[pos + 1] == '{') {
      out += '{';
      pos += 2;
      continue;
    }
    // A format item: {index[,alignment][:formatString]}
    ++pos;
    if (pos >= format.size() || format[pos] < '0' || format[pos] > '9') {
      Fail(format, "Expected an argument index");
    }
    size_t index = 0;
    while (pos < format.size() && format[pos] >= '0' && format[pos] <= '9') {
      index = index * 10 + static_cast<size_t>(format[pos] - '0');
      if (index > 1'000'000) Fail(format, "Argument index too large");
      ++pos;
    }
    SkipBlanks(format, pos);
    int width = 0;
    bool leftAlign = false;
    if (pos < format.size() && format[pos] == ',') {
      ++pos;
      SkipBlanks(format, pos);
      if (pos < format.size() && format[pos] == '-') {
        leftAlign = true;
        ++pos;
      }
      if (pos >= format.size() || format[pos] < '0' || format[pos] > '9') {
        Fail(format, "Expected an alignment width");
      }
      while (pos < format.size() && format[pos] >= '0' && format[pos] <= '9') {
        width = width * 10 + (format[pos] - '0');
        if (width > 1'000'000) Fail(format, "Alignment width too large");
        ++pos;
      }
      SkipBlanks(format, pos);
    }
    std::string itemFormat;
    if (pos < format.size() && format[pos] == ':') {
      ++pos;
      for (;;) {
        if (pos >= format.size()) Fail(format, "Unterminated format item");
        const char c = format[pos];
        if (c == '}') {
          if (pos + 1 < format.size() && format[pos + 1] == '}') {
            itemFormat += '}';
            pos += 2;
            continue;
          }
          break;
        }
        if (c == '{') {
          if (pos + 1 < format.size() && format[pos + 1] == '{') {
            itemFormat += '{';
            pos += 2;
            continue;
          }
          Fail(format, "Unexpected '{' inside a format item");
        }
        itemFormat += c;
        ++pos;
      }
    }
    if (pos >= format.size() || format[pos] != '}') Fail(format, "Unterminated format item");
    ++pos;
    if (index >= count) Fail(format, "Placeholder without an argument");
    std::string text = args[index].Write(itemFormat);
    const size_t padding = static_cast<size_t>(width) > text.size() ? width - text.size() : 0;
    if (!leftAlign) out.append(padding, ' ');
    out += text;
    if (leftAlign) out.append(padding, ' ');
  }
  return out;
}

}  // namespace engine
