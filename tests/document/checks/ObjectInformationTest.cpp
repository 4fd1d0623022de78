/*
 * Loads notes and rests into the information panel and compares the text of its cells with what a
 * user should read. A load sets the kind name, the image cells and the note cells in one go, while
 * walking a selection moves the last image along and loads the object it lands on. The panel keeps
 * state between calls, so several tests load twice into the same one to see what the second load
 * changes or leaves.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/checks/ObjectInformation.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/staves/LMStaff.h"

namespace tessarel {
namespace {
namespace object_information_test {

// Cells are compared as text, so the tests hold for what is read on the panel, whatever a cell
// stores.
std::string shown(const ObjectInformation::Cell& cell) { return ObjectInformation::cellText(cell); }

std::shared_ptr<LMNote> quarterNote(int32_t measure, float beat, int32_t voice, LMStaff* staff)
{
    auto note = LMNote::create(67);
    note->setMeasureNum(measure);
    note->setBeatPos(beat);
    note->setVoiceNum(voice);
    // The note gets a plain pointer; the tests declare the staff before the notes, so it outlives
    // them.
    note->setStaffAssocOnly(staff);
    return note;
}

}  // namespace object_information_test

using namespace object_information_test;

TEST(ObjectInformation, KindNamesByRoutineCode)
{
    // The rows take in zero, a negative code, one far past the table and two codes sharing a name.
    // The spaces at the end of the names for 164 and 606 belong to the expected text.
    const std::vector<std::pair<int32_t, std::string>> rows {
        {651, "ML Half Rest"}, {596, "Grace Beam Down"}, {74, "Nothing"}, {0, "Nothing"}, {1, "Five Line Staff"},
        {164, "D Whole Gracenote "}, {606, "LM Single Angled Beam "}, {659, "LM Grace 32nd Note"},
        {660, "Nothing"}, {-1, "Nothing"}, {100000, "Nothing"}, {394, "Treble 15vb Clef"}, {395, "Bass 15va Clef"},
        {494, "Treble 15vb Clef"}, {495, "Bass 15va Clef"}};
    for (const auto& [code, name] : rows)
        EXPECT_EQ(ObjectInformation::imageType(code), name) << code;
    // The count catches a name added or lost at a code that the rows above leave out.
    int32_t nothing = 0;
    for (int32_t code = 0; code < ObjectInformation::kindNameCount; ++code)
        nothing += ObjectInformation::imageType(code) == "Nothing" ? 1 : 0;
    EXPECT_EQ(nothing, 246);
}

// Positions count from 1 for the user; points are cut toward zero.
TEST(ObjectInformation, ANoteShowsWhereItStandsCountingFromOne)
{
    LMStaff staff;
    staff.setGStaffNum(0);
    auto note = quarterNote(0, 0.0f, 0, &staff);
    note->setx1(99.9f);
    note->sety1(-3.7f);
    note->setAccidental(0);
    ObjectInformation info;
    info.loadImageData(note.get());
    EXPECT_EQ(info.imageTypeOutlet(), "Quarter Note");
    // Rows 0 to 3 are measure, beat, voice and staff. All four are 0 in the model, so each shows
    // one more, the beat with its decimal.
    const std::vector<std::string> expected {"1", "1.0", "1", "1"};
    for (std::size_t row = 0; row < expected.size(); ++row)
        EXPECT_EQ(shown(info.imageForm()[row]), expected[row]) << row;
    // Cells 5 and 6 hold x1 and y1. Rounding down would turn -3.7 into -4; cutting gives -3.
    EXPECT_EQ(shown(info.imageForm()[5]), "99");
    EXPECT_EQ(shown(info.imageForm()[6]), "-3");
    EXPECT_EQ(shown(info.noteForm()[6]), "Natural");

    // Measure, beat and voice differ here, so two cells swapped by mistake would show.
    auto second = quarterNote(2, 1.5f, 3, &staff);
    info.loadImageData(second.get());
    EXPECT_EQ(shown(info.imageForm()[0]), "3");
    EXPECT_EQ(shown(info.imageForm()[1]), "2.5");
    EXPECT_EQ(shown(info.imageForm()[2]), "4");
}

TEST(ObjectInformation, AccidentalsWithoutATextLeaveTheCell)
{
    LMStaff staff;
    auto note = quarterNote(0, 0.0f, 0, &staff);
    ObjectInformation info;
    // The panel is new, so no name from an earlier accidental can stand in the cell.
    note->setAccidental(3);
    info.loadImageData(note.get());
    EXPECT_EQ(shown(info.noteForm()[6]), "None");
    note->setAccidental(12);
    info.loadImageData(note.get());
    EXPECT_EQ(shown(info.noteForm()[6]), "None");
}

TEST(ObjectInformation, AnObjectThatIsNoNoteZeroesTheNoteCells)
{
    LMStaff staff;
    auto note = quarterNote(0, 0.0f, 0, &staff);
    auto rest = LMRest::create(83);
    ObjectInformation info;
    // The note goes in first, so the zeros below must come from loading the rest.
    info.loadImageData(note.get());
    info.loadImageData(rest.get());
    EXPECT_EQ(info.imageTypeOutlet(), "Quarter Rest");
    for (const ObjectInformation::Cell& cell : info.noteForm())
        EXPECT_EQ(shown(cell), "0");
    EXPECT_EQ(shown(info.imageForm()[3]), "1") << "an object without a staff shows staff 1";
}

TEST(ObjectInformation, WalkingComesBackToTheFirstAfterTheLast)
{
    LMStaff staff;
    // Each note has its own measure, so the measure cell tells which one is loaded.
    const ObjectInformation::ImageList selection {
        quarterNote(0, 0.0f, 0, &staff), quarterNote(1, 0.0f, 0, &staff), quarterNote(2, 0.0f, 0, &staff)};
    ObjectInformation info;
    info.getFirstImage(selection);
    EXPECT_EQ(info.lastImage(), selection[0]);
    info.findNextImage(selection);
    info.findNextImage(selection);
    EXPECT_EQ(info.lastImage(), selection[2]);
    EXPECT_EQ(shown(info.imageForm()[0]), "3");
    info.findNextImage(selection);
    EXPECT_EQ(info.lastImage(), selection[0]);

    // One object: the next is itself; one no longer selected: the first.
    const ObjectInformation::ImageList single {selection[1]};
    // The last image is selection[0], which this list lacks, so the walk starts over at its one
    // entry.
    info.findNextImage(single);
    EXPECT_EQ(info.lastImage(), selection[1]);
    info.findNextImage(single);
    EXPECT_EQ(info.lastImage(), selection[1]);
    info.getFirstImage({});
    EXPECT_EQ(info.lastImage(), nullptr);
    EXPECT_EQ(shown(info.imageForm()[0]), "2") << "the panel keeps what it showed";
}

}  // namespace
}  // namespace tessarel
