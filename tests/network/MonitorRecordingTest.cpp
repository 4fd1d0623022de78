// The follower monitor's recording: lanes, note-offs, the axis, drawing walks,
// its file and its listing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "drawing/Drawer.h"
#include "model/staves/LMStaff.h"
#include "network/MonitorRecording.h"
#include "platform/SystemLog.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/support/HandStream.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {

// The recording reads the clock member through a lambda, so assigning to it moves time. It starts
// at 100 instead of 0 so that a time not taken relative to the start shows up in the results.
struct Recording : ::testing::Test {
    double clock = 100.0;
    MonitorRecording monitor {[this] { return clock; }};
    test::TestFontFinder fonts;
    Drawer drawer {fonts};
    int displays = 0;

    void SetUp() override
    {
        monitor.display = [this] { ++displays; };
        const Rect area {0, 0, 800, 400};
        monitor.setFrame(area);
        monitor.setVisibleRect(area);
        monitor.setScrollBounds(area);
        // Running begins once the geometry is set and fixes the start at clock 100. Times taken
        // from the clock in the tests are counted from there.
        monitor.setIsRunning(true);
    }

    std::vector<std::string> axisNumbers(float scale)
    {
        monitor.setScale(scale);
        RecordingCanvas canvas;
        // The rectangle is 1800 wide, which at the given scale decides how many seconds are
        // numbered. The texts come back in the order they were drawn.
        monitor.drawTime(drawer, canvas, {0, 0, 1800, 400});
        std::vector<std::string> numbers;
        for (const auto& text : test::drawnTexts(canvas))
            numbers.push_back(text.text);
        return numbers;
    }
};

TEST_F(Recording, LanesOfParentNames)
{
    struct Row {
        const char* father;
        int32_t lane;
    };
    // A new name takes the next lane from 2 upwards and a repeated one gets its old lane back.
    // That is why the second "top_gfwd" still yields 2 after "voice" took 3.
    const Row rows[] = {
        {"top_gfwd1x", 1}, // longer than the prefix: the top lane, not listed
        {"TopLevel", 1},
        {"top_gfwd", 2}, // the prefix itself is an ordinary name
        {"voice", 3},
        {"top_gfwd", 2},
    };
    for (const Row& row : rows)
        EXPECT_EQ(monitor.staffNumberFromFather(row.father), row.lane) << row.father;
    // A name's position in this list plus one is its lane. The longer "top_gfwd1x" shares lane 1
    // without an entry of its own, as an entry would shift the numbers after it.
    EXPECT_EQ(monitor.fatherNames(), (std::vector<std::string> {"TopLevel", "top_gfwd", "voice"}));
}

TEST_F(Recording, TheSeventhParentNameAddsTwoLanes)
{
    // Lane 1 belongs to the top level, so these five names fill lanes 2 to 6 of the initial six.
    // The next name needs a seventh, and the count grows to 8.
    for (int index = 2; index <= 6; ++index)
        monitor.staffNumberFromFather("p" + std::to_string(index));
    EXPECT_EQ(monitor.gfwdStaves(), 6);
    EXPECT_EQ(monitor.staffNumberFromFather("p7"), 7);
    EXPECT_EQ(monitor.gfwdStaves(), 8);
}

TEST_F(Recording, NoteOffEndsTheNewestSoundingNoteOfItsPitch)
{
    monitor.addNoteToListWithTime(60, 90, 0, 1.0f);
    monitor.addNoteToListWithTime(60, 80, 0, 2.0f);
    // Two notes of pitch 60 sound together and the newest is at index 0. This note-off ends that
    // one, 3.5 - 2.0 = 1.5, and leaves the older one with duration 0, which marks it as still
    // sounding.
    monitor.addNoteOffWithTime(60, 3.5f);
    ASSERT_EQ(monitor.noteList().size(), 2u);
    EXPECT_FLOAT_EQ(monitor.noteList()[0]->duration(), 1.5f);
    EXPECT_EQ(monitor.noteList()[1]->duration(), 0.0f);
    // With the newer note ended, the search goes on to the older one: 4.0 - 1.0 = 3.
    monitor.addNoteOffWithTime(60, 4.0f);
    EXPECT_FLOAT_EQ(monitor.noteList()[1]->duration(), 3.0f);
    // Nothing sounds any more: a further note-off changes nothing.
    monitor.addNoteOffWithTime(60, 9.0f);
    EXPECT_FLOAT_EQ(monitor.noteList()[0]->duration(), 1.5f);
}

