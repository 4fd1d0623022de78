#include "layout/SignatureBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "layout/ObjectReplacer.h"
#include "model/measures/KeySigType.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/pages/SystemKeySig.h"
#include "model/pages/SystemTimeSig.h"
#include "model/signs/LMClef.h"
#include "model/signs/LMNull.h"
#include "model/signs/LMTimeSig.h"
#include "model/staves/LMStaff.h"
#include "settings/SetupController.h"

namespace tessarel {
namespace {

// One page of two systems of three measures on two staves, in 4/4 and C major.
struct Signatures : ::testing::Test {
    Controller controller;
    ScoreView score {&controller};
    LayoutContext context = LayoutContext::of(score);
    SignatureBuilder builder {context};

    void SetUp() override
    {
        SetupController dialog;
        dialog.setPages(1);
        dialog.setSystemsPerPage(2);
        dialog.setStavesPerSystem(2);
        dialog.setMeasuresPerSystem(3);
        score.createAllPages(dialog);
    }

    // An object of a measure put somewhere its anchor does not say.
    std::shared_ptr<LMNull> misplaced(int32_t measure, int32_t voice = 0, int32_t code = 0)
    {
        auto image = LMNull::create();
        if (code != 0)
            image->setRoutineCode(code);
        image->setQVScore(&score);
        image->setMeasureNum(measure);
        image->setVoiceNum(voice);
        image->setBeatPos(1.0f);
        image->setStaffAssoc(score.findSystemFromMeasure(measure)->staffList()[0].get());
        score.measureMaster().measureAt(voice, measure)->addImage(image);
        image->setx1(999.0f);
        return image;
    }

