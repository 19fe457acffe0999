#include "common/json/json_record.h"

#include <nlohmann/json.hpp>

namespace Lumo::Common::Json {
namespace {

bool IsBlank(std::string_view _text) {
  for (char c : _text)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  return true;
}

// Routes the parser's events to the members they belong to.
class EventReader final : public nlohmann::json_sax<nlohmann::json> {
 public:
  explicit EventReader(Slot _root) : pending_(_root) {}

  bool null() override {
    if (Skipping()) return true;
    const Slot s = Next();
    if (!s.ops->null) ThrowMismatch("null", s.ops->typeName);
    s.ops->null(s.target);
    return true;
  }
  bool boolean(bool _v) override {
    if (Skipping()) return true;
    const Slot s = Next();
    if (!s.ops->boolean) ThrowMismatch("a boolean", s.ops->typeName);
    s.ops->boolean(s.target, _v);
    return true;
  }
  bool number_integer(number_integer_t _v) override {
    if (Skipping()) return true;
    const Slot s = Next();
    if (!s.ops->integer) ThrowMismatch("an integer", s.ops->typeName);
    s.ops->integer(s.target, _v);
    return true;
  }
  bool number_unsigned(number_unsigned_t _v) override {
    if (Skipping()) return true;
    const Slot s = Next();
    if (!s.ops->unsignedInteger) ThrowMismatch("an integer", s.ops->typeName);
    s.ops->unsignedInteger(s.target, _v);
    return true;
  }
  bool number_float(number_float_t _v, const string_t&) override {
    if (Skipping()) return true;
    const Slot s = Next();
    if (!s.ops->number) ThrowMismatch("a number with a fraction", s.ops->typeName);
    s.ops->number(s.target, _v);
    return true;
  }
  bool string(string_t& _v) override {
    if (Skipping()) return true;
    const Slot s = Next();
    if (!s.ops->string) ThrowMismatch("a string", s.ops->typeName);
    s.ops->string(s.target, _v);
    return true;
  }
  bool binary(binary_t&) override { ThrowMismatch("binary data", "JSON"); }

  bool start_object(std::size_t) override {
    if (StartSkipped()) return true;
    const Slot s = Next();
    if (!s.ops->beginObject) ThrowMismatch("an object", s.ops->typeName);
    stack_.push_back(Frame{s.ops->beginObject(s.target), s.ops->objectOps, nullptr});
    return true;
  }
  bool key(string_t& _key) override {
    if (skipDepth_) return true;
    const Frame& top = stack_.back();
    if (!top.object->key(top.target, _key, &pending_)) skipNext_ = true;
    return true;
  }
  bool end_object() override { return End(); }
  bool start_array(std::size_t) override {
    if (StartSkipped()) return true;
    const Slot s = Next();
    if (!s.ops->beginArray) ThrowMismatch("an array", s.ops->typeName);
    stack_.push_back(Frame{s.ops->beginArray(s.target), nullptr, s.ops->arrayOps});
    return true;
  }
  bool end_array() override { return End(); }

  bool parse_error(std::size_t, const std::string&,
                   const nlohmann::detail::exception& _e) override {
    throw JsonException(_e.what());
  }

 private:
  struct Frame {
    void* target;
    const ObjectOps* object;
    const ArrayOps* array;
  };

  // The member or list element the next value belongs to.
  Slot Next() {
    if (!stack_.empty() && stack_.back().array)
      return stack_.back().array->append(stack_.back().target);
    return pending_;
  }
  // A scalar inside an ignored value, or the scalar value of an ignored key.
  bool Skipping() {
    if (skipDepth_) return true;
    if (skipNext_) {
      skipNext_ = false;
      return true;
    }
    return false;
  }
  bool StartSkipped() {
    if (skipDepth_) {
      ++skipDepth_;
      return true;
    }
    if (skipNext_) {
      skipNext_ = false;
      skipDepth_ = 1;
      return true;
    }
    return false;
  }
  bool End() {
    if (skipDepth_) {
      --skipDepth_;
      return true;
    }
    stack_.pop_back();
    return true;
  }

  Slot pending_;
  std::vector<Frame> stack_;
  std::size_t skipDepth_ = 0;
  bool skipNext_ = false;
};

}  // namespace

void ThrowMismatch(const char* _what, const char* _typeName) {
  throw JsonException(std::string("Cannot read ") + _what + " as a value of type " + _typeName);
}

void ReadInto(std::string_view _text, Slot _root) {
  if (IsBlank(_text)) return;
  EventReader reader(_root);
  nlohmann::json::sax_parse(_text.data(), _text.data() + _text.size(), &reader,
                            nlohmann::json::input_format_t::json, true);
}

}  // namespace Lumo::Common::Json
