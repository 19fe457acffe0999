/*
 * Pins down the stateless helpers with tables of inputs and expected results: time and text
 * formatting, result codes, rounding, lists, type tests, enums, mail addresses and network
 * reachability. Most tests call a helper and compare its result directly. Those that depend on
 * surroundings first fix them: the clock is overridden for the time conversions, a log capture is
 * opened before the logging helper, and the reachability override is set and then cleared. Many
 * rows sit on a boundary, so a changed result there means callers see different behaviour.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/game_utilities.h"
#include "common/misc_extension.h"
#include "common/mono_extension.h"
#include "common/scene_controller.h"
#include "common/utility.h"
#include "platform/core/log.h"
#include "platform/format/date_time.h"
#include "platform/services/mail_address.h"
#include "platform/services/network.h"
#include "support/log_capture.h"

namespace {

using engine::DateTime;
using engine::DateTimeKind;
using Lumo::Common::Extensions::MiscExtension;
using Lumo::Common::Extensions::MonoExtension;
using Lumo::Common::Managers::GameScene;
using Lumo::Common::Utilities::GameUtilities;
using Lumo::Common::Utilities::Utility;

TEST(ConvertTime, DurationTexts) {
  struct Case {
    double seconds;
    bool minSecWhenDays, minutes, secs;
    const char* expected;
  };
  // Comes to 90061 seconds, one of each unit, so a dropped unit shows in the text.
  const double dayHourMinuteSecond = 86400 + 3600 + 60 + 1;
  // Seconds are cut, not rounded (59.9 gives "59s"), and a negative span is written by its size.
  // Zero units are left out, and units above seconds keep their trailing space: 4203 = 3600 + 600
  // + 3 gives "1h 10m 3s", but 3600 gives "1h ". From one day up, minutes and seconds appear only
  // with the first flag.
  const Case cases[] = {
      {0.4, false, true, true, "0s"},
      {0, false, true, true, "0s"},
      {59.9, false, true, true, "59s"},
      {45, false, true, true, "45s"},
      {125, false, true, true, "2m 5s"},
      {3600, false, true, true, "1h "},
      {4203, false, true, true, "1h 10m 3s"},
      {dayHourMinuteSecond, false, true, true, "1d 1h "},
      {dayHourMinuteSecond, true, true, true, "1d 1h 1m 1s"},
      {86400 * 12 + 3600 * 5, false, true, true, "12d 5h "},
      {-5, false, true, true, "5s"},
      {125, false, false, true, "2m 5s"},  // minutes still shown when seconds are
      {125, false, true, false, "2m "},
      {125, false, false, false, "0s"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utility::ConvertTime(c.seconds, c.minSecWhenDays, c.minutes, c.secs), c.expected)
        << c.seconds;
  }
  // Starts as the opposite of the expected answer, so the check proves that the call wrote it.
  bool past = true;
  EXPECT_EQ(Utility::ConvertTime(-5, past, false, true, true), "5s");
  EXPECT_FALSE(past);
  EXPECT_EQ(Utility::ConvertTime(5, past, false, true, true), "5s");
  EXPECT_TRUE(past);
  // Zero counts with the negative spans: the flag is true for 5 but false for 0.
  Utility::ConvertTime(0, past, false, true, true);
  EXPECT_FALSE(past);
}

TEST(UtilityTime, UnixConversionsAgainstAFixedNow) {
  // The override lasts as long as this object, so every "now" below is 20:27:47.123 UTC on 5 March
  // 2021.
  engine::ScopedNowOverride now(
      [] { return DateTime(2021, 3, 5, 20, 27, 47, 123, DateTimeKind::Utc); });
  EXPECT_EQ(Utility::GetCurrentUnixTimestampMilliseconds(), 1614976067123u);
  // One unit here is 10000 milliseconds with the rest dropped: 1614976067123 / 10000 gives
  // 161497606.
  EXPECT_EQ(Utility::TimeInTicks(1614976067123u), 161497606u);
  EXPECT_EQ(Utility::TimeInSeconds(1614976067999u), 1614976067u);
  EXPECT_EQ(Utility::DateTimeFromUnixTimestampMilliseconds(1614976067123u),
            DateTime(2021, 3, 5, 20, 27, 47, 123));
  EXPECT_EQ(Utility::DateTimeFromUnixTimestampMilliseconds(0).Kind(), DateTimeKind::Utc);
  // The argument type picks the overload: unsigned gives a fractional result, signed gives whole
  // seconds. The gap in the next line is 59500 ms, which becomes 59.
  EXPECT_DOUBLE_EQ(Utility::GetTimeFromNow(uint64_t{1614976007123}), 60.0);
  EXPECT_EQ(Utility::GetTimeFromNow(int64_t{1614976007623}), 59);  // whole seconds
  EXPECT_EQ(Utility::GetTimeDifferenceInSeconds(uint64_t{5000}, uint64_t{1999}), 3u);
  // 1999 - 5000 is -3001 ms, cut toward zero to -3. The unsigned call above has the larger value
  // first.
  EXPECT_EQ(Utility::GetTimeDifferenceInSeconds(int64_t{1999}, int64_t{5000}), -3);
  EXPECT_EQ(Utility::FromUnixTime(1614976067123), DateTime(2021, 3, 5, 20, 27, 47, 123));
  EXPECT_EQ(Utility::FromUnixTimeInWords(1614976067123), "Fri, Mar 05, 2021 08:27 PM");
  EXPECT_EQ(Utility::AddDays(1000, 1.5), 1000 + 1.5 * 86400000);
  EXPECT_EQ(Utility::AddMinutes(0, -2), -120000);
  // The value is read as it is: a local 2021-03-05 counts as that wall time in UTC.
  EXPECT_EQ(Utility::GetUnixTimestampMilliseconds(DateTime(2021, 3, 5, DateTimeKind::Local)),
            1614902400000u);
  // A missing date throws, while unreadable text, two lines down, gives an empty result. Callers
  // need to handle both.
  EXPECT_THROW(Utility::GetUnixTimestampMilliseconds(std::nullopt), std::invalid_argument);
  EXPECT_EQ(Utility::GetMillisecondsFromDateTime("2021-03-05T00:00:00"), 1614902400000);
  EXPECT_EQ(Utility::GetMillisecondsFromDateTime("not a date"), std::nullopt);
  // 21:00 is 32 minutes 12.877 seconds after the fixed now, yet exactly 33 is expected, the
  // distance from 20:27:00.
  EXPECT_EQ(Utility::DateTimeInTimeSpanFromNow(DateTime(2021, 3, 5, 21, 0, 0)).TotalMinutes(),
            33.0);
  const std::string plain = Utility::GetCurrentTimeStampWithRandomness(false);
  EXPECT_EQ(plain, "20210305202747");
  const std::string stamped = Utility::GetCurrentTimeStampWithRandomness(true);
  // Fourteen digits from year to second plus a four-digit suffix. The range 1000 to 9999 keeps the
  // length constant.
  ASSERT_EQ(stamped.size(), 18u);
  EXPECT_EQ(stamped.substr(0, 14), plain);
  const int suffix = std::stoi(stamped.substr(14));
  EXPECT_GE(suffix, 1000);
  EXPECT_LE(suffix, 9999);
}

TEST(UtilityText, SmallHelpers) {
  EXPECT_EQ(Utility::HighlightTextGreen("Saved", "3 records"),
            "<color=green>Saved:</color> 3 records");
  EXPECT_EQ(Utility::HighlightTextRed("E", ""), "<color=red>E:</color> ");
  EXPECT_EQ(Utility::Reverse("abc"), "cba");
  // The expected literal is split because "a" is a hex digit and would otherwise be read as part
  // of the \x83 escape.
  EXPECT_EQ(Utility::Reverse("a\xE5\xBF\x83z"),
            "z\xE5\xBF\x83"
            "a");  // 心 stays whole
  EXPECT_TRUE(Utility::StringIsNew({}, "a"));
  // The comparison is case-sensitive, so "A" in the list does not make "a" a known entry.
  EXPECT_TRUE(Utility::StringIsNew({"A", "b"}, "a"));
  EXPECT_FALSE(Utility::StringIsNew({"A", "a"}, "a"));
  // The result comes back in reverse order, so callers cannot match it to the input by index.
  EXPECT_EQ(Utility::AddPrefixToList({"a", "b"}, "p"), (std::vector<std::string>{"pb", "pa"}));
  EXPECT_TRUE(Utility::AddPrefixToList({}, "p").empty());

  // The pair is size and current index, and the result is (index + 1) % size: (3, 2) wraps to 0
  // and (5, 5) gives 6 % 5 = 1. Size 0 skips the division and returns the plain increment, so (0,
  // 7) gives 8.
  const std::pair<std::pair<int, int>, int> rotations[] = {
      {{3, 2}, 0}, {{3, 0}, 1}, {{0, 7}, 8}, {{-1, 7}, 0}, {{5, 5}, 1}};
  for (const auto& [args, expected] : rotations) {
    EXPECT_EQ(Utility::RotateIncrement(args.first, args.second), expected)
        << args.first << "," << args.second;
  }
}

TEST(MiscExtension, CodesRoundingAndLimits) {
  struct Code {
    int code;
    bool error, server, success;
  };
  // The three answers are not complements: 0 and 404 are neither error nor success, so "not an
  // error" must not be read as success. 1 counts as success beside 200 to 299, and the server
  // codes 500 to 599 are errors too.
  const Code codes[] = {{0, false, false, false},   {1, false, false, true},
                        {2, true, false, false},    {199, true, false, false},
                        {200, false, false, true},  {299, false, false, true},
                        {404, false, false, false}, {500, true, true, false},
                        {599, true, true, false},   {600, true, false, false}};
  for (const auto& c : codes) {
    EXPECT_EQ(MiscExtension::IsErrorCode(c.code), c.error) << c.code;
    EXPECT_EQ(MiscExtension::IsServerErrorCode(c.code), c.server) << c.code;
    EXPECT_EQ(MiscExtension::IsSuccessCode(c.code), c.success) << c.code;
  }

  // The value is rounded, not its float text: 1.15f is 1.1499999… and 0.35f is 0.3499999….
  const std::pair<float, const char*> rounding[] = {
      {0.25f, "0.3"}, {-0.25f, "-0.3"}, {1.15f, "1.1"},  {0.35f, "0.3"}, {2.25f, "2.3"},
      {7.25f, "7.3"}, {7.04f, "7.0"},   {9.96f, "10.0"}, {8.0f, "8.0"},  {0.0f, "0.0"}};
  // Exact halves move away from zero (0.25 to 0.3, -0.25 to -0.3), a carry may add a digit (9.96
  // to "10.0"), and one decimal is always written.
  for (const auto& [amount, expected] : rounding) {
    EXPECT_EQ(MiscExtension::RoundDecimalDigitsInWords(amount), expected) << amount;
    EXPECT_FLOAT_EQ(MiscExtension::RoundDecimalDigits(amount), std::stof(expected)) << amount;
  }
  EXPECT_EQ(MiscExtension::AmountInWords(6.66f), "6.7");

  EXPECT_EQ(MiscExtension::RestrictTextToLimit("hello", 5, true), "hello");
  // The limit counts the kept text alone: the dots come on top, so a limit of 5 can return 8
  // characters.
  EXPECT_EQ(MiscExtension::RestrictTextToLimit("hello!", 5, true), "hello...");
  EXPECT_EQ(MiscExtension::RestrictTextToLimit("hello!", 5, false), "hello");
  EXPECT_EQ(MiscExtension::RestrictTextToLimit("", 0, true), "");
  // Characters, not bytes: a Chinese story is never cut inside a character.
  EXPECT_EQ(MiscExtension::RestrictTextToLimit("\xE4\xBB\x8A\xE5\xA4\xA9\xE5\xBE\x88", 2, true),
            "\xE4\xBB\x8A\xE5\xA4\xA9...");

  // Cuts at the first dot, not the last, so "photo.2021.png" loses "2021" as well.
  EXPECT_EQ(MiscExtension::FileNameWithoutExtension("photo.2021.png"), "photo");
  EXPECT_EQ(MiscExtension::FileNameWithoutExtension("README"), "README");
  // A null first argument adds nothing to the joined text, and on its own gives an empty string.
  EXPECT_EQ(MiscExtension::ConcatenateString(nullptr, "a", std::string("b"), "c"), "abc");
  EXPECT_EQ(MiscExtension::ConcatenateString(nullptr), "");
  EXPECT_TRUE(MiscExtension::CaseSensitiveEquals("Mood", "Mood"));
  EXPECT_FALSE(MiscExtension::CaseSensitiveEquals("Mood", "mood"));
}

TEST(MonoExtension, ListHelpers) {
  std::vector<int> list = {1, 2, 3};
  EXPECT_EQ(MonoExtension::SwapListEntries(list, 0, 2), (std::vector<int>{3, 2, 1}));
  // The first swap changed the list itself, so it now reads 3, 2, 1. An index equal to the size,
  // or a negative one, leaves it as it is.
  EXPECT_EQ(MonoExtension::SwapListEntries(list, 0, 3), (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(MonoExtension::SwapListEntries(list, -1, 1), (std::vector<int>{3, 2, 1}));
  EXPECT_TRUE(MonoExtension::In(2, &list));
  EXPECT_FALSE(MonoExtension::In(9, &list));
  // Typed, because a bare nullptr would not let the element type be deduced.
  const std::vector<int>* absent = nullptr;
  // The membership test throws on a null list, while IsNullOrEmpty treats null as an ordinary
  // answer.
  EXPECT_THROW(MonoExtension::In(2, absent), std::invalid_argument);
  EXPECT_TRUE(MonoExtension::IsNullOrEmpty(absent));
  EXPECT_FALSE(MonoExtension::IsNullOrEmpty(&list));
  testsupport::LogCapture log;
  EXPECT_EQ(MonoExtension::AddItemToArray(list, 7), (std::vector<int>{3, 2, 1, 7}));
  EXPECT_EQ(log.texts(), (std::vector<std::string>{"Original: 3   New: 4"}));
}

struct Shape {
  // A virtual member makes the type polymorphic, which a runtime type test through a base pointer
  // needs.
  virtual ~Shape() = default;
};
struct Circle : Shape {
  int radius = 4;
};
struct Square : Shape {};

TEST(MonoExtension, TypeTests) {
  Circle circle;
  Square square;
  // Of the three entries only the circle may reach the callback; the null one is skipped without a
  // call, so the sum is 4.
  Shape* shapes[] = {&circle, &square, nullptr};
  int seen = 0;
  for (Shape* shape : shapes)
    MonoExtension::IfIs<Circle>(shape, [&](Circle* _c) { seen += _c->radius; });
  EXPECT_EQ(seen, 4);
  auto radius = [](Circle* _c) { return _c->radius; };
  // This form returns the callback's result, or 0 when the type does not match. The extra
  // parentheses keep the comma between the template arguments from splitting the macro's
  // arguments.
  EXPECT_EQ((MonoExtension::IfIs<Circle, int>(shapes[0], radius)), 4);
  EXPECT_EQ((MonoExtension::IfIs<Circle, int>(shapes[1], radius)), 0);
}

TEST(GameUtilities, EnumsByNameAndNumber) {
  EXPECT_EQ(GameUtilities::ParseEnum<GameScene>(),
            (std::vector<std::string>{"Main", "Game", "Loading", "Tutorial", "Level", "Credits"}));
  // Names match in any letter case, and digits are read as the enum's number, so "5" gives
  // Credits. Unknown or empty text throws instead of falling back to a default.
  EXPECT_EQ(GameUtilities::ParseEnum<GameScene>("game"), GameScene::Game);
  EXPECT_EQ(GameUtilities::ParseEnum<GameScene>("MAIN"), GameScene::Main);
  EXPECT_EQ(GameUtilities::ParseEnum<GameScene>(1), GameScene::Game);
  EXPECT_EQ(GameUtilities::ParseEnum<GameScene>("5"), GameScene::Credits);
  EXPECT_THROW(GameUtilities::ParseEnum<GameScene>("Lobby"), std::invalid_argument);
  EXPECT_THROW(GameUtilities::ParseEnum<GameScene>(""), std::invalid_argument);

  const auto path = GameUtilities::ParabolicPath({0, 0, 0}, {4, 2, 6}, true);
  // The middle point is the midpoint (2, 1, 3) with z moved by 10: up to 13 with the flag set,
  // down to -7 without it.
  EXPECT_EQ(path[1], (engine::Vector3{2, 1, 13}));
  EXPECT_EQ(GameUtilities::ParabolicPath({0, 0, 0}, {4, 2, 6}, false)[1],
            (engine::Vector3{2, 1, -7}));
  EXPECT_EQ(path[2], (engine::Vector3{4, 2, 6}));
}

TEST(GameUtilities, RenderTargetFormatsFromTheSoftwareRenderer) {
  const auto names = GameUtilities::SupportedRenderTextures();
  // The software renderer draws into 32-bit targets at least.
  EXPECT_NE(std::find(names.begin(), names.end(), "ARGB8888"), names.end());
  // Reverse declaration order.
  const auto& all = engine::AllRenderTextureFormats();
  std::vector<std::string> expected;
  // The index is unsigned, so it is tested before it is decremented: the loop visits size - 1 down
  // to 0, and an empty list gives no pass.
  for (size_t i = all.size(); i-- > 0;) {
    if (engine::SupportsRenderTextureFormat(all[i]))
      expected.emplace_back(engine::ToString(all[i]));
  }
  EXPECT_EQ(names, expected);
  // Every format returned here must both carry an "A" in its name and be supported by the
  // renderer.
  for (auto format : GameUtilities::SupportedAlphaRenderTexturesWith()) {
    EXPECT_NE(engine::ToString(format).find('A'), std::string_view::npos);
    EXPECT_TRUE(engine::SupportsRenderTextureFormat(format));
  }
}

TEST(Email, PatternAndParserBothDecide) {
  // A text must pass the pattern as well as the parser, and the parsed address must equal the
  // whole text.
  const std::pair<const char*, bool> table[] = {
      {"jane.doe@example.com", true},
      {"j+tag@mail.example.org", true},
      {"a_b-c@sub-domain.example.co", true},
      {"1@x.io", true},
      {"", false},
      {"plainaddress", false},
      {"@example.com", false},
      {"jane@", false},
      {"jane..doe@example.com", false},
      {".jane@example.com", false},
      {"jane.@example.com", false},
      {"jane@example", false},    // no dot in the domain
      {"jane@example.c", false},  // top level too short
      {"jane doe@example.com", false},
      {"Jane <jane@example.com>", false},  // parses, but the address is not the text
      {" jane@example.com", false},
      {"jane@exa_mple.com", true},  // \w admits "_" inside a label; the parser agrees
      {"jane@-example.com", false},
  };
  for (const auto& [text, valid] : table) EXPECT_EQ(Utility::IsValidEmail(text), valid) << text;
  // Too long as a whole, although each character would be allowed. The next line checks that a
  // very long text without an at sign is still answered with false.
  EXPECT_FALSE(Utility::IsValidEmail(std::string(300, 'a') + "@example.com"));
  EXPECT_FALSE(Utility::IsValidEmail(std::string(5000, 'a') + "!"));
}

TEST(MailAddress, AddrSpecAndDisplayNameForms) {
  // The parser trims surrounding blanks, whereas IsValidEmail refuses them because the address
  // then differs from the text.
  auto plain = engine::ParseMailAddress("  jane@example.com ");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->Address(), "jane@example.com");
  auto named = engine::ParseMailAddress("\"Doe, Jane\" <jane@example.com>");
  ASSERT_TRUE(named);
  // Quotes around a display name are removed, but those around the user part, below, stay because
  // they belong to the address.
  EXPECT_EQ(named->displayName, "Doe, Jane");
  EXPECT_EQ(named->Address(), "jane@example.com");
  auto quoted = engine::ParseMailAddress("\"jane doe\"@example.com");
  ASSERT_TRUE(quoted);
  EXPECT_EQ(quoted->user, "\"jane doe\"");
  auto literal = engine::ParseMailAddress("root@[192.168.0.1]");
  ASSERT_TRUE(literal);
  EXPECT_EQ(literal->host, "[192.168.0.1]");
  // Covers missing parts, unclosed quotes or brackets, and line breaks, so a parsed address stays
  // on a single line.
  const char* rejected[] = {"",
                            "a@",
                            "@b",
                            "a@@b",
                            "a@b..c",
                            "\"open@x.com",
                            "a b@c.d",
                            "a@[1.2.3.4",
                            "<a@b.c",
                            "a@b.c>",
                            "a@b.c\r\nRCPT TO:<x@y.z>",
                            "Sam\n <a@b.c>"};
  for (const char* text : rejected) EXPECT_FALSE(engine::ParseMailAddress(text)) << text;
}

TEST(Network, ReachabilityFromInterfaces) {
  using engine::NetworkInterfaceAddress;
  using engine::NetworkReachability;
  // Leaves the last field at its default, whereas modem() sets it to true to mark a carrier link.
  auto entry = [](bool _up, bool _running, bool _loopback, int _family, const char* _address) {
    return NetworkInterfaceAddress{"if0", _up, _running, _loopback, _family, _address};
  };
  auto modem = [](const char* _address) {
    return NetworkInterfaceAddress{"wwan0", true, true, false, AF_INET, _address, true};
  };
  // An interface counts only when it is up, running, not loopback and has an address beyond the
  // link-local ranges 169.254.x.x and fe80::. Each negative row breaks one of these conditions.
  const std::pair<std::vector<NetworkInterfaceAddress>, NetworkReachability> table[] = {
      {{}, NetworkReachability::NotReachable},
      {{entry(true, true, true, AF_INET, "127.0.0.1")}, NetworkReachability::NotReachable},
      {{entry(true, false, false, AF_INET, "192.168.1.20")}, NetworkReachability::NotReachable},
      {{entry(false, true, false, AF_INET, "192.168.1.20")}, NetworkReachability::NotReachable},
      {{entry(true, true, false, AF_INET, "169.254.3.4")}, NetworkReachability::NotReachable},
      {{entry(true, true, false, AF_INET6, "fe80::1")}, NetworkReachability::NotReachable},
      {{entry(true, true, false, AF_INET, "192.168.1.20")},
       NetworkReachability::ReachableViaLocalAreaNetwork},
      {{entry(true, true, true, AF_INET6, "::1"),
        entry(true, true, false, AF_INET6, "2001:db8::5")},
       NetworkReachability::ReachableViaLocalAreaNetwork},
      // A modem alone is carrier data; beside a routable local link the local link counts.
      {{modem("10.64.2.7")}, NetworkReachability::ReachableViaCarrierDataNetwork},
      {{modem("10.64.2.7"), entry(true, true, false, AF_INET, "192.168.1.20")},
       NetworkReachability::ReachableViaLocalAreaNetwork},
      {{modem("169.254.3.4")}, NetworkReachability::NotReachable},
  };
  for (size_t i = 0; i < std::size(table); ++i) {
    EXPECT_EQ(engine::ClassifyReachability(table[i].first), table[i].second) << i;
  }
  engine::SetReachabilityOverride(NetworkReachability::NotReachable);
  EXPECT_FALSE(Utility::IsConnectedToInternet());
  engine::SetReachabilityOverride(NetworkReachability::ReachableViaCarrierDataNetwork);
  EXPECT_TRUE(Utility::IsConnectedToInternet());
  // The override outlives this test unless cleared, and would decide the answer for later code in
  // the same process.
  engine::SetReachabilityOverride(std::nullopt);
  EXPECT_TRUE(engine::IsMobileBroadband("wwan0"));
  EXPECT_FALSE(engine::IsMobileBroadband("lo"));
  // The machine's own interfaces: the loopback address is always listed, flagged as loopback.
  const auto listed = engine::ListInterfaceAddresses();
  const bool hasLoopback = std::any_of(listed.begin(), listed.end(), [](const auto& _a) {
    return _a.loopback && _a.up && _a.address == "127.0.0.1";
  });
  EXPECT_TRUE(hasLoopback);
}

}  // namespace
