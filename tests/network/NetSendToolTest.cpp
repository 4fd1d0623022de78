// tools/net-send: texts on channel 1 of a score in each protocol, the OM
// bundle, and its refusals, against peers of the test on 127.0.0.1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>
#include <filesystem>
#include <string>
#include <sys/wait.h>

#include "tests/network/NetTestPeers.h"

namespace tessarel {
namespace {
namespace net_send_tool_test {

// Runs net-send through the shell and answers the shell's exit status, or -1 when the shell did
// not exit normally. The arguments go into the command line unescaped, so the caller quotes
// whatever holds spaces.
int netSendRun(const std::string& arguments)
{
    const std::string command = std::string(test::paths::tool("net-send")) + " " + arguments + " 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Answers the path of a score that the tests share, already in single quotes for a command line.
// sample-score runs only when the file does not exist, so a file left by an earlier run is used as
// it is, and tests must write their results elsewhere. An empty answer means that the tool failed.
std::string sampleScore()
{
    const std::filesystem::path path = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "net-send" / "sample.qv";
    if (!std::filesystem::exists(path)) {
        std::filesystem::create_directories(path.parent_path());
        const std::string command = std::string(test::paths::tool("sample-score")) + " '" + path.string() + "'";
        if (std::system(command.c_str()) != 0)
            return {};
    }
    return "'" + path.string() + "'";
}

TEST(NetSendTool, TextsLeaveOnChannelOneInTheTextForm)
{
    const std::string score = sampleScore();
    ASSERT_FALSE(score.empty());
    // The peer is bound before the tool runs, so the datagrams wait in its socket and can be read
    // after netSendRun has returned.
    test::UdpPeer peer;
    // The inner quotes keep playFrom and its number together as one argument, hence two texts and
    // two datagrams, in the order given.
    EXPECT_EQ(netSendRun(score + " --to 127.0.0.1:" + std::to_string(peer.port()) + " --protocol 0 play 'playFrom 4.00'"), 0);
    EXPECT_EQ(peer.receive().value_or(""), "play;\n");
    EXPECT_EQ(peer.receive().value_or(""), "playFrom 4.00;\n");
}

TEST(NetSendTool, TheOmBundleGoesByOscOnlyAndAsOneDatagram)
{
    const std::string score = sampleScore();
    ASSERT_FALSE(score.empty());
    test::UdpPeer peer;
    const std::string to = " --to 127.0.0.1:" + std::to_string(peer.port());
    EXPECT_EQ(netSendRun(score + to + " --protocol 1 --om"), 0);
    const auto bundle = peer.receive();
    ASSERT_TRUE(bundle.has_value());
    // The length 8 is needed because the literal holds a zero byte; without it the expected string
    // would end after seven characters.
    EXPECT_EQ(bundle->substr(0, 8), std::string("#bundle\0", 8));
    EXPECT_NE(bundle->find("/qvp/docid"), std::string::npos);
    EXPECT_NE(bundle->find("/qvp/contents"), std::string::npos);
    EXPECT_EQ(netSendRun(score + to + " --protocol 0 --om"), 1) << "not under the text protocol";
    // The bundle was taken out of the socket above, so a datagram here could only come from the
    // refused run. That run has ended, so a short wait is enough.
    EXPECT_FALSE(peer.receive(std::chrono::milliseconds(100)).has_value());
}

TEST(NetSendTool, RefusalsHaveTheirExitStatus)
{
    const std::string score = sampleScore();
    ASSERT_FALSE(score.empty());
    const struct {
        std::string arguments;
        int status;
    } cases[] {
        {score + " --protocol 3 play", 2},
        {score + " --protocol 0", 2},
        {score + " --to 127.0.0.1 --protocol 0 play", 2},
        {score + " --to 127.0.0.1:0 --protocol 0 play", 2},
        {"--protocol 0 play", 2},
        {score + " --protocol 0 play", 1},
        {score + " --to 10.0.0:9000 --protocol 0 play", 1},
        {"/nonexistent/score.qv --to 127.0.0.1:9000 --protocol 0 play", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(netSendRun(c.arguments), c.status) << c.arguments;
}

// Runs a tool of the build with the arguments; its standard output in *output.
int netSendToolRun(const char* tool, const std::string& arguments, std::string* output = nullptr)
{
    const std::string command = std::string(test::paths::tool(tool)) + " " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return -1;
    std::string text;
    char buffer[512];
    // Reads until the tool closes its output, before pclose waits for it. A line longer than the
    // buffer arrives in pieces that are joined again.
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        text += buffer;
    const int status = pclose(pipe);
    if (output != nullptr)
        *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(NetSendTool, ADroppedFunctionGoesToMaxWholeAndPaced)
{
    const std::string score = sampleScore();
    ASSERT_FALSE(score.empty());
    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "net-send-bpf";
    std::filesystem::create_directories(folder);
    const std::filesystem::path curve = folder / "cc11.bpf";
    {
        FILE* out = std::fopen(curve.c_str(), "w");
        ASSERT_NE(out, nullptr);
        // The points lie on one straight line from 0 at 0 to 1 at 400, so the value expected at i
        // is simply i / 400.
        std::fputs("cc11\n0 0\n200 0.5\n400 1\nmarkers\n100 x \"A\"\n", out);
        std::fclose(out);
    }
    const std::filesystem::path dropped = folder / "dropped.qv";
    std::string printed;
    ASSERT_EQ(netSendToolRun("score-drop",
                  score + " '" + dropped.string() + "' --staff 1 --measure 1 '" + curve.string() + "'", &printed),
        0);
    EXPECT_NE(printed.find("break-point function \"cc11\""), std::string::npos) << printed;
    EXPECT_NE(printed.find("4.000 beats, 32.0 high"), std::string::npos) << printed;

    test::UdpPeer peer;
    EXPECT_EQ(netSendRun("'" + dropped.string() + "' --to 127.0.0.1:" + std::to_string(peer.port()) + " --protocol 0 --bpf"),
        0);
    std::vector<std::string> received;
    // Collects until the finish message, a receive that times out, or 1000 datagrams, so a
    // transfer that breaks off cannot hang the test.
    for (int i = 0; i < 1000; ++i) {
        const auto text = peer.receive();
        if (!text)
            break;
        received.push_back(*text);
        if (*text == "bpfTransfer finish;\n")
            break;
    }
    const auto at = std::find(received.begin(), received.end(), "bpfTransfer dataSize 401 ;\n");
    ASSERT_NE(at, received.end());
    // Counts the dataSize message, 401 values and one marker, 403 in all, so the indexes up to 402
    // below stay in range.
    ASSERT_GE(received.end() - at, 403);
    char row[64];
    for (int i = 0; i <= 400; ++i) {
        // %f prints six decimals: i = 1 gives 0.002500 and i = 400 gives 1.000000.
        std::snprintf(row, sizeof row, "bpfData %f;\n", i / 400.0);
        ASSERT_EQ(at[i + 1], row) << i;
    }
    // The marker stands at 100 of 400, so its position is sent as 0.250000, right after the last
    // value at index 401.
    EXPECT_EQ(at[402], "bpfTransfer markerData 0.250000 A;\n");
}

TEST(NetSendTool, ScoreDropSaysWhyAFileMadeNothingAndPlaysOnRequest)
{
    const std::string score = sampleScore();
    ASSERT_FALSE(score.empty());
    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "score-drop";
    std::filesystem::create_directories(folder);
    const std::filesystem::path empty = folder / "empty.bpf";
    const std::filesystem::path good = folder / "vol.bpf";
    FILE* out = std::fopen(empty.c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::fputs("nothing here\n", out);
    std::fclose(out);
    out = std::fopen(good.c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::fputs("vol 0 0 100 1\n", out);
    std::fclose(out);
    const std::string saved = " '" + (folder / "out.qv").string() + "'";
    std::string printed;
    // One refused file makes the status 1, yet the good file after it is still dropped and played.
    EXPECT_EQ(netSendToolRun("score-drop", score + saved + " --staff 1 --measure 2 --play '" + empty.string() + "' '"
                  + good.string() + "'", &printed),
        1);
    EXPECT_NE(printed.find("refused empty.bpf: it holds no points"), std::string::npos) << printed;
    EXPECT_NE(printed.find("plays break-point function \"vol\""), std::string::npos) << printed;
    EXPECT_TRUE(std::filesystem::exists(folder / "out.qv"));
    // A staff number the score cannot satisfy gives 1, while leaving --staff out altogether gives
    // 2.
    EXPECT_EQ(netSendToolRun("score-drop", score + saved + " --staff 99 --measure 1 '" + good.string() + "'"), 1);
    EXPECT_EQ(netSendToolRun("score-drop", score + saved + " --measure 1 '" + good.string() + "'"), 2);
}

}  // namespace net_send_tool_test
}  // namespace
}  // namespace tessarel
