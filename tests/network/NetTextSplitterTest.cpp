/*
 * Runs chunks of text through a splitter and compares the commands and refusals that come out with
 * what the text should give. A command ends at a semicolon followed by a line feed, so a chunk may
 * hold several commands, part of one or none. The Splitter helper gathers the results of feed and
 * finish in two lists that keep growing, which lets a test see what is carried from one chunk to
 * the next.
 */
#include "network/NetTextSplitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tessarel {
namespace {

using namespace std::string_literals;

struct Received {
    std::string name;
    NetArguments arguments;
    bool operator==(const Received&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Received. It prints how many arguments there are, not their values: commands differing in one
// value look alike in a failure.
void PrintTo(const Received& received, std::ostream* out)
{
    *out << received.name << " (" << received.arguments.size() << " arguments)";
}

struct Splitter {
    NetTextSplitter splitter;
    std::vector<Received> commands;
    std::vector<std::string> refusals;

    void feed(std::string_view chunk)
    {
        splitter.decodeMaxFromNetwork(
            chunk, [this](const std::string& name, const NetArguments& arguments) { commands.push_back({name, arguments}); },
            [this](const std::string& reason) { refusals.push_back(reason); });
    }
    void finish()
    {
        splitter.finish(
            [this](const std::string& name, const NetArguments& arguments) { commands.push_back({name, arguments}); },
            [this](const std::string& reason) { refusals.push_back(reason); });
    }
};

TEST(NetTextSplitterTest, MessagesEndAtSemicolonAndLineFeed)
{
    struct Case {
        const char* chunk;
        std::vector<Received> expected;
    };
    // "2nd" begins with a digit but is a word, and two spaces in a row give an empty string
    // between them. Words are kept for text and lyric but dropped for select. 1e2 is a float
    // though its value is whole, and "junk" behind a bare semicolon gives neither an argument nor
    // a command.
    const Case cases[] = {
        {"tempo 72;\nstop;\n", {{"tempo", {int32_t {72}}}, {"stop", {}}}},
        {"text 3.5 2 hello world;\n", {{"text", {3.5f, int32_t {2}, "hello"s, "world"s}}}},
        {"lyric 4 5 2nd;\n", {{"lyric", {int32_t {4}, int32_t {5}, "2nd"s}}}},
        {"/text 1 0 a  b;\n", {{"/text", {int32_t {1}, int32_t {0}, "a"s, ""s, "b"s}}}},
        {"select 12 abc 14;\n", {{"select", {int32_t {12}, int32_t {14}}}}},
        {"sync 1.25 -3 .5 -.5 1e2 72;junk;\n", {{"sync", {1.25f, int32_t {-3}, 0.5f, -0.5f, 100.0f, int32_t {72}}}}},
        {";\n;\n", {}},
        {"tempo 72;", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chunk);
        Splitter s;
        s.feed(c.chunk);
        EXPECT_EQ(s.commands, c.expected);
        EXPECT_TRUE(s.refusals.empty());
    }
}

// Without its line feed the semicolon ends nothing: when the peer leaves, the
// name is "stop;", which is no command.
TEST(NetTextSplitterTest, ASemicolonAloneEndsNothing)
{
    Splitter s;
    s.feed("stop;");
    EXPECT_TRUE(s.commands.empty());
    s.finish();
    ASSERT_EQ(s.commands.size(), 1u);
    EXPECT_EQ(s.commands[0].name, "stop;");
    // The same splitter takes text again after finish. Here the semicolon does not spoil the
    // number: the argument is 72.
    s.feed("tempo 72;");
    s.finish();
    EXPECT_EQ(s.commands.back(), (Received {"tempo", {int32_t {72}}}));
}

TEST(NetTextSplitterTest, ACommandCutBetweenWritesRunsOnceWhole)
{
    // Every cut of the text, the end's two bytes included.
    const std::string text = "tempo 72;\nstop;\n";
    // Cuts 0 and 16 feed one empty chunk; cut 9 puts the semicolon in the first chunk and its line
    // feed in the second.
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        SCOPED_TRACE(cut);
        Splitter s;
        s.feed(std::string_view(text).substr(0, cut));
        s.feed(std::string_view(text).substr(cut));
        const std::vector<Received> expected {{"tempo", {int32_t {72}}}, {"stop", {}}};
        EXPECT_EQ(s.commands, expected);
        EXPECT_EQ(s.splitter.pendingBytes(), 0u);
    }
}

TEST(NetTextSplitterTest, FifteenHundredBytesInOneWriteAllDecode)
{
    std::string text;
    int count = 0;
    // Ten messages of 15 bytes and 85 of 16 make 1510 bytes, so count ends at 95 and the last
    // argument is 94.
    while (text.size() < 1500) {
        text += "goToMeasure " + std::to_string(count) + ";\n";
        ++count;
    }
    Splitter s;
    s.feed(text);
    ASSERT_EQ(s.commands.size(), static_cast<std::size_t>(count));
    EXPECT_EQ(s.commands.back(), (Received {"goToMeasure", {int32_t {count - 1}}}));
}

TEST(NetTextSplitterTest, DamagedCommandsAreRefusedAndTheRestRuns)
{
    Splitter s;
    // The s suffix keeps the zero byte inside the fifth message. Refused are the bytes that are
    // not UTF-8, the number too large for a float and the message with the zero byte.
    s.feed("tempo \xff\xfe;\ntempo nan;\ntempo 1e999;\nsync inf;\ntempo 9\0 1;\nstop;\n"s);
    // "nan" and "inf" are words, not numbers: dropped like any word.
    const std::vector<Received> expected {{"tempo", {}}, {"sync", {}}, {"stop", {}}};
    EXPECT_EQ(s.commands, expected);
    EXPECT_EQ(s.refusals.size(), 3u);
}

TEST(NetTextSplitterTest, WholeNumbersBeyondThirtyTwoBitsBecomeFloats)
{
    Splitter s;
    s.feed("select 2147483647 2147483648 -2147483648;\n");
    ASSERT_EQ(s.commands.size(), 1u);
    // The smallest value is written as a subtraction because 2147483648 does not fit an int
    // literal.
    const NetArguments expected {int32_t {2147483647}, 2147483648.0f, int32_t {-2147483647 - 1}};
    EXPECT_EQ(s.commands[0].arguments, expected);
}

TEST(NetTextSplitterTest, AnOverlongMessageIsDroppedAndReadingResumesAfterItsEnd)
{
    Splitter s;
    s.feed("tempo 60;\n");
    // One flood stays within the bound and two exceed it, so the refusal comes from text gathered
    // over two chunks.
    const std::string flood(NetTextSplitter::maxPending / 2 + 1, 'x');
    s.feed(flood);
    s.feed(flood);
    EXPECT_EQ(s.refusals.size(), 1u);
    EXPECT_LE(s.splitter.pendingBytes(), 1u);
    // More of it is still dropped, and its end too; not refused again.
    s.feed(flood);
    // The end of the dropped message is itself cut in two, so the semicolon must be remembered
    // while dropping, or "stop" would be lost with the rest.
    s.feed("still the long one;");
    s.feed("\nstop;\n");
    const std::vector<Received> expected {{"tempo", {int32_t {60}}}, {"stop", {}}};
    EXPECT_EQ(s.commands, expected);
    EXPECT_EQ(s.refusals.size(), 1u);
}

TEST(NetTextSplitterTest, JustBelowTheBoundAMessageIsKept)
{
    Splitter s;
    // The nine bytes of "text 1 0 " and the run of letters make maxPending - 2, so with its two
    // end bytes the message is exactly maxPending long.
    std::string text = "text 1 0 " + std::string(NetTextSplitter::maxPending - 11, 'a');
    ASSERT_EQ(text.size(), NetTextSplitter::maxPending - 2);
    s.feed(text);
    s.feed(";\n");
    ASSERT_EQ(s.commands.size(), 1u);
    EXPECT_TRUE(s.refusals.empty());
}

} // namespace
} // namespace tessarel
