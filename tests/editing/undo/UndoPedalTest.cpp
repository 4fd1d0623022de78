// The pedal-line changes, done, undone and redone on the sample score with a
// pedal line in it: the archive of the score's measures is the oracle.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "UndoTestScore.h"
#include "editing/undo/UndoKind.h"
#include "model/lines/LMExtendedPedal.h"

namespace tessarel {
namespace {

using test::UndoSampleScore;

// Builds a line that starts in measure 0 at beat 0 and ends in measure 2 at beat 3, and settles
// the score before returning, so a caller can archive it at once.
std::shared_ptr<LMExtendedPedal> undoPedalLine(UndoSampleScore& s)
{
    auto pedal = std::make_shared<LMExtendedPedal>();
    s.prepare(*pedal, 0, 3, 0.0f, 0);
    pedal->setStaffAssoc2(pedal->staffAssoc());
    pedal->setMeasureNum2(2);
    pedal->setBeatPos2(3.0f);
    pedal->setPedalType(1);
    // The three points go into measure 1, between the two ends, with third arguments 120, 140 and
    // 160.
    for (const float beat : {1.0f, 2.0f, 3.0f})
        pedal->addNewPoint(1, beat, 100.0f + 20.0f * beat);
    s.measure(0, 3).addImage(pedal);
    s.settle();
    return pedal;
}

TEST(UndoPedal, MarkerAndTypeChangesUndoToTheBytesBeforeAndRedoToTheBytesAfter)
{
    struct Case {
        const char* name;
        int32_t kind;
        std::function<void(LMExtendedPedal&)> change;
    };
    const Case cases[] {
        {"remove", UndoKind::removePedalMarkers,
            [](LMExtendedPedal& p) {
                // The removal takes no argument, so the selection has to be set first.
                p.setSelectedCP(4 | 16);
                p.removeSelectedMarkers();
            }},
        {"add", UndoKind::addPedalMarker, [](LMExtendedPedal& p) { p.addNewPoint(2, 0.5f, 300.0f); }},
        {"type", UndoKind::pedalType, [](LMExtendedPedal& p) { p.setPedalType(3); }},
    };
    for (const Case& c : cases) {
        // A new score for each case keeps one change out of the next case's bytes.
        UndoSampleScore s;
        auto pedal = undoPedalLine(s);
        const std::vector<uint8_t> before = s.archive();
        s.undoer().setUndoType(c.kind);
        // The copy must be taken before the change, since undo restores from it.
        s.undoer().saveCopy(pedal);
        c.change(*pedal);
        s.settle();
        const std::vector<uint8_t> after = s.archive();
        // Without a difference here, an undo that did nothing would pass.
        ASSERT_NE(before, after) << c.name;
        // The second round undoes what a redo produced, so the record must survive being swapped
        // both ways.
        for (int round = 0; round < 2; ++round) {
            s.undoer().undoLast();
            s.settle();
            EXPECT_TRUE(test::sameBytes(s.archive(), before)) << c.name << " undo " << round;
            // Once undone, the record shows the text of the kind that kindAfter gives.
            EXPECT_EQ(s.undoer().undoDisplayText(), UndoKind::undoText(UndoKind::kindAfter(c.kind))) << c.name;
            s.undoer().redoLast();
            s.settle();
            EXPECT_TRUE(test::sameBytes(s.archive(), after)) << c.name << " redo " << round;
        }
    }
}

}  // namespace
}  // namespace tessarel
