// The follower monitor end to end: liblo's oscsend stands in for the follower
// on the loopback, net-listen records what arrives through the command
// executor, and side-file reads the recording back.

#include <gtest/gtest.h>

#include <QHostAddress>
#include <QUdpSocket>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/support/TestPaths.h"

namespace tessarel {
namespace {

namespace fs = std::filesystem;

// Gives an empty string when the file can't be opened. The waiting loop below relies on this, as
// the output file may not exist yet when it first looks.
std::string monitorFileText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Note 60 lasts from 0.5 to 1.5, hence 1.000000. One missed report with two pitches gives two
// lines, numbered 3 and -1. The action times 10.0 and 11.0 are listed from the first one on, as
// 0.000 and 1.000.
const char* const expectedListing = "0.500\tNOTE\t60\t90\t1.000000\n"
                                    "2.000\tLABEL\tcue1\n"
                                    "2.500\tMISSED\t3\n"
                                    "2.500\tMISSED\t-1\n"
                                    "0.000\tGROUP\tact1\tTopLevel\n"
                                    "1.000\tGROUP\tact2\tvoice\n";

struct MonitorLoopback : ::testing::Test {
    fs::path folder;

    void SetUp() override
    {
        // The process id keeps test programs running side by side apart. The tests of one process
        // share the name, so the folder is emptied before and after each.
        folder = fs::temp_directory_path() / ("tessarel-monitor-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Runs side-file with its output and its errors sent to separate files, and returns its exit
    // code, or -1 when it didn't end by exiting.
    int sideFile(const fs::path& file, const fs::path& out, const fs::path& err) const
    {
        const std::string command = std::string(test::paths::tool("side-file")) + " '" + file.string() + "' > '"
            + out.string() + "' 2> '" + err.string() + "'";
        const int status = std::system(command.c_str());
        // std::system returns a wait status, not the exit code, so it has to be unpacked before it
        // can be compared with 1 or 2.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(MonitorLoopback, OscsendReportsBecomeTheListingAndTheFile)
{
    if (std::system("command -v oscsend >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "oscsend (liblo-tools) is not installed";
    const fs::path score = folder / "in.qv";
    const fs::path listing = folder / "take.txt";
    const fs::path recording = folder / "take.asd";
    const fs::path output = folder / "output.txt";
    ASSERT_EQ(std::system((std::string(test::paths::tool("sample-score")) + " '" + score.string() + "'").c_str()), 0);
    quint16 port = 0;
    {
        // Binding to port 0 lets the system pick a free port. The block closes the probe again,
        // since net-listen couldn't bind the port while it is held.
        QUdpSocket probe;
        ASSERT_TRUE(probe.bind(QHostAddress::LocalHost, 0));
        port = probe.localPort();
    }
    const std::string tool = std::string(test::paths::tool("net-listen")) + " '" + score.string() + "' --udp "
        + std::to_string(port) + " --seconds 6 --out '" + (folder / "out.qv").string() + "' --monitor '"
        + listing.string() + "' --monitor-file '" + recording.string() + "' > '" + output.string()
        + "' 2>/dev/null";
    // std::system blocks until net-listen ends after its 6 seconds, so it runs beside the sending.
    // The lambda refers to the local string, which outlives it because of the join below.
    std::thread listening([&tool] { EXPECT_EQ(std::system(tool.c_str()), 0); });
    bool open = false;
    // Waits up to 600 x 50 ms = 30 seconds. Datagrams sent before the socket is open would be lost
    // without an error from UDP.
    for (int attempt = 0; attempt < 600 && !open; ++attempt) {
        open = monitorFileText(output).find("listening on") != std::string::npos;
        if (!open)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Not an ASSERT: returning here would destroy a thread that is still joinable, which ends the
    // whole program.
    EXPECT_TRUE(open);
    const std::string send = "oscsend 127.0.0.1 " + std::to_string(port) + " ";
    const std::vector<std::string> messages = {
        "/startMonitor",
        "/asMidiT fii 0.5 6050 90",
        "/asMidiT fii 1.5 6050 0",
        "/asLabelT fs 2.0 cue1",
        "/asMissedT fiii 2.5 3 60 64",
        "/asActionT ssfis x TopLevel 10.0 0 act1",
        "/asActionT ssfs x voice 11.0 act2",
    };
    // Each oscsend has ended before the next starts, which keeps the reports in order.
    for (const std::string& message : messages)
        EXPECT_EQ(std::system((send + message).c_str()), 0) << message;
    // The listing and the recording are complete only once the tool has ended.
    listening.join();
    EXPECT_EQ(monitorFileText(listing), expectedListing) << monitorFileText(output);

    EXPECT_EQ(sideFile(recording, folder / "side.txt", folder / "side.err"), 0) << monitorFileText(folder / "side.err");
    EXPECT_EQ(monitorFileText(folder / "side.txt"), expectedListing);
}

TEST_F(MonitorLoopback, SideFileRefusesDamagedFilesWithTheByte)
{
    const fs::path cut = folder / "cut.asd";
    const fs::path other = folder / "other.asd";
    {
        // Leaving the block closes both streams, so the bytes are on disk before side-file reads
        // them.
        std::ofstream out(cut, std::ios::binary);
        // A typed stream's header and the "i" group, then the file ends.
        const unsigned char bytes[] = {0x04, 0x0b, 's', 't', 'r', 'e', 'a', 'm', 't', 'y', 'p', 'e', 'd', 0x81, 0xe8,
            0x03, 0x84, 0x01, 'i'};
        out.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
        // Has the ending of a recording but holds a plain listing line, so it fails at the header,
        // not by being cut short.
        std::ofstream text(other);
        text << "0.500\tNOTE\t60\t90\t1.000000\n";
    }
    for (const fs::path& file : {cut, other}) {
        SCOPED_TRACE(file.filename().string());
        EXPECT_EQ(sideFile(file, folder / "side.txt", folder / "side.err"), 1);
        const std::string error = monitorFileText(folder / "side.err");
        EXPECT_EQ(error.rfind("error: ", 0), 0u) << error;
        EXPECT_NE(error.find("(at byte "), std::string::npos) << error;
        // A refused file must not leave half a listing on the output.
        EXPECT_TRUE(monitorFileText(folder / "side.txt").empty());
    }
    // An ending the tool doesn't know answers 2, apart from the 1 of a damaged recording.
    EXPECT_EQ(sideFile(folder / "unknown.xyz", folder / "side.txt", folder / "side.err"), 2);
}

}  // namespace
}  // namespace tessarel