    float start(int32_t measure) const { return score.spineFromMeasure(measure)->xStart(); }
    std::size_t objectsIn(int32_t voice, int32_t measure) const
    {
        return score.measureMaster().measureAt(voice, measure)->noteList().size();
    }
};

TEST_F(Signatures, KeyWithoutAccidentalsTakesNoRoomButACopyStillReplaces)
{
    const auto object = misplaced(1);
    const float before = start(1);
    builder.buildKeySigInMeasure(0, 1);
    EXPECT_TRUE(score.measureInfo(1)->displayKeySig());
    EXPECT_FLOAT_EQ(start(1), before);
    EXPECT_FLOAT_EQ(object->x1(), 999.0f);

    builder.copyKeySigToMeasure({std::make_shared<KeySigType>(0), std::make_shared<KeySigType>(0)}, 1);
    EXPECT_FLOAT_EQ(start(1), before);
    EXPECT_NE(object->x1(), 999.0f);
}

TEST_F(Signatures, KeyTakesItsWidthAndGivesItBack)
{
    const float before = start(1);
    builder.buildKeySigInMeasure(3, 1);
    const float width = score.measureInfo(1)->keySigObj()->width();
    EXPECT_GT(width, 0.0f);
    EXPECT_FLOAT_EQ(start(1), before + width);
    EXPECT_EQ(score.measureInfo(1)->keySigOn(1), 3);
    builder.removeKeySigOn(1);
    EXPECT_FLOAT_EQ(start(1), before);
    EXPECT_FALSE(score.measureInfo(1)->displayKeySig());
    EXPECT_EQ(score.measureInfo(1)->keySigObj(), nullptr);

    // Nothing shown, nothing done: not even the objects move.
    const auto object = misplaced(1);
    builder.removeKeySigOn(1);
    EXPECT_FLOAT_EQ(object->x1(), 999.0f);
}

TEST_F(Signatures, KeySignaturesFollowSystemStarts)
{
    // Measure 1 no longer begins a system and its key goes; measure 3 begins
    // one and gets its key back.
    builder.buildKeySigInMeasure(2, 1);
    score.measureInfo(3)->setDisplayKeySig(false);
    score.measureInfo(3)->setKeySigObj(nullptr);
    builder.rebuildKeySigFromTo(0, 5);
    EXPECT_FALSE(score.measureInfo(1)->displayKeySig());
    EXPECT_TRUE(score.measureInfo(3)->displayKeySig());
    EXPECT_TRUE(score.measureInfo(0)->displayKeySig());
    // The first time signature was rebuilt once, not doubled in its voices.
    EXPECT_EQ(objectsIn(0, 0), 1u);
    EXPECT_TRUE(score.measureInfo(0)->displayTimeSig());
    builder.rebuildKeySigFromTo(4, 3);
}

TEST_F(Signatures, NewStaffGetsAKeyEntryInEveryMeasure)
{
    const std::size_t before = score.measureInfo(5)->keySigTypeList()->size();
    builder.appendNewKeySigType(-2);
    for (int32_t m = 0; m < 6; ++m) {
        ASSERT_EQ(score.measureInfo(m)->keySigTypeList()->size(), before + 1) << m;
        EXPECT_EQ(score.measureInfo(m)->keySigOn(static_cast<int32_t>(before)), -2);
    }
}

TEST_F(Signatures, SameMeterIsLeftAloneAnotherReplacesIt)
{
    const MeasureInfo& info = *score.measureInfo(0);
    const float shown = start(0);
    const float oldWidth = info.timeSigObject()->timeSigList().front()->timeSigWidth();
    builder.buildTimeSigOnIfNot(0, 4, 4);
    EXPECT_FLOAT_EQ(start(0), shown);
    EXPECT_EQ(objectsIn(0, 0), 1u);

    score.measureInfo(0)->setTimeSig(12, 8);
    score.measureInfo(0)->setEncode(12, 8);
    builder.buildTimeSigOnIfNot(0, 12, 8);
    ASSERT_TRUE(info.timeSigObject());
    EXPECT_EQ(info.timeSigObject()->num(), 12);
    const auto& list = info.timeSigObject()->timeSigList();
    const float newWidth = list.front()->timeSigWidth();
    EXPECT_FLOAT_EQ(start(0), shown - oldWidth + newWidth);
    // The signatures themselves stand in the voices, one per staff.
    EXPECT_EQ(objectsIn(0, 0), 1u);
    EXPECT_EQ(score.measureMaster().measureAt(0, 0)->noteList().front(), list.front());
}

TEST_F(Signatures, SpineOnlyModeKeepsTheTimeSignatureButReplaces)
{
    const auto object = misplaced(0, 1);
    SignatureBuilder spineOnly(context, true);
    spineOnly.removeTimeSigOn(0);
    EXPECT_TRUE(score.measureInfo(0)->displayTimeSig());
    EXPECT_EQ(objectsIn(0, 0), 1u);
    EXPECT_NE(object->x1(), 999.0f);

    const float shown = start(0);
    const float width = score.measureInfo(0)->timeSigObject()->timeSigList().front()->timeSigWidth();
    spineOnly.forceRemoveTimeSigOn(0);
    EXPECT_FALSE(score.measureInfo(0)->displayTimeSig());
    EXPECT_EQ(score.measureInfo(0)->timeSigObject(), nullptr);
    EXPECT_EQ(objectsIn(0, 0), 0u);
    EXPECT_EQ(objectsIn(3, 0), 0u);
    EXPECT_FLOAT_EQ(start(0), shown - width);
}

TEST_F(Signatures, CheckingAMeasureWithoutTimeSignatureChangesNothing)
{
    const auto object = misplaced(2);
    builder.checkTimeSigInMeasure(2);
    EXPECT_FLOAT_EQ(object->x1(), 999.0f);
    EXPECT_FALSE(score.measureInfo(2)->displayTimeSig());
}

TEST_F(Signatures, PagesOfMeasuresAndObjects)
{
    EXPECT_TRUE(builder.measuresOnSamePage(0, 5));
    EXPECT_FALSE(builder.measuresOnSamePage(0, 6));
    EXPECT_TRUE(builder.onSamePage(*misplaced(1), *misplaced(4)));
    // Measure 0's own keys stand for the measure before it.
    EXPECT_EQ(score.previousKeySig(0), score.measureInfo(0)->keySigTypeList().get());
}

TEST_F(Signatures, FivePointSlursFollowALaterMeasureOfTheirSystem)
{
    const ObjectReplacer replacer(context);
    const auto anchored = misplaced(3, 0, ObjectReplacer::fivePointSlurCode);
    const auto later = misplaced(4, 0, ObjectReplacer::fivePointSlurCode);
    const auto freehand = misplaced(3, 1, ObjectReplacer::freehandShapeCode);
    replacer.adjustNotesInMeasure(3);
    // Measure 3 begins its system: the walk re-places its own objects only.
    EXPECT_NE(anchored->x1(), 999.0f);
    EXPECT_FLOAT_EQ(later->x1(), 999.0f);
    anchored->setx1(999.0f);
    freehand->setx1(999.0f);
    replacer.adjustNotesInMeasure(5);
    EXPECT_NE(anchored->x1(), 999.0f);
    EXPECT_NE(later->x1(), 999.0f);
    EXPECT_NE(freehand->x1(), 999.0f);
}

TEST_F(Signatures, HiddenStavesAreTheOnesTheSystemLeavesOut)
{
    score.addVoicesForNewStaff(2);
    ASSERT_EQ(score.voices().size(), 9u);
    const ObjectReplacer replacer(context);
    replacer.checkHiddenStavesIn(*score.findSystemFromMeasure(1), 1);
    for (int32_t voice = 0; voice < 9; ++voice)
        EXPECT_EQ(score.measureMaster().measureAt(voice, 1)->hidden(), voice >= 6) << voice;
    EXPECT_FALSE(score.measureMaster().measureAt(7, 0)->hidden());
}

TEST_F(Signatures, ClefChecksWalkFromOneSystemToAnother)
{
    System* first = score.findSystemFromMeasure(0);
    System* second = score.findSystemFromMeasure(3);
    score.measureInfo(3)->addClefPointOnAt(11, 0, 0.0f);
    ObjectReplacer(context).checkClefsFromTo(first, second);
    EXPECT_EQ(second->clefList()[0]->routineCode(), 11);
    EXPECT_EQ(first->clefList()[0]->routineCode(), 10);
}

}  // namespace
}  // namespace tessarel
