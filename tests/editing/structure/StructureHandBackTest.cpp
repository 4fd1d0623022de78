// Whatever a structure command takes out of the voices comes back from it: an
// object that left the score is in the command's answer (and its undo record),
// and a command that answers nothing leaves every object where it was.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "editing/structure/BarlineCommands.h"
#include "editing/structure/KeyCommands.h"
#include "editing/structure/MeterCommands.h"
#include "editing/structure/StaffCommands.h"
#include "tests/layout/StructureScore.h"

namespace tessarel {
namespace {

using Images = MeterCommands::ImageList;

// One row of the table: a name for the failure trace and a call that performs the command on a
// given score and returns what the command handed back.
struct Command {
    std::string name;
    std::function<Images(test::StructureScore&)> run;
};

// Adapts commands without an answer to the common signature. The empty list is a real claim: the
// test then demands that no object has left the voices.
Images structureHandBackNothing(const std::function<void()>& action)
{
    action();
    return {};
}

std::vector<Command> structureHandBackCommands()
{
    // The lambdas capture these labels by value because they run after this function has returned.
    // The inner lambdas may capture by reference, since they are called before the outer one ends.
    const StaffCommands::Labels labels {"Horn", "Hn.", 12.0f};
    // In the changeTimeSignature rows the first argument picks the reach: 0 for one measure, 1 to
    // the end, 2 for a range, whose limit of 6 is the sixth argument. The seventh is 1 where the
    // barlines are kept and 0 where the music is barred anew.
    return {
        {"one measure kept", [](auto& s) { return MeterCommands(s.formatter(), s.score).changeTimeSignature(0, 2, 4, 2, 4, 0, 1, true); }},
        {"one measure re-barred", [](auto& s) { return MeterCommands(s.formatter(), s.score).changeTimeSignature(0, 5, 8, 5, 8, 0, 0, true); }},
        {"to the end kept", [](auto& s) { return MeterCommands(s.formatter(), s.score).changeTimeSignature(1, 3, 8, 3, 8, 0, 1, false); }},
        {"to the end re-barred", [](auto& s) { return MeterCommands(s.formatter(), s.score).changeTimeSignature(1, 34, 4, 34, 4, 0, 0, false); }},
        {"range kept", [](auto& s) { return MeterCommands(s.formatter(), s.score).changeTimeSignature(2, 1, 4, 1, 4, 6, 1, false); }},
        {"range re-barred", [](auto& s) { return MeterCommands(s.formatter(), s.score).changeTimeSignature(2, 7, 8, 7, 8, 6, 0, false); }},
        {"partial", [](auto& s) { return MeterCommands(s.formatter(), s.score).makePartialMeasure(3, 1, 8, true); }},
        {"meter map", [](auto& s) { return MeterCommands(s.formatter(), s.score).changeTSig(2, 8, 3, 8); }},
        {"key", [](auto& s) { return structureHandBackNothing([&] { KeyCommands(s.formatter(), s.score).newKeySig(1, 2, -4); }); }},
        {"one staff's key", [](auto& s) { return structureHandBackNothing([&] { KeyCommands(s.formatter(), s.score).newKeySig(0, 1, 5); }); }},
        {"staff size", [](auto& s) { return structureHandBackNothing([&] { StaffCommands(s.formatter(), s.score).changeStaffSize(1, 1, true, 20.0f); }); }},
        {"staff kind", [labels](auto& s) { return structureHandBackNothing([&] { StaffCommands(s.formatter(), s.score).changeStaff(262, 1, 0, labels, 1, 24.0f); }); }},
        {"staff added", [labels](auto& s) { return structureHandBackNothing([&] { StaffCommands(s.formatter(), s.score).addNewStaff(1, 1, 0, labels, 24.0f, 12.0f, 0); }); }},
        {"staff inserted", [labels](auto& s) { return structureHandBackNothing([&] { StaffCommands(s.formatter(), s.score).insertNewStaff(0, 1, 0, 0, 24.0f, 12.0f, labels, 0); }); }},
        {"staff hidden", [](auto& s) { return structureHandBackNothing([&] { StaffCommands(s.formatter(), s.score).hideStaff(true, 1, 1); }); }},
        {"barlines", [](auto& s) { return structureHandBackNothing([&] { BarlineCommands(s.score).changeBarline(6, 2, 2); }); }},
        {"staff kind at the cursor", [](auto& s) { return structureHandBackNothing([&] { BarlineCommands(s.score).doChangeStaff(4, 2, 1, true, 0); }); }},
    };
}

TEST(StructureHandBack, NothingLeavesTheScoreWithoutBeingHandedBack)
{
    for (const Command& command : structureHandBackCommands()) {
        SCOPED_TRACE(command.name);
        // Each command gets its own score, so a row can't inherit changes from the one before it.
        test::StructureScore s;
        for (int32_t m = 0; m < s.measureCount(); ++m)
            for (int32_t voice : {0, ScoreView::voicesPerStaff})
                for (float beat : {0.0f, 1.0f, 2.0f, 3.0f})
                    s.note(m, beat, voice);
        // The cursor stands in measure 2 on staff 1, after notes have been placed in every
        // measure, so there is music both before and after the point where a command starts.
        s.cursorAt(2, 1);
        // Objects are compared by address. These pointers don't own anything and are never
        // dereferenced, because an object may be gone once the command has run.
        const std::set<LMImage*> before = s.voiceObjects();
        // The answer stays in scope to the end of the pass, so the objects it holds stay alive and
        // their addresses remain valid for the comparison.
        const Images handed = command.run(s);
        const std::set<LMImage*> after = s.voiceObjects();
        std::set<LMImage*> gone;
        for (LMImage* image : before)
            if (!after.contains(image))
                gone.insert(image);
        // As a set, the answer loses its order and any repeated entries, so only membership
        // counts.
        std::set<LMImage*> answered;
        for (const auto& image : handed)
            answered.insert(image.get());
        // Equality checks both directions: an object that vanished without being answered fails,
        // and so does one that is answered but still in a voice.
        EXPECT_EQ(gone, answered);
        // Nothing new appears either.
        for (LMImage* image : after)
            EXPECT_TRUE(before.contains(image));
    }
}

}  // namespace
}  // namespace tessarel
