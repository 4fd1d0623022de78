// Syllables travelling with their notes through the clipboard, and text from
// other programs pasted at the cursor.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "ClipboardScore.h"
#include "editing/undo/UndoKind.h"
#include "model/measures/Measure.h"
#include "model/pages/MSpine.h"
#include "model/pages/System.h"
#include "model/signs/LMLyric.h"
#include "model/text/LMDimText.h"
#include "platform/Pasteboard.h"

namespace tessarel::test {
namespace {

// A syllable under a note, as lyric entry files it: same measure, beat,
// voice and staff, in the score's lyric list.
std::shared_ptr<LMLyric> syllableUnder(ClipboardScore& on, const LMNote& note, std::string_view text)
{
    auto lyric = std::make_shared<LMLyric>();
    lyric->setLyricVerse(0);
    lyric->setLyricFont(on.score.lyricFont());
    lyric->setLyricText(text);
    lyric->setMeasureNum(note.measureNum());
    lyric->setBeatPos(note.beatPos());
    lyric->setVoiceNum(note.voiceNum());
    lyric->setStaffAssoc(note.staffAssoc());
    lyric->linkObjects(&on.score);
    on.score.measureMaster().measureAt(note.voiceNum(), note.measureNum())->addImage(lyric);
    lyric->adjustToStaff();
    lyric->adjustToSpine();
    return lyric;
}

std::vector<std::shared_ptr<LMLyric>> lyricsOf(const ClipboardScore& on, int32_t measure)
{
    std::vector<std::shared_ptr<LMLyric>> found;
    for (const auto& image : on.measure(0, measure).noteList())
        if (auto lyric = std::dynamic_pointer_cast<LMLyric>(image))
            found.push_back(lyric);
    return found;
}

// "Hal-le-lu_" over four quarters of measure 0: two hyphens, and an extender
// from the third syllable to the fourth note.
struct Hallelujah {
    std::vector<std::shared_ptr<LMNote>> notes;
    std::vector<std::shared_ptr<LMLyric>> syllables;

    explicit Hallelujah(ClipboardScore& on)
    {
        for (int32_t i = 0; i < 4; ++i)
            notes.push_back(on.enter(0, static_cast<float>(i), 1.0f, 60 + 2 * i));
        syllables = { syllableUnder(on, *notes[0], "Hal-"), syllableUnder(on, *notes[1], "le-"),
            syllableUnder(on, *notes[2], "lu_") };
        syllables[0]->setDashTo(syllables[1].get());
        syllables[1]->setDashTo(syllables[2].get());
        syllables[2]->setUnderscoreTo(notes[3].get());
    }

