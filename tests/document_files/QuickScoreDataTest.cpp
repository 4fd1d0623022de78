// The new-score assistant's data travels inside the score file it made.
#include <gtest/gtest.h>

#include <string>

#include "document/samples/SampleScore.h"
#include "document/score/ScoreView.h"
#include "document/files/ScoreFile.h"
#include "settings/QuickScoreController.h"

namespace tessarel {
namespace {

// Stores a snapshot of the new-score assistant in a sample score, then encodes and decodes that
// score in the typed and the keyed form and checks that the assistant's choices come back with it.
TEST(QuickScoreData, RoundTripsInBothFormsOfTheScoreFile)
{
    QuickScoreController assistant;
    assistant.addInstrumentToEnsemble(1, 1);
    assistant.addInstrumentToEnsemble(4, 18);
    assistant.setKeySig(3);
    // Field 2 is the left margin, read back below through marginLeft.
    assistant.pageMarginField(2).setPoints(54.0);
    auto score = SampleScore::build();
    score->fields().quickScoreData = assistant.snapshot();
    for (const ScoreFile::Kind kind : {ScoreFile::Kind::Typed, ScoreFile::Kind::Keyed}) {
        std::string error;
        const auto read = ScoreFile::decode(ScoreFile::encode(*score, kind), &error);
        ASSERT_TRUE(read) << error;
        // The cast gives null if the field came back as some other class, so it is checked before
        // any value is read.
        const auto data = std::dynamic_pointer_cast<QuickScoreController>(read->fields().quickScoreData);
        ASSERT_TRUE(data) << "read as the assistant's own class";
        EXPECT_EQ(data->key(), 3);
        EXPECT_EQ(data->marginLeft(), 54.0f);
        ASSERT_EQ(data->ensemble().size(), 2u);
        EXPECT_EQ(data->ensemble()[0]->data()->label(), "Flute");
        EXPECT_EQ(data->ensemble()[1]->data()->staffType(), 263);
    }
}

}  // namespace
}  // namespace tessarel
