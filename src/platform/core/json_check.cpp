/*
 * Runs the text through an event parser and refuses it at the first broken rule. Checker receives
 * the parser's events; its stack holds one key set for each container still open, so the stack's
 * height is the nesting depth. A handler that returns false stops the parse, leaving the reason in
 * error for CheckJsonText to hand on.
 */
#include "platform/core/json_check.h"

#include <nlohmann/json.hpp>

#include <set>
#include <vector>

namespace engine {

namespace {

using Json = nlohmann::json;

class Checker : public nlohmann::json_sax<Json> {
 public:
  std::string error;

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return Open(); }
  bool end_object() override {
    open_.pop_back();
    return true;
  }
  // An array pushes a set too, though it stays empty, so that it counts as a level and end_array
  // has something to pop.
  bool start_array(std::size_t) override { return Open(); }
  bool end_array() override {
    open_.pop_back();
    return true;
  }
  bool key(string_t& _key) override {
    if (open_.back().insert(_key).second) return true;
    error = "the key \"" + _key + "\" is written twice in one object";
    return false;
  }
  bool parse_error(std::size_t, const std::string&,
                   const nlohmann::detail::exception& _e) override {
    // Without the text read last: it may be a piece of a password.
    error = _e.what();
    if (const auto cut = error.find("; last read:"); cut != std::string::npos) error.resize(cut);
    return false;
  }

 private:
  // The keys seen so far in each open object (none for an array).
  bool Open() {
    // Tested before the push: with a limit of 64, the 64th open container still passes and the
    // 65th is refused.
    if (open_.size() >= MAX_JSON_DEPTH) {
      error = "nested deeper than " + std::to_string(MAX_JSON_DEPTH) + " levels";
      return false;
    }
    open_.emplace_back();
    return true;
  }
  std::vector<std::set<std::string>> open_;
};

}  // namespace

bool CheckJsonText(std::string_view _text, std::string* _error) {
  Checker checker;
  const bool ok = Json::sax_parse(_text, &checker);
  if (ok) return true;
  if (_error) *_error = checker.error.empty() ? "not JSON" : checker.error;
  return false;
}

}  // namespace engine