    std::vector<std::shared_ptr<LMImage>> everything() const
    {
        std::vector<std::shared_ptr<LMImage>> all(notes.begin(), notes.end());
        all.insert(all.end(), syllables.begin(), syllables.end());
        return all;
    }
};

TEST(PastedLyrics, HyphensAndExtendersFindTheirPartnersWhereTheMusicLands)
{
    struct Case {
        const char* name;
        std::function<EditorPaste::Outcome(ClipboardScore&)> paste;
    };
    const Case cases[] = {
        { "paste", [](ClipboardScore& on) { return on.paste.doPaste(on.score); } },
        { "exact paste", [](ClipboardScore& on) { return on.paste.doPasteExact(on.score); } },
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        MemoryPasteboard board;
        ClipboardScore on(board);
        Hallelujah song(on);
        ASSERT_TRUE(song.syllables[0]->hasDash());
        ASSERT_TRUE(song.syllables[2]->hasUnderscore());
        on.select(song.everything());
        on.clipboard.doCut(on.score);
        ASSERT_TRUE(lyricsOf(on, 0).empty());

        on.cursorAt(2, 0.0f);
        const EditorPaste::Outcome outcome = row.paste(on);
        ASSERT_TRUE(outcome.error.empty()) << outcome.error;
        const auto pasted = lyricsOf(on, 2);
        ASSERT_EQ(pasted.size(), 3u);
        EXPECT_EQ(pasted[0]->dashTo(), pasted[1].get());
        EXPECT_EQ(pasted[1]->dashTo(), pasted[2].get());
        EXPECT_EQ(pasted[2]->dashTo(), nullptr);
        // The extender holds to the note that now stands on the fourth beat.
        const auto notes = on.voiceObjects(0);
        ASSERT_EQ(notes.size(), 4u);
        EXPECT_EQ(pasted[2]->underscoreTo(), notes[3].get());
        EXPECT_EQ(notes[3]->measureNum(), 2);
        EXPECT_EQ(notes[3]->beatPos(), 3.0f);
        // Removing a partner clears the link that leads to it.
        const auto listed = on.score.lyricList();
        EXPECT_EQ(std::count(listed.begin(), listed.end(), pasted[1].get()), 1);
        on.measure(0, 2).removeImage(*pasted[1]);
        EXPECT_EQ(pasted[0]->dashTo(), nullptr);
    }
}

TEST(PastedLyrics, ASyllablePastedWithoutItsPartnerKeepsItsHyphenAndLinksToNothing)
{
    MemoryPasteboard board;
    ClipboardScore on(board);
    Hallelujah song(on);
    on.select({ song.notes[0], song.syllables[0] });
    on.clipboard.doCopy(on.score);
    on.cursorAt(2, 0.0f);
    ASSERT_TRUE(on.paste.doPaste(on.score).error.empty());
    const auto there = lyricsOf(on, 2);
    ASSERT_EQ(there.size(), 1u);
    EXPECT_EQ(there[0]->getText(), "Hal");
    EXPECT_TRUE(there[0]->hasDash());
    EXPECT_EQ(there[0]->dashTo(), nullptr);
    // The original keeps its own partner.
    EXPECT_EQ(song.syllables[0]->dashTo(), song.syllables[1].get());
}

TEST(DeletedLyrics, UndoingADeleteGivesBackEveryLinkAndPlace)
{
    MemoryPasteboard board;
    ClipboardScore on(board);
    Hallelujah song(on);
    const auto placesBefore = on.places(0);
    // The middle of the run: the syllable before keeps pointing at a syllable
    // that leaves, and the extender's note leaves.
    on.select({ song.notes[1], song.syllables[1], song.notes[3] });
    on.clipboard.doDelete(on.score);
    EXPECT_EQ(on.score.undoer().recordAt(0).undoType(), UndoKind::deleteImages);
    EXPECT_EQ(lyricsOf(on, 0).size(), 2u);

    on.score.undoer().undoLast();
    EXPECT_EQ(lyricsOf(on, 0).size(), 3u);
    EXPECT_EQ(song.syllables[0]->dashTo(), song.syllables[1].get());
    EXPECT_EQ(song.syllables[1]->dashTo(), song.syllables[2].get());
    EXPECT_EQ(song.syllables[2]->underscoreTo(), song.notes[3].get());
    EXPECT_EQ(on.places(0), placesBefore);
    for (const auto& syllable : song.syllables)
        EXPECT_EQ(syllable->measureNum(), 0);
    EXPECT_EQ(song.syllables[1]->beatPos(), 1.0f);
}

// ---- Text from other programs ----------------------------------------------------------------

constexpr std::string_view foreignRtf
    = "{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Helvetica;}\\f0\\fs24 Andante {\\b con moto}}";

std::vector<uint8_t> bytesOf(std::string_view text)
{
    return { text.begin(), text.end() };
}

std::vector<std::shared_ptr<LMDimText>> textsOf(const ClipboardScore& on, int32_t measure)
{
    std::vector<std::shared_ptr<LMDimText>> found;
    for (const auto& image : on.measure(0, measure).noteList())
        if (auto text = std::dynamic_pointer_cast<LMDimText>(image))
            found.push_back(text);
    return found;
}

TEST(ForeignPaste, TheTypesAreSearchedInTheOrderTheBoardListsThem)
{
    // What each board leads to: a text block, our own music, or nothing.
    enum class Result { text, music, nothing };
    struct Case {
        const char* name;
        std::vector<std::string_view> types;
        Result result;
    };
    const Case cases[] = {
        { "rich text alone", { Pasteboard::rtfType }, Result::text },
        { "a picture that cannot be made leaves the search going", { Pasteboard::pdfType, Pasteboard::rtfType },
            Result::text },
        { "PostScript fails and the next type is tried", { Pasteboard::epsType, Pasteboard::rtfType }, Result::text },
        { "a TIFF that cannot be made ends the command", { Pasteboard::tiffType, Pasteboard::rtfType },
            Result::nothing },
        { "plain text needs the notation reader", { Pasteboard::plainTextType, Pasteboard::rtfType }, Result::nothing },
        { "our music after a picture", { Pasteboard::pdfType, Pasteboard::TessarelPboardType, Pasteboard::rtfType },
            Result::music },
        { "rich text listed before our music",
            { Pasteboard::epsType, Pasteboard::rtfType, Pasteboard::TessarelPboardType }, Result::text },
        { "nothing known", { "application/x-unknown" }, Result::nothing },
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        MemoryPasteboard board;
        ClipboardScore on(board);
        auto note = on.enter(0, 0.0f, 1.0f, 60);
        on.select({ note });
        on.clipboard.doCopy(on.score);
        const auto music = board.dataForType(Pasteboard::TessarelPboardType);
        std::vector<std::string> types(row.types.begin(), row.types.end());
        board.declareTypes(types);
        for (const std::string& type : types)
            board.setData(type, type == Pasteboard::TessarelPboardType ? *music : bytesOf(foreignRtf));
        const int32_t records = on.score.undoer().recordCount();

        on.cursorAt(1, 2.0f);
        const EditorPaste::Outcome outcome = on.paste.doPaste(on.score);
        const auto texts = textsOf(on, 1);
        const auto notes = on.voiceObjects(0);
        switch (row.result) {
        case Result::text:
            EXPECT_TRUE(outcome.pasted);
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0]->string(), "Andante con moto");
            EXPECT_EQ(notes.size(), 1u);
            // A text from another program is recorded for undo, as a picture is.
            EXPECT_EQ(on.score.undoer().recordCount(), records + 1);
            break;
        case Result::music:
            EXPECT_TRUE(outcome.pasted);
            EXPECT_TRUE(texts.empty());
            ASSERT_EQ(notes.size(), 2u);
            EXPECT_EQ(notes[1]->measureNum(), 1);
            EXPECT_EQ(notes[1]->beatPos(), 2.0f);
            break;
        case Result::nothing:
            EXPECT_FALSE(outcome.pasted);
            EXPECT_FALSE(outcome.error.empty());
            EXPECT_TRUE(texts.empty());
            EXPECT_EQ(notes.size(), 1u);
            EXPECT_EQ(on.score.undoer().recordCount(), records);
            break;
        }
    }
}

