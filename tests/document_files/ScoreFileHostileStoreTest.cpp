// Exchange files whose measure store names a million measures in a few bytes
// each: refused while the store is read, before a measure is built for any of
// them, naming the field and what is wrong; a store of as many voices as a score
// holds still opens.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/score/ScoreView.h"
#include "document/files/DocumentClasses.h"
#include "document/files/ScoreFile.h"
#include "model/core/Score.h"
#include "model/core/ArchiveContext.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "platform/DecodeBudget.h"
#include "platform/archive/ArchiveError.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "platform/archive/TypedStreamReader.h"
#include "platform/archive/TypedStreamWriter.h"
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
            EXPECT_EQ(score->measureMaster().voiceCount(), Score::maxStaves * Score::voicesPerStaff);
            EXPECT_EQ(score->measureMaster().measureCount(), 4);
            continue;
        }
        EXPECT_EQ(score, nullptr);
        EXPECT_NE(error.find(shape.refusal), std::string::npos) << error;
        EXPECT_NE(error.find("score field mM"), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

// The writers themselves write an info named at a million places as one object
// and a million short references to it, in either kind of file: each reader
// refuses it before building any measure.
TEST(ScoreFileHostileStore, OneInfoAtEveryPlaceIsRefusedInEitherKindOfFile)
{
    constexpr std::size_t places = 1'000'000;
    auto store = std::make_shared<MeasureMaster>();
    const auto info = std::make_shared<MeasureInfo>();
    info->setTimeSig(4, 4);
    store->measureInfoList().assign(places, info);
    store->createVoices(1);
    for (const bool keyed : {false, true}) {
        SCOPED_TRACE(keyed ? "exchange file" : "score file");
        std::vector<std::uint8_t> bytes;
        {
            ArchiveContextScope scope(ArchiveContext {keyed ? WritingKeyedArchive : SavingScore, currentFileVersion, false});
            if (keyed) {
                KeyedArchiver archiver(documentRegistry());
                archiver.encodeRootObject(store);
                bytes = archiver.finishEncoding();
            } else {
                TypedStreamWriter writer(documentRegistry());
                writer.encodeRootObject(store);
                bytes = writer.takeData();
            }
        }
        EXPECT_LT(bytes.size(), 4 * places);
        ArchiveContextScope scope(ArchiveContext {ReadingScore, currentFileVersion, keyed});
        // Read as a score is read, with the budget of a document.
        const DecodeBudget budget = DecodeBudget::forDocument(bytes.size());
        try {
            if (keyed) {
                KeyedUnarchiver reader(bytes, documentRegistry(), budget);
                try {
                    reader.decodeRootObject();
                } catch (...) {
                    reader.releaseDecodedObjects();
                    throw;
                }
            } else {
                TypedStreamReader::unarchiveObjectWithData(bytes, documentRegistry(), budget);
            }
            ADD_FAILURE() << "the store was read";
        } catch (const ArchiveError& error) {
            EXPECT_NE(std::string(error.what()).find("Measure info 1 is measure info 0 again"), std::string::npos)
                << error.what();
        }
    }
    store->measureInfoList().clear();
}

}  // namespace
}  // namespace tessarel
