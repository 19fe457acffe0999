#pragma once

// A copy of a record's stored values in one flat buffer, taken on the thread that owns the record
// and written as JSON on any other. The journal's megabytes of text so are made off the main
// thread, from values that later changes cannot touch; taking the copy is a walk over the records
// and a few memcpy calls. The text it writes is the one Write gave for the record when the copy
// was taken, byte for byte: the same field lists, prefixes and value writers make it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
#include "common/json/json_record.h"
#include "platform/format/date_time.h"

namespace Lumo::Common::Json {

namespace snapshot {

// Where values are copied to: over the bytes a buffer already has, so that one kept from an
// earlier snapshot is neither zero-filled nor paged in again; grown when it runs out.
class Sink {
 public:
  explicit Sink(std::string& _buffer) : buffer_(_buffer) {}
  char* Room(std::size_t _n) {
    if (_n > buffer_.size() - used_) buffer_.resize(std::max(used_ + _n, 2 * buffer_.size()));
    char* at = buffer_.data() + used_;
    used_ += _n;
    return at;
  }
  std::size_t Used() const { return used_; }

 private:
  std::string& buffer_;
  std::size_t used_ = 0;
};

template <class T>
void PutRaw(Sink& _out, const T& _value) {
  static_assert(std::is_trivially_copyable_v<T>);
  std::memcpy(_out.Room(sizeof(T)), &_value, sizeof(T));
}

inline void PutBytes(Sink& _out, std::string_view _bytes) {
  PutRaw(_out, static_cast<std::uint64_t>(_bytes.size()));
  if (!_bytes.empty()) std::memcpy(_out.Room(_bytes.size()), _bytes.data(), _bytes.size());
}

// Reads back what PutRaw and PutBytes wrote, in order.
class Cursor {
 public:
  explicit Cursor(std::string_view _bytes) : at_(_bytes.data()) {}
  template <class T>
  T Take() {
    T value;
    std::memcpy(&value, at_, sizeof(T));
    at_ += sizeof(T);
    return value;
  }
  std::string_view TakeBytes() {
    const auto size = Take<std::uint64_t>();
    const std::string_view bytes(at_, size);
    at_ += size;
    return bytes;
  }

 private:
  const char* at_;
};

// Put copies a member's value into the buffer; Write turns it into the JSON text Codec<T> writes.
template <class T>
struct Part {
  // bool, the integers, float, DateTime: the bytes as they are.
  static_assert(std::is_trivially_copyable_v<T>, "a member type the snapshot does not know");
  static void Put(Sink& _out, const T& _value) { PutRaw(_out, _value); }
  static void Write(Output& _out, Cursor& _in) { Codec<T>::Write(_out, _in.Take<T>()); }
};

template <>
struct Part<std::string> {
  static void Put(Sink& _out, const std::string& _value) { PutBytes(_out, _value); }
  static void Write(Output& _out, Cursor& _in) { AppendQuoted(_out, _in.TakeBytes()); }
};

template <>
struct Part<std::optional<std::string>> {
  static void Put(Sink& _out, const std::optional<std::string>& _value) {
    PutRaw(_out, _value.has_value());
    if (_value) PutBytes(_out, *_value);
  }
  static void Write(Output& _out, Cursor& _in) {
    if (_in.Take<bool>())
      AppendQuoted(_out, _in.TakeBytes());
    else
      _out.Append("null");
  }
};

template <Record R>
struct Part<std::shared_ptr<R>> {
  static constexpr auto FIELDS = R::JsonFields();
  static constexpr std::size_t COUNT = std::tuple_size_v<std::remove_const_t<decltype(FIELDS)>>;

  static void Put(Sink& _out, const std::shared_ptr<R>& _value) {
    PutRaw(_out, _value != nullptr);
    if (!_value) return;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      (PutMember(_out, *_value, std::get<I>(FIELDS)), ...);
    }
    (std::make_index_sequence<COUNT>{});
  }
  // As WriteRecord writes the record.
  static void Write(Output& _out, Cursor& _in) {
    if (!_in.Take<bool>()) {
      _out.Append("null");
      return;
    }
    if constexpr (COUNT == 0) {
      _out.Append("{}");
    } else {
      static constexpr auto PREFIXES = MemberPrefixes<R>();
      [&]<std::size_t... I>(std::index_sequence<I...>) {
        ((WritePrefix(_out, PREFIXES[I], I == 0), WriteMember(_out, _in, std::get<I>(FIELDS))),
         ...);
      }
      (std::make_index_sequence<COUNT>{});
      _out.Put('}');
    }
  }

 private:
  template <class F>
  static void PutMember(Sink& _out, const R& _record, const F& _field) {
    using Member = std::remove_cvref_t<decltype(_record.*(_field.member))>;
    Part<Member>::Put(_out, _record.*(_field.member));
  }
  template <class F>
  static void WriteMember(Output& _out, Cursor& _in, const F& _field) {
    using Member = std::remove_cvref_t<decltype(std::declval<const R&>().*(_field.member))>;
    Part<Member>::Write(_out, _in);
  }
};

template <class E>
struct Part<std::shared_ptr<std::vector<E>>> {
  static void Put(Sink& _out, const std::shared_ptr<std::vector<E>>& _value) {
    PutRaw(_out, _value != nullptr);
    if (!_value) return;
    PutRaw(_out, static_cast<std::uint64_t>(_value->size()));
    for (const E& item : *_value) Part<E>::Put(_out, item);
  }
  static void Write(Output& _out, Cursor& _in) {
    if (!_in.Take<bool>()) {
      _out.Append("null");
      return;
    }
    const auto count = _in.Take<std::uint64_t>();
    _out.Put('[');
    for (std::uint64_t i = 0; i < count; ++i) {
      if (i) _out.Put(',');
      Part<E>::Write(_out, _in);
    }
    _out.Put(']');
  }
};

}  // namespace snapshot

template <Record R>
class Snapshot {
 public:
  Snapshot() = default;
  // Copies _record (null is written as null) over the bytes of _buffer, which it then holds.
  explicit Snapshot(const std::shared_ptr<R>& _record, std::string _buffer = {})
      : bytes_(std::move(_buffer)) {
    snapshot::Sink sink(bytes_);
    snapshot::Part<std::shared_ptr<R>>::Put(sink, _record);
    size_ = sink.Used();
  }

  // The record's JSON text as it was when the copy was taken.
  void Write(Output& _out) const {
    if (size_ == 0) {
      _out.Append("null");
      return;
    }
    snapshot::Cursor in(std::string_view(bytes_).substr(0, size_));
    snapshot::Part<std::shared_ptr<R>>::Write(_out, in);
  }
  // The buffer, to take the next snapshot in: all its bytes, which the next one writes over.
  std::string TakeBuffer() && {
    size_ = 0;
    return std::move(bytes_);
  }
  std::size_t Size() const { return size_; }

 private:
  std::string bytes_;
  std::size_t size_ = 0;  // the front of bytes_ the copy takes
};

template <Record R>
struct Codec<Snapshot<R>> {
  static void Write(Output& _out, const Snapshot<R>& _v) { _v.Write(_out); }
};

}  // namespace Lumo::Common::Json
