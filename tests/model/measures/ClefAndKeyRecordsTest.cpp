/*
 * Checks that a clef point, a clef type and a key signature type keep their values through a typed
 * archive, a keyed archive and a copy.
 */
#include <gtest/gtest.h>

#include "model/measures/ClefPoint.h"
#include "model/measures/ClefType.h"
#include "model/measures/KeySigType.h"
#include "tests/support/ArchiveTestSupport.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

TEST(ClefAndKeyRecords, BothFormsKeepTheirValues)
{
    const auto point = std::make_shared<ClefPoint>(11, 2.5f);
    const auto clef = std::make_shared<ClefType>(13);
    const auto key = std::make_shared<KeySigType>(-3);
    // The three ways share one loop, so they must return the same pointer type. The null check
    // comes first because a failed read would otherwise be dereferenced.
    for (const auto& read : {typedRoundTrip(point), keyedRoundTrip(point), point->copyWithZone()}) {
        ASSERT_TRUE(read);
        EXPECT_EQ(read->cType(), 11);
        EXPECT_EQ(read->beatPos(), 2.5f);
    }
    for (const auto& read : {typedRoundTrip(clef), keyedRoundTrip(clef), clef->copyWithZone()}) {
        ASSERT_TRUE(read);
        EXPECT_EQ(read->cType(), 13);
    }
    for (const auto& read : {typedRoundTrip(key), keyedRoundTrip(key), key->copyWithZone()}) {
        ASSERT_TRUE(read);
        EXPECT_EQ(read->kType(), -3);
    }
}

}  // namespace
}  // namespace tessarel
