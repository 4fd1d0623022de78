// Creating the command's object at the cursor: every kind of the factory's
// table with its defaults, drawn and archived; each creation in its own undo
// record; the tied whole note that one undo takes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "editing/entry/ObjectFactory.h"
#include "editing/undo/Undoer.h"
#include "model/notes/LMRest.h"
#include "model/pages/MSpine.h"
#include "model/signs/LMArticulation.h"
#include "model/signs/LMBarline.h"
#include "model/signs/LMDynamics.h"
#include "model/signs/LMFermata.h"
#include "model/signs/LMMoveableKeySig.h"
#include "model/signs/LMMoveableTimeSig.h"
#include "model/signs/LMOrnament.h"
#include "model/signs/LMPedalChange.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/RecordingCanvas.h"
#include "settings/Preferences.h"
#include "tests/editing/entry/EntryTestScore.h"
#include "tests/support/ArchiveTestSupport.h"

namespace tessarel {
namespace {

using test::EntryScore;
using Row = ObjectFactory::Row;

// The middle of measure 1 on a staff's middle line.
Point pointOnStaff(const EntryScore& on, int32_t staff, float offset = 0.0f)
{
    // A positive offset moves the point up the page and a negative one down: -20 serves below as a
    // click under the staff. Measure 1 is the second measure, since measures count from 0.
    const MSpine* spine = on.score.spineFromMeasure(1);
    return { (spine->startMeasure() + spine->endMeasure()) / 2.0f, on.staff(staff).midLine() + offset };
}

// Asks the score, not the image, whether the image is filed. The image's own voice and measure
// numbers choose the measure to search, so they have to be up to date; a false answer can also
// mean that these numbers name no measure at all.
bool heldByItsMeasure(const EntryScore& on, const LMImage& image)
{
    const Measure* measure = on.score.measureMaster().measureAt(image.voiceNum(), image.measureNum());
    if (measure == nullptr)
        return false;
    // Objects are compared by address, so an equal copy in the list doesn't count as held.
    for (const auto& held : measure->noteList()) {
        if (held.get() == &image)
            return true;
        // A grace note may stand in a grace chord.
        if (const auto* note = dynamic_cast<const LMNote*>(&image); note != nullptr && note->chord() == held.get())
            return true;
    }
    return false;
}

// The text a kind reads from its command, where it reads one.
std::string commandFor(int32_t code)
{
    // The keys are the codes the table test passes in. A code without an entry gets "x", so a
    // command is set for every row, including those whose kind does not depend on it.
    static const std::map<int32_t, std::string> commands { { 64, "q" }, { 80, "rq" }, { 105, "3/8" }, { 106, "kd" },
        { 164, "&e" }, { 280, "la" }, { 284, "c7-100" }, { 285, "p12" }, { 288, "b3" }, { 289, "x3c" }, { 295, "t//" },
        { 310, "gr" }, { 364, "q" }, { 384, "q" } };
    const auto found = commands.find(code);
    return found != commands.end() ? found->second : std::string("x");
}

// Each row is tried by its first code and goes through the same stages in a fixed order: create,
// check the record, file if it waits, archive, draw, undo. Archiving comes before the owner note
// is attached, so the bytes hold the object as the factory left it.
TEST(ObjectFactory, EveryKindOfTheTableIsMadeAtTheCursorDrawnAndArchived)
{
    FontFinder fonts { FontManager::shared() };
    Drawer drawer { fonts };
    for (const Row& row : ObjectFactory::rows()) {
        const int32_t code = row.first;
        SCOPED_TRACE(std::string(row.kind) + " " + std::to_string(code));
        // A fresh score for each row keeps the cursor, the command and the undo records of one
        // kind from reaching the next.
        EntryScore on(4, 4);
        on.context().setCursor(1, 1.0f);
        on.score.setGStaffNumber(0);
        // Button 1 gives rows with the stem rule a voice that differs from the 0 expected of all
        // other rows, so the voice check below can tell the two rules apart.
        on.context().setStemButton(1);
        const Point point = pointOnStaff(on, 0);
        // The second point lies 30 to the right and 24 below the first, so the two differ in both
        // directions.
        on.chooser.setMouseLocs(point, { point.x + 30.0, point.y - 24.0 });
        on.chooser.setCommand(commandFor(code));
        // Counted after the setup, so that the difference measured below comes from createImage
        // alone.
        const int32_t recordsBefore = on.score.undoer().recordCount();

        const auto image = on.chooser.createImage(code, on.score);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(on.context().cImage(), image);
        EXPECT_TRUE(on.chooser.clearCommand());
        // Its own record, holding just this object.
        ASSERT_EQ(on.score.undoer().recordCount(), recordsBefore + 1);
        // Read before anything else can open a record, while the newest one is still the one this
        // creation opened.
        const UndoRecord& record = *on.score.undoer().undoObject();
        EXPECT_EQ(record.undoType(), 1);
        ASSERT_EQ(record.imageList().size(), 1u);
        EXPECT_EQ(record.imageList().front(), image);

        // A time signature is its kind's code whatever meter was typed; notes
        // and rests take the value the command names.
        const std::map<int32_t, int32_t> madeAs { { 118, 105 }, { 119, 105 }, { 64, 67 }, { 80, 83 } };
        // Code 64 with the command "q" is expected as 67 and 80 with "rq" as 83, while 118 and 119
        // become 105. A code not in the map is expected unchanged.
        const int32_t expectedCode = madeAs.contains(code) ? madeAs.at(code) : code;
        EXPECT_EQ(image->routineCode(), expectedCode);
        EXPECT_EQ(image->score(), &on.score);
        // The cursor's staff and the clicked staff are both staff 0 here, so the default case
        // doesn't tell which of them a kind follows. The key signature test further down sets them
        // apart.
        switch (row.staff) {
        case ObjectFactory::StaffRule::none:
            EXPECT_EQ(image->staffAssoc(), nullptr);
            break;
        case ObjectFactory::StaffRule::itself:
            EXPECT_EQ(image->staffAssoc(), image.get());
            break;
        default:
            EXPECT_EQ(image->staffAssoc(), &on.staff(0));
            break;
        }
        const int32_t expectedVoice = row.voice == ObjectFactory::VoiceRule::stem ? 1 : 0;
        EXPECT_EQ(image->voiceNum(), expectedVoice);

        // Notes and rests wait for the page view to insert them.
        const bool waits = row.add == ObjectFactory::AddRule::never && row.ownSetUp;
        // Both conditions are needed to wait: a row that is never added but has no set-up of its
        // own is not placed here and stays outside the measure to the end. A waiting object
        // already carries the cursor's measure 1 and beat 1.0 before placeCreatedImage files it.
        if (waits) {
            EXPECT_FALSE(heldByItsMeasure(on, *image));
            EXPECT_EQ(image->measureNum(), 1);
            EXPECT_EQ(image->beatPos(), 1.0f);
            on.chooser.placeCreatedImage(on.score);
        }
        // True for rows filed at creation and for the waiting ones just placed. The remaining rows
        // must still be outside their measure, and the measure and undo checks are skipped for
        // them.
        const bool added = waits || row.add != ObjectFactory::AddRule::never;
        EXPECT_EQ(heldByItsMeasure(on, *image), added);
        if (added) {
            EXPECT_EQ(image->measureNum(), 1);
        }

        // The object is written, read into another score and written again. Equal bytes at the end
        // show that reading kept everything that writing puts out, beyond the code and voice
        // compared one by one.
        const auto bytes = test::typedArchive(image, test::saving);
        const auto back = std::dynamic_pointer_cast<LMImage>(test::readTypedArchive(bytes, test::readingScore(353)));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->routineCode(), image->routineCode());
        EXPECT_EQ(back->voiceNum(), image->voiceNum());
        EXPECT_EQ(test::typedArchive(back, test::saving), bytes);

        // Marks that draw through their owner get one, as the structure and the
        // editor's commands give them theirs.
        const auto owner = LMNote::create(LMNote::quarterCode);
        // The note takes its size and staff from the score and stands at the image's own x on the
        // middle line, with a height of 20, so a mark that measures itself against its owner finds
        // usable coordinates.
        owner->setPointSize(on.score.currentImageSize());
        owner->setStaffAssoc(&on.staff(0));
        owner->setCoords(image->x1(), on.staff(0).midLine(), image->x1(), on.staff(0).midLine() + 20.0f);
        // The casts pick out the kinds that need an owner; for every other kind they give null and
        // nothing is attached. A barline gets the barline of measure 1's spine, which belongs to
        // the score and not to this block.
        if (auto* barline = dynamic_cast<LMBarline*>(image.get()))
            barline->setSystemBarline(on.score.spineFromMeasure(1)->barline().get());
        if (auto* articulation = dynamic_cast<LMArticulation*>(image.get()))
            articulation->setNoteAssocNoEffect(owner.get());
        if (auto* fermata = dynamic_cast<LMFermata*>(image.get()))
            fermata->setNoteAssoc(owner.get());
        RecordingCanvas canvas { true };
        // The result isn't compared; the call makes every kind work out its rectangle once, with
        // its owner in place.
        image->getExtendedEraseRect();
        image->drawImage({ canvas, drawer, Rect { -2000.0f, -2000.0f, 6000.0f, 6000.0f }, 0 });
        // Code 0 is the one code allowed to draw nothing; every other kind must leave at least one
        // call on the canvas.
        if (code != 0) {
            EXPECT_FALSE(canvas.calls().empty());
        }
        // The marks were given a raw pointer to the local note, which is destroyed at the end of
        // this pass. The undo record still holds the mark after that, so the pointer has to be
        // cleared first.
        if (auto* articulation = dynamic_cast<LMArticulation*>(image.get()))
            articulation->setNoteAssocNoEffect(nullptr);
        if (auto* fermata = dynamic_cast<LMFermata*>(image.get()))
            fermata->setNoteAssoc(nullptr);

        // One undo takes it out again.
        if (added) {
            // One step is enough even for the notes and rests that were filed by a separate call
            // after their creation.
            on.score.undoer().undoLast();
            EXPECT_FALSE(heldByItsMeasure(on, *image));
        }
    }
}

// Both ends of a range belong to it, so rows that share an end code overlap: 10 to 12 and 12 to 14
// would fail, 10 to 12 and 13 to 14 pass. Each pair is compared once and in both directions, so
// the table needn't be sorted.
TEST(ObjectFactory, TheTablesGroupsAreDisjoint)
{
    const auto rows = ObjectFactory::rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_LE(rows[i].first, rows[i].last) << rows[i].kind;
        EXPECT_NE(rows[i].make, nullptr) << rows[i].kind;
        for (std::size_t j = i + 1; j < rows.size(); ++j)
            EXPECT_TRUE(rows[i].last < rows[j].first || rows[j].last < rows[i].first)
                << rows[i].kind << " " << rows[i].first << " and " << rows[j].kind << " " << rows[j].first;
    }
}

