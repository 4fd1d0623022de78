/*
 * Checks how a system announces the key and time signature of the measure after it. The first
 * tests measure signatures through width tables; the next create, show, hide and remove
 * cautionaries on a system and read the room they reserve. That room feeds the layout, so the
 * barline test compares positions before, during and after. The last test takes the other path,
 * where the announced signatures become movable objects in the closing measure of each staff.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/measures/CustomKeySig.h"
#include "model/measures/KeySigType.h"
#include "model/measures/Measure.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/LayoutButton.h"
#include "model/pages/MSpine.h"
#include "model/signs/LMMoveableKeySig.h"
#include "model/signs/Signatures.h"
#include "model/signs/LMMoveableTimeSig.h"
#include "tests/support/SystemTestSupport.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

constexpr float size = 24.0f;

TEST(SystemCautionaries, KeyChangeWidths)
{
    // The system must be tied to the score before widths are asked for, because key numbers of 8
    // and above are looked up among the score's custom keys: 8 finds custom key 1, 9 would need
    // custom key 2.
    ScoreView score;
    auto custom = std::make_shared<CustomKeySig>();
    custom->setAccArrayAt(0, 1, 3);
    custom->setAccArrayAt(1, 2, 4);
    score.setCustomKeySig(1, custom);
    System system;
    system.initSystemSpineInScore(1, &score);
    struct Row {
        int32_t oldKey, newKey;
        float width;
    };
    // A width is 0.3 of the size per symbol, cancelling naturals included, plus one gap of 0.12.
    // From 3 sharps to 1 that is two naturals and a sharp: 3 * 7.2 + 2.88 = 24.48. From 1 to 4
    // nothing is cancelled, so four sharps count. An unchanged key takes nothing, and the rows
    // that lead to a custom key number have no gap.
    const std::vector<Row> rows {
        {3, 1, 3 * 0.3f * size + 0.12f * size},
        {-2, 3, (2 + 3) * 0.3f * size + 0.12f * size},
        {4, 0, 4 * 0.3f * size + 0.12f * size},
        {0, -5, 5 * 0.3f * size + 0.12f * size},
        {1, 4, 4 * 0.3f * size + 0.12f * size},
        {2, 2, 0.0f},
        {0, 0, 0.0f},
        {3, 8, 3 * 0.3f * size + 2 * 0.3f * size},  // custom key 1 has two accidentals
        {3, 9, 3 * 0.3f * size},                    // the score has no custom key 2
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.oldKey << " -> " << row.newKey);
        EXPECT_FLOAT_EQ(system.getKeySigWidth(row.oldKey, row.newKey, size), row.width);
    }
    // The sign only tells flats from sharps, so -7 counts as seven; a number without a custom key
    // behind it counts as none.
    EXPECT_EQ(system.countAccidentals(-7), 7);
    EXPECT_EQ(system.countAccidentals(8), 2);
    EXPECT_EQ(system.countAccidentals(9), 0);
}

TEST(SystemCautionaries, TimeSignatureWidthsAndStart)
{
    struct Row {
        int32_t num, denom;
        float share, start;
    };
    // The share is multiplied by the size, while the start is compared as it stands. A second
    // digit in either number widens 0.5 to 0.9, as 12/8 and 3/16 show, and moves the start from 6
    // to 10. The larger encoded values go up to 5.5, and the pair -34, -34 measures like 3/4.
    const std::vector<Row> rows {
        {3, 4, 0.5f, 6.0f},
        {12, 8, 0.9f, 10.0f},
        {3, 16, 0.9f, 10.0f},
        {83, 328, 1.3f, 10.0f},
        {1601, 4, 2.5f, 10.0f},
        {64001, 4, 3.5f, 10.0f},
        {2560001, 4, 4.5f, 10.0f},
        {102400001, 4, 5.5f, 10.0f},
        {-34, -34, 0.5f, 6.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.num << "/" << row.denom);
        EXPECT_FLOAT_EQ(System::getTSWidth(row.num, row.denom, size), row.share * size);
        EXPECT_EQ(System::startLocationOfTS(row.num, row.denom, size), row.start);
    }
}

TEST(SystemCautionaries, RoomIsReservedAndGivenBack)
{
    // The system holds measures 0 and 1 of three, so measure 2 is the one its cautionaries
    // announce.
    ScoreFixture fixture(2, 3);
    const auto system = fixture.addSystem({0, 1}, 0, 2);
    // The expected widths are multiples of this size, so the staff gets it before any cautionary
    // is created.
    system->staffList().front()->setPointSize(size);
    fixture.score.measureInfo(1)->changeKeySigType(3);
    MeasureInfo& next = *fixture.score.measureInfo(2);
    next.changeKeySigType(1);
    next.setEncode(3, 4);

    // The room of the change and, before it, the distance a key keeps after a barline.
    system->createCautionaryKeySigWith(next);
    system->setDisplayCautionaryKeySig(true);
    // Going from 3 sharps to 1 gives 21.6 + 2.88, and the distance after the barline adds 3.6, so
    // 28.08 in all.
    EXPECT_FLOAT_EQ(system->ksWidth(), 3 * 0.3f * size + 0.12f * size + 0.15f * size);
    system->createCautionaryTimeSigWith(next);
    system->setDisplayCautionaryTimeSig(true);
    // From the barline to the end of its widest figure: past the table's 0.5.
    EXPECT_FLOAT_EQ(system->tsWidth(),
        6.0f + (signatures::timeSigFigureShare - signatures::timeSigFigureLead) * size);
    EXPECT_GT(system->tsWidth(), 0.5f * size);

    // Suppressing a shown cautionary gives its room back; a hidden one stays 0.
    system->setHideCautionaryKeySig(true);
    // Hiding does three things at once: the width drops to 0, the display flag is cleared and the
    // hide flag is set.
    EXPECT_EQ(system->ksWidth(), 0.0f);
    EXPECT_FALSE(system->displayCautionaryKeySig());
    EXPECT_TRUE(system->hideCautionaryKeySig());
    system->setHideCautionaryTimeSig(true);
    EXPECT_EQ(system->tsWidth(), 0.0f);
    EXPECT_FALSE(system->displayCautionaryTimeSig());
}

// The music ends before the cautionaries, inside the staff: the final barline
// moves left by their room (the barline before it by half the key's), and back
// when they go.
TEST(SystemCautionaries, TheFinalBarlineMovesLeftByTheirRoom)
{
    ScoreWithPage laid;
    addMeasureInfos(laid.score, 4);
    SystemShape shape;
    shape.pointSize = size;
    System& system = addLaidOutSystem(*laid.page, laid.score, shape);
    // Each measure gets its own key entry of 0 first, so the changes below start from a known key
    // in all four.
    for (const auto& info : laid.score.measureMaster().measureInfoList())
        info->keySigTypeList()->push_back(std::make_shared<KeySigType>(0));
    laid.score.measureInfo(2)->changeKeySigType(3);
    MeasureInfo& next = *laid.score.measureInfo(3);
    next.changeKeySigType(1);
    next.setEncode(3, 4);
    // Reads the live position on each call. The three floats below are copies taken before any
    // cautionary exists, and later checks are measured against them.
    const auto barlineOf = [&](std::size_t index) { return system.systemSpine()[index]->barlineButton()->xPos(); };
    ASSERT_NE(system.systemSpine().back()->barlineButton(), nullptr);
    const float final = barlineOf(2);
    const float before = barlineOf(1);
    const float first = barlineOf(0);

    system.createCautionaryKeySigWith(next);
    // Creating the cautionary is enough to reserve its room here; no display flag is set by the
    // test.
    const float key = system.ksWidth();
    ASSERT_GT(key, 0.0f);
    EXPECT_NEAR(barlineOf(2), final - key, 1e-3);
    EXPECT_NEAR(barlineOf(1), before - 0.5f * key, 1e-3);
    // The drawn barline has to move with its button, or the two would show different ends of the
    // music.
    EXPECT_NEAR(system.systemSpine().back()->barline()->x1(), final - key, 1e-3);
    system.createCautionaryTimeSigWith(next);
    const float time = system.tsWidth();
    ASSERT_GT(time, 0.0f);
    // The rooms add up at the final barline, but the one before it gives way to the key alone, and
    // the first stays where it was.
    EXPECT_NEAR(barlineOf(2), final - key - time, 1e-3);
    EXPECT_NEAR(barlineOf(1), before - 0.5f * key, 1e-3);
    EXPECT_NEAR(barlineOf(0), first, 1e-3);

    // The key goes first while the time signature remains, which shows that each room is given
    // back on its own: the final barline still stands left by the time's width, and the middle one
    // is already home.
    system.removeCautionaryKeySig();
    EXPECT_NEAR(barlineOf(2), final - time, 1e-3);
    EXPECT_NEAR(barlineOf(1), before, 1e-3);
    system.removeCautionaryTimeSig();
    EXPECT_NEAR(barlineOf(2), final, 1e-3);
}

}  // namespace
}  // namespace tessarel

namespace tessarel {
namespace {

using namespace tessarel::test;

TEST(SystemCautionaries, CautionariesBecomeMovableSignaturesInTheLastMeasure)
{
    ScoreFixture fixture(2, 3);
    const auto first = fixture.addSystem({0, 1}, 0, 2);
    const auto next = fixture.addSystem({0, 1}, 2, 1);
    MSpine& lastSpine = *first->systemSpine().back();
    // The last spine needs a start, a width and a meter before it can turn an x position into a
    // beat, which the beatPos check below relies on.
    ASSERT_TRUE(lastSpine.setValues(first->staffList().front().get(), 100.0f, 200.0f, MSpine::unitsPerBeat, 4, 4,
        first.get(), 1));
    lastSpine.barline()->setX1(first->staffList().front()->x1() + 300.0f);
    MeasureInfo& begin = *fixture.score.measureInfo(2);
    begin.changeKeySigType(-1);
    begin.setDisplayKeySig(true);
    begin.forceClefOn(10, 0);
    begin.setEncode(6, 8);
    begin.setDisplayTimeSig(true);
    fixture.score.measureInfo(1)->changeKeySigType(2);

    first->addCautionaryKSFrom(*next);
    first->addCautionaryTSFrom(*next);
    for (const auto& staff : first->staffList()) {
        SCOPED_TRACE(staff->gStaffNum());
        // Measure 1 closes the first system, so the signatures of measure 2 are looked for there,
        // in the first voice of each staff.
        const Measure& voice = *fixture.score.firstVoiceMeasure(*staff, 1);
        ASSERT_EQ(voice.noteList().size(), 2u);
        const LMMoveableKeySig* key = nullptr;
        const LMMoveableTimeSig* time = nullptr;
        // Keeps the first object of each kind, whatever order the two were added in.
        for (const auto& image : voice.noteList()) {
            key = key != nullptr ? key : dynamic_cast<const LMMoveableKeySig*>(image.get());
            time = time != nullptr ? time : dynamic_cast<const LMMoveableTimeSig*>(image.get());
        }
        ASSERT_TRUE(key != nullptr && time != nullptr);
        EXPECT_EQ(key->routineCode(), 106);
        EXPECT_EQ(key->previousKey(), 2);
        EXPECT_EQ(key->keySig(), -1);
        // The clef was forced to 10 on staff 0 only; staff 1 reports 11, so each staff's signature
        // carries its own clef.
        EXPECT_EQ(key->clefType(), staff->gStaffNum() == 0 ? 10 : 11);
        // The signature stands 7 points past the final barline, and its beat position is computed
        // from that same x.
        EXPECT_EQ(key->x1(), first->finalBarlineX() + 7.0f);
        EXPECT_EQ(key->y1(), staff->midLine());
        EXPECT_EQ(key->staffAssoc(), staff.get());
        EXPECT_EQ(key->beatPos(), lastSpine.calBeatPos(first->finalBarlineX() + 7.0f));
        EXPECT_EQ(time->routineCode(), 105);
        EXPECT_EQ(time->num(), 6);
        EXPECT_EQ(time->timeSigType(), 8);
    }
    // The same key on both sides makes no cautionary.
    begin.changeKeySigType(2);
    // Measure 1 also has key 2, so nothing is added, and the two objects from before stay in
    // place.
    first->addCautionaryKSFrom(*next);
    EXPECT_EQ(fixture.score.firstVoiceMeasure(*first->staffList().front(), 1)->noteList().size(), 2u);
}

}  // namespace
}  // namespace tessarel
