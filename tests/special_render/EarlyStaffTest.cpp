// A page of early notation on its own staff kind, entered as the panel enters
// it: the sixteen pitch glyphs with the circles of the first and middle beats,
// the three addition signs, the five accidentals, tie signs at the barline, a
// tie inside a system and one over the system break, and a rest. Drawn to the
// golden, to a PDF read back through poppler, and recorded to check that
// each note's bounds hold all it draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Controller.h"
#include "document/entry/EntryContext.h"
#include "document/files/ScoreFile.h"
#include "document/score/ScoreView.h"
#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "drawing/MusicFonts.h"
#include "editing/entry/Chooser.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/AncientStruct.h"
#include "model/notes/LMAncient.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "model/signs/LMTimeSig.h"
#include "model/pages/SystemTimeSig.h"
#include "model/measures/MeasureInfo.h"
#include "platform/AtomicFile.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/PdfCanvas.h"
#include "platform/graphics/RasterImage.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/qt/PopplerPicture.h"
#include "settings/SetupController.h"
#include "tests/support/PageGolden.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {
namespace early_staff {

constexpr int32_t earlyStaffKind = 284;
constexpr int32_t measuresPerSystem = 3;

// One note of the page as the panel composes it: degree, circle, addition,
// accidental and tie sign.
struct Written {
    int32_t degree;
    int32_t circle;
    int32_t addition;
    int32_t accidental;
    bool tieSign;
};

// Four beats a measure, six measures over two systems of one early staff.
// Measures 0-3 hold the sixteen degrees; measure 2's last note is tied over
// the system break to measure 3's first, measure 4 holds a tie inside the
// system and a rest.
const std::vector<Written>& writtenNotes()
{
    constexpr int32_t first = AncientStruct::firstBeatCircle;
    constexpr int32_t middle = AncientStruct::middleBeatCircle;
    constexpr int32_t none = AncientStruct::noCircle;
    constexpr int32_t natural = AncientStruct::noAccidental;
    static const std::vector<Written> notes {
        {0, first, 0, natural, false},
        {1, none, 0, -1, false},
        {2, middle, 1, natural, false},
        {3, none, 0, natural, true},
        {4, first, 0, 1, true},
        {5, none, 2, natural, false},
        {6, middle, 0, -2, false},
        {7, none, 3, natural, false},
        {8, first, 0, 2, false},
        {9, none, 0, natural, false},
        {10, middle, 0, 0, false},
        {11, none, 1, natural, false},
        {12, first, 0, natural, false},
        {13, none, 0, natural, false},
        {14, middle, 0, natural, false},
        {15, none, 0, natural, false},
        {6, first, 0, natural, false},
        {7, none, 0, natural, false},
        {AncientStruct::restDegree, middle, 0, natural, false},
        {9, none, 0, natural, true},
    };
    return notes;
}

struct EarlyPage {
    Controller controller;
    ScoreView score {&controller};
    Chooser chooser;
    std::vector<std::shared_ptr<LMAncient>> notes;

    // The staff kind is early notation's unless a test compares another.
    explicit EarlyPage(int32_t kind = earlyStaffKind)
    {
        SetupController dialog;
        dialog.setPages(1);
        dialog.setSystemsPerPage(2);
        dialog.setStavesPerSystem(1);
        dialog.setMeasuresPerSystem(measuresPerSystem);
        dialog.setPageSize(612.0f, 792.0f);
        dialog.setMargins(72.0f, 36.0f, 54.0f, 36.0f);
        dialog.setStaffSpacingLines(8.0f);
        dialog.setSystemSpacingLines(12.0f);
        dialog.setMeter(4, 4);
        // The new-score assistant's early-notation instrument: no clef.
        dialog.setClef(0, 0);
        score.initVars();
        score.createAllPages(dialog);
        // Its staff kind, the barlines and brace placed again for it as a
        // change of staff kind places them.
        for (const auto& system : score.pageList().front()->systemList()) {
            for (const auto& staff : system->staffList())
                staff->setRoutineCode(kind);
            system->recalcBrace();
            system->recalcBarlines();
        }
        score.entryContext().setCursor(0, 0.0f);
        for (const Written& w : writtenNotes()) {
            AncientStruct descriptor;
            descriptor.setScaleDegree(w.degree);
            descriptor.setPitch(w.degree >= 0 ? AncientStruct::pitchFromScale(w.degree) : 0);
            descriptor.setCircleType(w.circle);
            descriptor.setAddition(w.addition);
            descriptor.setAncientAccidental(w.accidental);
            descriptor.setHasTie(w.tieSign);
            auto note = chooser.enterAncient(descriptor, 1.0f, LMAncient::noTuplet, 1, score);
            EXPECT_NE(note, nullptr);
            if (note)
                notes.push_back(note);
        }
        score.clearEditListAndUpdate();
        tie(11, 12);  // measure 2, beat 3 to measure 3, beat 0: over the break
        tie(16, 17);  // inside measure 4
    }

