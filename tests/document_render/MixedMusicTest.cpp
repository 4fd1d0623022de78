// A page of mixed music spaced by the formatter: every note value from whole to
// sixty-fourth, dots, chords with seconds, accidentals, rests, beams, triplets,
// lyrics, and a clef, a key and a meter change inside systems. Rendered through
// the Qt back end and compared with its golden image; UPDATE_GOLDENS=1 rewrites it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "drawing/MusicFonts.h"
#include "layout/Formatter.h"
#include "model/core/Utilities.h"
#include "model/beams/LMTuplet.h"
#include "model/measures/MeasureInfo.h"
#include "model/pages/SystemKeySig.h"
#include "model/signs/LMKeySig.h"
#include "model/signs/LMLyric.h"
#include "model/signs/LMMoveableClef.h"
#include "platform/graphics/FontManager.h"
#include "platform/qt/QtImageCanvas.h"
#include "tests/document_render/FirstPictureScore.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/StaffCell.h"

namespace tessarel {
namespace {

// The Qt environment is registered once for the folder (FirstPictureTest.cpp).

constexpr int32_t sixteenthCode = 69;
constexpr int32_t quarterRestCode = 83;
constexpr int32_t eighthRestCode = 84;

test::PageShape mixedShape()
{
    test::PageShape shape;
    shape.systems = 3;
    shape.measuresPerSystem = 3;
    shape.systemDistance = 200.0f;
    shape.topY1 = 660.0f;
    shape.staffDistance = 84.0f;
    return shape;
}

struct MixedPage {
    test::PianoScore piano {mixedShape()};
    // Builds beam groups as the beam command does; its own staff is not drawn.
    test::StaffCell beams {"", 24.0f};
    std::vector<std::shared_ptr<LMTuplet>> tuplets;

    using N = LMNote;

    MixedPage()
    {
        // 3/4 from measure 8 on, inside the last system.
        for (int32_t m = 7; m < 9; ++m) {
            MeasureInfo& info = *piano.score.measureInfo(m);
            info.setTimeSig(3, 4);
            info.setEncode(3, 4);
            piano.systems[2]->changeMSpine(m, 3, 4);
        }
        piano.score.layoutChanged();
        piano.showTimeSignature(0);
        piano.showTimeSignature(7, 3, 4);
        // G major, D major from measure 5 (inside the second system).
        piano.showKeySignature(0, 1);
        piano.showKeySignature(3, 1);
        piano.showKeySignature(4, 2);
        piano.showKeySignature(6, 2);
        addMusic();
        piano.finish();
    }

    ~MixedPage()
    {
        for (const auto& made : tuplets) {
            made->preRelease();
        }
    }

    std::shared_ptr<LMNote> note(int32_t code, int32_t measure, int32_t staff, float beat, int32_t steps,
        int32_t dots = 0, int32_t accidental = -100)
    {
        auto made = piano.addNote(code, measure, staff, beat, steps, dots);
        if (accidental != -100) {
            test::PianoScore::accidental(*made, accidental);
        }
        return made;
    }

    void beam(const std::vector<std::shared_ptr<LMNote>>& members)
    {
        std::vector<LMImage*> list;
        for (const auto& member : members) {
            list.push_back(member.get());
        }
        beams.beam(list);
    }

    // Three in the time of two, as the tuplet command builds it.
    void triplet(const std::vector<std::shared_ptr<LMNote>>& members)
    {
        auto made = std::make_shared<LMTuplet>();
        made->setPointSize(24.0f);
        for (const auto& member : members) {
            member->setTupletValue(3);
            member->setInTimeOf(2);
            member->recalcDuration();
            made->insertNoteInList(member.get());
        }
        made->reinstateTuplet();
        made->buildTupletFromNoteList();
        tuplets.push_back(made);
    }

    void syllable(int32_t measure, float beat, const char* text)
    {
        auto lyric = std::make_shared<LMLyric>();
        lyric->setImageID(piano.score.nextID());
        lyric->setLyricText(text);
        lyric->setLyricVerse(1);
        lyric->setQVScore(&piano.score);
        LMStaff& staff = piano.staff(measure / piano.measuresPerSystem, 0);
        lyric->setStaffAssoc(&staff);
        lyric->setPointSize(24.0f);
        lyric->setMeasureNum(measure);
        lyric->setBeatPos(beat);
        lyric->sety1(staff.y1() - 30.0f);
        lyric->adjustToSpine();
        piano.place(lyric, measure, 0);
    }

