/*
 * Feeds the re-offer rule a made-up history of texts taken from the clipboard, then asks whether a
 * text offered at a given moment is one of those coming back. Each test starts a fresh rule, calls
 * Emptied from oldest to newest, and only then IsReoffer. Times are computed from a fixed origin,
 * so no test sleeps. The last test checks the key that makes texts differing only in line ends
 * compare equal.
 */
#include "paste/reoffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Clock = ReofferRule::Clock;
using std::chrono::milliseconds;

const Clock::time_point kT0 = Clock::time_point{} + std::chrono::hours(1);

Clock::time_point At(long long ms) { return kT0 + milliseconds(ms); }

// The line-end cases below spell these same rows out again with other breaks, so a change here
// must be repeated there.
const std::string kCopy =
    "GRP # NAME WEIGHT DRV Q CSPEED FLEET STATE RACE\r\n3 5 Cruiser 99.5 2.5 0.5 12.5 F1 IN_ORBIT Rx\r\n";
const std::string kOther = "GRP # NAME WEIGHT DRV Q CSPEED FLEET STATE RACE\r\n7 3 Scout 10 1 0 20 F7 IN_SPACE Rx\r\n";
const std::string kWords = "hello world";

// What we took, in order, each emptied `gap` ms after the one before; the last at time 0.
struct Case {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    bool bridged;  // copies through a compositor's bridge
    std::vector<std::string> taken;
    std::string offered;
    // Negative when the offer was reported before the emptying was noted.
    long long offeredMs;  // after the last emptying
    bool reoffer;
};

class ReofferCases : public ::testing::TestWithParam<Case> {};

TEST_P(ReofferCases, Decides)
{
    const Case& c = GetParam();
    ReofferRule rule(c.bridged);
    const long long n = static_cast<long long>(c.taken.size());
    // Three texts are emptied at -20000, -10000 and 0 ms; an empty list makes no call. The count
    // is signed because an unsigned one would wrap the negative product.
    for (long long i = 0; i < n; ++i) rule.Emptied(c.taken[i], At(-10000 * (n - 1 - i)));
    EXPECT_EQ(rule.IsReoffer(c.offered, At(c.offeredMs)), c.reoffer);
}

const bool D = false;  // direct
const bool B = true;   // bridged

