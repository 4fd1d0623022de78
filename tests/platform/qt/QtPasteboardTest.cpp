/*
 * Takes one pasteboard through a declaration, writes, reads and a second declaration. What it
 * offers depends on both steps: a form must first be declared and then be given data, and each new
 * declaration drops what was written before.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/qt/QtPasteboard.h"

namespace tessarel {
namespace {

TEST(QtPasteboard, OffersTheFormsWrittenInTheOrderDeclaredAndNothingOlder)
{
    QtPasteboard board;
    const std::string ours(Pasteboard::TessarelPboardType);
    const std::string text(Pasteboard::plainTextType);
    const std::uint64_t before = board.changeCount();

    // The form named twice here must still appear once in types().
    board.declareTypes({ ours, text, ours });
    EXPECT_GT(board.changeCount(), before);
    // The zero byte and the bytes above 0x7f must come back unchanged, which handling them as a C
    // string would not manage.
    const std::vector<std::uint8_t> music { 4, 11, 's', 't', 0, 0x80, 0xff };
    EXPECT_TRUE(board.setData(ours, music));
    EXPECT_FALSE(board.setData(Pasteboard::pdfType, { 1, 2, 3 }));
    // A declared form without data is not offered.
    EXPECT_EQ(board.types(), std::vector<std::string> { ours });
    EXPECT_EQ(board.dataForType(ours), music);
    EXPECT_FALSE(board.dataForType(text).has_value());

    EXPECT_TRUE(board.setString(text, "[ c d e ]"));
    EXPECT_TRUE(board.hasType(text));
    const auto written = board.dataForType(text);
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(std::string(written->begin(), written->end()), "[ c d e ]");

    // A new declaration starts an empty board.
    board.declareTypes({ text });
    EXPECT_FALSE(board.hasType(ours));
    EXPECT_FALSE(board.dataForType(ours).has_value());
}

} // namespace
} // namespace tessarel