TEST(ObjectFactory, CodesNoKindHasMakeNothingAndHandBackNothing)
{
    EntryScore on(4, 4);
    on.chooser.setMouseLocs(pointOnStaff(on, 0), {});
    // A real object comes first, so that there is something a failed creation could wrongly hand
    // back or an undo could wrongly remove.
    const auto earlier = on.chooser.createImage(130, on.score);
    ASSERT_NE(earlier, nullptr);
    for (const int32_t code : { 281, 282, 283, 286, 317, 9999, -5 }) {
        SCOPED_TRACE(code);
        // Counted anew for each code, because every failed creation still adds its empty record.
        const int32_t records = on.score.undoer().recordCount();
        EXPECT_EQ(on.chooser.createImage(code, on.score), nullptr);
        // The record opened holds nothing: undoing it cannot take the earlier object.
        EXPECT_EQ(on.score.undoer().recordCount(), records + 1);
        EXPECT_TRUE(on.score.undoer().undoObject()->imageList().empty());
        EXPECT_EQ(on.context().cImage(), earlier);
    }
    // A command naming nothing opens no record at all.
    on.chooser.setCommand("R");
    // Here the code has to come from the command. When "R" yields none, chooseImage stops before
    // the point where createImage would have opened a record.
    const int32_t records = on.score.undoer().recordCount();
    EXPECT_EQ(on.chooser.chooseImage(on.score), nullptr);
    EXPECT_EQ(on.score.undoer().recordCount(), records);
}