// Direct copies count as re-offers up to and including 1000 ms, for the latest text and the one
// before it. Bridged ones have no time limit for the latest text, while an older one still has to
// come early. The NUL case passes its length, 16, because a plain literal would end at the NUL and
// test nothing new.
INSTANTIATE_TEST_SUITE_P(
    Rule, ReofferCases,
    ::testing::Values(
        Case{"NothingTakenYet", D, {}, kCopy, 5, false}, Case{"SameTextAtOnce", D, {kCopy}, kCopy, 0, true},
        Case{"SameTextAfter14ms", D, {kCopy}, kCopy, 14, true},
        Case{"SameTextAfterHalfASecond", D, {kCopy}, kCopy, 500, true},
        Case{"SameTextAtTheEdge", D, {kCopy}, kCopy, 1000, true},
        Case{"SameTextJustAfterTheEdge", D, {kCopy}, kCopy, 1001, false},
        Case{"SameRowsCopiedAgainSecondsLater", D, {kCopy}, kCopy, 3000, false},
        Case{"ReportedWhileWeWereEmptying", D, {kCopy}, kCopy, -3, true},
        Case{"LfForCrLf",
             D,
             {kCopy},
             "GRP # NAME WEIGHT DRV Q CSPEED FLEET STATE RACE\n3 5 Cruiser 99.5 2.5 0.5 12.5 F1 IN_ORBIT Rx\n",
             10,
             true},
        Case{"CrForCrLfAndNoFinalBreak",
             D,
             {kCopy},
             "GRP # NAME WEIGHT DRV Q CSPEED FLEET STATE RACE\r3 5 Cruiser 99.5 2.5 0.5 12.5 F1 IN_ORBIT Rx",
             10,
             true},
        Case{"EndsAtANul", D, {kWords}, std::string("hello world\0tail", 16), 10, true},
        Case{"AnotherTextAtOnce", D, {kCopy}, kOther, 5, false},
        Case{"OneMoreSpaceIsAnotherText", D, {kWords}, "hello world ", 5, false},
        Case{"AnEmptyLineMoreIsAnotherText", D, {kWords}, "hello world\n\n", 5, false},
        Case{"TheTextBeforePutBack", D, {kOther, kCopy}, kOther, 250, true},
        Case{"ATextThreeCopiesAgoAtOnce", D, {kOther, kWords, kCopy}, kOther, 250, false},
        Case{"AnOlderTextOfOursSecondsLater", D, {kOther, kCopy}, kOther, 3000, false},
        Case{"BridgedSameTextMuchLater", B, {kCopy}, kCopy, 60000, true},
        Case{"BridgedSameTextAtOnce", B, {kCopy}, kCopy, 5, true},
        Case{"BridgedAnotherText", B, {kCopy}, kOther, 5, false},
        Case{"BridgedOlderTextAtOnce", B, {kOther, kCopy}, kOther, 5, true},
        Case{"BridgedOlderTextLater", B, {kOther, kCopy}, kOther, 3000, false},
        Case{"BridgedNothingTakenYet", B, {}, kCopy, 5, false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(ReofferRule, TheWindowCountsFromTheLatestEmptying)
{
    ReofferRule rule;
    rule.Emptied(kCopy, At(0));
    rule.Emptied(kWords, At(5000));
    // 5300 ms after its own emptying but only 300 ms after the latest, so it still counts; at 6500
    // the latest is 1500 ms back.
    EXPECT_TRUE(rule.IsReoffer(kCopy, At(5300)));
    EXPECT_FALSE(rule.IsReoffer(kCopy, At(6500)));
}

TEST(ReofferRule, OldTextsAreForgotten)
{
    ReofferRule rule;
    rule.Emptied("first", At(0));
    for (std::size_t i = 0; i < ReofferRule::kKept; ++i)
        rule.Emptied("text " + std::to_string(i), At(1 + static_cast<long long>(i)));
    // Only 10 ms after the last emptying, so "first" is refused for being pushed out, not for
    // being late.
    const Clock::time_point soon = At(static_cast<long long>(ReofferRule::kKept) + 10);
    EXPECT_FALSE(rule.IsReoffer("first", soon));
    EXPECT_TRUE(rule.IsReoffer("text 0", soon));
}

TEST(ReofferRule, ATextTakenAgainIsTheLatest)
{
    // In a bridge the last text taken is the one never pasted twice in a row.
    ReofferRule rule(/*bridged=*/true);
    rule.Emptied(kCopy, At(0));
    rule.Emptied(kOther, At(10000));
    // If the repeat kept its old place in the history, kOther would be the latest and both answers
    // below would flip.
    rule.Emptied(kCopy, At(20000));
    EXPECT_TRUE(rule.IsReoffer(kCopy, At(90000)));
    EXPECT_FALSE(rule.IsReoffer(kOther, At(90000)));
}

TEST(SameLinesKey, LineEndsDoNotCount)
{
    EXPECT_EQ(SameLinesKey("a\r\nb\r\n"), SameLinesKey("a\nb"));
    EXPECT_EQ(SameLinesKey("a\rb"), SameLinesKey("a\nb\n"));
    // An empty line inside the text counts; just the final break is ignored.
    EXPECT_NE(SameLinesKey("a\n\nb"), SameLinesKey("a\nb"));
    EXPECT_NE(SameLinesKey("a\tb"), SameLinesKey("a b"));
    EXPECT_EQ(SameLinesKey(""), "");
}

}  // namespace
