#include "platform/SystemLog.h"

#include <gtest/gtest.h>

#include <string>

namespace tessarel {
namespace {

using namespace std::string_literals;

// Every message leaves as whole lines of printable ASCII: a line end is added
// when missing, and control bytes from outside (a terminal's escape sequences,
// a zero byte) are escaped rather than written.
TEST(SystemLogTest, EveryMessageLeavesAsWholePrintableLines)
{
    struct Row {
        std::string message;
        std::string written;
    };
    const Row rows[] = {
        {"port 3002 refused 1 message", "port 3002 refused 1 message\n"},
        {"already ended\n", "already ended\n"},
        {"name is /qvp/docid\ntitle is Piece", "name is /qvp/docid\ntitle is Piece\n"},
        {"title is \x1b[2J\x1b]0;owned\x07", "title is \\x1b[2J\\x1b]0;owned\\x07\n"},
        {"zero\0byte"s, "zero\\x00byte\n"},
        {"carriage\rreturn\n\n", "carriage\\rreturn\n\n"},
        {"", "\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        EXPECT_EQ(logLine(row.message), row.written);
        // Standard error gets the same, when no sink is installed.
        const SystemLogSink previous = setSystemLogSink({});
        testing::internal::CaptureStderr();
        systemLog(row.message);
        const std::string captured = testing::internal::GetCapturedStderr();
        setSystemLogSink(previous);
        EXPECT_EQ(captured, row.written);
    }
}

} // namespace
} // namespace tessarel
