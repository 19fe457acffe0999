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

struct ValueOps;
struct Slot {
  void* target = nullptr;
  const ValueOps* ops = nullptr;
};
struct ObjectOps {
  // Points _slot at the member named _key and gives the member's place in the record's field
  // list; -1 when the record has no such member.
  int (*key)(void* _object, std::string_view _key, Slot* _slot);
  // The key of the member at that place, for messages.
  std::string_view (*name)(int _index);
};
struct ArrayOps {
  Slot (*append)(void* _list);
  // Removes the last element again (an element that did not read).
  void (*dropLast)(void* _list);
};
// What a member does with each kind of JSON value; a missing entry means the value does not fit.
struct ValueOps {
  const char* typeName;
  void (*null)(void*) = nullptr;
  void (*boolean)(void*, bool) = nullptr;
  void (*integer)(void*, std::int64_t) = nullptr;
  void (*unsignedInteger)(void*, std::uint64_t) = nullptr;
  void (*number)(void*, double) = nullptr;
  void (*string)(void*, std::string&) = nullptr;
  void* (*beginObject)(void*) = nullptr;
  const ObjectOps* objectOps = nullptr;
  void* (*beginArray)(void*) = nullptr;
  const ArrayOps* arrayOps = nullptr;
};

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
// was meant cannot be known.
void ReadInto(std::string_view _text, Slot _root, ReadReport* _report = nullptr);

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
  static std::string_view Name(int _index) {
    static constexpr auto KEYS = std::apply(
        [](const auto&... _field) {
          return std::array<std::string_view, sizeof...(_field)>{_field.key...};
        },
        R::JsonFields());
    return _index >= 0 && static_cast<std::size_t>(_index) < KEYS.size() ? KEYS[_index]
                                                                         : std::string_view();
  }
  static constexpr ObjectOps OPS{&Key, &Name};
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
    if (std::isfinite(_v) && std::fabs(_v) > std::numeric_limits<float>::max())
      ThrowMismatch("an out-of-range number", "Single");
    *static_cast<float*>(_t) = static_cast<float>(_v);
  }
  static void FromString(void* _t, std::string& _v) {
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
      .string = &FromString,
  };
};

template <>
struct Codec<std::string> {
  static void Write(Output& _out, const std::string& _v) { AppendQuoted(_out, _v); }
  static constexpr ValueOps OPS{
      .typeName = "String",
      .string = [](void* _t, std::string& _v) { *static_cast<std::string*>(_t) = std::move(_v); },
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
      .string =
          [](void* _t, std::string& _v) {
            *static_cast<std::optional<std::string>*>(_t) = std::move(_v);
          },
  };
};

template <>
struct Codec<engine::DateTime> {
  static void Write(Output& _out, const engine::DateTime& _v) { AppendDateTime(_out, _v); }
  static constexpr ValueOps OPS{
      .typeName = "DateTime",
      .string = [](void* _t,
                   std::string& _v) { *static_cast<engine::DateTime*>(_t) = ParseDateTime(_v); },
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
  static constexpr ArrayOps ARRAY_OPS{&Append, &DropLast};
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
std::shared_ptr<R> Read(std::string_view _text, ReadReport* _report = nullptr) {
  std::shared_ptr<R> result;
  ReadInto(_text, Slot{&result, &Codec<std::shared_ptr<R>>::OPS}, _report);
  return result;
}

}  // namespace Lumo::Common::Json
