// Where time signatures draw their terms and plus signs, the room they take and
// erase, and how far key and time signatures stand after what they follow.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <tuple>
#include <vector>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/LMSystemBrace.h"
#include "model/signs/LMKeySig.h"
#include "model/signs/LMMoveableKeySig.h"
#include "model/signs/LMMoveableTimeSig.h"
#include "model/signs/LMTimeSig.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/graphics/SymbolCode.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/SignInk.h"
#include "tests/support/SystemTestSupport.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {
namespace signature_layout_test {

using namespace tessarel::test;

constexpr float p = 20.0f;
constexpr float x0 = 100.0f;
constexpr float y0 = 50.0f;

// One thing a time signature should draw: figures of a term centred at a share
// of p from x1, a plus sign between the terms before and after it, or a
// music-font sign.
struct Part {
    enum Kind { Figures, Plus, Sign } kind;
    float share;
    int32_t numerator = 0;
    int32_t denominator = 0;
};

struct TimeDrawing : ::testing::Test {
    TestFontFinder fonts;
    Drawer drawer {fonts};

    std::vector<DrawnGlyph> expected(const std::vector<Part>& parts)
    {
        RecordingCanvas canvas;
        drawer.setMusicFont(p);
        for (std::size_t at = 0; at < parts.size(); ++at) {
            const Part& part = parts[at];
            const float x = x0 + part.share * p;
            // A plus sign stands between the terms before and after it.
            const auto term = [&](std::size_t k) {
                return Drawer::TimeSigTerm {parts[k].numerator, parts[k].denominator, x0 + parts[k].share * p};
            };
            switch (part.kind) {
            case Part::Figures: drawer.PSDrawTS(canvas, part.numerator, part.denominator, drawer.musicFont(), x, y0, p); break;
            case Part::Plus: drawer.PSDrawTSPlus(canvas, term(at - 1), term(at + 1), y0, p); break;
            case Part::Sign: drawer.placeMusicCharCodeAt(canvas, part.numerator, 1, x, y0, p); break;
            }
            drawer.setMusicFont(p);
        }
        return drawnGlyphs(canvas);
    }
};

TEST_F(TimeDrawing, TermsAndPlusSignsStandAtTheirSharesOfTheSize)
{
    struct Case {
        const char* what;
        int32_t num;
        int32_t type;
        std::vector<Part> parts;
    };
    const std::vector<Case> cases = {
        {"3/4", 3, 4, {{Part::Figures, 0.0f, 3, 4}}},
        {"12/8", 12, 8, {{Part::Figures, 0.0f, 12, 8}}},
        {"3+2/8", 83, 328, {{Part::Figures, 0.0f, 3, 8}, {Part::Plus, 0.0f}, {Part::Figures, 0.85f, 2, 8}}},
        {"3/8+2/4", 83, 168, {{Part::Figures, 0.0f, 3, 8}, {Part::Plus, 0.0f}, {Part::Figures, 0.85f, 2, 4}}},
        {"2+2+3/8", 2 + 80 + 4800, 8 + 320 + 12800,
            {{Part::Figures, 0.0f, 2, 8}, {Part::Plus, 0.0f}, {Part::Figures, 0.85f, 2, 8}, {Part::Plus, 0.0f},
                {Part::Figures, 1.7f, 3, 8}}},
        // A term without its denominator is skipped with its plus sign; the next
        // keeps its own place.
        {"3+(2 over nothing)+4/8", 3 + 80 + 6400, 8 + 12800,
            {{Part::Figures, 0.0f, 3, 8}, {Part::Plus, 0.0f}, {Part::Figures, 1.7f, 4, 8}}},
        {"six terms", 1 + 40 + 1600 + 64000 + 2560000 + 102400000, 4 + 160 + 6400 + 256000 + 10240000 + 409600000,
            {{Part::Figures, 0.0f, 1, 4}, {Part::Plus, 0.0f}, {Part::Figures, 0.85f, 1, 4}, {Part::Plus, 0.0f},
                {Part::Figures, 1.7f, 1, 4}, {Part::Plus, 0.0f}, {Part::Figures, 2.55f, 1, 4}, {Part::Plus, 0.0f},
                {Part::Figures, 3.4f, 1, 4}, {Part::Plus, 0.0f}, {Part::Figures, 4.25f, 1, 4}}},
        // The signs stand a sixth of the size left of x1.
        {"common time", -34, 4, {{Part::Sign, -1.0f / 6.0f, SymbolCode::CommonTime}}},
        {"cut time", -33, 2, {{Part::Sign, -1.0f / 6.0f, SymbolCode::CutTime}}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        for (const bool freeStanding : {false, true}) {
            std::shared_ptr<LMTimeSig> signature =
                freeStanding ? std::make_shared<LMMoveableTimeSig>() : std::make_shared<LMTimeSig>();
            signature->setPointSize(p);
            signature->setNum(row.num);
            signature->setTSType(row.type);
            signature->setCoords(x0, y0, x0, y0);
            signature->getExtendedEraseRect();
            RecordingCanvas canvas;
            const DrawContext context {canvas, drawer, {0, 0, 1000, 1000}};
            signature->drawImage(context);
            const auto drawn = drawnGlyphs(canvas);
            const auto wanted = expected(row.parts);
            ASSERT_EQ(drawn.size(), wanted.size());
            for (std::size_t i = 0; i < drawn.size(); ++i) {
                EXPECT_EQ(drawn[i].glyph, wanted[i].glyph) << i;
                EXPECT_EQ(drawn[i].family, wanted[i].family) << i;
                EXPECT_DOUBLE_EQ(drawn[i].pointSize, wanted[i].pointSize) << i;
                expectPoint(drawn[i].position, wanted[i].position.x, wanted[i].position.y);
            }
        }
    }
}

// The plus sign between two terms is the music font's, centred on the middle
// line and in the gap between the terms' figures, touching neither: a text
// plus stood on the middle line, crossed by it, against the first term's
// figures.
TEST(TimeInk, ThePlusSignStandsClearInTheGapBetweenTheTerms)
{
    InkDrawer ink;
    for (const auto& [what, num, type] : std::vector<std::tuple<const char*, int32_t, int32_t>> {
             {"3/8+2/8", 83, 328}, {"4/4+1/8", 44, 164}, {"2/8+2/8+3/8", 2 + 80 + 4800, 8 + 320 + 12800}}) {
        SCOPED_TRACE(what);
        LMTimeSig signature;
        signature.setPointSize(p);
        signature.setNum(num);
        signature.setTSType(type);
        signature.setCoords(x0, y0, x0, y0);
        RecordingCanvas canvas;
        signature.drawImage(DrawContext {canvas, ink.drawer(), {-1e6, -1e6, 2e6, 2e6}, 0});
        // Each term draws its numerator and its denominator, a plus sign stands between terms.
        std::vector<Rect> boxes;
        for (const CanvasCall& call : canvas.calls())
            if (const std::optional<Rect> box = inkOfCalls({call}))
                boxes.push_back(*box);
        ASSERT_EQ(boxes.size() % 3, 2u);
        ASSERT_EQ(canvas.calls().end(), std::find_if(canvas.calls().begin(), canvas.calls().end(), [](const CanvasCall& call) {
            return call.kind == CanvasCall::Kind::DrawText;
        })) << "no sign is text";
        for (std::size_t plus = 2; plus + 2 < boxes.size(); plus += 3) {
            const Rect& sign = boxes[plus];
            const double before = std::max(boxes[plus - 2].maxX(), boxes[plus - 1].maxX());
            const double after = std::min(boxes[plus + 1].x, boxes[plus + 2].x);
            EXPECT_GE(sign.x - before, 0.05 * p) << "the plus sign on the term before it";
            EXPECT_GE(after - sign.maxX(), 0.05 * p) << "the plus sign on the term after it";
            EXPECT_NEAR(sign.x - before, after - sign.maxX(), 0.05 * p) << "the plus sign in the gap's middle";
            EXPECT_NEAR(sign.y + sign.height / 2.0, y0, 0.02 * p) << "the plus sign on the middle line";
            EXPECT_GE(sign.height, 0.25 * p) << "a plus sign a reader sees";
        }
    }
}

TEST(TimeGeometry, WidthAndEraseRectangleByTheNumeratorsTerms)
{
    struct Case {
        int32_t num;
        int32_t type;
        float widthShare;
        float eraseShare;
    };
    const std::vector<Case> cases = {
        {3, 4, 0.65f, 0.9f},
        {9, 8, 0.65f, 0.9f},
        {3, 16, 0.9f, 0.9f},
        {12, 8, 0.9f, 0.9f},
        {40, 4, 0.9f, 0.9f},
        {-34, 4, 0.65f, 0.9f},
        {-33, 2, 0.65f, 0.9f},
        {83, 328, 1.3f, 1.3f + 0.375f},
        {1600, 4, 1.3f, 1.3f + 0.375f},
        {1601, 4, 2.5f, 2.5f + 0.375f},
        {64001, 4, 3.5f, 3.5f + 0.375f},
        {2560001, 4, 4.5f, 4.5f + 0.375f},
        {102400001, 4, 5.5f, 5.5f + 0.375f},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.num);
        LMTimeSig signature;
        signature.setPointSize(p);
        signature.setNum(row.num);
        signature.setTSType(row.type);
        signature.setCoords(x0, y0, x0, y0);
        EXPECT_FLOAT_EQ(signature.timeSigWidth(), row.widthShare * p);
        const Rect rect = signature.getEraseRect();
        EXPECT_NEAR(rect.x, x0 - 0.375f * p, 1e-3);
        EXPECT_NEAR(rect.y, y0 - 0.5f * p, 1e-3);
        EXPECT_NEAR(rect.width, row.eraseShare * p, 1e-3);
        EXPECT_NEAR(rect.height, p, 1e-3);
    }
}

// Offsets from what a signature follows: the brace set at a system's first
// measure, a measure's barline, or nothing.
TEST(SignatureOffsets, KeyAndTimeSignaturesAfterTheirBarline)
{
    ScoreFixture fixture {1, 3};
    const auto system = fixture.addSystem({0}, 0, 3);
    const float ps = system->topStaff()->pointSize();
    LMSystemBrace brace;
    LMSystemBarline barline;
    enum Follows { Nothing, Brace, Barline };
    const auto follow = [&](Follows what) -> LMImage* {
        switch (what) {
        case Brace: return &brace;
        case Barline: return &barline;
        default: return nullptr;
        }
    };

    struct KeyCase {
        Follows follows;
        float share;
    };
    // After the brace set the start clef's room and the white after the clef.
    for (const KeyCase& row : {KeyCase {Nothing, 0.0f}, KeyCase {Brace, 0.75f + 0.1875f}, KeyCase {Barline, 0.15f}}) {
        SCOPED_TRACE(row.follows);
        LMKeySig key;
        key.setPointSize(p);
        key.setStaffAssocOnly(system->topStaff());
        key.setBarline(follow(row.follows));
        key.setOffset();
        // The staff's size, not the signature's own.
        EXPECT_FLOAT_EQ(key.offset(), row.share * ps);
    }

    struct TimeCase {
        const char* what;
        Follows follows;
        int32_t measure;
        int32_t num;
        int32_t type;
        bool inSystem;
        float expected;
    };
    const std::vector<TimeCase> cases = {
        {"3/4 at the system's first measure", Brace, 0, 3, 4, true, 0.3f * p + 0.75f * ps},
        {"3/4 at a later measure", Barline, 1, 3, 4, true, 0.3f * p},
        {"12/8 at a later measure", Barline, 1, 12, 8, true, 0.3f * p + 0.125f * p},
        {"3/16 at a later measure", Barline, 2, 3, 16, true, 0.3f * p + 0.125f * p},
        {"3+2/8 at a later measure", Barline, 1, 83, 328, true, 0.3f * p + 0.125f * p},
        {"common time at the first measure", Brace, 0, -34, 4, true, 0.3f * p + 0.75f * ps},
        {"no barline, no system", Nothing, 1, 3, 4, false, 0.0f},
        {"12/8 without a barline or system", Nothing, 1, 12, 8, false, 0.125f * p},
    };
    for (const TimeCase& row : cases) {
        SCOPED_TRACE(row.what);
        LMTimeSig time;
        time.setPointSize(p);
        time.setNum(row.num);
        time.setTSType(row.type);
        time.setMeasureNum(row.measure);
        time.setBarline(follow(row.follows));
        time.setOffset(row.inSystem ? system.get() : nullptr);
        EXPECT_FLOAT_EQ(time.offset(), row.expected);
    }

    // The key a measure shows adds its width and a twelfth of the size.
    auto& info = *fixture.score.measureMaster().measureInfoList()[1];
    info.setDisplayKeySig(true);
    LMTimeSig time;
    time.setPointSize(p);
    time.setMeasureNum(1);
    time.setBarline(&barline);
    time.setOffset(system.get());
    EXPECT_FLOAT_EQ(time.offset(), 0.3f * p + ps / 12.0f + info.keySigWidth());
}

// After the start clef a key signature takes the white after the clef with its
// signs: its signs stand that much further on, and what follows it moves by as
// much, its room ending where its signs end. After a barline it takes its signs
// alone. A key laid out before that white was counted (its signs at the clef's
// room) keeps its room ending where its own signs end.
TEST(SignatureOffsets, AKeyAfterTheStartClefTakesTheWhiteAfterTheClef)
{
    ScoreFixture fixture {1, 3};
    const auto system = fixture.addSystem({0}, 0, 3);
    const float ps = system->topStaff()->pointSize();
    LMSystemBrace brace;
    brace.setCoords(x0, y0, x0, y0);
    LMSystemBarline barline;
    barline.setCoords(x0, y0, x0, y0);
    const float signs = 3 * 0.3f * ps;
    struct Case {
        const char* what;
        LMImage* follows;
        float offset;
        float width;
    };
    for (const Case& row : {Case {"after the brace set", &brace, (0.75f + 0.1875f) * ps, signs + 0.1875f * ps},
             Case {"after a barline", &barline, 0.15f * ps, signs}}) {
        SCOPED_TRACE(row.what);
        LMKeySig key;
        key.setPointSize(ps);
        key.setStaffAssocOnly(system->topStaff());
        key.setKeySig(3);
        key.setBarline(row.follows);
        key.setOffset();
        key.setx1(0.0f);
        key.calcWidth();
        EXPECT_FLOAT_EQ(key.x1(), x0 + row.offset);
        EXPECT_FLOAT_EQ(key.width(), row.width);
        EXPECT_FLOAT_EQ(key.roomEnd(), key.x1() + signs);
    }
    // None drawn, no room, the white included.
    LMKeySig none;
    none.setPointSize(ps);
    none.setStaffAssocOnly(system->topStaff());
    none.setBarline(&brace);
    none.calcWidth();
    EXPECT_EQ(none.width(), 0.0f);
    // As an older layout left it: the signs at the clef's room, the width theirs alone.
    LMKeySig laidOut;
    laidOut.setPointSize(ps);
    laidOut.setStaffAssocOnly(system->topStaff());
    laidOut.setKeySig(3);
    laidOut.setBarline(&brace);
    laidOut.setWidth(signs);
    laidOut.setCoords(x0 + 0.75f * ps, y0, x0 + 0.75f * ps, y0);
    EXPECT_FLOAT_EQ(laidOut.roomEnd(), laidOut.x1() + signs);
}

// Signatures after a barline stay there and on the staff's middle line
// whatever they are given; free-standing ones go where they are put and back
// onto their steps; a dragged time signature keeps its new distance from the
// barline.
TEST(SignaturePlacement, FreeStandingSignaturesGoWhereTheyArePut)
{
    LMStaff staff;
    staff.setPointSize(24.0f);
    staff.setCoords(40.0f, 200.0f, 540.0f, 200.0f);
    LMSystemBarline barline;
    barline.setx1(300.0f);
    enum Kind { AfterBarline, Dragged, Free };
    struct Case {
        const char* what;
        std::shared_ptr<LMSignature> signature;
        Kind kind;
    };
    const std::vector<Case> cases = {
        {"key signature", std::make_shared<LMKeySig>(), AfterBarline},
        {"time signature", std::make_shared<LMTimeSig>(), Dragged},
        {"free-standing key signature", std::make_shared<LMMoveableKeySig>(), Free},
        {"free-standing time signature", std::make_shared<LMMoveableTimeSig>(), Free},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        LMSignature& signature = *row.signature;
        signature.setPointSize(24.0f);
        signature.setStaffAssocOnly(&staff);
        if (row.kind != Free) {
            signature.setBarline(&barline);
        }
        signature.setx1(150.0f);
        signature.sety1(260.0f);
        EXPECT_FLOAT_EQ(signature.x1(), row.kind == Free ? 150.0f : 300.0f);
        EXPECT_FLOAT_EQ(signature.x2(), signature.x1());
        EXPECT_FLOAT_EQ(signature.y1(), row.kind == Free ? 260.0f : staff.midLine());
        EXPECT_FLOAT_EQ(signature.y2(), signature.y1());

        signature.adjustToNewPoint({323.0, 234.0});
        EXPECT_FLOAT_EQ(signature.x1(), row.kind == AfterBarline ? 300.0f : 323.0f);
        EXPECT_FLOAT_EQ(signature.y1(), row.kind == AfterBarline ? staff.midLine() : 234.0f);
        EXPECT_FLOAT_EQ(signature.offset(), row.kind == Dragged ? 23.0f : 0.0f);
        // The barline moves: the dragged time signature keeps its distance.
        barline.setx1(310.0f);
        signature.setx1(0.0f);
        EXPECT_FLOAT_EQ(signature.x1(), row.kind == AfterBarline ? 310.0f : row.kind == Dragged ? 333.0f : 0.0f);
        barline.setx1(300.0f);

        // Seven steps of 3 points above the staff's y1.
        signature.setSteps(7);
        signature.adjustToStaff();
        EXPECT_FLOAT_EQ(signature.y1(), row.kind == Free ? 200.0f + 7 * 3.0f : staff.midLine());
    }

    // Without a barline the offset counts from the x given.
    LMTimeSig alone;
    alone.setPointSize(24.0f);
    alone.setNum(12);
    alone.setTSType(8);
    alone.setOffset(nullptr);
    alone.setx1(150.0f);
    EXPECT_FLOAT_EQ(alone.x1(), 150.0f + 0.125f * 24.0f);
}

}  // namespace signature_layout_test
}  // namespace
}  // namespace tessarel