TEST_F(Recording, ReportsAreTimedOnTheMonitorClock)
{
    // The start was at 100, so these reports are stamped 3.25. They are stored newest first: the
    // missed note at 0, the label at 1, the played note at 2.
    clock = 103.25;
    monitor.addNoteToList(62, 70, 0);
    monitor.addLabelToList("here");
    monitor.addMissedNoteToList(4, 65, 0);
    ASSERT_EQ(monitor.noteList().size(), 3u);
    for (const auto& note : monitor.noteList())
        EXPECT_DOUBLE_EQ(note->xAbsolute(), 3.25);
    // A missed note has no velocity of its own to report and is stored with 64.
    EXPECT_EQ(monitor.noteList()[0]->velocity(), 64);
    clock = 104.0;
    // Closing ends the played note at the current time, 4.0 - 3.25 = 0.75. Giving the other two
    // entries a length would make them look like played notes.
    monitor.closeNoteOffs();
    EXPECT_FLOAT_EQ(monitor.noteList()[2]->duration(), 0.75f);
    // The label and the missed note are no played notes.
    EXPECT_EQ(monitor.noteList()[1]->duration(), 0.0f);
    EXPECT_EQ(monitor.noteList()[0]->duration(), 0.0f);
}

TEST_F(Recording, ReportsTheKeyTablesDoNotCoverAreRefusedWithALogLine)
{
    std::vector<std::string> logged;
    // The sink refers to a local vector, so it has to be removed again before the test returns.
    setSystemLogSink([&logged](std::string_view line) { logged.emplace_back(line); });
    // Three calls step just outside the ranges: pitch -1, key 8 and pitch 256. The fourth uses the
    // limits themselves, pitch 255 and key -7, and is the one that is stored.
    monitor.addNoteToListWithTime(-1, 90, 0, 1.0f);
    monitor.addNoteToListWithTime(60, 90, 8, 1.0f);
    monitor.addMissedNoteToListWithTime(3, 256, 0, 1.0f);
    monitor.addNoteToListWithTime(255, 90, -7, 1.0f);
    setSystemLogSink(nullptr);
    EXPECT_EQ(monitor.noteList().size(), 1u);
    EXPECT_EQ(logged.size(), 3u);
}

// At 18 points a second, 1800 points hold the seconds 0 to 99, and every fifth is numbered, so 95
// is the last. Tighter scales need wider gaps between numbers to stay readable.
TEST_F(Recording, AxisNumbersBySCale)
{
    // The seconds counted run while their points stay below the rectangle's right edge, 1800.
    EXPECT_EQ(axisNumbers(18.0f), (std::vector<std::string> {"0", "5", "10", "15", "20", "25", "30", "35", "40",
                                      "45", "50", "55", "60", "65", "70", "75", "80", "85", "90", "95"}));
    // At 30 points a second every other second is numbered.
    const auto thirty = axisNumbers(30.0f);
    EXPECT_EQ(thirty.front(), "0");
    EXPECT_EQ(thirty[1], "2");
    // At 120 points a second each second has its number. Second 15 would fall exactly on the edge
    // at 1800, so the numbers end at 14, fifteen in total.
    const auto everySecond = axisNumbers(120.0f);
    EXPECT_EQ(everySecond.size(), 15u);
    EXPECT_EQ(everySecond[14], "14");
}

TEST_F(Recording, AxisTicksBySCale)
{
    struct Row {
        float scale;
        std::size_t ticksPerSecond;
    };
    const Row rows[] = {{18.0f, 1}, {30.0f, 2}, {120.0f, 4}};
    for (const Row& row : rows) {
        monitor.setScale(row.scale);
        RecordingCanvas canvas;
        // The width is ten seconds at the scale under test, so the expected strokes are 11, 21 and
        // 41 including the base line.
        monitor.drawTime(drawer, canvas, {0, 0, row.scale * 10.0f, 400});
        // The base line and the ticks of the ten seconds shown.
        EXPECT_EQ(test::strokedLines(canvas).size(), 1 + 10 * row.ticksPerSecond) << row.scale;
    }
}

