/*
 * Tests instrument descriptions from the catalogue up to the new-score assistant. A description is
 * filled from a catalogue category and row; an ensemble row holds one description and shows it in
 * a cell; the assistant holds the rows together with key, meter, margins and print size. The
 * archive tests read streams built by hand, or written through a shared class registry, and
 * compare the result with the source. The assistant tests change the ensemble and check that row
 * positions, numbers and staff counts follow.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/core/ArchiveContext.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "platform/archive/TypedStreamReader.h"
#include "platform/archive/TypedStreamWriter.h"
#include "settings/InstrumentController.h"
#include "settings/InstrumentData.h"
#include "settings/QuickScoreController.h"
#include "tests/support/HandStream.h"

namespace tessarel {
namespace {
namespace instrument_catalogue_test {

// Built once, on the first call, and shared by the archive helpers. It needs the three classes
// together because they nest: an assistant archives its rows, and a row archives its description.
const ClassRegistry& registry()
{
    static const ClassRegistry made = [] {
        ClassRegistry r;
        InstrumentData::registerClass(r);
        InstrumentController::registerClass(r);
        QuickScoreController::registerClass(r);
        return r;
    }();
    return made;
}

// The scope object must live until the writer returns, so the bytes are made while this context is
// in force.
std::vector<uint8_t> typedBytes(const ArchivablePtr& root)
{
    ArchiveContextScope scope(ArchiveContext {4, 353, false});
    return TypedStreamWriter::archivedDataWithRootObject(root, registry());
}

// The cast gives null when the root object is of another class, so callers assert the pointer
// before using it.
template <class T>
std::shared_ptr<T> readTyped(const std::vector<uint8_t>& bytes)
{
    ArchiveContextScope scope(ArchiveContext {3, 353, false});
    return std::dynamic_pointer_cast<T>(TypedStreamReader::unarchiveObjectWithData(bytes, registry()));
}

template <class T>
std::shared_ptr<T> keyedTrip(const std::shared_ptr<T>& object)
{
    std::vector<uint8_t> bytes;
    {
        ArchiveContextScope writing(ArchiveContext {15, 353, false});
        bytes = KeyedArchiver::archivedDataWithRootObject(object, registry());
    }
    ArchiveContextScope reading(ArchiveContext {3, 353, true});
    return std::dynamic_pointer_cast<T>(KeyedUnarchiver::unarchiveObjectWithData(bytes, registry()));
}

// Starts from a new description, so a field the entry does not set shows its initial value. The
// refill test below covers the other case, an object already in use.
InstrumentData fromCatalogue(int category, int row)
{
    InstrumentData data;
    data.getAttributesFrom(category, row);
    return data;
}

TEST(InstrumentCatalogue, EntriesGiveTheirStavesClefsSoundAndLabels)
{
    struct Case {
        int category, row;
        // The initializers follow this order, and kind is compared with staffType. The first row
        // reads: category 1, row 8, patch 72, device 2, one staff, clefs 10, 11 and 11,
        // transposition -2, key -2, kind 1.
        int patch, device, staves, clef1, clef2, clef3, transposition, key, kind;
        std::string label, abbreviation, patchName;
    };
    const Case cases[] = {
        {1, 8, 72, 2, 1, 10, 11, 11, -2, -2, 1, "Clarinet (Bb)", "Cl.", "Clarinet"},
        {4, 18, 2, 4, 1, 17, 11, 11, 0, 0, 263, "Percussion", "Per.", ""},
        {4, 21, 7, 4, 1, 17, 11, 11, 0, 0, 260, "Tambourine", "Tamb.", ""},
        {4, 22, 8, 4, 1, 17, 11, 11, 0, 0, 260, "Brass Chimes", "Ch.", ""},
        {3, 6, 20, 2, 3, 10, 11, 11, 0, 0, 1, "Organ", "Org.", "Church Organ"},
        {0, 8, 1, 2, 3, 11, 10, 11, 0, 0, 1, "", "", "Grand Piano"},
        {5, 5, 44, 2, 1, 11, 11, 11, -12, 0, 1, "Double Bass", "DB.", "Doublebass"},
        {5, 2, 41, 2, 1, 10, 11, 11, 0, 0, 1, "Violin 2", "Vn.2.", "Violin"},
        {2, 0, 61, 2, 1, 10, 11, 11, -7, -1, 1, "Horn (F)", "Hn", "French Horn"},
        {1, 11, 77, 2, 1, 10, 11, 11, -14, -2, 1, "Bass Clarinet", "BCl.", ""}, // no patch 77 on device 2
        {7, 0, 51, 3, 1, 0, 11, 11, 0, 0, 283, "Erhu", "Er.", "Syn.Strings1"},
        {8, 4, 1, 2, 1, 0, 11, 11, 0, 0, 480, "Audio", "Aud.", "Grand Piano"},
        // No row selected: the category's common values over a new description.
        {1, -1, 0, 2, 1, 10, 11, 11, 0, 0, 1, "", "", ""},
        {3, 99, 0, 2, 2, 10, 11, 11, 0, 0, 1, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.category) + "/" + std::to_string(c.row));
        const InstrumentData data = fromCatalogue(c.category, c.row);
        EXPECT_EQ(data.category(), c.category);
        EXPECT_EQ(data.patch(), c.patch);
        EXPECT_EQ(data.device(), c.device);
        EXPECT_EQ(data.numStaves(), c.staves);
        EXPECT_EQ(data.clef1(), c.clef1);
        EXPECT_EQ(data.clef2(), c.clef2);
        EXPECT_EQ(data.clef3(), c.clef3);
        EXPECT_EQ(data.transposition(), c.transposition);
        EXPECT_EQ(data.key(), c.key);
        EXPECT_EQ(data.staffType(), c.kind);
        EXPECT_EQ(data.label(), c.label);
        EXPECT_EQ(data.abbreviation(), c.abbreviation);
        // This is the name of the sound, not the label: the entry labelled Double Bass has the
        // patch name Doublebass.
        EXPECT_EQ(data.instrumentName(), c.patchName);
    }
}

TEST(InstrumentCatalogue, ARefilledDescriptionKeepsWhatTheNewEntryDoesNotSet)
{
    InstrumentData data = fromCatalogue(3, 6); // organ, three staves 10/11/11
    // The organ entry gave 11 here, so finding 13 after the refill shows that the flute entry left
    // the third clef alone.
    data.setClef3(13);
    data.getAttributesFrom(1, 1); // flute: one staff
    EXPECT_EQ(data.clef3(), 13);
    EXPECT_EQ(data.numStaves(), 1);
    // A category outside the catalogue gives a flute and keeps the category.
    data.getAttributesFrom(5, 3);
    // Device and transposition are set by hand as markers. The request for category 12 replaces
    // patch, labels and first clef with the flute's, but both markers stay and the category
    // remains 5, not 12.
    data.setDevice(3);
    data.setTransposition(-3);
    data.getAttributesFrom(12, 0);
    EXPECT_EQ(data.category(), 5);
    EXPECT_EQ(data.patch(), 74);
    EXPECT_EQ(data.label(), "Flute");
    EXPECT_EQ(data.abbreviation(), "Fl.");
    EXPECT_EQ(data.clef1(), 10);
    EXPECT_EQ(data.device(), 3);
    EXPECT_EQ(data.transposition(), -3);
}

TEST(InstrumentCatalogue, ListsAndPatchNames)
{
    size_t entries = 0;
    // The total covers all categories, so adding or removing a catalogue entry anywhere changes
    // the expected 116.
    for (int category = 0; category < instrumentCategoryCount; ++category)
        entries += catalogueCategory(category).size();
    EXPECT_EQ(entries, 116u);
    EXPECT_TRUE(catalogueCategory(9).empty());
    EXPECT_TRUE(catalogueCategory(-1).empty());
    EXPECT_EQ(catalogueCategory(4)[15].listText, "Percussion (1 line)");
    struct Case {
        int device, patch;
        std::string name;
    };
    // Patches count from 1: on device 3, patch 1 has a name, 128 is the last to have one and 129
    // gives an empty string. An unnamed patch, such as 76 on device 2, and an unknown device give
    // an empty string too.
    for (const Case& c : {Case {2, 75, "Recorder"}, Case {2, 76, ""}, Case {2, 78, ""}, Case {3, 128, "Gun Shot"},
             Case {3, 1, "Piano 1"}, Case {3, 129, ""}, Case {4, 1, ""}, Case {2, 0, ""}, Case {5, 1, ""}})
        EXPECT_EQ(patchName(c.device, c.patch), c.name) << c.device << "/" << c.patch;
}

TEST(InstrumentCatalogue, ConcertPitchShowsTheOctaveClefOfWhereTheInstrumentSounds)
{
    // The first three clefs are stored in the description; the concert values are what the getters
    // return when passed false.
    struct Case {
        int transposition, clef1, clef2, clef3;
        int concert1, concert2, concert3;
    };
    // The result depends on both the interval and the clef. For clef 10, a transposition of -2
    // leaves 10, -12 gives 15, -14 gives 11 and -26 gives 16, while 12 changes clefs 10 and 11 but
    // leaves 12 as it is.
    const Case cases[] = {
        {12, 10, 11, 12, 14, 329, 12},   // celesta, and a third staff in another clef
        {-12, 10, 11, 10, 15, 16, 15},
        {24, 10, 11, 13, 320, 320, 320}, // glockenspiel, whatever the clef
        {-14, 10, 10, 10, 11, 11, 11},
        {-21, 10, 12, 10, 11, 11, 11},
        {-26, 10, 11, 10, 16, 16, 16},
        {-2, 10, 11, 12, 10, 11, 12},
    };
    for (const Case& c : cases) {
        InstrumentData data;
        data.setTransposition(c.transposition);
        data.setClef1(c.clef1);
        data.setClef2(c.clef2);
        data.setClef3(c.clef3);
        EXPECT_EQ(data.firstClef(false), c.concert1) << c.transposition;
        EXPECT_EQ(data.secondClef(false), c.concert2) << c.transposition;
        EXPECT_EQ(data.thirdClef(false), c.concert3) << c.transposition;
        // Passing true returns the stored clefs, which also shows that the concert calls before
        // did not overwrite them.
        EXPECT_EQ(data.firstClef(true), c.clef1);
        EXPECT_EQ(data.secondClef(true), c.clef2);
        EXPECT_EQ(data.thirdClef(true), c.clef3);
    }
}

// The description as a score file holds it, written by hand from its layout.
void writeHandInstrument(test::HandStream& out, const std::vector<int32_t>& ints, const std::string& label,
    const std::string& abbreviation)
{
    out.beginObject({{"InstrumentData", 0}, {"NSObject", 0}});
    // The group announces ten integers, so ints must hold exactly ten; the loop writes whatever it
    // is given and does not check.
    out.group("iiiiiiiiii");
    for (int32_t value : ints)
        out.integer(value);
    // Each text is an object of its own: its length, then its raw bytes. The length is a byte
    // count, so "Cl." is written as 3 followed by three bytes.
    for (const std::string& text : {label, abbreviation}) {
        out.group("@");
        out.beginObject({{"NSString", 1}, {"NSObject", 0}});
        out.group("+");
        out.integer(static_cast<int64_t>(text.size()));
        for (char ch : text)
            out.append({static_cast<uint8_t>(ch)});
        out.endObject();
    }
    out.endObject();
}

TEST(InstrumentArchive, TheTypedFormIsTenIntegersAndTheTwoLabels)
{
    test::HandStream hand;
    hand.group("@");
    // The integers run patch, category, staves, transposition, three clefs, device, key, staff
    // type. Here that is patch 72, category 1, one staff, transposition -2, clefs 10, 11, 11,
    // device 2, key -2 and type 1.
    writeHandInstrument(hand, {72, 1, 1, -2, 10, 11, 11, 2, -2, 1}, "Clarinet (Bb)", "Cl.");
    const auto read = readTyped<InstrumentData>(hand.bytes());
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, fromCatalogue(1, 8));
    // Writing back must give the same bytes. A mistake made alike by reader and writer would
    // survive a round trip but not a comparison with a stream written by hand.
    EXPECT_EQ(typedBytes(read), hand.bytes()) << "written as the layout gives it";
}

TEST(InstrumentArchive, BothFormsGiveEveryFieldBack)
{
    auto data = std::make_shared<InstrumentData>(fromCatalogue(3, 6));
    // Labels and key are moved off the catalogue's "Organ", "Org." and 0, so values rebuilt from
    // the catalogue could not pass for values read from the archive.
    data->setLabel("Orgue");
    data->setAbbrev("Org");
    data->setKey(-3);
    const auto typed = readTyped<InstrumentData>(typedBytes(data));
    ASSERT_TRUE(typed);
    EXPECT_EQ(*typed, *data);
    const auto keyed = keyedTrip(data);
    ASSERT_TRUE(keyed);
    EXPECT_EQ(*keyed, *data);
}

TEST(EnsembleRow, ShowsItsInstrumentAndEditsOnlyItsCell)
{
    InstrumentController row;
    row.setAttributesFor(3, 5, 5);
    // The pointer is kept across deleteLabel below, so the test relies on the row changing its
    // cell in place.
    const EnsembleCell* cell = row.view();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->staffNumber, 3);
    EXPECT_EQ(cell->label, "Double Bass");
    EXPECT_EQ(cell->abbrev, "DB.");
    EXPECT_EQ(cell->keyMenu, 0);
    EXPECT_EQ(cell->patchName, "Doublebass");
    // The double bass has a transposition of -12, which is one octave down in the menu.
    EXPECT_EQ(cell->octaveMenu, -1);
    row.deleteLabel(1);
    EXPECT_EQ(cell->abbrev, "");
    EXPECT_EQ(cell->label, "Double Bass");
    EXPECT_EQ(row.data()->abbreviation(), "DB.") << "the description keeps it until the score is made";

    // Upward intervals round up to a whole octave and downward ones round towards zero: 13 gives
    // 2, but -23 gives -1 and -11 gives 0.
    for (auto [semitones, item] : std::vector<std::pair<int, int>> {
             {24, 2}, {13, 2}, {12, 1}, {1, 1}, {0, 0}, {-2, 0}, {-11, 0}, {-12, -1}, {-23, -1}, {-24, -2}, {-26, -2}})
        EXPECT_EQ(InstrumentController::octaveItemFor(semitones), item) << semitones;

    // A row made this way, with nothing read into it yet, must still answer, and it counts no
    // staves.
    const InstrumentController none {InstrumentController::ReadFromArchive {}};
    EXPECT_EQ(none.numStaves(), 0);
}

TEST(EnsembleRow, ARowReadFromAFileHasNoCellAndItsCopyHasOne)
{
    auto row = std::make_shared<InstrumentController>();
    row->setAttributesFor(1, 2, 1);
    // Both archive forms go through the same checks, so a row must come back alike from either.
    for (const auto& read : {readTyped<InstrumentController>(typedBytes(row)), keyedTrip(row)}) {
        ASSERT_TRUE(read);
        EXPECT_FALSE(read->hasView());
        ASSERT_TRUE(read->data());
        EXPECT_EQ(*read->data(), *row->data());
        // The cell is not restored from the archive; copying is what gives the row one. The copy
        // also gets its own description, so editing it leaves the row that was read unchanged.
        const auto copied = read->copy();
        EXPECT_TRUE(copied->hasView());
        EXPECT_EQ(*copied->data(), *row->data());
        EXPECT_NE(copied->data(), read->data()) << "a copy, not the same description";
    }
}

// Uses view() without a check, so each row needs a cell. Rows added through the assistant have
// one; a row fresh from an archive does not.
std::vector<double> rowTops(const QuickScoreController& assistant)
{
    std::vector<double> tops;
    for (const auto& row : assistant.ensemble())
        tops.push_back(row->view()->y);
    return tops;
}

// Numbers are listed in ensemble order, so a rising sequence from 1 shows that they follow the
// position and not the order of adding.
std::vector<int> rowNumbers(const QuickScoreController& assistant)
{
    std::vector<int> numbers;
    for (const auto& row : assistant.ensemble())
        numbers.push_back(row->view()->staffNumber);
    return numbers;
}

TEST(NewScoreAssistant, RowsAreLaidOutAndRenumberedAsTheEnsembleChanges)
{
    QuickScoreController assistant;
    EXPECT_EQ(assistant.selectedRow(), 4) << "manuscript shows Piano first";
    assistant.addInstrumentToEnsemble(5, 0);
    assistant.addInstrumentToEnsemble(5, 3);
    assistant.addInstrumentToEnsemble(5, 4);
    // A row takes 60 points: the top is 60 times the index, and the view height is 60 times the
    // count, 180 for three rows.
    EXPECT_EQ(rowTops(assistant), (std::vector<double> {0, 60, 120}));
    EXPECT_EQ(rowNumbers(assistant), (std::vector<int> {1, 2, 3}));
    EXPECT_EQ(assistant.ensembleViewHeight(), 180.0);

    // Deleting the middle row moves the third one to index 1, so its top goes from 120 to 60 and
    // its number from 3 to 2.
    assistant.ensemble()[1]->doDelete(); // through the row's own button
    EXPECT_EQ(rowTops(assistant), (std::vector<double> {0, 60}));
    EXPECT_EQ(rowNumbers(assistant), (std::vector<int> {1, 2}));
    EXPECT_EQ(assistant.ensemble()[1]->data()->label(), "Cello");
    EXPECT_EQ(assistant.ensembleViewHeight(), 120.0);

    assistant.ensemble()[0]->shiftPosition(-1); // first row up: nothing moves
    assistant.ensemble()[1]->shiftPosition(1);  // last row down: nothing moves
    EXPECT_EQ(assistant.ensemble()[0]->data()->label(), "Violin");
    // The instruments swap, but numbers and tops belong to the places, so the checks after this
    // expect the same sequences as before.
    assistant.ensemble()[1]->shiftPosition(-1);
    EXPECT_EQ(assistant.ensemble()[0]->data()->label(), "Cello");
    EXPECT_EQ(rowNumbers(assistant), (std::vector<int> {1, 2}));
    EXPECT_EQ(rowTops(assistant), (std::vector<double> {0, 60}));
}

TEST(NewScoreAssistant, CountsStavesAndRefusesAnInstrumentPastEighty)
{
    QuickScoreController assistant;
    // Changing the category also moves the selection to a row of the new list, here Piano, and
    // addInstrument then takes whatever is selected.
    assistant.changeCategory(3);
    EXPECT_EQ(assistant.tableViewObjectValueForTableColumnRow(assistant.selectedRow()), "Piano");
    assistant.addInstrument();
    assistant.changeCategory(1);
    EXPECT_EQ(assistant.tableViewObjectValueForTableColumnRow(assistant.selectedRow()), "Flute");
    assistant.addInstrument();
    assistant.changeCategory(3);
    // Selected after the category change, since that change picks a row itself and would undo an
    // earlier choice.
    assistant.selectRow(6);
    assistant.addInstrument();
    // Piano has two staves, flute one and organ three, which makes 6.
    EXPECT_EQ(assistant.totalStaves(), 6);
    assistant.clearData();
    EXPECT_EQ(assistant.totalStaves(), 0);
    EXPECT_TRUE(assistant.ensemble().empty());

    for (int i = 0; i < 26; ++i)
        ASSERT_TRUE(assistant.addInstrumentToEnsemble(3, 6)); // 78 staves
    // The limit counts staves, not rows. From 78, another organ would give 81 and is refused,
    // while the two-staff piano below lands exactly on 80 and is accepted; after that even a
    // one-staff flute is too much.
    EXPECT_FALSE(assistant.addInstrumentToEnsemble(3, 6)) << "80 staves at most";
    EXPECT_NE(assistant.message().find("80"), std::string::npos);
    EXPECT_TRUE(assistant.addInstrumentToEnsemble(3, 0));
    EXPECT_EQ(assistant.countStaves(), 80);
    EXPECT_FALSE(assistant.addInstrumentToEnsemble(1, 1));
    // A refused instrument must leave the ensemble as it was, not partly added.
    EXPECT_EQ(assistant.countStaves(), 80);

    // A category outside the catalogue gives an empty table, and asking for a row of it gives an
    // empty string.
    assistant.changeCategory(11);
    EXPECT_EQ(assistant.numberOfRowsInTableView(), 0);
    EXPECT_EQ(assistant.tableViewObjectValueForTableColumnRow(0), "");
}

TEST(NewScoreAssistant, TheSnapshotIsACopyAndFillsTheNextAssistant)
{
    QuickScoreController assistant;
    assistant.addInstrumentToEnsemble(1, 8);
    assistant.addInstrumentToEnsemble(3, 0);
    *assistant.ensemble()[0]->labelOutlet() = "Clarinetto";
    // The label was edited in the cell only; this call carries it into the description. Without it
    // the snapshot would keep the catalogue's label.
    assistant.updateLabels();
    // What the panel's controls show is what the snapshot keeps.
    assistant.setKeySig(-2);
    assistant.setNumerator(3);
    // The denominator control takes a power of two: 3 means 2 to the third, so the meter is 3/8.
    // The numerator is taken as it is.
    assistant.setDenominator(3);
    // The print control runs in steps of two percent, so 40 means a reduction of 80.
    assistant.setPrintSize(40);
    assistant.setMeasureUnitFrom(MeasurementUnit::Inches, MeasurementUnit::Centimeters);
    EXPECT_EQ(assistant.unitLabel(), "cm");
    assistant.pageMarginField(1).setShown(2.0, MeasurementUnit::Centimeters);
    // Lengths are kept in points: 2 cm / 2.54 * 72 = 56.69292.
    EXPECT_FLOAT_EQ(assistant.pageMarginB(), 56.69292f);
    assistant.setStaffDistanceField(7.5f);
    // Tag 1 means not transposed, as the checks on the snapshot and on the next assistant expect.
    assistant.setTransposeTag(1);
    const auto snapshot = assistant.snapshot();
    // Both changes come after the snapshot. If it shared its rows with the assistant, the new
    // label would show up in it.
    assistant.ensemble()[0]->data()->setLabel("changed afterwards");
    assistant.setKeySig(4);
    ASSERT_EQ(snapshot->ensemble().size(), 2u);
    EXPECT_EQ(snapshot->ensemble()[0]->data()->label(), "Clarinetto");
    EXPECT_EQ(snapshot->key(), -2);
    EXPECT_EQ(snapshot->timeN(), 3);
    EXPECT_EQ(snapshot->timeD(), 8);
    EXPECT_EQ(snapshot->reduction(), 80);
    EXPECT_EQ(snapshot->marginBottom(), 56.69292f);
    EXPECT_EQ(snapshot->distStaff(), 7.5f);
    EXPECT_FALSE(snapshot->transposed());

    QuickScoreController next;
    // Five rows are put in first so that loading has something to replace; two rows afterwards
    // show that it does not append.
    for (int i = 0; i < 5; ++i)
        next.addInstrumentToEnsemble(5, i);
    next.loadFromScore(snapshot.get());
    ASSERT_EQ(next.ensemble().size(), 2u);
    EXPECT_EQ(rowTops(next), (std::vector<double> {0, 60}));
    EXPECT_EQ(next.totalStaves(), 3);
    EXPECT_EQ(next.key(), -2);
    EXPECT_EQ(next.keySig(), -2);
    EXPECT_EQ(next.timeViewDenominator(), 8);
    EXPECT_EQ(next.printReduction(), 80);
    EXPECT_EQ(next.printSlider(), 40);
    // The slider moves in half steps, so a staff distance of 7.5 stands at 15.
    EXPECT_EQ(next.staffDistanceSlider(), 15);
    EXPECT_FALSE(next.isTransposed());
    EXPECT_FLOAT_EQ(next.pageMarginB(), 56.69292f);
    EXPECT_EQ(next.ensemble()[0]->view()->label, "Clarinetto");
    next.loadFromScore(nullptr);
    EXPECT_EQ(next.ensemble().size(), 2u) << "a score without data leaves the assistant as it was";
}

TEST(NewScoreAssistant, PrintSizeMarginsAndMeterControls)
{
    QuickScoreController assistant;
    // Set to 30 first, so that the 86 read below can be seen to come from choosing the paper size,
    // which overrides the print size.
    assistant.setPrintSize(30);
    assistant.setDocumentPaperSize(3);
    EXPECT_EQ(assistant.paperSelection(), 3);
    EXPECT_EQ(assistant.printReduction(), 86);
    EXPECT_EQ(assistant.printSlider(), 43);
    assistant.setPrintSize(40);
    EXPECT_EQ(assistant.printReduction(), 80);
    EXPECT_FLOAT_EQ(assistant.printViewPointSize(), 19.2f);
    // The fraction is dropped from 86.5, and the slider stands at half of 86.
    assistant.setPrintSizeTo(86.5f);
    EXPECT_EQ(assistant.printReduction(), 86);
    EXPECT_EQ(assistant.printSlider(), 43);

    // Margins at full size show as the reduced page has them: 72 points at 86 % is 62.
    assistant.setMargins(72.0f, 36.0f, 0.0f, 1.0f);
    EXPECT_EQ(assistant.pageMarginT(), 62.0f);
    // 36 * 0.86 = 30.96 becomes 31. The factor is the print size in force when the margins are
    // set, so setting the size first matters here.
    EXPECT_EQ(assistant.pageMarginB(), 31.0f);
    // 62 points are about 0.861 inches, yet the field shows 0.75: the shown number is coarser than
    // the length behind it.
    EXPECT_EQ(assistant.pageMarginField(0).shown(MeasurementUnit::Inches), 0.75);
    // Switching units back and forth never changes a length.
    for (int round = 0; round < 10; ++round) {
        // If a switch recomputed the length from the shown number, that coarseness would creep
        // into the margin; ten rounds must leave 62 exactly.
        assistant.setMeasureUnitFrom(MeasurementUnit::Inches, MeasurementUnit::Centimeters);
        assistant.setMeasureUnitFrom(MeasurementUnit::Centimeters, MeasurementUnit::Inches);
    }
    EXPECT_EQ(assistant.pageMarginT(), 62.0f);
    EXPECT_EQ(assistant.unitLabel(), "In.");

    assistant.setDenominator(3);
    EXPECT_EQ(assistant.timeViewDenominator(), 8);
    // Key, denominator and ensemble are moved off their starting values so that clearAll has
    // something to reset to 0, 4 and no staves.
    assistant.setKeySig(5);
    assistant.addInstrumentToEnsemble(3, 0);
    assistant.clearAll();
    EXPECT_EQ(assistant.keySig(), 0);
    EXPECT_EQ(assistant.timeViewNumerator(), 4);
    EXPECT_EQ(assistant.timeViewDenominator(), 4);
    EXPECT_EQ(assistant.totalStaves(), 0);
}

TEST(NewScoreAssistant, TheQuickScoreDataIsTwoValueGroupsAndTheRows)
{
    test::HandStream hand;
    hand.group("@");
    hand.beginObject({{"QuickScoreController", 0}, {"NSObject", 0}});
    hand.group("iiiiiic");
    // In order: orientation, paper size, reduction, key, numerator and denominator. The
    // denominator is stored as 8 itself, not as the power of two that the control takes.
    for (int32_t value : {1, 3, 80, -2, 6, 8})
        hand.integer(value);
    // The group's last item is a character, written as one raw byte; 0 reads back as not
    // transposed.
    hand.append({0});
    hand.group("fffff");
    // The top margin comes first, the bottom margin second and the staff distance last.
    for (float value : {36.0f, 54.5f, 72.0f, 72.0f, 7.5f})
        hand.real(value);
    hand.group("@");
    hand.beginObject({{"NSMutableArray", 0}, {"NSArray", 0}, {"NSObject", 0}});
    // The array writes its element count before the elements, so this number must match the rows
    // that follow.
    hand.group("i");
    hand.integer(1);
    hand.group("@");
    hand.beginObject({{"InstrumentController", 0}, {"NSObject", 0}});
    hand.group("@");
    writeHandInstrument(hand, {44, 5, 1, -12, 11, 11, 11, 2, 0, 1}, "Double Bass", "DB.");
    // The description has closed itself, so these calls end the row, the array and the assistant,
    // innermost first.
    hand.endObject();
    hand.endObject();
    hand.endObject();

    const auto read = readTyped<QuickScoreController>(hand.bytes());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->orientation(), 1);
    EXPECT_EQ(read->paperSelection(), 3);
    EXPECT_EQ(read->reduction(), 80);
    EXPECT_EQ(read->key(), -2);
    EXPECT_EQ(read->timeN(), 6);
    EXPECT_EQ(read->timeD(), 8);
    EXPECT_FALSE(read->transposed());
    EXPECT_EQ(read->marginBottom(), 54.5f);
    EXPECT_EQ(read->distStaff(), 7.5f);
    ASSERT_EQ(read->ensemble().size(), 1u);
    // The nested integers carry patch 44, category 5, one staff and transposition -12, so the row
    // must equal the catalogue's double bass.
    EXPECT_EQ(*read->ensemble()[0]->data(), fromCatalogue(5, 5));
    EXPECT_EQ(typedBytes(read), hand.bytes());

    // The object read from the typed stream is the source here, so its values pass through both
    // forms before these checks.
    const auto keyed = keyedTrip(read);
    ASSERT_TRUE(keyed);
    EXPECT_EQ(keyed->marginTop(), 36.0f);
    EXPECT_EQ(keyed->timeN(), 6);
    EXPECT_FALSE(keyed->transposed());
    ASSERT_EQ(keyed->ensemble().size(), 1u);
    EXPECT_EQ(*keyed->ensemble()[0]->data(), fromCatalogue(5, 5));
}

} // namespace instrument_catalogue_test
} // namespace
} // namespace tessarel
