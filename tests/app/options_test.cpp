/*
 * Feeds argument lists to ParseOptions in a table of accepted and refused cases, then checks the
 * parsed values of one full list. Values are given both ways, as the next argument and after an
 * equals sign.
 */
#include <gtest/gtest.h>

#include "app/options.h"

namespace {

struct Case {
  std::vector<std::string> args;
  bool ok;
  // Compared only for refused cases, and only as a part of the message, so the wording around it
  // may change.
  std::string errorPart;
};

TEST(OptionsTest, ParsesFlagsAndRejectsWhatItDoesNotKnow) {
  // 1e999 is beyond the range of double and is refused just like a word or a negative number.
  const Case cases[] = {
      {{}, true, ""},
      {{"--headless", "--quit-after", "1.5"}, true, ""},
      {{"--data-dir=/tmp/d", "--config-dir", "/tmp/c", "--log-file", "/tmp/l"}, true, ""},
      {{"--bogus"}, false, "unknown option '--bogus'"},
      {{"-x"}, false, "unknown option '-x'"},
      {{"--data-dir"}, false, "--data-dir needs a folder"},
      {{"--quit-after", "soon"}, false, "--quit-after needs a number"},
      {{"--quit-after", "-1"}, false, "--quit-after needs a number"},
      {{"--quit-after", "1e999"}, false, "--quit-after needs a number"},
      {{"--headless=yes"}, false, "takes no value"},
  };
  for (const Case& c : cases) {
    const auto result = app::ParseOptions(c.args);
    EXPECT_EQ(result.options.has_value(), c.ok) << ::testing::PrintToString(c.args);
    if (!c.ok) {
      EXPECT_NE(result.error.find(c.errorPart), std::string::npos) << result.error;
    }
  }
  const auto full = app::ParseOptions({"--headless", "--quit-after", "1.5", "--data-dir=/tmp/d"});
  // Fatal, because the lines below read through the optional.
  ASSERT_TRUE(full.options);
  EXPECT_TRUE(full.options->headless);
  EXPECT_DOUBLE_EQ(full.options->quitAfter, 1.5);
  EXPECT_EQ(full.options->dataDir, "/tmp/d");
}

}  // namespace