    void addMusic()
    {
        // Measure 1: a dotted half and a quarter over a whole-note chord with a second.
        note(N::halfCode, 0, 0, 0.0f, 4, 1);
        note(N::quarterCode, 0, 0, 3.0f, 6);
        piano.addChord(N::wholeCode, 0, 1, 0.0f, {2, 3});
        // Measure 2: beamed eighths and sixteenths, a quarter rest; below a half,
        // a quarter rest and a quarter.
        beam({note(N::eighthCode, 1, 0, 0.0f, 2), note(N::eighthCode, 1, 0, 0.5f, 3),
            note(N::eighthCode, 1, 0, 1.0f, 4), note(N::eighthCode, 1, 0, 1.5f, 5)});
        beam({note(sixteenthCode, 1, 0, 2.0f, 6), note(sixteenthCode, 1, 0, 2.25f, 5),
            note(sixteenthCode, 1, 0, 2.5f, 4), note(sixteenthCode, 1, 0, 2.75f, 3)});
        piano.addRest(quarterRestCode, 1, 0, 3.0f);
        note(N::halfCode, 1, 1, 0.0f, 4);
        piano.addRest(quarterRestCode, 1, 1, 2.0f);
        note(N::quarterCode, 1, 1, 3.0f, 2);
        // Measure 3: a triplet of eighths, a quarter with a sharp and a half; below a
        // dotted quarter, an eighth and a half rest.
        const std::vector<std::shared_ptr<LMNote>> three {note(N::eighthCode, 2, 0, 0.0f, 4),
            note(N::eighthCode, 2, 0, 1.0f / 3.0f, 5), note(N::eighthCode, 2, 0, 2.0f / 3.0f, 6)};
        beam(three);
        triplet(three);
        note(N::quarterCode, 2, 0, 1.0f, 3, 0, 1);
        note(N::halfCode, 2, 0, 2.0f, 5);
        note(N::quarterCode, 2, 1, 0.0f, 1, 1);
        note(N::eighthCode, 2, 1, 1.5f, 2);
        piano.addRest(82, 2, 1, 2.0f, 6);
        // Measures 4 and 5 carry words; a flat and a natural, a chord with a second.
        note(N::quarterCode, 3, 0, 0.0f, 4);
        syllable(3, 0.0f, "Sing");
        beam({note(N::eighthCode, 3, 0, 1.0f, 5), note(N::eighthCode, 3, 0, 1.5f, 6)});
        syllable(3, 1.0f, "to");
        syllable(3, 1.5f, "the");
        note(N::quarterCode, 3, 0, 2.0f, 7, 0, -1);
        syllable(3, 2.0f, "Lord");
        note(N::quarterCode, 3, 0, 3.0f, 4, 0, 0);
        syllable(3, 3.0f, "a");
        piano.addChord(N::halfCode, 3, 1, 0.0f, {0, 1});
        note(N::halfCode, 3, 1, 2.0f, 3);
        // The key changes to D major here.
        note(N::halfCode, 4, 0, 0.0f, 5);
        syllable(4, 0.0f, "new");
        note(N::quarterCode, 4, 0, 2.0f, 4);
        syllable(4, 2.0f, "song,");
        piano.addRest(eighthRestCode, 4, 0, 3.0f);
        note(N::eighthCode, 4, 0, 3.5f, 3);
        syllable(4, 3.5f, "all");
        piano.addRest(LMRest::wholeCode, 4, 1, 0.0f, 6);
        // Measure 6: thirty-seconds, a dotted eighth and a sixteenth, a quarter and a
        // quarter rest; below, after a change to the treble clef, two halves.
        std::vector<std::shared_ptr<LMNote>> run;
        for (int32_t k = 0; k < 8; ++k) {
            run.push_back(note(N::thirtySecondCode, 5, 0, 0.125f * static_cast<float>(k), 2 + k));
        }
        beam(run);
        beam({note(N::eighthCode, 5, 0, 1.0f, 5, 1), note(sixteenthCode, 5, 0, 1.75f, 6)});
        note(N::quarterCode, 5, 0, 2.0f, 4);
        piano.addRest(quarterRestCode, 5, 0, 3.0f);
        LMMoveableClef::addClef(piano.score, 110, 5, 1, 24.0f, 0.0f);
        // The next system opens the lower staff with the clef now in force.
        piano.systems[2]->replaceClefOnWith(1, 10);
        piano.staff(2, 1).setClefType(10);
        for (const auto& signature : piano.score.measureInfo(6)->keySigObj()->keySigList()) {
            if (signature->staffAssoc() == &piano.staff(2, 1)) {
                signature->setKSClefType(10);
            }
        }
        note(N::halfCode, 5, 1, 0.0f, 3);
        note(N::halfCode, 5, 1, 2.0f, 5);
        // Measure 7: sixty-fourths, an eighth, a half and a quarter; below a whole note.
        std::vector<std::shared_ptr<LMNote>> fast;
        for (int32_t k = 0; k < 8; ++k) {
            fast.push_back(note(N::sixtyFourthCode, 6, 0, 0.0625f * static_cast<float>(k), 4 + (k % 4)));
        }
        beam(fast);
        note(N::eighthCode, 6, 0, 0.5f, 6);
        note(N::halfCode, 6, 0, 1.0f, 5);
        note(N::quarterCode, 6, 0, 3.0f, 4);
        note(N::wholeCode, 6, 1, 0.0f, 4);
        // Measures 8 and 9 in 3/4: a double-dotted quarter and a sixteenth, then a
        // half and a quarter rest; below a dotted half, a quarter and a half with a sharp.
        note(N::quarterCode, 7, 0, 0.0f, 5, 2);
        note(sixteenthCode, 7, 0, 1.75f, 4);
        note(N::quarterCode, 7, 0, 2.0f, 3);
        note(N::halfCode, 7, 1, 0.0f, 2, 1);
        note(N::halfCode, 8, 0, 0.0f, 2);
        piano.addRest(quarterRestCode, 8, 0, 2.0f);
        note(N::quarterCode, 8, 1, 0.0f, 4);
        note(N::halfCode, 8, 1, 1.0f, 3, 0, 1);
    }
};

struct MixedRendering : ::testing::Test {
    FontFinder fonts {FontManager::shared()};
    Drawer drawer {fonts, withBravura()};
    MixedPage page;

