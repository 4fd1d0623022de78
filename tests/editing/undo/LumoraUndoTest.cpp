// Undo of a move of a two-point Lumora object: the saved copy's second end (in
// steps and beats) and a multi-beam's sub-beam distances go back onto the live
// object, so placing it again from its anchors puts it where it stood.
#include <gtest/gtest.h>

#include <memory>

#include "editing/undo/UndoObjectKinds.h"
#include "model/lumora/LMLumoraBeam.h"
#include "model/lumora/LMLumoraMultiBeam.h"
#include "model/lumora/LMLumoraStaff.h"
#include "model/lumora/LMLumoraSubBeam.h"

namespace tessarel {
namespace {

template <class T>
std::shared_ptr<T> twoPoint(int32_t steps2, int32_t measure2, float beat2)
{
    auto image = std::make_shared<T>();
    image->setCoords(100.0f, 500.0f, 180.0f, 510.0f);
    image->setSteps2(steps2);
    image->setMeasureNum2(measure2);
    image->setBeatPos2(beat2);
    return image;
}

TEST(LumoraUndo, TheSecondEndOfEachTwoPointKindGoesBack)
{
    const auto check = [](auto saved, auto live) {
        UndoObjectKinds::copyPositionData(*saved, *live, false);
        EXPECT_EQ(live->steps2(), -3);
        EXPECT_EQ(live->measureNum2(), 2);
        EXPECT_FLOAT_EQ(live->beatPos2(), 1.5f);
        EXPECT_FLOAT_EQ(live->x2(), 180.0f);
    };
    check(twoPoint<LMLumoraBeam>(-3, 2, 1.5f), twoPoint<LMLumoraBeam>(4, 5, 3.0f));
    check(twoPoint<LMLumoraStaff>(-3, 2, 1.5f), twoPoint<LMLumoraStaff>(4, 5, 3.0f));
    check(twoPoint<LMLumoraMultiBeam>(-3, 2, 1.5f), twoPoint<LMLumoraMultiBeam>(4, 5, 3.0f));
}

TEST(LumoraUndo, AMultiBeamsSubBeamsGoBackToTheirDistances)
{
    const auto withSubBeam = [](float left) {
        auto beam = twoPoint<LMLumoraMultiBeam>(0, 0, 0.0f);
        auto sub = std::make_shared<LMLumoraSubBeam>();
        sub->setSBCoords(left, 500.0f, 150.0f, 505.0f);
        beam->addSubBeam(sub);
        sub->calcDeltaPosFrom(beam->x1(), beam->y1());
        return beam;
    };
    const auto saved = withSubBeam(120.0f);
    const auto live = withSubBeam(140.0f);
    UndoObjectKinds::copyPositionData(*saved, *live, false);
    UndoObjectKinds::afterRestore(*live);
    EXPECT_FLOAT_EQ(static_cast<float>(live->subBeams().front()->deltaPos1().x), 20.0f);
    EXPECT_FLOAT_EQ(live->subBeams().front()->x1(), 120.0f);
}

}  // namespace
}  // namespace tessarel
