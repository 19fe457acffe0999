#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/result.h"

namespace {

using engine::Result;

Result<std::unique_ptr<int>> Parse(const std::string& _text) {
  if (_text.empty()) return Result<std::unique_ptr<int>>::Failure("the text is empty");
  if (_text == "?") return Result<std::unique_ptr<int>>::Failure("");
  return std::make_unique<int>(std::stoi(_text));
}

// A value moves out whole (a move-only one too); a failure carries its reason, never an empty one.
TEST(ResultTest, AValueOrTheReasonItHasNone) {
  auto seven = Parse("7");
  ASSERT_TRUE(seven) << seven.error();
  EXPECT_EQ(seven.error(), "");
  const std::unique_ptr<int> taken = std::move(seven).value();
  EXPECT_EQ(*taken, 7);

  const auto empty = Parse("");
  EXPECT_FALSE(empty);
  EXPECT_EQ(empty.error(), "the text is empty");
  EXPECT_EQ(Parse("?").error(), "unknown error");
}

}  // namespace
