#pragma once

// Field-list JSON for the app's records. A record declares its stored members once:
//
//   static constexpr auto JsonFields() {
//     return std::make_tuple(Json::Field{"ProfileID", &ProfileData::profileID_}, ...);
//   }
//   static std::shared_ptr<ProfileData> JsonCreate();   // the object a reader fills
//
// and Write/Read below turn it into compact JSON text and back. Reading streams the text through
// the parser's event interface, so no document tree is built and nesting depth costs no stack.

#include <array>
#include <charconv>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "common/json/json_output.h"
#include "common/json/json_text.h"
#include "platform/format/date_time.h"
#include "platform/format/fast_json_reader.h"
#include "platform/format/json_sink.h"

namespace Lumo::Common::Json {

template <class Owner, class Member>
struct Field {
  std::string_view key;
  Member Owner::*member;
};
template <class Owner, class Member>
Field(std::string_view, Member Owner::*) -> Field<Owner, Member>;

template <class T>
concept Record = requires {
  T::JsonFields();
  { T::JsonCreate() } -> std::same_as<std::shared_ptr<T>>;
};

// ---- reading machinery ------------------------------------------------------------------------

// The tables a reader fills records through (platform/format/json_sink.h).
using Slot = engine::JsonSlot;
using ObjectOps = engine::JsonObjectOps;
using ArrayOps = engine::JsonArrayOps;
using ValueOps = engine::JsonValueOps;

// Bytes of spare room behind a text that let the reader take it in place instead of copying it.
inline constexpr std::size_t READ_PADDING = engine::JSON_READ_PADDING;
// Whether _text has that room behind it (a text made with it reserved).
inline bool HasReadPadding(const std::string& _text) {
  return _text.capacity() - _text.size() >= READ_PADDING;
}

// A value that does not fit its member. The message names the member by its path from the root
// ("DailyExpressions[12].PositiveMood.MoodScore: a number was expected").
class ValueMismatch : public JsonException {
 public:
  ValueMismatch(const std::string& _message, std::string _problem)
      : JsonException(_message), problem(std::move(_problem)) {}
  std::string problem;  // the part after the path
};

[[noreturn]] void ThrowMismatch(const char* _what, const char* _typeName);

// What a lenient read left out: elements of the root's lists that did not fit their records are
// dropped one by one instead of failing the whole text.
struct ReadReport {
  std::size_t skipped = 0;
  std::string firstProblem;  // the message of the first element dropped
};

// Parses _text and feeds every value into _root. Throws JsonException; with a report, a value
// that does not fit inside an element of the outermost list drops that element and is counted
// there instead. A key written twice in one object is always an error: which of the two values
// was meant cannot be known. _padded: _text has READ_PADDING readable bytes behind it.
//
// Two readers do it. The SIMD parser reads a text that is whole and fits; anything else is read
// again by the event reader, which holds the rules and names what went wrong. Both fill the same
// tables in the same order, so what is read is the same either way.
void ReadInto(std::string_view _text, Slot _root, ReadReport* _report = nullptr,
              bool _padded = false);
// The event reader alone (for comparing the two).
void ReadIntoByEvents(std::string_view _text, Slot _root, ReadReport* _report = nullptr);

template <class T>
struct Codec;  // Write(Output&, const T&) and kOps for every supported member type

template <class T>
void WriteValue(Output& _out, const T& _value) {
  Codec<T>::Write(_out, _value);
}

// The text before a member's value, "{\"Key\":" for the first member and ",\"Key\":" for the
// others, padded so that writing it is one copy of a fixed size.
struct MemberPrefix {
  static constexpr std::size_t ROOM = 32;
  char text[ROOM] = {};
  std::size_t size = 0;  // more than kRoom: text is unused and the key is written piece by piece
  std::string_view key;
};
static_assert(MemberPrefix::ROOM <= Output::MAX_ROOM);

constexpr MemberPrefix MakeMemberPrefix(std::string_view _key, bool _first) {
  MemberPrefix prefix;
  prefix.key = _key;
  prefix.size = _key.size() + 4;
  if (prefix.size > MemberPrefix::ROOM) return prefix;
  prefix.text[0] = _first ? '{' : ',';
  prefix.text[1] = '"';
  for (std::size_t i = 0; i < _key.size(); ++i) prefix.text[2 + i] = _key[i];
  prefix.text[2 + _key.size()] = '"';
  prefix.text[3 + _key.size()] = ':';
  return prefix;
}

template <Record R>
constexpr auto MemberPrefixes() {
  return std::apply(
      [](const auto&... _field) {
        std::size_t index = 0;
        return std::array<MemberPrefix, sizeof...(_field)>{
            MakeMemberPrefix(_field.key, index++ == 0)...};
      },
      R::JsonFields());
}

inline void WritePrefix(Output& _out, const MemberPrefix& _prefix, bool _first) {
  if (_prefix.size <= MemberPrefix::ROOM) {
    char* at = _out.Room(MemberPrefix::ROOM);
    std::memcpy(at, _prefix.text, MemberPrefix::ROOM);
    _out.Advance(at + _prefix.size);
  } else {
    _out.Append(_first ? "{\"" : ",\"");
    _out.Append(_prefix.key);
    _out.Append("\":");
  }
}

template <Record R>
void WriteRecord(Output& _out, const R& _record) {
  static constexpr auto FIELDS = R::JsonFields();
  constexpr std::size_t COUNT = std::tuple_size_v<std::remove_const_t<decltype(FIELDS)>>;
  if constexpr (COUNT == 0) {
    _out.Append("{}");
  } else {
    static constexpr auto PREFIXES = MemberPrefixes<R>();
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      ((WritePrefix(_out, PREFIXES[I], I == 0),
        WriteValue(_out, _record.*(std::get<I>(FIELDS).member))),
       ...);
    }
    (std::make_index_sequence<COUNT>{});
    _out.Put('}');
  }
}

