// Short sequences a user plays in a score window whose undo once left other
// bytes than it found, or whose redo other bytes than the edit made: each
// checks undo of its last step gives back the score as it stood, and redo the
// score as the step left it (the image-id counter held, as the file keeps it).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "interaction/tools/PageTools.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/MSpine.h"
#include "model/pages/System.h"
#include "tests/views/SessionWindow.h"

namespace tessarel {
namespace {
namespace undo_identity_test {

void placeCursor(test::SessionWindow& w, int32_t measure, float beat, float steps)
{
    w.score().setWhatFlag(PageTools::PlaceCursor);
    w.click(w.pointAt(measure, beat, steps));
    w.score().setWhatFlag(PageTools::Insert);
}

void chordKey(QWidget& page)
{
    test::press(page, Qt::Key_Space, QStringLiteral(" "), Qt::ShiftModifier);
}

// Runs the step, then undoes every record it opened and redoes them: the
// bytes before the step come back, then the bytes it made.
void expectStepUndoesAndRedoes(test::SessionWindow& w, const std::function<void()>& step, const char* what)
{
    const std::vector<uint8_t> before = w.bytes();
    const UndoRecord* newest = w.newestRecord();
    step();
    const int32_t records = w.recordsSince(newest);
    ASSERT_GT(records, 0) << what << ": the step records";
    const std::vector<uint8_t> edited = w.bytes();
    for (int32_t i = 0; i < records; ++i)
        w.undo();
    const std::vector<uint8_t> undone = w.bytes();
    EXPECT_TRUE(undone == before) << what << ": undo differs at byte " << test::firstDifference(undone, before)
                                  << " of " << before.size();
    for (int32_t i = 0; i < records; ++i)
        w.redo();
    const std::vector<uint8_t> redone = w.bytes();
    EXPECT_TRUE(redone == edited) << what << ": redo differs at byte " << test::firstDifference(redone, edited)
                                  << " of " << edited.size();
}

}  // namespace undo_identity_test

using undo_identity_test::chordKey;
using undo_identity_test::expectStepUndoesAndRedoes;
using undo_identity_test::placeCursor;

// A quarter on the last beat of the page's last measure ties over into a new
// page: the tie's first note widens its measure and the system shares its
// width again, so every measure there gets new spacing, and the cursor turns
// to the new page. Undo gives each measure of the system its own spacing back
// (not a fresh sharing of the width) and takes the page; redo brings the page
// back with the place its view held, not the one the undo's page turn left.
TEST(UndoIdentityWindowTest, AnEntryTiedOntoANewPageUndoesItsSystemsSpacingAndRedoesThePagesView)
{
    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    const int32_t last = w.measuresOnFirstPage() - 1;
    ASSERT_GT(last, 0);
    placeCursor(w, last, 3.5f, 5.0f);
    const std::size_t pages = w.score().pageList().size();
    expectStepUndoesAndRedoes(w, [&w] { test::typeText(w.page(), "q"); test::keypad(w.page(), 4); }, "a tied quarter");
    EXPECT_EQ(w.score().pageList().size(), pages + 1);
    expectStepUndoesAndRedoes(w, [&w] { chordKey(w.page()); test::keypad(w.page(), 2); }, "a chord note");
}

}  // namespace
}  // namespace tessarel
