/*
 * Checks the level and text that the logging calls hand to the platform log. A listener collects
 * the lines and a fixed clock keeps the timestamps constant, so most lines can be compared whole;
 * those that carry a call stack are compared at both ends. The logging switch and the stack colour
 * are static settings that outlive a test, so the fixture restores them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/game_logger.h"
#include "platform/core/log.h"
#include "platform/format/date_time.h"

namespace {

using engine::LogType;
using Lumo::Common::Colors;
using Lumo::Common::GameLogger;

struct Line {
  LogType type;
  std::string text;
};

// Captures the platform log and pins the clock to 21:07:03.045 local (TZ=UTC in tests).
class GameLoggerTest : public ::testing::Test {
 protected:
  GameLoggerTest()
      : now_([] { return engine::DateTime(2021, 3, 5, 21, 7, 3, 45, engine::DateTimeKind::Utc); }) {
    engine::Debug::SetConsoleEcho(false);
    // The second argument is left out of the record, because the stack text under test is the one
    // the logger writes into the message itself.
    listener_ = engine::Debug::AddListener(
        [this](const std::string& _text, const std::string&, LogType _type) {
          lines_.push_back({_type, _text});
        });
    GameLogger::SetIsLogging(true);
  }
  ~GameLoggerTest() override {
    // One test ends with logging off and another with a white stack colour; without this reset the
    // tests after them would see those settings.
    GameLogger::SetIsLogging(true);
    GameLogger::StackTraceColor = "yellow";
  }

  engine::ScopedNowOverride now_;
  // Members are destroyed in reverse order, so listener_ goes before the vector its lambda writes
  // to.
  std::vector<Line> lines_;
  engine::Connection listener_;
};

// The stack text is the platform's; a line is checked up to "Stack Traces: " and from its end.
void ExpectStackLine(const std::string& _text, const std::string& _head, const std::string& _tail) {
  // A text shorter than the tail would make the subtraction below wrap around and substr throw, so
  // the length is settled first.
  ASSERT_GE(_text.size(), _head.size() + _tail.size()) << _text;
  EXPECT_EQ(_text.substr(0, _head.size()), _head);
  EXPECT_EQ(_text.substr(_text.size() - _tail.size()), _tail);
  // Being strictly longer means that at least one character of stack text lies between head and
  // tail.
  EXPECT_GT(_text.size(), _head.size() + _tail.size()) << "empty call stack";
}

TEST_F(GameLoggerTest, ColourNamesAreTheMemberNames) {
  EXPECT_EQ(Lumo::Common::ToString(Colors::aqua), "aqua");
  EXPECT_EQ(Lumo::Common::ToString(Colors::darkblue), "darkblue");
  EXPECT_EQ(Lumo::Common::ToString(Colors::yellow), "yellow");
  EXPECT_EQ(static_cast<int>(Colors::yellow), 20);
  // The number right after yellow names no colour and gives an empty string instead of an error.
  EXPECT_EQ(Lumo::Common::ToString(static_cast<Colors>(21)), "");
}

TEST_F(GameLoggerTest, PlainShapesWriteExactLines) {
  // Log without arguments does not treat the text as a format, so the braces are written out. LogT
  // differs: the mismatch test shows it throwing for "{1}" with no arguments.
  GameLogger::Log("S", "as is {0}");
  GameLogger::Log("S", "n={0} ok={1}", 3, true);
  GameLogger::LogWarningT("S", "w {0}", 1.5);
  GameLogger::LogErrorSender("Sender", "e{0}", 7);
  GameLogger::LogSender(nullptr, "x");
  // A type with nothing but ToString is enough to be a sender; a null pointer to it is written as
  // Null, just like a bare nullptr.
  struct Plain {
    std::string ToString() const { return "plain"; }
  };
  const Plain plain;
  const Plain* none = nullptr;
  GameLogger::LogSender(plain, "y");
  GameLogger::LogSender(none, "z");
  // The sender shows only in the Sender shapes, and the T shape puts the time in front. The pinned
  // 21:07 appears as 09:07, on a twelve-hour clock without a morning or evening mark.
  const std::vector<Line> expected = {
      {LogType::Log, "as is {0}"},
      {LogType::Log, "n=3 ok=True"},
      {LogType::Warning, "[09:07:03.045] w 1.5"},
      {LogType::Error, "[Sender]: e7"},
      {LogType::Log, "[Null]: x"},
      {LogType::Log, "[plain]: y"},
      {LogType::Log, "[Null]: z"},
  };
  // A fatal check, since the loop below indexes lines_ by the expected count.
  ASSERT_EQ(lines_.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(lines_[i].type, expected[i].type) << i;
    EXPECT_EQ(lines_[i].text, expected[i].text) << i;
  }
}

TEST_F(GameLoggerTest, StackShapesWriteTheirFrames) {
  struct Case {
    std::function<void()> log;
    LogType type;
    std::string head;
    std::string tail;
  };
  // TT stands for time and stack without the sender, All for time, sender and stack. The heads are
  // exact down to line breaks: LogColor has an empty line before the stack, LogErrorColor has
  // none.
  const std::vector<Case> cases = {
      {[] { GameLogger::LogTT("S", "t{0}", 1); }, LogType::Log,
       "[09:07:03.045] t1\n<color=yellow>Stack Traces: ", "</color>\n"},
      {[] { GameLogger::LogWarningAll("S", "a"); }, LogType::Warning,
       "[09:07:03.045][S]: a\n<color=yellow>Stack Traces: ", "</color>\n"},
      {[] { GameLogger::LogColor("S", Colors::red, "v={0}", 5); }, LogType::Log,
       "[S]: <color=red>v=5</color>\n\n<color=yellow>Stack Traces: ", "</color>\n"},
      {[] { GameLogger::LogErrorColor("S", Colors::red, "v={0}", 5); }, LogType::Error,
       "[S]: <color=red>v=5</color>\n<color=yellow>Stack Traces: ", "</color>\n"},
      {[] { GameLogger::LogColorAll("S", Colors::green, "c"); }, LogType::Log,
       "[09:07:03.045][S]: <color=green>c</color>\n<color=yellow>Stack Traces: ", "</color>\n"},
      {[] { GameLogger::LogErrorBoldColorAll("S", Colors::blue, "b"); }, LogType::Error,
       "[09:07:03.045][S]: <b><color=blue>b</color></b>\n<color=yellow>Stack Traces: ",
       "</color>\n"},
      {[] { GameLogger::LogWarningItalicsColorAll("S", Colors::teal, "i"); }, LogType::Warning,
       "[09:07:03.045][S]: <i><color=teal>i</color></i>\n<color=yellow>Stack Traces: ",
       "</color>\n"},
      {[] { GameLogger::LogExceptionTT("S", "boom {0}", 2); }, LogType::Exception,
       "Exception: [09:07:03.045] boom 2\n<color=yellow>Stack Traces: ", "</color>\n"},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    lines_.clear();
    cases[i].log();
    // Message and stack must arrive as one platform line, not as two.
    ASSERT_EQ(lines_.size(), 1u) << i;
    EXPECT_EQ(lines_[0].type, cases[i].type) << i;
    ExpectStackLine(lines_[0].text, cases[i].head, cases[i].tail);
  }
  // The colour is looked up when a line is written, so the change shows in the very next call.
  GameLogger::StackTraceColor = "white";
  lines_.clear();
  GameLogger::LogTT("S", "k");
  ASSERT_EQ(lines_.size(), 1u);
  ExpectStackLine(lines_[0].text, "[09:07:03.045] k\n<color=white>Stack Traces: ", "</color>\n");
}

TEST_F(GameLoggerTest, ExceptionsReachThePlatformAsExceptions) {
  // For an exception object only its message is looked for in the line, while the two string forms
  // are compared whole.
  GameLogger::LogException("S", std::runtime_error("disk full"));
  GameLogger::LogException("S", "plain message");
  GameLogger::LogExceptionSender("Me", "with {0}", "args");
  ASSERT_EQ(lines_.size(), 3u);
  for (const auto& line : lines_) EXPECT_EQ(line.type, LogType::Exception);
  EXPECT_NE(lines_[0].text.find("disk full"), std::string::npos);
  EXPECT_EQ(lines_[1].text, "Exception: plain message");
  EXPECT_EQ(lines_[2].text, "Exception: [Me]: with args");
}

TEST_F(GameLoggerTest, SwitchSilencesEveryLevel) {
  GameLogger::SetIsLogging(false);
  GameLogger::Log("S", "a");
  GameLogger::LogWarningColor("S", Colors::red, "b");
  GameLogger::LogErrorTT("S", "c");
  GameLogger::LogException("S", std::runtime_error("d"));
  GameLogger::LogException("S", "e");
  GameLogger::LogGeneral("S", LogType::Error, "f {0}", 1);
  EXPECT_TRUE(lines_.empty());
  GameLogger::SetIsLogging(true);
  GameLogger::Log("S", "back");
  // Exactly one line shows that the silenced messages were dropped, not held back until logging
  // came on again.
  ASSERT_EQ(lines_.size(), 1u);
}

TEST_F(GameLoggerTest, MismatchedPlaceholdersAreTheCallersError) {
  // Placeholders count from 0, so {1} asks for a second argument that is not given, and the error
  // reaches the caller.
  EXPECT_THROW(GameLogger::Log("S", "{0} {1}", 1), engine::FormatError);
  // Even with logging off: the formatting runs before the switch is tested.
  GameLogger::SetIsLogging(false);
  EXPECT_THROW(GameLogger::LogT("S", "{1}"), engine::FormatError);
}

TEST_F(GameLoggerTest, GeneralDispatchesByType) {
  // The type passed in, then the type written: Assert comes out as a plain Log line, the other
  // four keep their type.
  const std::pair<LogType, LogType> table[] = {
      {LogType::Error, LogType::Error},
      {LogType::Warning, LogType::Warning},
      {LogType::Exception, LogType::Exception},
      {LogType::Assert, LogType::Log},
      {LogType::Log, LogType::Log},
  };
  for (const auto& [given, written] : table) {
    lines_.clear();
    GameLogger::LogGeneral("S", given, "m {0}", 1);
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_EQ(lines_[0].type, written);
    EXPECT_NE(lines_[0].text.find("m 1"), std::string::npos);
  }
}

}  // namespace
