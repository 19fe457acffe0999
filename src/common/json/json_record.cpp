/*
 * Reads JSON text into typed members through slots, which pair a target pointer with a table of
 * functions for the value kinds it accepts. A fast reader goes first; unless it finishes, the
 * parser's events drive a stack with one frame per open object or list. A key chooses the slot for
 * the next value, while a list appends an element and hands back its slot. A value that does not
 * fit throws or, with a report, costs the whole element of the outermost list, and reading goes
 * on.
 */
#include "common/json/json_record.h"

#include <nlohmann/json.hpp>

namespace Lumo::Common::Json {
namespace {

bool IsBlank(std::string_view _text) {
  for (char c : _text)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  return true;
}

// What a member of this type expects, for messages.
const char* Expected(const char* _typeName) {
  const std::string_view type = _typeName;
  if (type == "Single") return "a number";
  if (type == "Int32" || type == "Int64" || type == "UInt64" || type == "Integer")
    return "a whole number";
  if (type == "Boolean") return "true or false";
  if (type == "String") return "a text";
  if (type == "DateTime") return "a date";
  if (type == "List") return "a list";
  if (type == "Object") return "an object";
  return "another value";
}

// Routes the parser's events to the members they belong to.
class EventReader final : public nlohmann::json_sax<nlohmann::json> {
 public:
  EventReader(Slot _root, ReadReport* _report) : pending_(_root), report_(_report) {}

  bool null() override {
    // Skipping must come before Next, since Next appends an element when a list is open. The other
    // scalar events keep the same order.
    if (Skipping()) return true;
    const Slot s = Next();
    if (!s.ops->null) return Mismatch(s, false);
    return Apply(s, false, [&] { s.ops->null(s.target); });
  }
  bool boolean(bool _v) override {
    if (Skipping()) return true;
    const Slot s = Next();
    if (!s.ops->boolean) return Mismatch(s, false);
    return Apply(s, false, [&] { s.ops->boolean(s.target, _v); });
  }
  bool number_integer(number_integer_t _v) override {
    if (Skipping()) return true;
    const Slot s = Next();
    if (!s.ops->integer) return Mismatch(s, false);
    return Apply(s, false, [&] { s.ops->integer(s.target, _v); });
  }
  // The parser sends 7 here and -7 to number_integer, so a type that takes both signs needs both
  // entries.
  bool number_unsigned(number_unsigned_t _v) override {
    if (Skipping()) return true;
    const Slot s = Next();
    if (!s.ops->unsignedInteger) return Mismatch(s, false);
    return Apply(s, false, [&] { s.ops->unsignedInteger(s.target, _v); });
  }
  bool number_float(number_float_t _v, const string_t&) override {
    if (Skipping()) return true;
    const Slot s = Next();
    if (!s.ops->number) return Mismatch(s, false);
    return Apply(s, false, [&] { s.ops->number(s.target, _v); });
  }
  bool string(string_t& _v) override {
    if (Skipping()) return true;
    const Slot s = Next();
    if (!s.ops->text) return Mismatch(s, false);
    return Apply(s, false, [&] { s.ops->text(s.target, _v); });
  }
  bool binary(binary_t&) override { ThrowMismatch("binary data", "JSON"); }

  bool start_object(std::size_t) override {
    if (StartSkipped()) return true;
    const Slot s = Next();
    if (!s.ops->beginObject) return Mismatch(s, true);
    stack_.push_back(Frame{s.ops->beginObject(s.target), s.ops->objectOps, nullptr});
    return true;
  }
  bool key(string_t& _key) override {
    if (skipDepth_) return true;
    Frame& top = stack_.back();
    // The lookup also fills pending_, where Next finds the slot once the value arrives; a negative
    // index marks a key whose value is passed over.
    const int index = top.object->key(top.target, _key, &pending_);
    top.member = index;
    if (index < 0) {
      skipNext_ = true;
      return true;
    }
    // Member 3 gets the mask 8. Places from 64 up get 0, so the repetition test covers the first
    // 64 members. Its error is thrown outside Apply and ends the read even with a report.
    const std::uint64_t bit = index < 64 ? std::uint64_t(1) << index : 0;
    if (top.seen & bit) throw JsonException(Path() + ": the key is written twice");
    top.seen |= bit;
    return true;
  }
  bool end_object() override { return End(); }
  bool start_array(std::size_t) override {
    if (StartSkipped()) return true;
    const Slot s = Next();
    if (!s.ops->beginArray) return Mismatch(s, true);
    stack_.push_back(Frame{s.ops->beginArray(s.target), nullptr, s.ops->arrayOps});
    return true;
  }
  bool end_array() override { return End(); }

  bool parse_error(std::size_t, const std::string&,
                   const nlohmann::detail::exception& _e) override {
    // Broken syntax ends the read even with a report, which covers only values that do not fit.
    throw JsonException(_e.what());
  }

