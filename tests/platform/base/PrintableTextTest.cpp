#include "platform/PrintableText.h"

#include <gtest/gtest.h>

namespace tessarel {
namespace {

using namespace std::string_literals;

TEST(PrintableTextTest, QuotedTextEscapesEveryByteOutsidePrintableAscii)
{
    struct Row {
        std::string bytes;
        std::size_t maxBytes;
        std::string quoted;
    };
    const Row rows[] = {
        {"NSArray", 64, R"("NSArray")"},
        {"a\0b"s, 64, R"("a\x00b")"},
        {"line\nnext\r\tend", 64, R"("line\nnext\r\tend")"},
        {"\x1b[31mred", 64, R"("\x1b[31mred")"},
        {"caf\xc3\xa9\x7f", 64, R"("caf\xc3\xa9\x7f")"},
        {"say \"\\", 64, R"("say \"\\")"},
        {"abcdef", 3, R"("abc"... (6 bytes))"},
        {"", 64, R"("")"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.quoted);
        EXPECT_EQ(quotedText(row.bytes, row.maxBytes), row.quoted);
    }
}

// Text escaped once stays as it is; only bytes outside printable ASCII change.
TEST(PrintableTextTest, PrintableLineLeavesEscapedTextAlone)
{
    EXPECT_EQ(printableLine(R"(type string "\x00" at "a\"b")"), R"(type string "\x00" at "a\"b")");
    EXPECT_EQ(printableLine("cut\0here\nand\x9b"s), R"(cut\x00here\nand\x9b)");
}

}  // namespace
}  // namespace tessarel