template <Record R>
struct RecordOps {
  static int Key(void* _object, std::string_view _key, Slot* _slot) {
    R& record = *static_cast<R*>(_object);
    int index = -1;
    std::apply(
        [&](const auto&... _field) {
          int at = 0;
          auto match = [&](const auto& _f) {
            if (_f.key != _key) {
              ++at;
              return false;
            }
            using Member = std::remove_cvref_t<decltype(record.*(_f.member))>;
            *_slot = Slot{&(record.*(_f.member)), &Codec<Member>::OPS};
            index = at;
            return true;
          };
          (match(_field) || ...);
        },
        R::JsonFields());
    return index;
  }
  static constexpr auto KEYS = std::apply(
      [](const auto&... _field) {
        return std::array<std::string_view, sizeof...(_field)>{_field.key...};
      },
      R::JsonFields());
  static std::string_view Name(int _index) {
    return _index >= 0 && static_cast<std::size_t>(_index) < KEYS.size() ? KEYS[_index]
                                                                         : std::string_view();
  }
  template <std::size_t I>
  static Slot MemberAt(void* _object) {
    constexpr auto FIELD = std::get<I>(R::JsonFields());
    auto& member = static_cast<R*>(_object)->*(FIELD.member);
    return Slot{&member, &Codec<std::remove_cvref_t<decltype(member)>>::OPS};
  }
  static constexpr auto MEMBERS = []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<Slot (*)(void*), sizeof...(I)>{&MemberAt<I>...};
  }
  (std::make_index_sequence<KEYS.size()>{});
  // Measured once on a record made as a reader makes it.
  static const engine::JsonMemberAt* Layout() {
    static const auto LAYOUT = [] {
      const std::shared_ptr<R> sample = R::JsonCreate();
      const char* base = reinterpret_cast<const char*>(sample.get());
      std::array<engine::JsonMemberAt, KEYS.size()> at{};
      for (std::size_t i = 0; i < KEYS.size(); ++i) {
        const Slot slot = MEMBERS[i](sample.get());
        at[i] = {static_cast<std::size_t>(static_cast<const char*>(slot.target) - base), slot.ops};
      }
      return at;
    }();
    return LAYOUT.data();
  }
  static constexpr ObjectOps OPS{
      &Key, &Name, KEYS.data(), MEMBERS.data(), static_cast<int>(KEYS.size()), &Layout};
};

template <>
struct Codec<bool> {
  static void Write(Output& _out, bool _v) { _out.Append(_v ? "true" : "false"); }
  static constexpr ValueOps OPS{
      .typeName = "Boolean",
      .boolean = [](void* _t, bool _v) { *static_cast<bool*>(_t) = _v; },
  };
};