// Beats count from 0, so beat 1.0 is the second. A whole note lasts 4 beats and only 3 remain in
// measure 0: the dotted half fills those, and the last beat becomes a quarter at beat 0 of measure
// 1.
TEST(ObjectFactory, AWholeNoteOnTheSecondBeatIsADottedHalfTiedOnAndOneUndoTakesBoth)
{
    EntryScore on(4, 4);
    on.context().setCursor(0, 1.0f);
    on.score.setGStaffNumber(0);
    on.chooser.collectPoints({ 100.0, on.staff(0).midLine() }, on.score);
    on.chooser.setCommand("w");
    const auto created = on.chooser.chooseImage(on.score);
    ASSERT_NE(created, nullptr);
    // Placing returns the last piece of the split note, while the object from chooseImage stays
    // the first piece and is shortened to the dotted half. For this reason the two pointers are
    // kept apart.
    const auto last = on.chooser.placeCreatedImage(on.score);
    ASSERT_NE(last, nullptr);

    const auto first = std::dynamic_pointer_cast<LMNote>(created);
    const auto second = std::dynamic_pointer_cast<LMNote>(last);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->routineCode(), LMNote::halfCode);
    EXPECT_EQ(first->dotted(), 1);
    EXPECT_EQ(first->noteDuration(), 3.0f);
    EXPECT_EQ(first->measureNum(), 0);
    EXPECT_EQ(first->beatPos(), 1.0f);
    EXPECT_EQ(second->routineCode(), LMNote::quarterCode);
    EXPECT_EQ(second->measureNum(), 1);
    EXPECT_EQ(second->beatPos(), 0.0f);
    EXPECT_EQ(first->tiedTo(), second);
    EXPECT_TRUE(second->endsTie());
    EXPECT_EQ(second->keyNote(), first->keyNote());
    // The cursor moves on past the tied quarter, to beat 1.0 of measure 1, ready for the next
    // entry.
    EXPECT_EQ(on.context().cMeasure(), 1);
    EXPECT_EQ(on.context().beatCounter(), 1.0f);
    EXPECT_TRUE(heldByItsMeasure(on, *first));
    EXPECT_TRUE(heldByItsMeasure(on, *second));

    const int32_t records = on.score.undoer().recordCount();
    on.score.undoer().undoLast();
    EXPECT_FALSE(heldByItsMeasure(on, *first));
    EXPECT_FALSE(heldByItsMeasure(on, *second));
    // The voice must be wholly empty, so no leftover of the split, such as a filling rest, may
    // remain.
    EXPECT_TRUE(on.voiceObjects(0).empty());
    // Redo brings back the very same two objects, as the check by address shows, and leaves the
    // number of records as it was.
    on.score.undoer().redoLast();
    EXPECT_TRUE(heldByItsMeasure(on, *first));
    EXPECT_TRUE(heldByItsMeasure(on, *second));
    EXPECT_EQ(on.score.undoer().recordCount(), records);
}

