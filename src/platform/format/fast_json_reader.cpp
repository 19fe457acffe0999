#include "platform/format/fast_json_reader.h"

#include <simdjson.h>

#include <cstdint>
#include <cstring>

namespace engine {
namespace {

static_assert(JSON_READ_PADDING >= simdjson::SIMDJSON_PADDING);

using simdjson::dom::element;
using simdjson::dom::element_type;

// Thrown through the walk to end it at the first value that does not fit.
struct DoesNotFit {};

void Need(bool _entryExists) {
  if (!_entryExists) throw DoesNotFit{};
}

// Whether two keys are the same, without a call for each of the hundreds of thousands of keys
// of a journal: keys are short, and compared eight bytes at a time (the last eight overlapping).
bool SameKey(std::string_view _a, std::string_view _b) {
  const std::size_t n = _a.size();
  if (n != _b.size()) return false;
  if (n < 8) {
    for (std::size_t i = 0; i < n; ++i)
      if (_a[i] != _b[i]) return false;
    return true;
  }
  auto at = [](std::string_view _text, std::size_t _i) {
    std::uint64_t v;
    std::memcpy(&v, _text.data() + _i, 8);
    return v;
  };
  for (std::size_t i = 0; i + 8 < n; i += 8)
    if (at(_a, i) != at(_b, i)) return false;
  return at(_a, n - 8) == at(_b, n - 8);
}

void ReadValue(element _value, JsonSlot _slot);

void ReadObject(simdjson::dom::object _object, JsonSlot _slot) {
  const JsonValueOps& ops = *_slot.ops;
  Need(ops.beginObject && ops.objectOps->members);
  void* target = ops.beginObject(_slot.target);
  const JsonObjectOps& members = *ops.objectOps;
  const JsonMemberAt* layout = members.layout ? members.layout() : nullptr;
  std::uint64_t seen = 0;
  int next = 0;  // texts this app wrote hold the members in the record's order
  for (const simdjson::dom::key_value_pair field : _object) {
    int index = -1;
    if (next < members.count && SameKey(members.keys[next], field.key)) {
      index = next;
    } else {
      for (int i = 0; i < members.count; ++i)
        if (SameKey(members.keys[i], field.key)) {
          index = i;
          break;
        }
    }
    if (index < 0) continue;  // no such member: the value is left unread
    next = index + 1;
    const std::uint64_t bit = index < 64 ? std::uint64_t(1) << index : 0;
    if (seen & bit) throw DoesNotFit{};
    seen |= bit;
    ReadValue(field.value, layout ? JsonSlot{static_cast<char*>(target) + layout[index].offset,
                                             layout[index].ops}
                                  : members.members[index](target));
  }
}

void ReadArray(simdjson::dom::array _array, JsonSlot _slot) {
  const JsonValueOps& ops = *_slot.ops;
  Need(ops.beginArray != nullptr);
  void* list = ops.beginArray(_slot.target);
  const JsonArrayOps& elements = *ops.arrayOps;
  if (elements.reserve) elements.reserve(list, _array.size());
  for (const element item : _array) ReadValue(item, elements.append(list));
}

void ReadValue(element _value, JsonSlot _slot) {
  const JsonValueOps& ops = *_slot.ops;
  switch (_value.type()) {
    case element_type::OBJECT:
      ReadObject(_value.get_object().value_unsafe(), _slot);
      return;
    case element_type::ARRAY:
      ReadArray(_value.get_array().value_unsafe(), _slot);
      return;
    case element_type::STRING:
      Need(ops.text != nullptr);
      ops.text(_slot.target, _value.get_string().value_unsafe());
      return;
    case element_type::INT64:
      Need(ops.integer != nullptr);
      ops.integer(_slot.target, _value.get_int64().value_unsafe());
      return;
    case element_type::UINT64:
      Need(ops.unsignedInteger != nullptr);
      ops.unsignedInteger(_slot.target, _value.get_uint64().value_unsafe());
      return;
    case element_type::DOUBLE:
      Need(ops.number != nullptr);
      ops.number(_slot.target, _value.get_double().value_unsafe());
      return;
    case element_type::BOOL:
      Need(ops.boolean != nullptr);
      ops.boolean(_slot.target, _value.get_bool().value_unsafe());
      return;
    case element_type::NULL_VALUE:
      Need(ops.null != nullptr);
      ops.null(_slot.target);
      return;
  }
  throw DoesNotFit{};
}

// The parser's buffers take several times the size of the text; they are kept for the next text
// read on this thread, unless they are larger than a big journal needs.
constexpr std::size_t KEPT_CAPACITY = 16 << 20;
simdjson::dom::parser& ThreadParser() {
  thread_local simdjson::dom::parser parser;
  return parser;
}

}  // namespace

FastJsonRead ReadJsonFast(std::string_view _text, JsonSlot _root, bool _padded) {
  simdjson::dom::parser& parser = ThreadParser();
  struct Release {
    simdjson::dom::parser& parser;
    ~Release() {
      if (parser.capacity() > KEPT_CAPACITY) ReleaseJsonReaderMemory();
    }
  } release{parser};
  element root;
  if (parser.parse(_text.data(), _text.size(), !_padded).get(root) != simdjson::SUCCESS)
    return FastJsonRead::NotJson;
  try {
    ReadValue(root, _root);
  } catch (...) {
    // A table entry that refused its value, or this walk's own refusal.
    return FastJsonRead::DoesNotFit;
  }
  return FastJsonRead::Done;
}

void ReleaseJsonReaderMemory() {
  ThreadParser() = simdjson::dom::parser();
}

bool IsValidUtf8(std::string_view _bytes) {
  return simdjson::validate_utf8(_bytes.data(), _bytes.size());
}

}  // namespace engine