template <class Int>
requires std::is_integral_v<Int> &&(!std::is_same_v<Int, bool>)struct IntCodec {
  static void Write(Output& _out, Int _v) {
    char* at = _out.Room(24);
    // Most members are small: ids of emotions, days, months, hours.
    if (static_cast<std::make_unsigned_t<Int>>(_v) < 100) {
      const unsigned v = static_cast<unsigned>(_v);
      if (v < 10) {
        *at = static_cast<char>('0' + v);
        _out.Advance(at + 1);
      } else {
        at[0] = static_cast<char>('0' + v / 10);
        at[1] = static_cast<char>('0' + v % 10);
        _out.Advance(at + 2);
      }
      return;
    }
    if constexpr (std::is_signed_v<Int>) {
      if (_v < 0) {
        _out.Advance(std::to_chars(at, at + 24, _v).ptr);
        return;
      }
    }
    _out.Advance(WriteDecimal(at, static_cast<std::uint64_t>(_v)));
  }
  static constexpr const char* Name() {
    if constexpr (std::is_same_v<Int, std::int32_t>) return "Int32";
    if constexpr (std::is_same_v<Int, std::int64_t>) return "Int64";
    if constexpr (std::is_same_v<Int, std::uint64_t>) return "UInt64";
    return "Integer";
  }
  static void Signed(void* _t, std::int64_t _v) {
    if (!std::in_range<Int>(_v)) ThrowMismatch("an out-of-range integer", Name());
    *static_cast<Int*>(_t) = static_cast<Int>(_v);
  }
  static void Unsigned(void* _t, std::uint64_t _v) {
    if (!std::in_range<Int>(_v)) ThrowMismatch("an out-of-range integer", Name());
    *static_cast<Int*>(_t) = static_cast<Int>(_v);
  }
  static constexpr ValueOps OPS{
      .typeName = Name(), .integer = &Signed, .unsignedInteger = &Unsigned};
};
template <>
struct Codec<std::int32_t> : IntCodec<std::int32_t> {};
template <>
struct Codec<std::int64_t> : IntCodec<std::int64_t> {};
template <>
struct Codec<std::uint64_t> : IntCodec<std::uint64_t> {};

template <>
struct Codec<float> {
  static void Write(Output& _out, float _v) { AppendFloat(_out, _v); }
  static void Set(void* _t, double _v) {
    // Out of range is what rounds to no finite float. The largest float is written as the
    // shortest text that reads back to it, 3.4028235e+38, which is a little above it.
    const float value = static_cast<float>(_v);
    if (std::isfinite(_v) && std::isinf(value)) ThrowMismatch("an out-of-range number", "Single");
    *static_cast<float*>(_t) = value;
  }
  static void FromString(void* _t, std::string_view _v) {
    float& f = *static_cast<float*>(_t);
    if (_v == "NaN")
      f = std::numeric_limits<float>::quiet_NaN();
    else if (_v == "Infinity")
      f = std::numeric_limits<float>::infinity();
    else if (_v == "-Infinity")
      f = -std::numeric_limits<float>::infinity();
    else
      ThrowMismatch("a string", "Single");
  }
  static constexpr ValueOps OPS{
      .typeName = "Single",
      .integer = [](void* _t, std::int64_t _v) { Set(_t, static_cast<double>(_v)); },
      .unsignedInteger = [](void* _t, std::uint64_t _v) { Set(_t, static_cast<double>(_v)); },
      .number = &Set,
      .text = &FromString,
  };
};

template <>
struct Codec<std::string> {
  static void Write(Output& _out, const std::string& _v) { AppendQuoted(_out, _v); }
  static constexpr ValueOps OPS{
      .typeName = "String",
      .text = [](void* _t, std::string_view _v) { static_cast<std::string*>(_t)->assign(_v); },
  };
};

template <>
struct Codec<std::optional<std::string>> {
  static void Write(Output& _out, const std::optional<std::string>& _v) {
    if (_v)
      AppendQuoted(_out, *_v);
    else
      _out.Append("null");
  }
  static constexpr ValueOps OPS{
      .typeName = "String",
      .null = [](void* _t) { static_cast<std::optional<std::string>*>(_t)->reset(); },
      .text =
          [](void* _t, std::string_view _v) {
            static_cast<std::optional<std::string>*>(_t)->emplace(_v);
          },
  };
};

