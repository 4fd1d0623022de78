// tools/net-send: texts on channel 1 of a score in each protocol, the OM
// bundle, and its refusals, against peers of the test on 127.0.0.1.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>

#include "tests/network/NetTestPeers.h"

namespace tessarel {
namespace {
namespace net_send_tool_test {

int netSendRun(const std::string& arguments)
{
    const std::string command = std::string(test::paths::tool("net-send")) + " " + arguments + " 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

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
    test::UdpPeer peer;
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
    EXPECT_EQ(bundle->substr(0, 8), std::string("#bundle\0", 8));
    EXPECT_NE(bundle->find("/qvp/docid"), std::string::npos);
    EXPECT_NE(bundle->find("/qvp/contents"), std::string::npos);
    EXPECT_EQ(netSendRun(score + to + " --protocol 0 --om"), 1) << "not under the text protocol";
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

}  // namespace net_send_tool_test
}  // namespace
}  // namespace tessarel
