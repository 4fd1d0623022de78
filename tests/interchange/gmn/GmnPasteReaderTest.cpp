// Plain text from a text editor pasted as GMN through the clipboard's paste:
// it lands at the cursor in one undo step; a refused text changes nothing.
#include "interchange/gmn/GmnPasteReader.h"

#include <gtest/gtest.h>

#include "tests/editing/clipboard/PastingScore.h"

namespace tessarel {
namespace {
namespace gmn_paste_reader_test {

struct PlainTextPaste : ::testing::Test {
    test::PastingScore on;

    EditorPaste::Outcome pasteText(std::string_view text)
    {
        on.board.declareTypes({std::string(Pasteboard::plainTextType)});
        on.board.setString(Pasteboard::plainTextType, text);
        return on.paste.doPaste(on.score);
    }
};

TEST_F(PlainTextPaste, WithoutAReaderPlainTextIsNotPasted)
{
    EXPECT_FALSE(pasteText("[ c d ]").pasted);
    EXPECT_EQ(on.score.undoer().recordCount(), 0);
}

TEST_F(PlainTextPaste, LandsAtTheCursorAsOneUndoStep)
{
    on.paste.setPlainTextReader(GmnPasteReader::reader());
    on.cursorAt(1, 2.0f, 1);
    const EditorPaste::Outcome outcome = pasteText("[ e2/4 f2 ]");
    ASSERT_TRUE(outcome.pasted) << outcome.error;
    const auto notes = on.voiceObjects(Score::voicesPerStaff);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0]->measureNum(), 1);
    EXPECT_FLOAT_EQ(notes[0]->beatPos(), 2.0f);
    EXPECT_EQ(notes[1]->measureNum(), 1);
    EXPECT_EQ(on.score.undoer().recordCount(), 1);
    on.score.undoer().undoLast();
    EXPECT_TRUE(on.voiceObjects(Score::voicesPerStaff).empty());
}

TEST_F(PlainTextPaste, ARefusedTextNamesItsLineAndChangesNothing)
{
    on.paste.setPlainTextReader(GmnPasteReader::reader());
    const auto before = on.bytes();
    const EditorPaste::Outcome outcome = pasteText("[ c d\n e1# ]");
    EXPECT_FALSE(outcome.pasted);
    EXPECT_EQ(outcome.error, "line 2, column 5: parse error");
    EXPECT_EQ(on.bytes(), before);
    EXPECT_EQ(on.score.undoer().recordCount(), 0);
}

}  // namespace gmn_paste_reader_test
}  // namespace
}  // namespace tessarel
