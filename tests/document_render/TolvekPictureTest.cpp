// Draws a page of Tolvek notes through the Qt back end into PNG and compares it
// with its kept golden image: the values from the sixteenth to the long, dots,
// flags, ledger lines above and below, a tie over the barline, tremolo strokes,
// bracketed and quarter-tone accidentals and a grace Tolvek note.
// UPDATE_GOLDENS=1 rewrites the golden.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "drawing/MusicFonts.h"
#include "model/notes/LMTolvekNote.h"
#include "platform/graphics/FontManager.h"
#include "platform/qt/QtImageCanvas.h"
#include "tests/document_render/FirstPictureScore.h"
#include "tests/support/GoldenImage.h"

namespace tessarel {
namespace {
namespace tolvek_picture_test {

constexpr double pixelsPerPoint = 2.0;
const std::filesystem::path goldenFile = std::filesystem::path(TESSAREL_TEST_DIR) / "golden" / "tolvek-staff.png";
const std::filesystem::path outputDir = TESSAREL_TEST_OUTPUT_DIR;

// Codes of the Tolvek family and its grace form.
enum Tolvek : int32_t {
    doubleWhole = LMTolvekNote::doubleWholeCode,
    whole = doubleWhole + 1,
    half = doubleWhole + 2,
    quarter = doubleWhole + 3,
    eighth = doubleWhole + 4,
    sixteenth = doubleWhole + 5,
    longValue = LMTolvekNote::longCode,
    graceEighth = LMGraceTolvekNote::graceDoubleWholeCode + 4,
};

test::PageShape oneStaffPerSystem()
{
    test::PageShape shape;
    shape.systems = 3;
    shape.stavesPerSystem = 1;
    shape.measuresPerSystem = 3;
    shape.systemDistance = 120.0f;
    shape.topY1 = 660.0f;
    return shape;
}

struct TolvekStaff : ::testing::Test {
    FontFinder fonts {FontManager::shared()};
    Drawer drawer {fonts, withBravura()};
    test::PianoScore sheet {oneStaffPerSystem()};

    static DrawingPreferences withBravura()
    {
        DrawingPreferences preferences;
        preferences.defaultFont = MusicFontIndex::Bravura;
        return preferences;
    }

    // A Tolvek note placed as the first picture places its notes, at a share of
    // its measure's width.
    std::shared_ptr<LMTolvekNote> add(int32_t code, int32_t measure, float beat, int32_t steps, float share)
    {
        const int32_t system = measure / sheet.measuresPerSystem;
        LMStaff& on = sheet.staff(system, 0);
        auto note = LMTolvekNote::create(code);
        note->setQVScore(&sheet.score);
        note->setStaffAssoc(&on);
        note->setPointSize(sheet.staffSize);
        note->setClef(on.clefType());
        note->setMeasureNum(measure);
        note->setBeatPos(beat);
        note->setSteps(steps);
        note->setY1FromSteps(steps);
        note->adjustToSpine();
        note->chooseStemDirection();
        note->setDefaultStem();
        note->recalcDuration();
        sheet.spreadAt(note, share);
        sheet.place(note, measure, 0);
        return note;
    }