    static DrawingPreferences withBravura()
    {
        DrawingPreferences preferences;
        preferences.defaultFont = MusicFontIndex::Bravura;
        return preferences;
    }

    void SetUp() override { drawer.newLoadFontGlyphs(MusicFontIndex::Bravura); }
};

TEST_F(MixedRendering, FormattedPageMatchesTheGolden)
{
    const Page& sheet = *page.piano.page;
    const Size size {sheet.pageWidth(), sheet.pageHeight()};
    QtImageCanvas canvas(size, 2.0);
    ASSERT_TRUE(canvas.isValid());
    page.piano.page->drawPage({canvas, drawer, {0, 0, size.width, size.height}, 0});
    const std::filesystem::path png = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "mixed-music.png";
    std::string error;
    ASSERT_TRUE(canvas.save(png, &error)) << error;
    test::expectMatchesGolden(png, std::filesystem::path(TESSAREL_TEST_DIR) / "golden", 0.03);
}

// Spacing grows with duration, nothing of a voice overlaps, and every system
// ends at the right edge of its staves.
TEST_F(MixedRendering, SpacingGrowsWithDurationAndSystemsAreJustified)
{
    for (const auto& voice : page.piano.score.voices()) {
        for (const auto& measure : voice) {
            const LMImage* previous = nullptr;
            for (const auto& image : measure->noteList()) {
                if (!isAnyNoteOrRestNotWhole(image->routineCode())) {
                    continue;
                }
                if (previous != nullptr && image->beatPos() != previous->beatPos()) {
                    const Rect before = Formatter::spacingRect(*previous);
                    EXPECT_GE(Formatter::spacingRect(*image).x - (before.x + before.width), 1.9)
                        << "measure " << image->measureNum() << " at " << image->beatPos();
                }
                previous = image.get();
            }
        }
    }
    // In measure 3 of the treble the half note gets more room than the quarter before it.
    const auto& third = page.piano.score.measureMaster().measureAt(0, 2)->noteList();
    const auto x = [&](float beat) {
        for (const auto& image : third) {
            if (image->beatPos() == beat) {
                return image->x1();
            }
        }
        return 0.0f;
    };
    const MSpine& spine = *page.piano.score.spineFromMeasure(2);
    const float barline = page.piano.staff(0, 0).x1() + spine.getBeatPos(4.0f);
    EXPECT_GT(barline - x(2.0f), x(2.0f) - x(1.0f));
    for (const System* system : page.piano.systems) {
        EXPECT_NEAR(system->lastBarline(), system->topStaff()->x2(), 1.0f);
    }
}

}  // namespace
}  // namespace tessarel
