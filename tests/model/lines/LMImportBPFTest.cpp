/*
 * Checks the state a break-point function holds without a score or a file: its starting values,
 * its layers and its copies. Layers are filled by number through copyLayerFrom, and the layer
 * count follows from which of them have points. The copy test fills one function, copies it, then
 * changes the copy and looks back at the source, so the order of those steps carries the proof
 * that nothing is shared.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/lines/LMImportBPF.h"
#include "model/measures/RBMarker.h"

namespace tessarel {
namespace {

TEST(LMImportBPF, AnEditorFunctionPlaysAndHasTheDefaultHeight)
{
    const LMImportBPF function;
    EXPECT_EQ(function.routineCode(), LMImportBPF::bpfCode);
    EXPECT_EQ(function.numCP(), 2);
    EXPECT_TRUE(function.shouldPlayBPF());
    EXPECT_TRUE(function.shouldPlayMarkers());
    EXPECT_FLOAT_EQ(function.bpfHeight(), LMImportBPF::defaultHeight);
    EXPECT_EQ(function.bpfID(), 0);
    EXPECT_FALSE(function.path());
    EXPECT_FALSE(function.title());
    EXPECT_EQ(function.numLayers(), 1);
    // A number outside the layers gives an empty list, so a caller may ask without checking the
    // range first.
    EXPECT_TRUE(function.layer(7).empty());
    EXPECT_TRUE(function.layer(0).empty());
}

TEST(LMImportBPF, TheLayerCountIsTheHighestLayerWithPoints)
{
    struct Case {
        std::vector<int32_t> filled;
        int32_t expected;
    };
    // Gaps do not lower the count: layers 1 and 4 give 4, with 2 and 3 empty between them. A
    // function without points still counts one layer.
    const std::vector<Case> cases {{{}, 1}, {{1}, 1}, {{1, 2}, 2}, {{1, 4}, 4}, {{6}, 6}, {{3, 5}, 5}};
    for (const Case& c : cases) {
        LMImportBPF function;
        for (int32_t layer : c.filled)
            function.copyLayerFrom(layer, {{0.0f, 1.0f}});
        EXPECT_EQ(function.numLayers(), c.expected);
    }
}

TEST(LMImportBPF, CopiesOwnTheirPointsAndMarkers)
{
    LMImportBPF function;
    function.setBPFPath("/tmp/curve.bpf");
    function.setBPFTitle("vol");
    function.setDomain(400.0f);
    function.setRange(1.0f);
    function.setRangeOffset(-0.5f);
    function.copyLayerFrom(1, {{0.0f, 0.0f}, {400.0f, 1.0f}});
    function.copyLayerFrom(3, {{0.0f, 2.0f}});
    auto marker = std::make_shared<RBMarker>();
    marker->setStartPos(100.0f);
    marker->setMarkerName("a");
    function.copyMarkerArrayFrom({marker});
    function.setbpfID(9);
    // One play flag is turned off and the other left on, so a copy that mixed them up would show.
    function.setShouldPlayBPF(false);
    function.setBPFHeight(40.0f);
    function.setBPFDuration(4.0f);
    function.setIsLocked(true);
    function.toggleIsHidden();
    function.setLost(true);
    function.setMeasureNum2(3);

    auto copy = std::dynamic_pointer_cast<LMImportBPF>(function.copyWithZone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->path(), function.path());
    EXPECT_EQ(copy->title(), function.title());
    EXPECT_FLOAT_EQ(copy->domain(), 400.0f);
    EXPECT_FLOAT_EQ(copy->rangeOffset(), -0.5f);
    EXPECT_EQ(copy->bpfArray(), function.bpfArray());
    EXPECT_EQ(copy->layer(3), function.layer(3));
    EXPECT_EQ(copy->numLayers(), 3);
    EXPECT_EQ(copy->bpfID(), 9);
    EXPECT_FALSE(copy->shouldPlayBPF());
    EXPECT_TRUE(copy->shouldPlayMarkers());
    EXPECT_FLOAT_EQ(copy->bpfHeight(), 40.0f);
    EXPECT_FLOAT_EQ(copy->bpfDuration(), 4.0f);
    EXPECT_TRUE(copy->isLocked());
    EXPECT_TRUE(copy->isHidden());
    EXPECT_TRUE(copy->lost());
    EXPECT_EQ(copy->measureNum2(), 3);
    ASSERT_EQ(copy->markerArray().size(), 1u);
    // Comparing the pointers shows that the marker itself was duplicated, not just the list that
    // holds it.
    EXPECT_NE(copy->markerArray()[0], marker);
    EXPECT_EQ(copy->markerArray()[0]->markerName(), "a");
    // The function's own list holds a copy too.
    EXPECT_NE(function.markerArray()[0], marker);

    // Changes to the copy come last; the source must still have its two points and its marker at
    // 100.
    copy->copyLayerFrom(1, {{5.0f, 5.0f}});
    copy->markerArray()[0]->setStartPos(7.0f);
    EXPECT_EQ(function.bpfArray().size(), 2u);
    EXPECT_FLOAT_EQ(function.markerArray()[0]->startPos(), 100.0f);
}

}  // namespace
}  // namespace tessarel
