// What importers that rebuild a score ask of the editor: an emptied score and
// one beam over a collected group.
#include <gtest/gtest.h>

#include "../clipboard/PastingScore.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/UndoRecord.h"
#include "layout/LayoutContext.h"
#include "layout/SignatureBuilder.h"
#include "model/beams/LMBeam.h"
#include "model/measures/MeasureInfo.h"

namespace tessarel::test {
namespace {

TEST(ImporterClearing, EveryObjectAndShownTimeSignatureGoesAndTheMeasuresStay)
{
    PastingScore on;
    const SignatureBuilder signatures(LayoutContext::of(on.score));
    for (int32_t measure : { 1, 5 })
        signatures.buildTimeSigOn(measure);
    ASSERT_TRUE(on.score.measureInfo(1)->displayTimeSig());
    ASSERT_TRUE(on.score.measureInfo(5)->displayTimeSig());
    on.enter(0, 0.0f);
    on.enter(5, 2.0f, 1.0f, 50, 1);
    auto a = on.enter(3, 0.0f);
    auto b = on.enter(4, 0.0f);
    on.editor.doTies({ a, b });
    const int32_t measures = on.measureCount();
    Editor::deleteAllImagesInScore(on.score);
    EXPECT_EQ(on.measureCount(), measures);
    for (int32_t m = 0; m < measures; ++m)
        EXPECT_FALSE(on.score.measureInfo(m)->displayTimeSig()) << "measure " << m;
    const MeasureMaster& store = on.score.measureMaster();
    for (int32_t voice = 0; voice < store.voiceCount(); ++voice)
        for (int32_t m = 0; m < measures; ++m)
            EXPECT_TRUE(store.measureAt(voice, m)->noteList().empty()) << "voice " << voice << " measure " << m;
    // The links went with the objects.
    EXPECT_EQ(a->tiedTo(), nullptr);
    EXPECT_EQ(on.score.undoer().recordCount(), 0);
}

TEST(ImporterBeaming, AGroupOverTwoSystemsIsBeamedOnTheFirstOnly)
{
    PastingScore on;
    auto a = on.enter(3, 3.0f, 0.5f, 60);
    auto b = on.enter(3, 3.5f, 0.5f, 62);
    auto c = on.enter(4, 0.0f, 0.5f, 64);
    on.score.undoer().setUndoType(UndoKind::paste);
    Editor::doSingleBeamWithInScore({ a, b, c }, on.score);
    ASSERT_NE(a->beam(), nullptr);
    EXPECT_EQ(a->beam(), b->beam());
    EXPECT_EQ(a->beam()->noteList().size(), 2u);
    EXPECT_EQ(c->beam(), nullptr);
    // The copies went to the open record of the score changed.
    EXPECT_EQ(on.score.undoer().undoObject()->copyList().size(), 2u);

    // One note left on the first system: nothing is beamed.
    PastingScore alone;
    auto d = alone.enter(3, 3.5f, 0.5f, 60);
    auto e = alone.enter(4, 0.0f, 0.5f, 62);
    Editor::doSingleBeamWithInScore({ d, e }, alone.score);
    EXPECT_EQ(d->beam(), nullptr);
}

TEST(ImporterBeaming, MembersOfAnOldBeamLeaveItRestorably)
{
    PastingScore on;
    auto a = on.enter(1, 0.0f, 0.5f, 60);
    auto b = on.enter(1, 0.5f, 0.5f, 62);
    auto c = on.enter(1, 1.0f, 0.5f, 64);
    std::vector<LMImage*> pair { a.get(), b.get() };
    const std::shared_ptr<LMBeam> old = Chooser::makeBeam(pair);
    on.score.undoer().setUndoType(UndoKind::paste);
    Editor::doSingleBeamWithInScore({ b, c }, on.score);
    EXPECT_EQ(b->beam(), c->beam());
    EXPECT_NE(b->beam(), old);
    EXPECT_EQ(a->beam(), nullptr);
    // The old group's members are kept with the record, the unlisted one too,
    // each once.
    EXPECT_EQ(on.score.undoer().undoObject()->copyList().size(), 3u);
}

} // namespace
} // namespace tessarel::test