TEST_F(Recording, DrawingStopsAtTheFirstObjectTwoSecondsLeftOfTheView)
{
    // The list is in order of arrival, not of time. Drawing walks it from the newest entry and
    // stops at the first one too far left instead of skipping it, which keeps the walk short but
    // makes the order of these calls matter.
    monitor.addNoteToListWithTime(60, 90, 0, 5.0f);
    monitor.addNoteToListWithTime(62, 90, 0, 1.0f); // falls before the cut-off...
    monitor.addNoteToListWithTime(64, 90, 0, 9.0f);
    // time 0 at x 600, 120 points a second: the view from x 1320 (6 s) shows
    // times after 4 s.
    monitor.setVisibleRect({1320, 0, 800, 400});
    RecordingCanvas canvas;
    monitor.drawRect(drawer, canvas);
    EXPECT_EQ(monitor.lastDrawnCount(), 1u); // ...and hides the note at 5 s behind it
}

TEST_F(Recording, StoppingWidensAndScalingKeepsTimeZero)
{
    // Stopping leaves the view 860 wide, 60 more than the 800 set at first.
    monitor.setIsRunning(false);
    EXPECT_DOUBLE_EQ(monitor.frame().width, 860.0);
    monitor.setScale(60.0f);
    // Time 0 stays at x 600, so halving the scale halves just the part to its right: 260 becomes
    // 130 and the width 730.
    EXPECT_DOUBLE_EQ(monitor.frame().width, (860.0 - 600.0) / 2 + 600.0);
}

TEST_F(Recording, ScrollGrowsTheViewAndAsksForTheRightEnd)
{
    // A negative value stands for "not called", which the last check relies on.
    float scrolledTo = -1.0f;
    monitor.animateScrollTo = [&scrolledTo](float x) { scrolledTo = x; };
    clock = 102.0;
    monitor.doScroll();
    // Two seconds after the start the newest point is 2 * 120 = 240 from time zero. With 30 points
    // of margin the scroll goes to 270, and the frame must be wider by the 800 visible, or it
    // could not scroll that far.
    EXPECT_DOUBLE_EQ(monitor.frame().width, 120.0 * 2 + 30.0 + 800.0);
    EXPECT_FLOAT_EQ(scrolledTo, 270.0f);
    monitor.setIsRunning(false);
    scrolledTo = -1.0f;
    monitor.doScroll();
    EXPECT_EQ(scrolledTo, -1.0f);
}

TEST_F(Recording, StavesArePlacedByTheDivider)
{
    // The divider is 140, and the staves are placed around the middle of the area below it, 70
    // above the bottom, which is y 330. A single staff starts 12 above that line.
    EXPECT_FLOAT_EQ(monitor.staff1()->y1(), 400.0f - 70.0f - 12.0f);
    EXPECT_EQ(monitor.staff2(), nullptr);
    monitor.setLayout(1);
    EXPECT_FLOAT_EQ(monitor.staff1()->y1(), 330.0f + 12.0f);
    EXPECT_FLOAT_EQ(monitor.staff2()->y1(), 330.0f - 36.0f);
    EXPECT_EQ(monitor.staff2()->imageID(), 1);
    // The middle would now be at 400 - 300 = 100. The larger of this and half the height, 200, is
    // used, so the staves do not climb into the upper half.
    monitor.setDivider(600.0f); // half the height wins over a low divider
    EXPECT_FLOAT_EQ(monitor.staff1()->y1(), 200.0f + 12.0f);
}

TEST_F(Recording, HoverFindsTheLastGroupUnderTheMouse)
{
    // At 120 points a second these two lie at x 720 and 722.4, close enough for the point at 721
    // to hit both.
    monitor.addGroupToListWithTime("x", "TopLevel", "first", 1.0f);
    monitor.addGroupToListWithTime("x", "TopLevel", "second", 1.02f);
    // Lane 1 of 6 below y 260: 244 / 6 high.
    const float laneHeight = (400.0f - 140.0f - 16.0f) / 6.0f;
    const Point point {600.0 + 121.0, 260.0 - laneHeight / 2};
    EXPECT_EQ(monitor.groupAt(point), 1); // the older one, listed last
    // A point over no group gives -1, so callers have to test the index before using it as a row.
    EXPECT_EQ(monitor.groupAt({10, 10}), -1);
    EXPECT_EQ(monitor.getValueUsingFromTableColumn(0, "Time"), "1.020");
    EXPECT_EQ(monitor.getValueUsingFromTableColumn(0, "Data"), "second");
    EXPECT_EQ(monitor.getValueUsingFromTableColumn(0, "Father"), "TopLevel");
    EXPECT_EQ(monitor.getValueUsingFromTableColumn(0, "G"), "G");
    // An unknown column, like a row past the end, gives an empty text instead of failing.
    EXPECT_EQ(monitor.getValueUsingFromTableColumn(0, "o"), "");
    EXPECT_EQ(monitor.getValueUsingFromTableColumn(5, "Data"), "");
}