    void tie(std::size_t from, std::size_t to)
    {
        if (to >= notes.size())
            return;
        notes[from]->setStartsTie(true);
        notes[from]->setTiedTo(notes[to].get());
        notes[to]->setEndsTie(true);
        notes[to]->setTiedFrom(notes[from].get());
        notes[from]->getExtendedEraseRect();
        notes[to]->getExtendedEraseRect();
    }

    const Page& page() const { return *score.pageList().front(); }
};

TEST(EarlyStaff, TheSheetEntersEveryNoteWhereItsMeasureAndBeatSay)
{
    EarlyPage sheet;
    ASSERT_EQ(sheet.notes.size(), writtenNotes().size());
    for (std::size_t i = 0; i < sheet.notes.size(); ++i) {
        EXPECT_EQ(sheet.notes[i]->measureNum(), static_cast<int32_t>(i / 4)) << i;
        EXPECT_EQ(sheet.notes[i]->beatPos(), static_cast<float>(i % 4)) << i;
    }
    const System* breakFrom = sheet.score.findSystemFromMeasure(sheet.notes[11]->measureNum());
    const System* breakTo = sheet.score.findSystemFromMeasure(sheet.notes[12]->measureNum());
    EXPECT_NE(breakFrom, breakTo);
}

// What a note draws stays inside the bounds the page's drawing pass culls by
// and a change erases: the tie sign at the barline most of all, which may
// stand most of a measure right of its note.
TEST(EarlyStaff, EverythingANoteDrawsLiesInItsBounds)
{
    EarlyPage sheet;
    test::TestFontFinder fonts;
    Drawer drawer {fonts};
    const Rect whole {0.0, 0.0, sheet.page().pageWidth(), sheet.page().pageHeight()};
    for (std::size_t i = 0; i < sheet.notes.size(); ++i) {
        SCOPED_TRACE("note " + std::to_string(i));
        LMAncient& note = *sheet.notes[i];
        RecordingCanvas canvas;
        note.drawImage({canvas, drawer, whole, 0});
        const test::PaintedReach reach = test::paintedReach(canvas);
        EXPECT_EQ(reach.empty(), writtenNotes()[i].degree < 0);
        if (!reach.empty()) {
            EXPECT_TRUE(reach.inside(note.imageBounds())) << test::describeReach(reach, note.imageBounds());
        }
    }
}

// A redraw of the barline's neighbourhood alone, as after a scroll or an
// edit there, draws the tie signs standing on it; a note without one is
// left out of that pass.
TEST(EarlyStaff, ARedrawAtTheBarlineDrawsTheTieSignsOnIt)
{
    EarlyPage sheet;
    test::TestFontFinder fonts;
    Drawer drawer {fonts};
    struct Case {
        std::size_t note;
        bool drawn;
    };
    // Note 4 stands on its measure's first beat, a measure's width from the sign.
    for (const Case c : {Case {3, true}, Case {4, true}, Case {5, false}}) {
        SCOPED_TRACE("note " + std::to_string(c.note));
        LMAncient& note = *sheet.notes[c.note];
        const float barline = sheet.score.findBarlineXAfter(note);
        const float ps = note.pointSize();
        const Rect atBarline {barline - 0.1 * ps, note.y1() - 0.8 * ps, 0.2 * ps, 0.4 * ps};
        ASSERT_GT(std::fabs(barline - note.x1()), 0.0f);
        RecordingCanvas canvas;
        note.drawImage({canvas, drawer, atBarline, 0});
        EXPECT_EQ(test::painted(canvas).empty(), !c.drawn);
    }
}

// A score file keeps each object's bounds as it was saved; one written before
// the bounds held the tie sign reads back holding it, in both archive forms.
TEST(EarlyStaff, AReadScoreHoldsItsTieSignsInTheirNotesBounds)
{
    for (const ScoreFile::Kind kind : {ScoreFile::Kind::Typed, ScoreFile::Kind::Keyed}) {
        SCOPED_TRACE(kind == ScoreFile::Kind::Typed ? "typed" : "keyed");
        EarlyPage sheet;
        for (const auto& note : sheet.notes)
            note->setImageBounds(note->getEraseRect());
        std::string error;
        const auto read = ScoreFile::decode(ScoreFile::encode(sheet.score, kind), &error, &sheet.controller);
        ASSERT_NE(read, nullptr) << error;
        std::vector<LMAncient*> notes;
        for (int32_t m = 0; m < read->measureMaster().measureCount(); ++m)
            for (const auto& image : read->measureMaster().measureAt(0, m)->noteList())
                if (auto* note = dynamic_cast<LMAncient*>(image.get()))
                    notes.push_back(note);
        ASSERT_EQ(notes.size(), writtenNotes().size());
        for (const std::size_t i : {std::size_t {3}, std::size_t {4}, std::size_t {19}}) {
            SCOPED_TRACE("note " + std::to_string(i));
            const LMAncient& note = *notes[i];
            const float barline = read->findBarlineXAfter(note);
            const Rect& bounds = note.imageBounds();
            EXPECT_LE(bounds.x, barline);
            EXPECT_GE(bounds.x + bounds.width, barline);
        }
    }
}

// The staves without lines wash their area on screen in their own colour,
// the dotted forms as the plain ones; nothing reaches print.
TEST(EarlyStaff, TheWashIsTheStaffKindsOwnOnScreenAndNoneInPrint)
{
    const Color numbered {0.9F, 0.9F, 1.0F, 0.5F};
    const Color early {1.0F, 0.9F, 0.9F, 0.5F};
    struct Case {
        int32_t kind;
        bool washed;
        Color colour;
    };
    const Case cases[] {
        {283, true, numbered}, {1283, true, numbered}, {284, true, early}, {1284, true, early}, {259, false, {}},
    };
    test::TestFontFinder fonts;
    Drawer drawer {fonts};
    for (const Case& c : cases) {
        for (const bool screen : {true, false}) {
            SCOPED_TRACE(std::to_string(c.kind) + (screen ? " on screen" : " in print"));
            LMStaff staff;
            staff.setPointSize(24.0f);
            RecordingCanvas canvas(screen);
            staff.drawStaffWith({canvas, drawer, Rect {0, 0, 600, 800}, 0}, c.kind, 50.0f, 400.0f, 550.0f);
            const auto fills = test::fillColours(canvas);
            ASSERT_EQ(fills.size(), c.washed && screen ? 1u : 0u);
            if (fills.empty())
                continue;
            const std::vector<double> expected {c.colour.red, c.colour.green, c.colour.blue, c.colour.alpha};
            ASSERT_EQ(fills.front().size(), expected.size());
            for (std::size_t k = 0; k < expected.size(); ++k)
                EXPECT_NEAR(fills.front()[k], expected[k], 1e-6) << k;
        }
    }
}

// The meter at the score's start stands as on any staff: numerator over
// denominator, one figure each side of the staff's middle, inside the height
// its brace spans, though no line is drawn there. A five-line staff's row
// beside it.
TEST(EarlyStaff, TheMetersFiguresStandOneOverTheOtherAboutTheStaffsMiddle)
{
    struct Case {
        const char* staff;
        int32_t kind;
    };
    for (const Case& c : {Case {"early notation", earlyStaffKind}, Case {"five lines", 270}}) {
        SCOPED_TRACE(c.staff);
        EarlyPage sheet(c.kind);
        test::TestFontFinder fonts;
        Drawer drawer {fonts};
        const System& system = *sheet.page().systemList().front();
        const LMStaff& staff = *system.staffList().front();
        const MeasureInfo* info = sheet.score.measureInfo(0);
        ASSERT_TRUE(info != nullptr && info->displayTimeSig() && info->timeSigObject());
        ASSERT_EQ(info->timeSigObject()->timeSigList().size(), 1u);
        RecordingCanvas canvas;
        info->timeSigObject()->timeSigList().front()->drawImage({canvas, drawer, Rect {0, 0, 612, 792}, 0});
        const auto glyphs = test::drawnGlyphs(canvas);
        ASSERT_EQ(glyphs.size(), 2u) << "one figure for 4 over one for 4";
        const Point numerator = glyphs[0].position;
        const Point denominator = glyphs[1].position;
        const double p = staff.pointSize();
        EXPECT_NEAR(numerator.x, denominator.x, 1e-3) << "one over the other";
        EXPECT_NEAR(numerator.y - denominator.y, p / 2.0, 1e-3) << "the numerator half the staff above";
        EXPECT_NEAR((numerator.y + denominator.y) / 2.0, staff.midLine(), 1e-3) << "about the staff's middle";
        EXPECT_NEAR(staff.midLine() - staff.y1(), p / 2.0, 1e-3);
        // Each figure is half the staff high, centred on its y.
        EXPECT_LE(numerator.y + p / 4.0, staff.braceTop() + 1e-3);
        EXPECT_GE(denominator.y - p / 4.0, staff.braceBottom() - 1e-3);
    }
}

TEST(EarlyStaff, ThePageMatchesTheGolden)
{
    EarlyPage sheet;
    ASSERT_EQ(sheet.notes.size(), writtenNotes().size());
    test::expectPageMatchesGolden(sheet.page(), "early_staff.png", 2.0);
}

// The page's PDF, read back by poppler, shows ink at every glyph and none at
// the rest, and no wash.
TEST(EarlyStaff, ThePdfShowsTheGlyphsAndNoWash)
{
    EarlyPage sheet;
    const Page& page = sheet.page();
    DrawingPreferences preferences;
    preferences.defaultFont = MusicFontIndex::Bravura;
    FontFinder fonts {FontManager::shared()};
    Drawer drawer {fonts, preferences};
    drawer.newLoadFontGlyphs(MusicFontIndex::Bravura);
    const Size size {page.pageWidth(), page.pageHeight()};
    PdfCanvas pdf(size);
    page.drawPage({pdf, drawer, Rect {0, 0, size.width, size.height}, 0});
    std::string error;
    ASSERT_TRUE(pdf.finish(&error)) << error;
    const std::filesystem::path outputDir = TESSAREL_TEST_OUTPUT_DIR;
    std::filesystem::create_directories(outputDir);
    ASSERT_TRUE(AtomicFile::writeFile(outputDir / "early_staff.pdf", pdf.bytes(), &error)) << error;
    const auto read = PopplerPicture::fromPDF(pdf.bytes(), &error);
    if (!read)
        GTEST_SKIP() << "poppler cannot read the PDF here: " << error;
    constexpr int scale = 2;
    const int width = static_cast<int>(size.width) * scale;
    const int height = static_cast<int>(size.height) * scale;
    const auto raster = read->raster(width, height);
    ASSERT_TRUE(raster != nullptr && raster->width() == width);
    // Dark, opaque pixels inside a rectangle of the page (y upward).
    const auto inkIn = [&](const Rect& rect) {
        int ink = 0;
        for (int x = static_cast<int>(rect.x * scale); x < static_cast<int>((rect.x + rect.width) * scale); ++x)
            for (int y = static_cast<int>((size.height - rect.y - rect.height) * scale);
                 y < static_cast<int>((size.height - rect.y) * scale); ++y) {
                const std::uint32_t argb = raster->pixel(x, y);
                const bool opaque = (argb >> 24) > 0x80;
                const bool dark = ((argb >> 16) & 0xff) < 0x80 && ((argb >> 8) & 0xff) < 0x80 && (argb & 0xff) < 0x80;
                ink += opaque && dark ? 1 : 0;
            }
        return ink;
    };
    for (std::size_t i = 0; i < sheet.notes.size(); ++i) {
        SCOPED_TRACE("note " + std::to_string(i));
        const LMAncient& note = *sheet.notes[i];
        const float ps = note.pointSize();
        const Rect glyph {note.x1() - 0.3 * ps, note.y1() - 0.5 * ps, 0.6 * ps, ps};
        if (writtenNotes()[i].degree < 0)
            EXPECT_EQ(inkIn(glyph), 0);
        else
            EXPECT_GT(inkIn(glyph), 10);
    }
    // Between two glyphs of the staff, where the screen washes it, the page
    // stays bare.
    const LMAncient& a = *sheet.notes[0];
    const LMAncient& b = *sheet.notes[1];
    const float between = 0.5f * (a.x1() + b.x1());
    const std::uint32_t bare = raster->pixel(static_cast<int>(between * scale),
        static_cast<int>((size.height - a.y1() + 0.1f * a.pointSize()) * scale));
    EXPECT_LT(bare >> 24, 0x10u) << std::hex << bare;
}

}  // namespace early_staff
}  // namespace
}  // namespace tessarel
