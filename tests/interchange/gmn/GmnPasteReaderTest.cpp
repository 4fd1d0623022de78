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

// Chords the paste forms carry tuplets and beams laid over them afterwards:
// undo must take back every note of them and redo bring back the same bytes.
TEST_F(PlainTextPaste, UndoAndRedoOfChordsUnderTupletsAndBeamsGiveTheirBytesBack)
{
    on.paste.setPlainTextReader(GmnPasteReader::reader());
    const std::string_view texts[] = {
        "[ {c/8,e} {d,f} {e,g} {f,a} ]",
        "[ \\beam( {c/8,e} {d,f} ) {e/4,g} ]",
        "[ \\tuplet<\"-3-\">( {c/12,e} {d,f} {e,g} ) ]",
        "[ \\tuplet<\"-3-\">( {c/12,e,g} d/12 {e/12,g} ) {f/8,a} {g/8,b} ]",
        "{ [ \\beam( \\tuplet<\"-3-\">( {c/12,e} {d,f} {e,g} ) ) {f/4,a} ], [ \\beam( {c0/8,g0} {d0,a0} ) e0/4 ] }",
    };
    for (const std::string_view text : texts) {
        SCOPED_TRACE(std::string(text));
        on.cursorAt(1, 0.0f, 0);
        const auto before = on.bytes();
        const EditorPaste::Outcome outcome = pasteText(text);
        ASSERT_TRUE(outcome.pasted) << outcome.error;
        const auto pasted = on.bytes();
        ASSERT_NE(pasted, before);
        on.score.undoer().undoLast();
        EXPECT_EQ(on.bytes(), before);
        on.score.undoer().redoLast();
        EXPECT_EQ(on.bytes(), pasted);
        on.score.undoer().undoLast();
    }
}

}  // namespace gmn_paste_reader_test
}  // namespace
}  // namespace tessarel
