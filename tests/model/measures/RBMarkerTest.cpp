/*
 * Checks that a marker's start, end and name survive copyWithZone and both archive round trips,
 * while its coordinate, though set in the shared sample, comes back as a default Point.
 */
#include "model/measures/RBMarker.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/ArchiveTestSupport.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

std::shared_ptr<RBMarker> sampleMarker()
{
    auto marker = std::make_shared<RBMarker>();
    marker->setStartPos(1.25f);
    marker->setEndPos(3.5f);
    // The escapes are two-byte UTF-8 letters, so text beyond ASCII is covered too.
    std::string name = "cue \xc3\xa9t\xc3\xa9 2";
    marker->setMarkerName(name);
    // Changing the string after the call shows that the marker keeps its own text.
    name = "changed";
    marker->setCoord({40.0, 80.0});
    return marker;
}

TEST(RBMarker, CopyKeepsNameAndPositionsButNotTheDrawnPlace)
{
    const auto marker = sampleMarker();
    EXPECT_EQ(marker->markerName(), "cue \xc3\xa9t\xc3\xa9 2");
    const auto copy = marker->copyWithZone();
    EXPECT_EQ(copy->startPos(), 1.25f);
    EXPECT_EQ(copy->endPos(), 3.5f);
    EXPECT_EQ(copy->markerName(), marker->markerName());
    EXPECT_EQ(copy->coord(), Point {});
}

TEST(RBMarker, BothFormsKeepNameAndPositions)
{
    const auto marker = sampleMarker();
    for (const auto& read : {typedRoundTrip(marker), keyedRoundTrip(marker)}) {
        ASSERT_TRUE(read);
        EXPECT_EQ(read->startPos(), 1.25f);
        EXPECT_EQ(read->endPos(), 3.5f);
        EXPECT_EQ(read->markerName(), marker->markerName());
        EXPECT_EQ(read->coord(), Point {});
    }
}

}  // namespace
}  // namespace tessarel
