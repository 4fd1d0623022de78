// The net-listen tool: a score behind a loopback TCP listener, a Python peer
// sending text commands, the commands printed and the score saved.

#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTcpServer>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace tessarel {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty text, so the checks on it fail in the ordinary way.
std::string fileText(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(NetListenTool, PrintsTheCommandsAPeerSendsAndSavesTheScore)
{
    if (std::system("command -v python3 >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 is not installed";
    // The process id keeps runs side by side apart; a leftover of an earlier run with the same id
    // is removed first.
    const fs::path folder = fs::temp_directory_path() / ("tessarel-net-listen-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path score = folder / "in.qv";
    const fs::path saved = folder / "out.qv";
    const fs::path output = folder / "output.txt";
    ASSERT_EQ(std::system((std::string(test::paths::tool("sample-score")) + " '" + score.string() + "'").c_str()), 0);
    quint16 port = 0;
    {
        // Port 0 lets the system choose a free one. The block ends the probe's life and so
        // releases the port before the tool listens on it.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    // The tool runs in the background for a bounded time; the peer waits for
    // its first line, then sends, retrying its connection for a while.
    const std::string tool = std::string(test::paths::tool("net-listen")) + " '" + score.string() + "' --tcp "
        + std::to_string(port) + " --seconds 5 --out '" + saved.string() + "' > '" + output.string() + "' 2>/dev/null";
    // Up to 300 tries, 0.1 s apart, cover the time the tool needs to start. The doubled
    // backslashes reach Python as \n inside the bytes literal.
    const std::string peer = "python3 -c \"import socket, time\n"
                             "for attempt in range(300):\n"
                             "    try:\n"
                             "        s = socket.create_connection(('127.0.0.1', "
        + std::to_string(port) + "), timeout=5)\n"
                                 "        break\n"
                                 "    except OSError:\n"
                                 "        time.sleep(0.1)\n"
                                 "s.sendall(b'tempo 72;\\nselect 12 abc 14;\\ntext 3.5 2 hello world;\\n')\n"
                                 "s.close()\"";
    // std::system() returns only when the tool has ended, so it needs a thread of its own for the
    // peer to run meanwhile.
    std::thread listening([&tool] { EXPECT_EQ(std::system(tool.c_str()), 0); });
    EXPECT_EQ(std::system(peer.c_str()), 0);
    // The output and the saved score are complete only after the tool has ended, so both are read
    // after the join.
    listening.join();
    const std::string printed = fileText(output);
    EXPECT_NE(printed.find("command tempo 72\n"), std::string::npos) << printed;
    // The word abc is missing from the printed select, whose numbers alone are kept, while the
    // text command below keeps its words as quoted strings.
    EXPECT_NE(printed.find("command select 12 14\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("command text 3.5 2 \"hello\" \"world\"\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("saved "), std::string::npos) << printed;
    EXPECT_TRUE(fs::exists(saved));
    fs::remove_all(folder);
}

} // namespace
} // namespace tessarel