// ---- Files ----

struct MonitorFiles : Recording {
    // Holds one example of each kind of entry. The two missed notes stand for one report of two
    // pitches, where the second carries -1 instead of the event number.
    void record()
    {
        monitor.addNoteToListWithTime(60, 90, 0, 0.5f);
        monitor.addNoteOffWithTime(60, 1.5f);
        monitor.addLabelToListWithTime("cue1", 2.0f);
        monitor.addMissedNoteToListWithTime(3, 60, 0, 2.5f);
        monitor.addMissedNoteToListWithTime(-1, 64, 0, 2.5f);
        monitor.addGroupToListWithTime("a", "TopLevel", "act1", 0.0f);
        monitor.addGroupToListWithTime("a", "voice", "act2", 1.0f);
    }
};

TEST_F(MonitorFiles, ListingHoldsNotesThenGroupsOldestFirst)
{
    record();
    // The lists are kept newest first and the listing turns them round. Groups follow the notes
    // whatever their times, so 0.000 comes after 2.500.
    EXPECT_EQ(monitor.listing(),
        "0.500\tNOTE\t60\t90\t1.000000\n"
        "2.000\tLABEL\tcue1\n"
        "2.500\tMISSED\t3\n"
        "2.500\tMISSED\t-1\n"
        "0.000\tGROUP\tact1\tTopLevel\n"
        "1.000\tGROUP\tact2\tvoice\n");
}

TEST_F(MonitorFiles, FileLoadsBackAsSaved)
{
    record();
    const std::vector<uint8_t> bytes = monitor.writeData();
    MonitorRecording loaded {[] { return 0.0; }};
    MonitorRecording::ReadError error;
    ASSERT_TRUE(loaded.readData(bytes, &error)) << error.message << " at " << error.offset;
    EXPECT_EQ(loaded.listing(), monitor.listing());
    EXPECT_EQ(loaded.fatherNames(), monitor.fatherNames());
    // Loading sets the lane count from the two stored names instead of keeping the six a new
    // recording starts with.
    EXPECT_EQ(loaded.gfwdStaves(), 2); // the parent names, even below 6
    // The view reaches 5 seconds past the last note at 2.5, giving 900 points.
    EXPECT_DOUBLE_EQ(loaded.frame().width, (2.5 + 5.0) * 120.0);
    // Newest first order has to survive the round trip: the second missed note is at 0, the label
    // at 2 and the played note at 3.
    EXPECT_EQ(loaded.noteList()[0]->missedEvent(), -1);
    EXPECT_EQ(loaded.noteList()[2]->label(), "cue1");
    EXPECT_EQ(loaded.noteList()[3]->routineCode(), 374);
}

// Hand-written from the layout: the tag, a note list of one played note, an
// empty group list and the parent names.
std::vector<uint8_t> handFile(int32_t magic, const char* noteClass = "LMSimpleNote")
{
    // The tag and the note's class are parameters so that a test can spoil one of them and keep
    // the rest valid. Each group names the types of the values after it, so values have to be
    // written in exactly that order.
    test::HandStream out;
    out.group("i");
    out.integer(magic);
    out.group("@");
    out.beginObject({{"NSArray", 0}, {"NSObject", 0}});
    out.group("i");
    out.integer(1);
    out.group("@");
    out.beginObject({{noteClass, 0}, {"LMImage", 0}});
    // The leading 374 is the same code that a loaded note returns from routineCode.
    test::writeHandImage(out, {374, 0, 0, -2, -1, 1, -1, 0, 0, 0, 0, 24, 0, 0, 0, {0, 0, 0, 0}});
    // Nine values follow: five integers from the loop, a float, two single bytes and a double. The
    // float and the double are whole numbers here and can therefore be written in the integer
    // form.
    out.group("iiiiifccd");
    for (int32_t value : {0, 60, 90, 3, 0})
        out.integer(value);
    out.integer(1); // duration 1 s
    out.append({0, 0});
    out.integer(2); // at 2 s
    out.group("@");
    out.append({0x85}); // no label
    out.endObject();
    out.endObject();
    out.group("@");
    out.beginObject({{"NSArray", 0}});
    out.group("i");
    out.integer(0);
    out.endObject();
    out.group("@");
    out.beginObject({{"NSArray", 0}});
    out.group("i");
    out.integer(1);
    out.group("@");
    out.beginObject({{"NSString", 1}});
    out.group("+");
    // The count has to match the eight characters written next, or the reader would lose its
    // place.
    out.integer(8);
    for (char c : std::string("TopLevel"))
        out.append({static_cast<uint8_t>(c)});
    out.endObject();
    out.endObject();
    return out.bytes();
}