TEST(ObjectFactory, EveryCreationOpensARecordOfItsOwn)
{
    EntryScore on(4, 4);
    on.chooser.setMouseLocs(pointOnStaff(on, 0), {});
    on.chooser.setCommand("ff");
    const auto a = on.chooser.createImage(45, on.score);
    const auto b = on.chooser.createImage(45, on.score);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Records are indexed from the newest: 0 holds b, made last, and 1 holds a.
    EXPECT_EQ(on.score.undoer().recordAt(0).imageList(), (UndoRecord::ImageList { b }));
    EXPECT_EQ(on.score.undoer().recordAt(1).imageList(), (UndoRecord::ImageList { a }));
    on.score.undoer().undoLast();
    EXPECT_TRUE(heldByItsMeasure(on, *a));
    EXPECT_FALSE(heldByItsMeasure(on, *b));

    // Objects made by other creators get a record of their own too.
    const auto made = std::make_shared<LMDynamics>(45);
    const int32_t records = on.score.undoer().recordCount();
    // The count includes the undone record of b, which is kept for redo until a new one is opened.
    // Dropping it and adding this one cancel out, so the number stays the same.
    Chooser::imageToUndoer(made, on.score);
    EXPECT_EQ(on.score.undoer().recordCount(), records); // the undone record was dropped
    EXPECT_EQ(on.score.undoer().recordAt(0).imageList(), (UndoRecord::ImageList { made }));
}

