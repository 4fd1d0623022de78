/*
 * Draws notes onto a RecordingCanvas and judges them by the recorded calls: heads, flags, dots and
 * wiggles arrive as glyph calls, while stems, beams, ledger lines, bars and glissando lines arrive
 * as paths. Most tests take a note from the NoteDrawing fixture, set its position and links, call
 * getExtendedEraseRect, then drawImage, and compare path bounds or call counts. The erase
 * rectangle tests draw nothing and check only the geometry. The last test builds a laid-out system
 * instead, since a tie across a time signature needs real measures.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "model/beams/LMBeam.h"
#include "model/measures/MeasureInfo.h"
#include "model/notes/LMGraceNote.h"
#include "model/notes/LMNote.h"
#include "model/pages/SystemTimeSig.h"
#include "model/signs/LMTimeSig.h"
#include "model/staves/LMStaff.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/support/LMNoteTestSupport.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/SystemTestSupport.h"

using namespace tessarel::test;

namespace tessarel {
namespace {

// Update rectangle for the tests that are not about culling: large enough to take in the notes
// they place.
constexpr Rect everywhere {-10000, -10000, 20000, 20000};

// The kind is kept beside the bounds so that a test can tell filled beams from a stroked stem.
struct Painted {
    CanvasCall::Kind kind;
    Rect bounds;
};

// Every stroked or filled path with its bounds, in drawing order.
std::vector<Painted> paths(const RecordingCanvas& canvas)
{
    std::vector<Painted> result;
    for (const CanvasCall* call : test::pathCalls(canvas))
        result.push_back({call->kind, call->path.boundingBox()});
    return result;
}

using test::countOf;
using test::paintedPaths;

// NoteOnStaff supplies the score, the staff and note(); GoogleTest builds a new fixture for each
// test, so the canvas starts empty. The fonts are declared before the drawer because the drawer is
// constructed from them, and members are initialised in declaration order.
struct NoteDrawing : ::testing::Test, NoteOnStaff {
    FontFinder fonts {FontManager::shared()};
    Drawer drawer {fonts};
    RecordingCanvas canvas {false};

    DrawContext context(Rect update = everywhere) { return {canvas, drawer, update, 0}; }

    // The staff ends at x 500, which the beam flag test uses as the expected right end of its
    // beams.
    void SetUp() override { staff.setx2(500.0f); }
};

TEST_F(NoteDrawing, BeamedQuarterAfterTheFirstEndsItsStemOnePointShort)
{
    auto first = note(2);
    auto second = note(2);
    second->setx1(80.0f);
    auto beam = std::make_shared<LMBeam>();
    beam->addNote(first.get());
    beam->addNote(second.get());
    for (const auto& member : {first, second}) {
        member->setBeam(beam);
        member->setIsBeamed(true);
    }
    // Only the first note gets this mark, so the second one takes the shortened stem.
    first->setIsFirstNote(true);
    // The expected end below is y2 minus one point, which is a shortening only while the stem runs
    // towards larger y; this guards that assumption.
    ASSERT_GT(second->y2(), second->y1());
    second->getExtendedEraseRect();
    second->drawImage(context());

    const std::vector<Painted> drawn = paths(canvas);
    ASSERT_FALSE(drawn.empty());
    // The head is a glyph and so is absent from the paths, which leaves the stem as the first one.
    const Rect stem = drawn.front().bounds;
    EXPECT_FLOAT_EQ(static_cast<float>(stem.minY()), second->y1());
    EXPECT_NEAR(stem.maxY(), second->y2() - 1.0f, 1e-4);
    // The left edge lies 0.01 of the 24-point size, or 0.24 points, to the left of stemPos.
    EXPECT_NEAR(stem.minX(), second->stemPos(drawer.musicFont()) - 0.01f * 24.0f, 1e-4);
}

TEST_F(NoteDrawing, UnbeamedSixteenthWithABeamFlagDrawsTwoBeamsToTheStaffEnd)
{
    auto sixteenth = note(2, 69);
    sixteenth->setx1(100.0f);
    // No beam object is attached: the flag alone must replace the flag glyph with beams, two of
    // them for code 69.
    sixteenth->setBeamFlag(1);
    sixteenth->getExtendedEraseRect();
    sixteenth->drawImage(context());

    std::vector<Rect> beams;
    for (const Painted& painted : paths(canvas)) {
        // The stem is not a filled path, so this filter leaves just the beams.
        if (painted.kind == CanvasCall::Kind::FillPath) {
            beams.push_back(painted.bounds);
        }
    }
    ASSERT_EQ(beams.size(), 2u);
    for (const Rect& beam : beams) {
        EXPECT_NEAR(beam.maxX(), 500.0, 1e-3);
    }
    // The head is the only glyph: no flag.
    EXPECT_EQ(countOf(canvas, CanvasCall::Kind::DrawGlyphs), 1);
    // The beam flag is inside the note's bounds.
    EXPECT_GE(sixteenth->imageBounds().maxX(), 500.0);
}

TEST_F(NoteDrawing, NoteOutsideTheUpdateRectangleDrawsNothing)
{
    auto quarter = note(4);
    quarter->getExtendedEraseRect();
    quarter->drawImage(context({1000, 1000, 10, 10}));
    // The whole call list must be empty, not only the painted paths, so the note has to give up
    // before it touches the canvas at all.
    EXPECT_TRUE(canvas.calls().empty());
}

TEST_F(NoteDrawing, LedgerLinesStartOneLineBelowTheStaff)
{
    struct Case {
        int32_t steps;
        bool ledgers;
    };
    // Steps -1 and 9 are the outermost positions without a ledger line, and -2 and 10 are the
    // first on each side that need one.
    for (const Case& row : {Case {-2, true}, Case {-1, false}, Case {9, false}, Case {10, true}}) {
        SCOPED_TRACE(row.steps);
        // A canvas for each row, because the counts would otherwise add up from row to row.
        RecordingCanvas own(false);
        // A whole note has no stem, so a painted path here can only be a ledger line.
        auto whole = note(row.steps, LMNote::wholeCode);
        whole->getExtendedEraseRect();
        whole->drawImage({own, drawer, everywhere, 0});
        EXPECT_EQ(paintedPaths(own) > 0, row.ledgers);
    }
}

TEST_F(NoteDrawing, FlagsAndDotsOfEveryValue)
{
    // Eighth: one flag glyph; the program's own font, drawn from Bravura, cuts the
    // flags of a thirty-second and shorter whole, one glyph too; dotted notes add
    // one glyph per dot, four at most whatever the count says.
    struct Case {
        int32_t code;
        int32_t dots;
        int glyphs;
    };
    // The counts include the head. A quarter with two dots gives 1 + 2 = 3, and one with the
    // largest possible dot count gives 1 + 4 = 5, which also proves that the count is capped
    // before the drawing loop.
    for (const Case& row : {Case {68, 0, 2}, Case {70, 0, 2}, Case {71, 0, 2}, Case {67, 2, 3}, Case {65, 1, 2},
             Case {67, std::numeric_limits<int32_t>::max(), 5}}) {
        SCOPED_TRACE(row.code);
        RecordingCanvas own(false);
        auto made = note(4, row.code);
        made->setDotted(row.dots);
        made->getExtendedEraseRect();
        made->drawImage({own, drawer, everywhere, 0});
        EXPECT_EQ(countOf(own, CanvasCall::Kind::DrawGlyphs), row.glyphs);
    }
}

// A grace note carries the flags of its value, as the note of that value does:
// the same glyphs (a whole flag stands for three strokes and more, so the count
// of glyphs alone would not tell a 128th's from an eighth's).
TEST_F(NoteDrawing, AGraceNoteHasTheFlagsOfItsValue)
{
    // Gathers the glyph ids of all glyph calls in drawing order, so two notes compare equal only
    // if they use the same glyphs in the same sequence.
    const auto glyphsOf = [](const RecordingCanvas& canvas) {
        std::vector<GlyphId> glyphs;
        for (const CanvasCall& call : canvas.calls())
            if (call.kind == CanvasCall::Kind::DrawGlyphs)
                glyphs.insert(glyphs.end(), call.glyphs.begin(), call.glyphs.end());
        return glyphs;
    };
    for (const int32_t code : {68, 69, 70, 71, 72}) {
        SCOPED_TRACE(code);
        RecordingCanvas regular(false);
        auto plain = note(2, code);
        plain->getExtendedEraseRect();
        plain->drawImage({regular, drawer, everywhere, 0});
        RecordingCanvas small(false);
        // note() is used here for ordinary notes, so the grace note is set up by hand: score,
        // staff, size and clef first, then the head's position and the stem direction, and the
        // stem last, when those are in place.
        auto grace = LMGraceNote::create(code + RoutineCode::GraceNoteOffset);
        grace->setQVScore(&score);
        grace->setStaffAssoc(&staff);
        // Smaller than the ordinary note; the glyph ids compared below do not depend on the size.
        grace->setPointSize(16.0f);
        grace->setClef(10);
        grace->setSteps(2);
        grace->setY1FromSteps(2);
        grace->setStemDirection(1);
        grace->setDefaultStem();
        grace->getExtendedEraseRect();
        grace->drawImage({small, drawer, everywhere, 0});
        EXPECT_EQ(countOf(small, CanvasCall::Kind::DrawGlyphs), countOf(regular, CanvasCall::Kind::DrawGlyphs));
        EXPECT_EQ(glyphsOf(small), glyphsOf(regular));
    }
}

TEST_F(NoteDrawing, GlissandoOnOneSystemRunsBetweenTheHeads)
{
    auto from = note(2, LMNote::halfCode);
    auto to = note(9, LMNote::halfCode);
    from->setx1(100.0f);
    to->setx1(160.0f);
    // The glissando is linked from both ends: the starting note holds its target and a type, and
    // the target holds a pointer back. The starting note alone is drawn, and it must produce the
    // line.
    from->setGlissTo(to);
    from->setStartsGliss(true);
    from->setGlissType(1);
    to->setGlissFrom(from.get());
    to->setEndsGliss(true);
    from->getExtendedEraseRect();
    from->drawImage(context());
    // Head, stem, and the line: the last stroke rises from right of this head to
    // left of the target's.
    const std::vector<Painted> drawn = paths(canvas);
    ASSERT_FALSE(drawn.empty());
    const Rect line = drawn.back().bounds;
    EXPECT_GT(line.minX(), from->x1());
    EXPECT_LT(line.maxX(), to->x1());
    // The heads are seven steps apart, so a flat line would mean that the target's height was
    // ignored.
    EXPECT_GT(line.height, 10.0);
    // The target's bounds take in the whole line.
    EXPECT_LE(from->imageBounds().minX(), line.minX());
    EXPECT_GE(from->imageBounds().maxX(), line.maxX());
}

TEST_F(NoteDrawing, WavyGlissandiLayWigglesBetweenTheHeads)
{
    for (const int32_t kind : {3, 4}) {
        SCOPED_TRACE(kind);
        auto from = note(2, LMNote::halfCode);
        auto to = note(9, LMNote::halfCode);
        from->setx1(100.0f);
        to->setx1(200.0f);
        from->setGlissTo(to);
        from->setStartsGliss(true);
        from->setGlissType(kind);
        to->setGlissFrom(from.get());
        to->setEndsGliss(true);
        // Measured once, while the wavy type is set; both drawings below then work with the same
        // bounds.
        from->getExtendedEraseRect();
        RecordingCanvas plain(false);
        // Type -1 gives the baseline: the same note without wiggles. The head is in both
        // recordings, so a higher glyph count in the second can only come from the wavy line.
        from->setGlissType(-1);
        from->drawImage({plain, drawer, everywhere, 0});
        RecordingCanvas wavy(false);
        from->setGlissType(kind);
        from->drawImage({wavy, drawer, everywhere, 0});
        EXPECT_GT(countOf(wavy, CanvasCall::Kind::DrawGlyphs), countOf(plain, CanvasCall::Kind::DrawGlyphs));
    }
}

TEST_F(NoteDrawing, DurationBarRunsFromTheHeadToItsStoredEnd)
{
    auto quarter = note(4);
    quarter->setx1(100.0f);
    quarter->recalcDuration();
    ASSERT_GE(quarter->noteDuration(), 0.125f);
    quarter->setDrawsDuration(true);
    // The bar ends in the note's own measure, so its stored end x belongs to the same stretch of
    // staff as the head.
    quarter->setMeasureNum2(quarter->measureNum());
    quarter->setXBarEnd(200.0f);
    quarter->getExtendedEraseRect();
    quarter->drawImage(context());
    const Rect bar = paths(canvas).back().bounds;
    // The bar is inset by 0.23 of the 24-point size at each end, 5.52 points, so a stored range of
    // 100 to 200 is painted from 105.52 to 194.48.
    EXPECT_NEAR(bar.minX(), 100.0 + 0.23 * 24.0, 1e-3);
    EXPECT_NEAR(bar.maxX(), 200.0 - 0.23 * 24.0, 1e-3);
    EXPECT_NEAR(bar.center().y, quarter->y1(), 1e-3);
    EXPECT_GE(quarter->imageBounds().maxX(), bar.maxX());

    // A bar shorter than 4 points is left out.
    RecordingCanvas shortBar(false);
    // The two insets take 0.46 of 24, or 11.04 points. With the end at 114.04, just 3 points are
    // left for the bar, below the limit of 4.
    quarter->setXBarEnd(100.0f + 0.46f * 24.0f + 3.0f);
    quarter->drawImage({shortBar, drawer, everywhere, 0});
    // The earlier canvas holds the same note with its bar, so exactly one path may be missing.
    EXPECT_EQ(paintedPaths(shortBar), paintedPaths(canvas) - 1);
}

TEST(NoteColour, ChannelColoursClampDamagedChannels)
{
    // Channel 9 shares the colour of channel 1, while numbers out of range are pulled to the
    // nearest end: 0 and -5 to channel 1, and 255 to channel 16.
    EXPECT_EQ(LMNote::channelColour(9), LMNote::channelColour(1));
    EXPECT_EQ(LMNote::channelColour(0), LMNote::channelColour(1));
    EXPECT_EQ(LMNote::channelColour(-5), LMNote::channelColour(1));
    EXPECT_EQ(LMNote::channelColour(255), LMNote::channelColour(16));
}

TEST_F(NoteDrawing, EraseRectangleOfAPlainAndABracketedNote)
{
    auto plain = note(4);
    const Rect rect = plain->getEraseRect();
    // Head room 0.2 P left of the head centre, then the 4-point margin (ledger room
    // reaches further: 0.45 P).
    EXPECT_LE(rect.minX(), plain->x1() - 0.2f * 24.0f - 4.0f);
    auto bracketed = note(4);
    bracketed->setAccOn(true);
    bracketed->setAccPos(2);
    bracketed->setAccBracket(true);
    // The bracketed accidental reaches further out and sets the edge exactly: 0.6125 of 24 is
    // 14.7, and with the 4-point margin the rectangle starts 18.7 points left of the head.
    EXPECT_NEAR(bracketed->getEraseRect().minX(), bracketed->x1() - 0.6125f * 24.0f - 4.0f, 1e-3);
}

// The erase rectangle covers every part the note draws: its head, its stem's
// end, and a tie's band, wherever the partner stands (higher or lower, on this
// system or the next).
TEST_F(NoteDrawing, EraseRectangleCoversHeadStemAndTie)
{
    struct Case {
        const char* name;
        int32_t steps;
        int32_t code;
        int32_t dots;
        // The tie's partner: none when partnerSteps is absent.
        std::optional<int32_t> partnerSteps;
        float partnerX;
    };
    // The note itself is placed at x 200. A partner at 300 is later on the same system, and one at
    // 60 lies to its left, which stands for a tie carried over to the next system.
    const Case cases[] = {
        {"a plain quarter", 4, LMNote::quarterCode, 0, std::nullopt, 0.0f},
        {"a flagged eighth with its stem down", 9, LMNote::eighthCode, 0, std::nullopt, 0.0f},
        {"a flagged eighth with its stem up", -3, LMNote::eighthCode, 0, std::nullopt, 0.0f},
        {"a dotted quarter", 4, LMNote::quarterCode, 2, std::nullopt, 0.0f},
        {"tied on to a later note far below", 9, LMNote::quarterCode, 0, -30, 300.0f},
        {"tied on to a later note far above", -3, LMNote::quarterCode, 0, 40, 300.0f},
        {"tied over the system to a note far below", 4, LMNote::quarterCode, 0, -30, 60.0f},
        {"tied over the system to a note far above", 4, LMNote::quarterCode, 0, 40, 60.0f},
    };
    const auto holds = [](const Rect& outer, const Rect& inner) {
        return outer.minX() <= inner.minX() && outer.minY() <= inner.minY() && outer.maxX() >= inner.maxX()
            && outer.maxY() >= inner.maxY();
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        auto made = note(row.steps, row.code);
        made->setx1(200.0f);
        // The stem is made again after the move, so that its end is in step with the new x when it
        // is checked below.
        made->setDefaultStem();
        made->setDotted(row.dots);
        std::shared_ptr<LMNote> partner;
        if (row.partnerSteps) {
            partner = note(*row.partnerSteps);
            partner->setx1(row.partnerX);
            // Both ends are linked: the note holds its partner, and the partner gets a plain
            // pointer back.
            made->setTiedTo(partner);
            made->setStartsTie(true);
            partner->setTiedFrom(made.get());
            partner->setEndsTie(true);
        }
        const Rect erase = made->getEraseRect();
        EXPECT_TRUE(holds(erase, made->getImageRect())) << toString(erase);
        EXPECT_TRUE(erase.contains({made->x2(), made->y2()})) << toString(erase);
        if (partner) {
            const Rect tie = made->getTieEraseRect();
            // A partner far above or far below must not turn the band inside out, so its height
            // may not go negative.
            EXPECT_GE(tie.height, 0.0) << toString(tie);
            EXPECT_TRUE(holds(erase, tie)) << toString(erase);
            // Over a system break the band reaches both heads.
            if (row.partnerX < 200.0f) {
                EXPECT_TRUE(tie.minY() <= std::min(made->y1(), partner->y1())) << toString(tie);
                EXPECT_TRUE(tie.maxY() >= std::max(made->y1(), partner->y1())) << toString(tie);
            }
        }
    }
}

TEST(NoteTies, TieOverAShownTimeSignatureIsClipped)
{
    test::ScoreWithPage fixture;
    test::addMeasureInfos(fixture.score, 2);
    test::SystemShape shape;
    shape.measures = 2;
    System& system = test::addLaidOutSystem(*fixture.page, fixture.score, shape);
    LMStaff& staff = *system.staffList().front();

    MeasureInfo& second = *fixture.score.measureInfo(1);
    second.setDisplayTimeSig(true);
    auto signatures = std::make_shared<SystemTimeSig>();
    signatures->setScore(&fixture.score);
    // Puts a signature into measure index 1, the second measure, for the staves of this system. It
    // can then be fetched by the staff's own number.
    signatures->insertTimeSigAt(0, 1, &system.staffList());
    second.setTimeSigObject(signatures);
    LMTimeSig* timeSig = signatures->getTSAt(staff.gStaffNum());
    ASSERT_NE(timeSig, nullptr);
    timeSig->setPointSize(staff.pointSize());
    // The signature stands at the start of the second measure. The tie runs from 20 points before
    // the end of the first measure to 30 points past the start of the second, so it has to cross
    // it.
    timeSig->setx1(system.spineOfMeasure(1)->startMeasure());

    const auto make = [&](int32_t measure, float x) {
        auto made = LMNote::create(LMNote::halfCode);
        made->setQVScore(&fixture.score);
        made->setStaffAssoc(&staff);
        made->setPointSize(staff.pointSize());
        made->setMeasureNum(measure);
        made->setSteps(4);
        made->setY1FromSteps(4);
        made->setx1(x);
        made->sety2(made->y1() + 20.0f);
        return made;
    };
    auto from = make(0, system.spineOfMeasure(0)->endMeasure() - 20.0f);
    auto to = make(1, system.spineOfMeasure(1)->startMeasure() + 30.0f);
    from->setTiedTo(to);
    from->setStartsTie(true);
    to->setEndsTie(true);
    to->setTiedFrom(from.get());
    from->setTieDirection(1);
    // Makes sure that the note finds this very signature on the tie's way; without that, the clip
    // count below would prove nothing.
    ASSERT_EQ(from->checkForTieTimeSig(), timeSig);

    FontFinder fonts(FontManager::shared());
    Drawer drawer(fonts);
    RecordingCanvas canvas(false);
    from->getExtendedEraseRect();
    from->drawImage({canvas, drawer, everywhere, 0});
    // The clip may be recorded as a path or as a rectangle, so the two counts are added.
    EXPECT_GT(countOf(canvas, CanvasCall::Kind::ClipToPath) + countOf(canvas, CanvasCall::Kind::ClipToRect), 0);

    // Without the shown signature the tie is drawn whole.
    second.setDisplayTimeSig(false);
    RecordingCanvas plain(false);
    from->drawImage({plain, drawer, everywhere, 0});
    // With the signature hidden, no clip is recorded at all, which shows that the clips above came
    // from the tie and not from another part of the note.
    EXPECT_EQ(countOf(plain, CanvasCall::Kind::ClipToPath) + countOf(plain, CanvasCall::Kind::ClipToRect), 0);
}

}  // namespace
}  // namespace tessarel