    void SetUp() override
    {
        drawer.newLoadFontGlyphs(MusicFontIndex::Bravura);
        sheet.score.measureNumberSettings().type = 1;
        sheet.showTimeSignature(0);

        // Measure 1: a whole note with a bracketed sharp.
        auto bracketedSharp = add(whole, 0, 0.0f, 3, 0.6f);
        test::PianoScore::accidental(*bracketedSharp, 1);
        bracketedSharp->setAccBracket(true);
        // Measure 2: a half with a quarter sharp, a quarter with a bracketed flat,
        // a quarter with a quarter flat.
        test::PianoScore::accidental(*add(half, 1, 0.0f, 5, 0.12f), 6);
        auto bracketedFlat = add(quarter, 1, 2.0f, 2, 0.55f);
        test::PianoScore::accidental(*bracketedFlat, -1);
        bracketedFlat->setAccBracket(true);
        test::PianoScore::accidental(*add(quarter, 1, 3.0f, 7, 0.8f), 5);
        // Measure 3: eighths and sixteenths with flags, a quarter with tremolo
        // strokes, and a quarter tied over the barline.
        add(eighth, 2, 0.0f, 6, 0.08f);
        add(eighth, 2, 0.5f, 4, 0.2f);
        add(sixteenth, 2, 1.0f, 2, 0.32f);
        add(sixteenth, 2, 1.25f, 3, 0.42f);
        add(sixteenth, 2, 1.5f, 5, 0.52f);
        add(sixteenth, 2, 1.75f, 7, 0.62f);
        add(quarter, 2, 2.0f, 3, 0.72f)->calcTremoloFrom(3);
        auto tiedOver = add(quarter, 2, 3.0f, 4, 0.88f);

        // Second system. Measure 4: the tied note, a quarter above ledger lines
        // and a half below them with a natural.
        auto arriving = add(quarter, 3, 0.0f, 4, 0.2f);
        test::PianoScore::tie(*tiedOver, arriving);
        add(quarter, 3, 1.0f, 14, 0.45f);
        test::PianoScore::accidental(*add(half, 3, 2.0f, -4, 0.7f), 0);
        // Measure 5: a grace eighth before a half, a dotted quarter and an eighth.
        auto grace = LMGraceTolvekNote::create(graceEighth);
        grace->setQVScore(&sheet.score);
        grace->setStaffAssoc(&sheet.staff(1, 0));
        grace->setPointSize(0.667f * sheet.staffSize);
        grace->setClef(10);
        grace->setMeasureNum(4);
        grace->setBeatPos(0.0f);
        grace->setSteps(7);
        grace->setY1FromSteps(7);
        grace->adjustToSpine();
        grace->setStemDirection(1);
        grace->setDefaultStem();
        sheet.place(grace, 4, 0);
        add(half, 4, 0.0f, 5, 0.22f);
        auto dotted = add(quarter, 4, 2.0f, 4, 0.55f);
        dotted->setDotted(1);
        dotted->recalcDuration();
        add(eighth, 4, 3.5f, 6, 0.85f);
        // Measure 6: a half with a bracketed natural and a half with three
        // tremolo strokes.
        auto natural = add(half, 5, 0.0f, 1, 0.2f);
        test::PianoScore::accidental(*natural, 0);
        natural->setAccBracket(true);
        add(half, 5, 2.0f, 2, 0.65f)->calcTremoloFrom(3);

        // Third system, in 8/4: the double whole, the long, and two whole notes
        // down on ledger lines, the second with a three-quarter flat.
        for (int32_t measure = 6; measure < 9; ++measure) {
            sheet.score.measureInfo(measure)->setTimeSig(8, 4);
        }
        showEightFour(6);
        add(doubleWhole, 6, 0.0f, 4, 0.35f);
        add(longValue, 7, 0.0f, 5, 0.3f);
        add(whole, 8, 0.0f, -6, 0.15f);
        test::PianoScore::accidental(*add(whole, 8, 4.0f, -3, 0.6f), 4);

        for (const auto& info : sheet.score.mInfoList()) {
            if (const System* system = sheet.score.findSystemFromMeasure(info->measureNum())) {
                info->buildMeasureNumber(*system);
            }
        }
        for (const auto& voice : sheet.score.voices()) {
            for (const auto& measure : voice) {
                for (const auto& image : measure->noteList()) {
                    image->getExtendedEraseRect();
                }
            }
        }
    }

    // 8/4 at the start of the system holding the measure.
    void showEightFour(int32_t measure)
    {
        sheet.showTimeSignature(measure);
        for (const auto& signature : sheet.score.measureInfo(measure)->timeSigObject()->timeSigList()) {
            signature->setNum(8);
            signature->setx1(test::PianoScore::left + 28.0f);
            signature->getExtendedEraseRect();
        }
    }

    Size pageSize() const { return {sheet.page->pageWidth(), sheet.page->pageHeight()}; }
    Rect wholePage() const { return {0, 0, sheet.page->pageWidth(), sheet.page->pageHeight()}; }
};

TEST_F(TolvekStaff, StaffOfTolvekNotesMatchesTheGolden)
{
    std::filesystem::create_directories(outputDir);
    QtImageCanvas canvas(pageSize(), pixelsPerPoint);
    ASSERT_TRUE(canvas.isValid());
    sheet.page->drawPage({canvas, drawer, wholePage(), 0});
    const std::filesystem::path png = outputDir / "tolvek-staff.png";
    std::string error;
    ASSERT_TRUE(canvas.save(png, &error)) << error;
    test::expectMatchesGolden(png, goldenFile.parent_path(), 0.03);
}

TEST_F(TolvekStaff, EveryNoteInksOnlyInsideItsCachedBounds)
{
    int checked = 0;
    for (const auto& voice : sheet.score.voices()) {
        for (const auto& measure : voice) {
            for (const auto& image : measure->noteList()) {
                SCOPED_TRACE("code " + std::to_string(image->routineCode()) + " in measure " +
                             std::to_string(image->measureNum()));
                QtImageCanvas canvas(pageSize(), pixelsPerPoint);
                image->drawImage({canvas, drawer, wholePage(), 0});
                const QImage& picture = canvas.image();
                const Rect bounds = image->imageBounds();
                const double slack = 1.0 / pixelsPerPoint;
                int ink = 0;
                int outside = 0;
                for (int y = 0; y < picture.height(); ++y) {
                    for (int x = 0; x < picture.width(); ++x) {
                        if (!test::inked(picture.pixel(x, y))) {
                            continue;
                        }
                        ++ink;
                        const double px = (x + 0.5) / pixelsPerPoint;
                        const double py = sheet.page->pageHeight() - (y + 0.5) / pixelsPerPoint;
                        outside += px < bounds.minX() - slack || px > bounds.maxX() + slack ||
                                py < bounds.minY() - slack || py > bounds.maxY() + slack
                            ? 1
                            : 0;
                    }
                }
                EXPECT_GT(ink, 0);
                EXPECT_EQ(outside, 0) << "bounds " << toString(bounds) << " outside " << outside;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 20);
}

}  // namespace tolvek_picture_test
}  // namespace
}  // namespace tessarel