 private:
  struct Frame {
    void* target;
    const ObjectOps* object;
    const ArrayOps* array;
    int member = -1;         // objects: the member whose value is being read
    std::uint64_t seen = 0;  // objects: the members read so far, by place
    std::size_t count = 0;   // lists: the elements appended so far
  };

  // The member or list element the next value belongs to.
  Slot Next() {
    if (!stack_.empty() && stack_.back().array) {
      // The count rises before the value is checked, so a failing first element has count 1 and
      // Path shows [0].
      ++stack_.back().count;
      return stack_.back().array->append(stack_.back().target);
    }
    return pending_;
  }
  // Where the value being read sits: "DailyExpressions[12].PositiveMood.MoodScore".
  std::string Path() const {
    std::string path;
    for (const Frame& f : stack_) {
      if (f.array) {
        path += '[' + std::to_string(f.count ? f.count - 1 : 0) + ']';
      } else {
        if (!path.empty()) path += '.';
        path += f.object->name(f.member);
      }
    }
    return path;
  }
  template <class F>
  bool Apply(const Slot& _slot, bool _opensValue, F&& _set) {
    try {
      _set();
    } catch (const ValueMismatch& e) {
      // A ValueMismatch brings its own wording, such as a number out of range; other JSON errors
      // get wording built from the type.
      return Fail(e.problem, _opensValue);
    } catch (const JsonException&) {
      return Fail(std::string(Expected(_slot.ops->typeName)) + " was expected", _opensValue);
    }
    return true;
  }
  bool Mismatch(const Slot& _slot, bool _opensValue) {
    return Fail(std::string(Expected(_slot.ops->typeName)) + " was expected", _opensValue);
  }
  // A value that does not fit: an error, or with a report the end of the element of the outermost
  // list it sits in, whose remaining events are then skipped.
  bool Fail(const std::string& _problem, bool _opensValue) {
    const std::string path = Path();
    const std::string message = path.empty() ? _problem : path + ": " + _problem;
    std::size_t list = 0;
    while (list < stack_.size() && !stack_[list].array) ++list;
    if (!report_ || list == stack_.size()) throw ValueMismatch(message, _problem);
    if (report_->skipped++ == 0) report_->firstProblem = message;
    // With root, list, element and an inner object open, the stack holds 4 and the list is at 1,
    // so open is 2. A bad scalar then skips until two ends have passed; a bad object or array adds
    // its own end, making 3. A scalar directly in the list gives 0, and the next element is read
    // as usual.
    const std::size_t open = stack_.size() - list - 1;  // the element and what is open inside it
    stack_.resize(list + 1);
    Frame& outer = stack_.back();
    // Next has already appended this element, so it is taken out again. The frame's count stays,
    // keeping later paths in step with positions in the text.
    outer.array->dropLast(outer.target);
    skipDepth_ = open + (_opensValue ? 1 : 0);
    skipNext_ = false;
    return true;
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
      // The ignored key's value is itself an object or array; depth 1 lasts until its matching
      // end.
      skipDepth_ = 1;
      return true;
    }
    return false;
  }
  bool End() {
    // Frames of a skipped part were never pushed or are already cut, so its ends only lower the
    // depth.
    if (skipDepth_) {
      --skipDepth_;
      return true;
    }
    stack_.pop_back();
    return true;
  }

  Slot pending_;
  ReadReport* report_;
  std::vector<Frame> stack_;
  std::size_t skipDepth_ = 0;
  bool skipNext_ = false;
};

}  // namespace

void ThrowMismatch(const char* _what, const char* _typeName) {
  const std::string_view what = _what;
  std::string problem = what.starts_with("an out-of-range")
                            ? std::string("the number is out of range")
                            : std::string(Expected(_typeName)) + " was expected";
  throw ValueMismatch(std::string("Cannot read ") + _what + " as a value of type " + _typeName,
                      std::move(problem));
}

void ReadIntoByEvents(std::string_view _text, Slot _root, ReadReport* _report) {
  // A blank text is no error: the target keeps what it held.
  if (IsBlank(_text)) return;
  EventReader reader(_root, _report);
  // The final true makes the parser reject anything but white space after the value.
  nlohmann::json::sax_parse(_text.data(), _text.data() + _text.size(), &reader,
                            nlohmann::json::input_format_t::json, true);
}

void ReadInto(std::string_view _text, Slot _root, ReadReport* _report, bool _padded) {
  if (IsBlank(_text)) return;
  if (engine::ReadJsonFast(_text, _root, _padded) == engine::FastJsonRead::Done) return;
  // Not plain success: the event reader reads it again from the start, says what is wrong or,
  // with a report, leaves out what does not fit.
  ReadIntoByEvents(_text, _root, _report);
}

}  // namespace Lumo::Common::Json