TEST(ObjectFactory, KindsReadTheirSettingsAndCommand)
{
    {
        SCOPED_TRACE("a dynamic below a staff belongs to the staff above, at its dynamics line when aligned");
        EntryScore on(4, 4);
        on.context().setStemButton(2);
        const Point below = pointOnStaff(on, 0, -20.0f);
        on.chooser.setMouseLocs(below, {});
        // The preferences align new dynamics by default; unaligned, one stays where clicked.
        EXPECT_TRUE(on.score.preferences().shouldAlignDynamics());
        // Changed through the controller but read by the factory through the score, so both must
        // reach the same preferences. The same click is then used for both settings, and only the
        // height may differ.
        on.controller.getPreferences().setAlignDynamics(false);
        const auto dynamic = on.chooser.createImage(45, on.score);
        ASSERT_NE(dynamic, nullptr);
        EXPECT_EQ(dynamic->staffAssoc(), &on.staff(0));
        EXPECT_EQ(dynamic->voiceNum(), 2);
        EXPECT_FLOAT_EQ(dynamic->y1(), static_cast<float>(below.y));
        on.controller.getPreferences().setAlignDynamics(true);
        const auto alignedDynamic = on.chooser.createImage(45, on.score);
        EXPECT_FLOAT_EQ(
            alignedDynamic->y1(), ObjectFactory::getDynamicLine(on.staff(0), on.score.preferences().dynamicSteps()));
    }
    {
        SCOPED_TRACE("cut and common time");
        EntryScore on(4, 4);
        on.chooser.setMouseLocs(pointOnStaff(on, 1), {});
        // No command is set, so the code alone decides the meter. Both objects end up with code
        // 105 and are told apart by the numerator, -33 or -34, and by the type.
        for (const auto& [code, numerator, type] : { std::tuple { 118, -33, 2 }, std::tuple { 119, -34, 4 } }) {
            const auto signature = std::dynamic_pointer_cast<LMMoveableTimeSig>(on.chooser.createImage(code, on.score));
            ASSERT_NE(signature, nullptr);
            EXPECT_EQ(signature->routineCode(), 105);
            EXPECT_EQ(signature->num(), numerator);
            EXPECT_EQ(signature->timeSigType(), type);
            EXPECT_EQ(signature->staffAssoc(), &on.staff(1));
            EXPECT_FLOAT_EQ(signature->y1(), on.staff(1).midLine());
        }
    }
    {
        SCOPED_TRACE("three characters of tremolo command make three strokes; Shift makes a pedal up");
        EntryScore on(4, 4);
        on.chooser.setMouseLocs(pointOnStaff(on, 0), {});
        on.chooser.setCommand("t//");
        const auto tremolo = std::dynamic_pointer_cast<LMOrnament>(on.chooser.createImage(295, on.score));
        ASSERT_NE(tremolo, nullptr);
        // The whole command counts, its letter included: "t//" has three characters and gives 3.
        EXPECT_EQ(tremolo->numTrem(), 3);
        for (const bool shift : { false, true }) {
            on.chooser.setGShift(shift);
            const auto pedal = std::dynamic_pointer_cast<LMPedalChange>(on.chooser.createImage(287, on.score));
            ASSERT_NE(pedal, nullptr);
            EXPECT_EQ(pedal->isDown(), !shift);
        }
    }
}

