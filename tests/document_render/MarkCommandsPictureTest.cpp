// A page of every mark the mark and attribute commands set, each made by its
// command on a laid-out piano score: articulations on both sides, forced,
// bracketed and shifted accidentals, note parentheses, tremolo strokes added
// and forced (five strokes are the cross), fermatas and symbols with an
// accidental, a fermata and a mordent chained on a chord, an arpeggio over a
// chord, hyphens and an extender under lyrics, dashed ties, longer stems, and a
// line made dotted and thick. Rendered through the
// Qt back end and compared with its golden image; UPDATE_GOLDENS=1 rewrites it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "editing/commands/Editor.h"
#include "editing/entry/Chooser.h"
#include "model/lines/LMGraphics.h"
#include "model/notes/LMChord.h"
#include "model/signs/LMArticulation.h"
#include "model/signs/LMFermata.h"
#include "model/signs/LMLyric.h"
#include "platform/graphics/FontManager.h"
#include "platform/qt/QtImageCanvas.h"
#include "tests/document_render/FirstPictureScore.h"
#include "tests/support/GoldenImage.h"

namespace tessarel {
namespace {
namespace mark_commands_picture_test {

test::PageShape marksShape()
{
    test::PageShape shape;
    shape.systems = 2;
    shape.measuresPerSystem = 3;
    shape.systemDistance = 230.0f;
    shape.topY1 = 640.0f;
    shape.staffDistance = 96.0f;
    return shape;
}

struct MarksPage {
    test::PianoScore piano {marksShape()};
    Editor editor;
    Chooser chooser;
    using N = LMNote;
    using List = Editor::ImageList;

    MarksPage()
    {
        piano.showTimeSignature(0);
        addMusic();
        piano.finish();
        applyCommands();
        for (const auto& voice : piano.score.voices())
            for (const auto& measure : voice)
                for (const auto& image : measure->noteList())
                    image->getExtendedEraseRect();
    }

    std::shared_ptr<LMNote> note(int32_t code, int32_t measure, int32_t staff, float beat, int32_t steps)
    {
        return piano.addNote(code, measure, staff, beat, steps);
    }

    void select(const List& objects)
    {
        piano.score.clearEditListAndUpdate();
        for (const auto& image : objects)
            piano.score.appendToEditList(image);
    }

    std::shared_ptr<LMLyric> syllable(const LMNote& under, const char* text)
    {
        auto lyric = std::make_shared<LMLyric>();
        lyric->setImageID(piano.score.nextID());
        lyric->setLyricText(text);
        lyric->setLyricVerse(0);
        lyric->setQVScore(&piano.score);
        lyric->setStaffAssoc(under.staffAssoc());
        lyric->setPointSize(24.0f);
        lyric->setMeasureNum(under.measureNum());
        lyric->setBeatPos(under.beatPos());
        lyric->sety1(under.staffAssoc()->y1() - 30.0f);
        lyric->adjustToSpine();
        piano.place(lyric, under.measureNum(), 0);
        return lyric;
    }

    void addMusic()
    {
        // Measure 1: four quarters for articulations; below, a chord for the arpeggio.
        for (int32_t i = 0; i < 4; ++i)
            articulated.push_back(note(N::quarterCode, 0, 0, static_cast<float>(i), i % 2 == 0 ? 2 : 7));
        chord = piano.addChord(N::halfCode, 0, 1, 0.0f, {2, 4, 6});
        lowNotes.push_back(note(N::halfCode, 0, 1, 2.0f, 3));
        // Measure 2: accidentals, brackets and ficta.
        for (int32_t i = 0; i < 4; ++i)
            accidentals.push_back(note(N::quarterCode, 1, 0, static_cast<float>(i), 3 + i));
        lowNotes.push_back(note(N::wholeCode, 1, 1, 0.0f, 4));
        // Measure 3: tremolo strokes on a quarter, an eighth pair and a half.
        tremolos.push_back(note(N::quarterCode, 2, 0, 0.0f, 4));
        tremolos.push_back(note(N::eighthCode, 2, 0, 1.0f, 5));
        tremolos.push_back(note(N::eighthCode, 2, 0, 1.5f, 3));
        tremolos.push_back(note(N::halfCode, 2, 0, 2.0f, 2));
        lowNotes.push_back(note(N::wholeCode, 2, 1, 0.0f, 5));
        // Measure 4: fermatas and symbols.
        for (int32_t i = 0; i < 4; ++i)
            signed_.push_back(note(N::quarterCode, 3, 0, static_cast<float>(i), i == 3 ? 7 : 3));
        signedChord = piano.addChord(N::halfCode, 3, 1, 0.0f, {1, 3});
        lowNotes.push_back(note(N::halfCode, 3, 1, 2.0f, 2));
        // A chord made by entry carries its members' size itself; the signs
        // made for it take that size.
        for (LMChord* made : {chord.get(), signedChord.get()})
            made->LMImage::setPointSize(24.0f);
        // Measure 5: lyrics, hyphenated then extended.
        for (int32_t i = 0; i < 4; ++i)
            sung.push_back(note(N::quarterCode, 4, 0, static_cast<float>(i), 4 - i));
        lowNotes.push_back(note(N::wholeCode, 4, 1, 0.0f, 2));
        // Measure 6: tied notes for dashed ties, stems lengthened.
        for (int32_t i = 0; i < 4; ++i)
            tied.push_back(note(N::quarterCode, 5, 0, static_cast<float>(i), i < 2 ? 5 : 3));
        lowNotes.push_back(note(N::wholeCode, 5, 1, 0.0f, 3));
    }