TEST_F(MonitorFiles, HandWrittenFileReads)
{
    MonitorRecording::ReadError error;
    ASSERT_TRUE(monitor.readData(handFile(MonitorRecording::fileMagic), &error)) << error.message << " at "
                                                                                  << error.offset;
    // The line ties the hand-made fields to their meaning, with time 2, pitch 60, velocity 90 and
    // duration 1, independently of the writer.
    EXPECT_EQ(monitor.listing(), "2.000\tNOTE\t60\t90\t1.000000\n");
    EXPECT_EQ(monitor.fatherNames(), std::vector<std::string> {"TopLevel"});
}

TEST_F(MonitorFiles, WrittenBytesBeginWithTheTag)
{
    // An empty recording is enough, since the compared bytes come before any content.
    const std::vector<uint8_t> bytes = monitor.writeData();
    const std::vector<uint8_t> hand = handFile(MonitorRecording::fileMagic);
    // Header, the "i" group and the tag as a 32-bit integer.
    ASSERT_GT(bytes.size(), 24u);
    EXPECT_TRUE(std::equal(hand.begin(), hand.begin() + 24, bytes.begin()));
    // The comparison above would still pass if fileMagic changed, because both sides use the
    // constant. These literal bytes pin the stored tag, so files saved earlier remain readable.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 19, bytes.begin() + 24),
        (std::vector<uint8_t> {0x82, 0x31, 0x44, 0x46, 0x47}));
}

TEST_F(MonitorFiles, OtherFilesAreRefusedAndChangeNothing)
{
    // The recording is filled first so that a failed read which had already cleared or replaced
    // something would show in the listing.
    record();
    const std::string before = monitor.listing();
    const std::vector<uint8_t> good = monitor.writeData();
    struct Row {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const std::vector<Row> rows = {
        {"another tag", handFile(0x53434431)},
        {"not a monitor note", handFile(MonitorRecording::fileMagic, "LMRest")},
        {"cut short", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
        {"empty", {}},
        {"not a typed stream", {'h', 'e', 'l', 'l', 'o'}},
    };
    // The half file begins correctly and fails on the way, so data may replace the old content
    // just after a complete read. The offset must lie within the input, which for the empty row
    // means 0.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MonitorRecording::ReadError error;
        EXPECT_FALSE(monitor.readData(row.bytes, &error));
        EXPECT_FALSE(error.message.empty());
        EXPECT_LE(error.offset, row.bytes.size());
        EXPECT_EQ(monitor.listing(), before);
    }
}

TEST_F(MonitorFiles, WriteErrorsAreReported)
{
    record();
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "monitor-files";
    std::filesystem::create_directories(folder);
    std::string error;
    EXPECT_TRUE(monitor.printData(folder / "take.txt", &error)) << error;
    EXPECT_TRUE(monitor.saveData(folder / "take.asd", &error)) << error;
    MonitorRecording loaded {[] { return 0.0; }};
    MonitorRecording::ReadError readError;
    // The reading side uses a separate recording, so its listing can come from nowhere but the
    // file.
    ASSERT_TRUE(loaded.loadData(folder / "take.asd", &readError)) << readError.message;
    EXPECT_EQ(loaded.listing(), monitor.listing());
    std::ifstream text(folder / "take.txt");
    const std::string written((std::istreambuf_iterator<char>(text)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, monitor.listing());

    // The folder "missing" is not created, so opening the file fails on both calls.
    EXPECT_FALSE(monitor.printData(folder / "missing" / "take.txt", &error));
    EXPECT_FALSE(error.empty());
    // Clearing the text first makes sure that the second message comes from saveData and is not
    // left over from printData.
    error.clear();
    EXPECT_FALSE(monitor.saveData(folder / "missing" / "take.asd", &error));
    EXPECT_FALSE(error.empty());
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace tessarel
