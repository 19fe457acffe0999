/*
 * Gives scene objects their identity: a process-wide id, a shared alive flag that destruction
 * turns false, and a readable type name.
 */
#include "platform/core/object.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>

namespace engine {

namespace {
// Atomic, so objects built on different threads still get distinct ids.
std::atomic<int> nextInstanceId{1};
}

std::string DemangledTypeName(const std::type_info& _info) {
  int status = 0;
  char* raw = abi::__cxa_demangle(_info.name(), nullptr, nullptr, &status);
  std::string name = (status == 0 && raw) ? raw : _info.name();
  std::free(raw);
  std::string dotted;
  dotted.reserve(name.size());
  for (size_t i = 0; i < name.size(); ++i) {
    // Both colons become one dot, so "A::B" gives "A.B"; a lone colon is copied.
    if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
      dotted += '.';
      ++i;
    } else {
      dotted += name[i];
    }
  }
  return dotted;
}

Object::Object() : instanceId_(nextInstanceId++), alive_(std::make_shared<bool>(true)) {}

Object::~Object() {
  *alive_ = false;
}

std::string Object::ToString() const {
  return GetName() + " (" + FullTypeName() + ")";
}

}  // namespace engine