    void applyCommands()
    {
        ScoreView& score = piano.score;
        // Staccato, accent, tenuto and marcato kinds on the head side, then
        // one more on the stem side of the last two.
        const int32_t sides[] {LMArticulation::below, LMArticulation::above};
        for (int32_t i = 0; i < 4; ++i) {
            select({articulated[static_cast<std::size_t>(i)]});
            editor.addArticulations(i, sides[i % 2], 2, score, chooser);
        }
        // Accidentals: a sharp forced visible and shifted a column away, a flat
        // in brackets, musica ficta, and a note in parentheses.
        accidentals[0]->setAccidental(1);
        accidentals[1]->setAccidental(-1);
        accidentals[2]->setAccidental(1);
        select({accidentals[0], accidentals[1]});
        editor.doForceAccidental(score);
        editor.doShowAccidental(score);
        select({accidentals[0]});
        editor.doShiftAccidental(1, score);
        select({accidentals[1]});
        editor.editShowAccBrackets(score);
        select({accidentals[2]});
        editor.editToggleFicta(score);
        select({accidentals[3]});
        editor.editShowNoteBrackets(score);
        // Tremolo strokes: tag 1 on the quarter and the first eighth, forced
        // 3 strokes on the second eighth, tag 4 on the half.
        select({tremolos[0], tremolos[1]});
        editor.addTrem(1, score);
        select({tremolos[2]});
        editor.forceTrem(2, score);
        select({tremolos[3]});
        editor.addTrem(4, score);
        // Fermatas and symbols: a normal fermata, a turn with a sharp, a trill
        // with a flat, a fermata below; one on the chord below, a mordent
        // chained after it.
        select({signed_[0]});
        editor.editAddFermata(1, 0, 3, 0, {}, 0, score, chooser);
        select({signed_[1]});
        editor.editAddFermata(10, 0, 3, 0, {}, 2, score, chooser);
        select({signed_[2]});
        editor.editAddFermata(16, 0, 3, 0, {}, 4, score, chooser);
        select({signed_[3]});
        editor.editAddFermata(5, 1, 3, 0, {}, 0, score, chooser);
        select({signedChord->noteList().front(), signedChord->noteList().back()});
        editor.editAddFermata(1, 0, 3, 0, {}, 0, score, chooser);
        editor.editAddFermata(11, 0, 7, 0, {}, 0, score, chooser);
        // The arpeggio before the first chord.
        select({chord->noteList().front()});
        editor.editBuildArpeggio(score, chooser);
        // Lyrics: "Al-le-lu" hyphenated, "ia" extended to the next note.
        const char* words[] {"Al", "le", "lu", "ia"};
        std::vector<std::shared_ptr<LMLyric>> syllables;
        for (std::size_t i = 0; i < sung.size(); ++i)
            syllables.push_back(syllable(*sung[i], words[i]));
        select({syllables[0], syllables[1], syllables[2]});
        editor.linkLyrics(score);
        select({syllables[3], tied[0]});
        editor.extendUnderscore(score);
        // Ties made dashed between the repeated notes; stems two steps longer.
        test::PianoScore::tie(*tied[0], tied[1]);
        test::PianoScore::tie(*tied[2], tied[3]);
        select({tied[0], tied[2]});
        editor.editMakeTiesDashed(score);
        select({tied[2], tied[3]});
        editor.doAdjustStems(2, score);
        // A line over the last measures, dashed and thick.
        auto line = std::make_shared<LMGraphics>(LMGraphics::lineCode);
        line->setQVScore(&score);
        line->setPointSize(24.0f);
        LMStaff& staff = piano.staff(1, 1);
        line->setStaffAssoc(&staff);
        line->setMeasureNum(4);
        line->setCoords(staff.x1() + 200.0f, staff.y1() - 20.0f, staff.x1() + 440.0f, staff.y1() - 20.0f);
        piano.place(line, 4, 1);
        select({line});
        editor.alterLines(1, 2, score);
        editor.alterLineWidth(2.0f, score);
        piano.score.clearEditListAndUpdate();
    }

    std::vector<std::shared_ptr<LMNote>> articulated;
    std::vector<std::shared_ptr<LMNote>> accidentals;
    std::vector<std::shared_ptr<LMNote>> tremolos;
    std::vector<std::shared_ptr<LMNote>> signed_;
    std::vector<std::shared_ptr<LMNote>> sung;
    std::vector<std::shared_ptr<LMNote>> tied;
    std::vector<std::shared_ptr<LMNote>> lowNotes;
    std::shared_ptr<LMChord> chord;
    std::shared_ptr<LMChord> signedChord;
};

TEST(MarkCommandsPicture, EveryMarkTheCommandsSetMatchesTheGolden)
{
    FontFinder fonts {FontManager::shared()};
    DrawingPreferences preferences;
    preferences.defaultFont = MusicFontIndex::Bravura;
    Drawer drawer {fonts, preferences};
    drawer.newLoadFontGlyphs(MusicFontIndex::Bravura);
    MarksPage page;
    const Page& sheet = *page.piano.page;
    const Size size {sheet.pageWidth(), sheet.pageHeight()};
    QtImageCanvas canvas(size, 2.0);
    ASSERT_TRUE(canvas.isValid());
    page.piano.page->drawPage({canvas, drawer, {0, 0, size.width, size.height}, 0});
    const std::filesystem::path png = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "mark-commands.png";
    std::string error;
    ASSERT_TRUE(canvas.save(png, &error)) << error;
    test::expectMatchesGolden(png, std::filesystem::path(TESSAREL_TEST_DIR) / "golden", 0.03);
}

} // namespace mark_commands_picture_test
} // namespace
} // namespace tessarel