template <>
struct Codec<engine::DateTime> {
  static void Write(Output& _out, const engine::DateTime& _v) { AppendDateTime(_out, _v); }
  static constexpr ValueOps OPS{
      .typeName = "DateTime",
      .text = [](void* _t,
                 std::string_view _v) { *static_cast<engine::DateTime*>(_t) = ParseDateTime(_v); },
  };
};

template <Record R>
struct Codec<std::shared_ptr<R>> {
  static void Write(Output& _out, const std::shared_ptr<R>& _v) {
    if (_v)
      WriteRecord(_out, *_v);
    else
      _out.Append("null");
  }
  static void* Begin(void* _t) {
    auto& p = *static_cast<std::shared_ptr<R>*>(_t);
    p = R::JsonCreate();
    return p.get();
  }
  static constexpr ValueOps OPS{
      .typeName = "Object",
      .null = [](void* _t) { static_cast<std::shared_ptr<R>*>(_t)->reset(); },
      .beginObject = &Begin,
      .objectOps = &RecordOps<R>::OPS,
  };
};

template <class E>
struct Codec<std::shared_ptr<std::vector<E>>> {
  using List = std::vector<E>;
  static void Write(Output& _out, const std::shared_ptr<List>& _v) {
    if (!_v) {
      _out.Append("null");
      return;
    }
    _out.Put('[');
    const E* items = _v->data();
    const std::size_t count = _v->size();
    for (std::size_t i = 0; i < count; ++i) {
      if (i) _out.Put(',');
      WriteValue(_out, items[i]);
    }
    _out.Put(']');
  }
  static void* Begin(void* _t) {
    auto& p = *static_cast<std::shared_ptr<List>*>(_t);
    p = std::make_shared<List>();
    return p.get();
  }
  static Slot Append(void* _list) {
    auto& list = *static_cast<List*>(_list);
    list.emplace_back();
    return Slot{&list.back(), &Codec<E>::OPS};
  }
  static void DropLast(void* _list) {
    auto& list = *static_cast<List*>(_list);
    if (!list.empty()) list.pop_back();
  }
  static void Reserve(void* _list, std::size_t _count) {
    auto& list = *static_cast<List*>(_list);
    list.reserve(list.size() + _count);
  }
  static constexpr ArrayOps ARRAY_OPS{&Append, &DropLast, &Reserve};
  static constexpr ValueOps OPS{
      .typeName = "List",
      .null = [](void* _t) { static_cast<std::shared_ptr<List>*>(_t)->reset(); },
      .beginArray = &Begin,
      .arrayOps = &ARRAY_OPS,
  };
};

// A map written as one JSON object; used for the single-entry maps of the dictionary helpers.
template <class V>
struct Codec<std::map<std::string, V>> {
  static void Write(Output& _out, const std::map<std::string, V>& _v) {
    _out.Put('{');
    bool first = true;
    for (const auto& [key, value] : _v) {
      if (!first) _out.Put(',');
      first = false;
      AppendQuoted(_out, key);
      _out.Put(':');
      WriteValue(_out, value);
    }
    _out.Put('}');
  }
};

// ---- entry points -----------------------------------------------------------------------------

// The JSON text of _value. It never begins or ends with white space.
template <class T>
std::string Write(const T& _value) {
  std::string text;
  StringOutput out(text);
  WriteValue(out, _value);
  out.Finish();
  return text;
}

// The same into _out, replacing its text but keeping its capacity (for texts made often).
template <class T>
void WriteInto(std::string& _out, const T& _value) {
  _out.clear();
  StringOutput out(_out);
  WriteValue(out, _value);
  out.Finish();
}

// The record read from _text; nullptr for an empty text or the literal null. Throws JsonException
// for malformed text and for values that do not fit their members (ValueMismatch). With a report,
// elements of the record's lists that do not fit are left out and counted (see ReadInto).
template <Record R>
std::shared_ptr<R> Read(std::string_view _text, ReadReport* _report = nullptr,
                        bool _padded = false) {
  std::shared_ptr<R> result;
  ReadInto(_text, Slot{&result, &Codec<std::shared_ptr<R>>::OPS}, _report, _padded);
  return result;
}

// The same through the event reader alone.
template <Record R>
std::shared_ptr<R> ReadByEvents(std::string_view _text, ReadReport* _report = nullptr) {
  std::shared_ptr<R> result;
  ReadIntoByEvents(_text, Slot{&result, &Codec<std::shared_ptr<R>>::OPS}, _report);
  return result;
}

}  // namespace Lumo::Common::Json
