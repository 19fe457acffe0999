#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine {

// Where a JSON reader puts what it reads. Every member or list element is a slot: a place and the
// table of what its type does with each kind of JSON value. A record is described once by these
// tables and any parser can fill it.
struct JsonValueOps;
struct JsonSlot {
  void* target = nullptr;
  const JsonValueOps* ops = nullptr;
};
// A member's place in its object and its table.
struct JsonMemberAt {
  std::size_t offset;
  const JsonValueOps* ops;
};
struct JsonObjectOps {
  // Points _slot at the member named _key and gives the member's place in the record's field
  // list; -1 when the record has no such member.
  int (*key)(void* _object, std::string_view _key, JsonSlot* _slot);
  // The key of the member at that place, for messages.
  std::string_view (*name)(int _index);
  // For readers that match keys themselves: the keys in the order the record writes them, and
  // for each the member of an object at that place.
  const std::string_view* keys = nullptr;
  JsonSlot (*const* members)(void* _object) = nullptr;
  int count = 0;
  // The same places as offsets from the object's start, in one table per record type, so that
  // a reader needs no call per member; null when not known.
  const JsonMemberAt* (*layout)() = nullptr;
};
struct JsonArrayOps {
  JsonSlot (*append)(void* _list);
  // Removes the last element again (an element that did not read).
  void (*dropLast)(void* _list);
  // Makes room for that many more elements; called by readers that know the length up front.
  void (*reserve)(void* _list, std::size_t _count) = nullptr;
};
// What a member does with each kind of JSON value; a missing entry means the value does not fit.
// An entry may throw when the value is of the right kind but does not fit (out of range, no date).
struct JsonValueOps {
  const char* typeName;
  void (*null)(void*) = nullptr;
  void (*boolean)(void*, bool) = nullptr;
  void (*integer)(void*, std::int64_t) = nullptr;
  void (*unsignedInteger)(void*, std::uint64_t) = nullptr;
  void (*number)(void*, double) = nullptr;
  void (*text)(void*, std::string_view) = nullptr;
  void* (*beginObject)(void*) = nullptr;
  const JsonObjectOps* objectOps = nullptr;
  void* (*beginArray)(void*) = nullptr;
  const JsonArrayOps* arrayOps = nullptr;
};

}  // namespace engine
