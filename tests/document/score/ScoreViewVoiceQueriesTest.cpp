// Where a measure ends for an object, and how far a voice holds notes.
#include <gtest/gtest.h>

#include <memory>

#include "document/score/ScoreView.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/MSpine.h"
#include "tests/document/DocumentScore.h"

namespace tessarel {
namespace {
namespace score_view_voice_queries_test {

// The notes here are not placed in the score; they only carry a measure number, so the barline has
// to be found from that number alone.
TEST(ScoreViewVoiceQueries, TheBarlineAfterAnObjectEndsItsMeasure)
{
    test::DocumentScore doc;
    const int32_t last = doc.score.measureMaster().measureCount() - 1;
    // Takes both ends of the valid range and a measure between them.
    for (const int32_t measure : {0, 3, last}) {
        SCOPED_TRACE(measure);
        auto note = LMNote::create(LMNote::quarterCode);
        note->setMeasureNum(measure);
        const float barline = doc.score.spineFromMeasure(measure)->barline()->x1();
        // An outside measure answers 0, so a real barline at 0 could not be told from a failed
        // lookup.
        EXPECT_GT(barline, 0.0f);
        EXPECT_EQ(doc.score.findBarlineXAfter(*note), barline);
    }
    // The first measure's barline stands right of the object's measure start.
    auto first = LMNote::create(LMNote::quarterCode);
    first->setMeasureNum(0);
    EXPECT_GT(doc.score.findBarlineXAfter(*first), doc.xAt(0, 0.0f));
    // The nearest numbers past either end, where an off-by-one in the range check would show.
    for (const int32_t outside : {-1, last + 1}) {
        auto note = LMNote::create(LMNote::quarterCode);
        note->setMeasureNum(outside);
        EXPECT_EQ(doc.score.findBarlineXAfter(*note), 0.0f) << outside;
    }
}

// The answer is an index into the list, or -1 when no measure holds a note. Rests do not count: a
// first measure with only a rest still gives -1. A null entry is passed over, so a measure with a
// note followed by null gives 0.
TEST(ScoreViewVoiceQueries, AVoiceEndsAtItsLastMeasureWithNotes)
{
    // Builds a measure with a note, a rest, both or neither, so that each case shows which of them
    // counts.
    const auto measureWith = [](bool note, bool rest) {
        auto measure = std::make_shared<Measure>();
        if (note)
            measure->addImage(LMNote::create(LMNote::quarterCode));
        if (rest)
            measure->addImage(LMRest::create(LMRest::quarterCode));
        return measure;
    };
    using Voice = std::vector<std::shared_ptr<Measure>>;
    struct Case {
        const char* what;
        Voice voice;
        int32_t expected;
    };
    const Case cases[] = {
        {"empty list", {}, -1},
        {"no notes anywhere", {measureWith(false, true), measureWith(false, false)}, -1},
        {"notes in the first only", {measureWith(true, false), measureWith(false, true), measureWith(false, false)}, 0},
        {"notes in the last", {measureWith(false, false), measureWith(true, true)}, 1},
        {"a missing measure at the end", {measureWith(true, false), nullptr}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScoreView::lastMeasureWithNotesInVoice(c.voice), c.expected) << c.what;
}

}  // namespace score_view_voice_queries_test
}  // namespace
}  // namespace tessarel