TEST(ObjectFactory, AKeySignatureTakesTheClefOfTheCursorsStaff)
{
    // The second staff has the bass clef and holds the cursor, while the click falls on the first.
    // Staff and height must follow the click and only the clef the cursor, so a mix-up of the two
    // would show.
    EntryScore on(4, 4, 1, RoutineCode::BassClef);
    on.score.setGStaffNumber(1);
    on.chooser.setCommand("kd");
    // Clicked onto the treble staff while the cursor stands on the bass staff.
    on.chooser.setMouseLocs(pointOnStaff(on, 0), {});
    const auto signature = std::dynamic_pointer_cast<LMMoveableKeySig>(on.chooser.createImage(106, on.score));
    ASSERT_NE(signature, nullptr);
    EXPECT_EQ(signature->staffAssoc(), &on.staff(0));
    EXPECT_EQ(signature->clefType(), RoutineCode::BassClef);
    // Compared with the chooser's own reading of "kd", which works only because creating the
    // object leaves the command in place.
    EXPECT_EQ(signature->keySig(), on.chooser.parseKeySig());
    EXPECT_FLOAT_EQ(signature->y1(), on.staff(0).midLine());
}

TEST(ObjectFactory, TheEntryGridIsOneStaffStep)
{
    EntryScore on(4, 4);
    on.score.setCurrentImageSize(24.0f);
    // At size 24 the step is 3. 100.4 is 33.47 steps and goes to 33, giving 99; 101.6 is 33.87 and
    // goes to 34, giving 102. The exact half 100.5 goes toward zero, and so does -100.5, giving 99
    // and -99.
    const std::pair<double, float> cases[] { { 100.4, 99.0f }, { 101.6, 102.0f }, { 100.5, 99.0f },
        { -100.5, -99.0f } };
    for (const auto& [y, snapped] : cases) {
        on.chooser.collectPoints({ 0.0, y }, on.score);
        EXPECT_FLOAT_EQ(static_cast<float>(on.chooser.mouseLoc().y), snapped) << y;
    }
    // A grid of 0 has no steps to round to, so the value comes back unchanged.
    EXPECT_FLOAT_EQ(Chooser::adjustToGrid(7.0f, 0.0f), 7.0f);
}

TEST(ObjectFactory, AStaffLineRegistersWithThePageThatShowsItsMeasure)
{
    // Two pages of eight measures: measure 5 lies on page 0 (no page has index
    // 5), measure 9 on page 1, and a measure past the score on none.
    EntryScore on(4, 4, 2);
    ASSERT_EQ(on.score.pageList().size(), 2u);
    EXPECT_EQ(ObjectFactory::pageForStaffLine(on.score, 5), on.score.pageList()[0].get());
    // Taken as a page index, 1 would give the second page; as a measure number it lies on the
    // first.
    EXPECT_EQ(ObjectFactory::pageForStaffLine(on.score, 1), on.score.pageList()[0].get());
    EXPECT_EQ(ObjectFactory::pageForStaffLine(on.score, 9), on.score.pageList()[1].get());
    // The sixteen measures are numbered 0 to 15, so 16 is the first one past the end.
    EXPECT_EQ(ObjectFactory::pageForStaffLine(on.score, 16), nullptr);
    EXPECT_EQ(ObjectFactory::pageForStaffLine(on.score, -1), nullptr);
}

}  // namespace
}  // namespace tessarel