TEST(ForeignPaste, ATextBlockStandsOnTheCursorStaffsBottomLineAtTheCursorBeat)
{
    MemoryPasteboard board;
    ClipboardScore on(board);
    board.declareTypes({ std::string(Pasteboard::rtfType) });
    board.setData(Pasteboard::rtfType, bytesOf(foreignRtf));
    const auto alone = LMDimText::initWithPasteboard({}, bytesOf(foreignRtf), {});
    const float width = alone->x2() - alone->x1();
    const float height = alone->y2() - alone->y1();

    on.cursorAt(1, 2.0f, 1);
    ASSERT_TRUE(on.paste.doPaste(on.score).pasted);
    const int32_t voice = Score::voicesPerStaff;
    std::shared_ptr<LMDimText> text;
    for (const auto& image : on.measure(voice, 1).noteList())
        if (auto found = std::dynamic_pointer_cast<LMDimText>(image))
            text = found;
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->routineCode(), LMText::measureTextCode);
    EXPECT_EQ(text->measureNum(), 1);
    EXPECT_EQ(text->beatPos(), 2.0f);
    const LMStaff* staff = text->staffAssoc();
    ASSERT_NE(staff, nullptr);
    EXPECT_EQ(staff->gStaffNum(), 1);
    EXPECT_FLOAT_EQ(text->x2() - text->x1(), width);
    EXPECT_FLOAT_EQ(text->y2() - text->y1(), height);
    EXPECT_FLOAT_EQ(text->y1() + height, staff->bottomLine());
    EXPECT_FLOAT_EQ(text->x1(), on.score.spineFromMeasure(1)->getBeatPos(2.0f) + staff->x1());
    const auto listed = on.score.textList();
    EXPECT_NE(std::find_if(
                  listed.begin(), listed.end(), [&](const auto& listedText) { return listedText.get() == text.get(); }),
        listed.end());
}

TEST(ForeignPaste, HostileOrOversizedRichTextNeverBreaksThePaste)
{
    struct Case {
        const char* name;
        std::string bytes;
        bool placed;
    };
    const Case cases[] = {
        { "nesting far past any bound", "{\\rtf1 " + std::string(100000, '{') + "x", true },
        { "a control word that never ends", "{\\rtf1 \\" + std::string(5000, 'a') + "1234567890123456789", true },
        { "a cut-off unicode escape", "{\\rtf1 \\u", true },
        { "more than the paste reads", "{\\rtf1 " + std::string(EditorPaste::maxForeignTextBytes, 'a') + "}", false },
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        MemoryPasteboard board;
        ClipboardScore on(board);
        board.declareTypes({ std::string(Pasteboard::rtfType) });
        board.setData(Pasteboard::rtfType, bytesOf(row.bytes));
        on.cursorAt(0, 0.0f);
        const EditorPaste::Outcome outcome = on.paste.doPaste(on.score);
        EXPECT_EQ(outcome.pasted, row.placed) << outcome.error;
        EXPECT_EQ(textsOf(on, 0).size(), row.placed ? 1u : 0u);
    }
}

} // namespace
} // namespace tessarel::test
