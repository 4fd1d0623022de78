// Exchange files whose measure store names a million measures in a few bytes
// each: refused while the store is read, before a measure is built for any of
// them, naming the field and what is wrong; a store of as many voices as a score
// holds still opens.
#include <gtest/gtest.h>

#include <string>

#include "document/ScoreView.h"
#include "document/files/ScoreFile.h"
#include "model/measures/MeasureMaster.h"
#include "tests/fuzz/HostileShapes.h"

namespace tessarel {
namespace {

TEST(ScoreFileHostileStore, EachShapeIsRefusedWithItsReasonOrOpens)
{
    for (const hostile::Shape& shape : hostile::measureStoreShapes(std::size_t {4} << 20)) {
        SCOPED_TRACE(shape.name);
        std::string error;
        const std::unique_ptr<ScoreView> score = ScoreFile::decode(shape.bytes, &error);
        if (shape.refusal.empty()) {
            ASSERT_NE(score, nullptr) << error;
            EXPECT_EQ(score->measureMaster().voiceCount(), static_cast<int32_t>(MeasureMaster::maxVoices));
            EXPECT_GT(score->measureMaster().measureCount(), 1000);
            continue;
        }
        EXPECT_EQ(score, nullptr);
        EXPECT_NE(error.find(shape.refusal), std::string::npos) << error;
        EXPECT_NE(error.find("score field mM"), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace tessarel
