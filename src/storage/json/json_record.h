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
#include <cstdint>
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

#include "platform/format/date_time.h"
#include "storage/json/json_text.h"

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
  // Points _slot at the member named _key; false when the record has no such member.
  bool (*key)(void* object, std::string_view _key, Slot* _slot);
};
struct ArrayOps {
  Slot (*append)(void* list);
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

[[noreturn]] void ThrowMismatch(const char* _what, const char* _typeName);

// Parses _text and feeds every value into _root. Throws JsonException.
void ReadInto(std::string_view _text, Slot _root);

template <class T>
struct Codec;  // Write(std::string&, const T&) and kOps for every supported member type

template <class T>
void WriteValue(std::string& _out, const T& _value) {
  Codec<T>::Write(_out, _value);
}

// The text before each member's value: "{\"Key\":" for the first, ",\"Key\":" for the others.
template <Record R>
const auto& MemberPrefixes() {
  static const auto prefixes = std::apply(
      [](const auto&... field) {
        bool first = true;
        auto make = [&first](std::string_view _key) {
          std::string text(first ? "{\"" : ",\"");
          first = false;
          text.append(_key);
          text.append("\":");
          return text;
        };
        return std::array<std::string, sizeof...(field)>{make(field.key)...};
      },
      R::JsonFields());
  return prefixes;
}

template <Record R>
void WriteRecord(std::string& _out, const R& _record) {
  const auto& prefixes = MemberPrefixes<R>();
  std::size_t index = 0;
  std::apply(
      [&](const auto&... field) {
        (
            [&] {
              _out.append(prefixes[index++]);
              WriteValue(_out, _record.*(field.member));
            }(),
            ...);
      },
      R::JsonFields());
  if (index == 0) _out.push_back('{');
  _out.push_back('}');
}

template <Record R>
struct RecordOps {
  static bool Key(void* _object, std::string_view _key, Slot* _slot) {
    R& record = *static_cast<R*>(_object);
    return std::apply(
        [&](const auto&... field) {
          return (
              (field.key == _key
                   ? (*_slot =
                          Slot{&(record.*(field.member)),
                               &Codec<std::remove_cvref_t<decltype(record.*(field.member))>>::kOps},
                      true)
                   : false) ||
              ...);
        },
        R::JsonFields());
  }
  static constexpr ObjectOps kOps{&Key};
};

template <>
struct Codec<bool> {
  static void Write(std::string& _out, bool _v) { _out.append(_v ? "true" : "false"); }
  static constexpr ValueOps kOps{
      .typeName = "Boolean",
      .boolean = [](void* t, bool v) { *static_cast<bool*>(t) = v; },
  };
};

template <class Int>
requires std::is_integral_v<Int> &&(!std::is_same_v<Int, bool>)struct IntCodec {
  static void Write(std::string& _out, Int _v) {
    char buffer[24];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, _v);
    _out.append(buffer, r.ptr);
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
  static constexpr ValueOps kOps{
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
  static void Write(std::string& _out, float _v) { AppendFloat(_out, _v); }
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
  static constexpr ValueOps kOps{
      .typeName = "Single",
      .integer = [](void* t, std::int64_t v) { Set(t, static_cast<double>(v)); },
      .unsignedInteger = [](void* t, std::uint64_t v) { Set(t, static_cast<double>(v)); },
      .number = &Set,
      .string = &FromString,
  };
};

template <>
struct Codec<std::string> {
  static void Write(std::string& _out, const std::string& _v) { AppendQuoted(_out, _v); }
  static constexpr ValueOps kOps{
      .typeName = "String",
      .string = [](void* t, std::string& v) { *static_cast<std::string*>(t) = std::move(v); },
  };
};

template <>
struct Codec<std::optional<std::string>> {
  static void Write(std::string& _out, const std::optional<std::string>& _v) {
    if (_v)
      AppendQuoted(_out, *_v);
    else
      _out.append("null");
  }
  static constexpr ValueOps kOps{
      .typeName = "String",
      .null = [](void* t) { static_cast<std::optional<std::string>*>(t)->reset(); },
      .string = [](void* t,
                   std::string& v) { *static_cast<std::optional<std::string>*>(t) = std::move(v); },
  };
};

template <>
struct Codec<engine::DateTime> {
  static void Write(std::string& _out, const engine::DateTime& _v) { AppendDateTime(_out, _v); }
  static constexpr ValueOps kOps{
      .typeName = "DateTime",
      .string = [](void* t,
                   std::string& v) { *static_cast<engine::DateTime*>(t) = ParseDateTime(v); },
  };
};

template <Record R>
struct Codec<std::shared_ptr<R>> {
  static void Write(std::string& _out, const std::shared_ptr<R>& _v) {
    if (_v)
      WriteRecord(_out, *_v);
    else
      _out.append("null");
  }
  static void* Begin(void* _t) {
    auto& p = *static_cast<std::shared_ptr<R>*>(_t);
    p = R::JsonCreate();
    return p.get();
  }
  static constexpr ValueOps kOps{
      .typeName = "Object",
      .null = [](void* t) { static_cast<std::shared_ptr<R>*>(t)->reset(); },
      .beginObject = &Begin,
      .objectOps = &RecordOps<R>::kOps,
  };
};

template <class E>
struct Codec<std::shared_ptr<std::vector<E>>> {
  using List = std::vector<E>;
  static void Write(std::string& _out, const std::shared_ptr<List>& _v) {
    if (!_v) {
      _out.append("null");
      return;
    }
    _out.push_back('[');
    bool first = true;
    for (const E& e : *_v) {
      if (!first) _out.push_back(',');
      first = false;
      WriteValue(_out, e);
    }
    _out.push_back(']');
  }
  static void* Begin(void* _t) {
    auto& p = *static_cast<std::shared_ptr<List>*>(_t);
    p = std::make_shared<List>();
    return p.get();
  }
  static Slot Append(void* _list) {
    auto& list = *static_cast<List*>(_list);
    list.emplace_back();
    return Slot{&list.back(), &Codec<E>::kOps};
  }
  static constexpr ArrayOps kArrayOps{&Append};
  static constexpr ValueOps kOps{
      .typeName = "List",
      .null = [](void* t) { static_cast<std::shared_ptr<List>*>(t)->reset(); },
      .beginArray = &Begin,
      .arrayOps = &kArrayOps,
  };
};

// A map written as one JSON object; used for the single-entry maps of the dictionary helpers.
template <class V>
struct Codec<std::map<std::string, V>> {
  static void Write(std::string& _out, const std::map<std::string, V>& _v) {
    _out.push_back('{');
    bool first = true;
    for (const auto& [key, value] : _v) {
      if (!first) _out.push_back(',');
      first = false;
      AppendQuoted(_out, key);
      _out.push_back(':');
      WriteValue(_out, value);
    }
    _out.push_back('}');
  }
};

// ---- entry points -----------------------------------------------------------------------------

template <class T>
std::string Write(const T& _value) {
  std::string out;
  WriteValue(out, _value);
  return out;
}

// The same into _out, replacing its text but keeping its capacity (for texts made often).
template <class T>
void WriteInto(std::string& _out, const T& _value) {
  _out.clear();
  WriteValue(_out, _value);
}

// The record read from _text; nullptr for an empty text or the literal null. Throws JsonException
// for malformed text and for values that do not fit their members.
template <Record R>
std::shared_ptr<R> Read(std::string_view _text) {
  std::shared_ptr<R> result;
  ReadInto(_text, Slot{&result, &Codec<std::shared_ptr<R>>::kOps});
  return result;
}

}  // namespace Lumo::Common::Json
