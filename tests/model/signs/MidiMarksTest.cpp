// The MIDI-event marks and the sustain-pedal mark: the texts their numbers are
// read from, their qlist lines, copies and both archive forms.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "model/signs/LMBankChange.h"
#include "model/signs/LMControllerData.h"
#include "model/signs/LMKeySwitch.h"
#include "model/signs/LMPatchChange.h"
#include "model/signs/LMPedalChange.h"
#include "platform/archive/ArchiveGeometry.h"
#include "platform/archive/Coder.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/support/ArchiveTestSupport.h"
#include "tests/support/RecordedCanvas.h"
#include "tests/support/TestFonts.h"

namespace tessarel {
namespace {

using namespace tessarel::test;

// A note name gives 12 * (octave + 1) plus its semitone above C, with the accidental added last:
// Bb3 is 48 + 11 - 1 = 58, and B#3 is 48 + 12 = 60, the same key as C4. Cb4 likewise drops below
// its own octave to 59.
TEST(LMKeySwitch, KeyTextGivesTheKeyNumber)
{
    // Plain digits are taken as the key number itself. Text with no usable letter, or with no
    // octave, comes out as 12, and G#9 would be 120 + 8 = 128, one past the top, so it is pinned
    // to 127. Even the empty text marks the object as drawn once it has been set.
    const std::vector<std::pair<std::string, int32_t>> rows {
        {"C4", 60},
        {"Bb3", 58},
        {"B#3", 60},
        {"c#4", 61},
        {"Cb4", 59},
        {"A4", 69},
        {"60", 60},
        {"X9", 12},
        {"C", 12},
        {"", 12},
        {"C99", 127},    // far above the keyboard: pinned to the top key
        {"300", 127},
        {"C-1", 12},     // the sign is no octave digit
        {"99999999999", 127},
        {"G#9", 127},
    };
    for (const auto& [text, key] : rows) {
        LMKeySwitch mark;
        mark.setHexDataFrom(text);
        EXPECT_EQ(mark.patchNumber(), key) << text;
        EXPECT_TRUE(mark.isDrawn()) << text;
    }
    // Only the first seven characters are kept and read.
    LMKeySwitch longText;
    // Nine characters go in and seven stay, leaving the last of the eight places for the
    // terminator. What is left reads as 1234567 and is pinned to 127.
    longText.setHexDataFrom("123456789");
    EXPECT_EQ(longText.hexText(), "1234567");
    EXPECT_EQ(longText.hexData()[7], '\0');
    EXPECT_EQ(longText.patchNumber(), 127);
    // A mark that was never given a text is not drawn, unlike one given an empty text above.
    EXPECT_FALSE(LMKeySwitch().isDrawn());
}

// The text splits at the first dash into controller and value. Without a dash neither is set and
// both stay at -1, so such a mark is neither drawn nor played.
TEST(LMControllerData, TextGivesControllerAndValue)
{
    struct Row {
        const char* text;
        int32_t controller;
        int32_t value;
        bool drawn;
        bool played;
    };
    // A missing number beside a dash counts as 0: "7-" has value 0 and still plays, while "-64"
    // has controller 0, which is drawn but not played. Spaces before a number are skipped, a third
    // number is ignored, and both halves are pinned to 127 separately.
    const std::vector<Row> rows {
        {"7-100", 7, 100, true, true},
        {"7", -1, -1, false, false},
        {"7-100-5", 7, 100, true, true},
        {"-64", 0, 64, true, false},
        {" 10- 3", 10, 3, true, true},
        {"7-", 7, 0, true, true},
        {"300-400", 127, 127, true, true},
        {"", -1, -1, false, false},
    };
    for (const Row& row : rows) {
        LMControllerData mark;
        mark.parseDataFrom(row.text);
        EXPECT_EQ(mark.controllerNum(), row.controller) << row.text;
        // The controller's value is held as the patch number, the same accessor that gives the
        // program, bank and key numbers in the other marks.
        EXPECT_EQ(mark.patchNumber(), row.value) << row.text;
        EXPECT_EQ(mark.isDrawn(), row.drawn) << row.text;
        EXPECT_EQ(mark.isPlayed(), row.played) << row.text;
    }
}

// Reading stops at the first character that is no digit, so "5a" is 5 and "x" is 0, not the 12 a
// key switch falls back to. The fourteen-digit number does not fit in 32 bits and must still end
// at 127 rather than wrap around.
TEST(LMPatchChange, ProgramAndBankNumbersArePinnedToADataByte)
{
    const std::vector<std::pair<std::string, int32_t>> rows {
        {"12", 12}, {"127", 127}, {"128", 127}, {"99999999999999", 127}, {"x", 0}, {"5a", 5}};
    for (const auto& [text, number] : rows) {
        LMPatchChange program;
        program.setNumberFrom(text);
        EXPECT_EQ(program.patchNumber(), number) << text;
        LMBankChange bank;
        bank.setNumberFrom(text);
        EXPECT_EQ(bank.patchNumber(), number) << text;
    }
}

// The controller's line carries its value, 100, and not its number, 7. The pedal's line carries 1
// or 0 for down or up, not the 127 it has as a controller value.
TEST(MidiMarks, QListLinesCarryTheirValue)
{
    LMPatchChange program;
    program.setNumber(12);
    LMBankChange bank;
    bank.setNumber(3);
    LMControllerData controller;
    controller.parseDataFrom("7-100");
    LMKeySwitch key;
    key.setHexDataFrom("C4");
    LMPedalChange down;
    down.setIsDown(true);
    LMPedalChange up;
    // The lambdas hold the marks by reference, so the marks have to be declared before this table
    // and live as long as it does.
    const std::vector<std::pair<std::function<bool(std::string&)>, std::string>> rows {
        {[&](std::string& s) { return program.buildQList(s); }, R"("#X", "insert", "patchChange", 12, ";", ";")"},
        {[&](std::string& s) { return bank.buildQList(s); }, R"("#X", "insert", "bankChange", 3, ";", ";")"},
        {[&](std::string& s) { return controller.buildQList(s); }, R"("#X", "insert", "ccData", 100, ";", ";")"},
        {[&](std::string& s) { return key.buildQList(s); }, R"("#X", "insert", "keySwitch", 60, ";", ";")"},
        {[&](std::string& s) { return down.buildQList(s); }, R"("#X", "insert", "pedalChange", 1, ";", ";")"},
        {[&](std::string& s) { return up.buildQList(s); }, R"("#X", "insert", "pedalChange", 0, ";", ";")"},
    };
    for (const auto& [build, line] : rows) {
        std::string text;
        EXPECT_TRUE(build(text));
        EXPECT_EQ(text, line);
    }
}

// The pedal is a switch: up gives 0 and down gives 127, with nothing between.
TEST(LMPedalChange, DownSendsTheSustainControllerFull)
{
    LMPedalChange mark;
    EXPECT_EQ(mark.controllerValue(), 0);
    mark.setIsDown(true);
    EXPECT_EQ(LMPedalChange::sustainController, 64);
    EXPECT_EQ(mark.controllerValue(), 127);
    mark.setPointSize(20.0f);
    mark.setx1(100.0f);
    mark.sety1(50.0f);
    // The test sets just the first point; the second has to follow it. The erase rectangle then
    // reaches half the point size to the left and below, from 100 to 90 and from 50 to 40.
    EXPECT_FLOAT_EQ(mark.x2(), 100.0f);
    EXPECT_FLOAT_EQ(mark.y2(), 50.0f);
    const Rect erase = mark.getEraseRect();
    EXPECT_FLOAT_EQ(erase.x, 90.0f);
    EXPECT_FLOAT_EQ(erase.y, 40.0f);
    EXPECT_FLOAT_EQ(erase.width, 20.0f);
    // The copy is returned through a more general pointer, so the cast also checks that it kept
    // its class.
    const auto copy = std::dynamic_pointer_cast<LMPedalChange>(mark.copyWithZone());
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->isDown());
}

// The rows stand on both sides of each change of width: controller 10 is the last at 25 and 11 the
// first at 30, 100 the last at 30 and 101 the first at 40, all at point size 20. The value after
// the dash is 1 throughout, so the controller number alone makes the difference.
TEST(MidiMarks, ControllerEraseWidthGrowsWithTheControllerNumber)
{
    const std::vector<std::pair<std::string, float>> rows {{"10-1", 25.0f}, {"11-1", 30.0f}, {"100-1", 30.0f}, {"101-1", 40.0f}};
    for (const auto& [text, width] : rows) {
        LMControllerData mark;
        mark.setPointSize(20.0f);
        mark.parseDataFrom(text);
        EXPECT_FLOAT_EQ(mark.getEraseRect().width, width) << text;
    }
}

// On screen a mark shows whatever the preferences say. In print the pedal obeys the pedal
// preference, and the controller and key marks obey the patch preference.
TEST(MidiMarkDrawing, ScreenAlwaysPrintOnlyWhenAsked)
{
    TestFontFinder fonts;
    auto pedal = std::make_shared<LMPedalChange>();
    pedal->setIsDown(true);
    auto controller = std::make_shared<LMControllerData>();
    controller->parseDataFrom("7-100");
    auto unset = std::make_shared<LMControllerData>();
    unset->parseDataFrom("7");
    auto key = std::make_shared<LMKeySwitch>();
    key->setHexDataFrom("Bb3");
    auto program = std::make_shared<LMPatchChange>();
    program->setNumber(5);
    struct Row {
        const char* what;
        std::shared_ptr<LMImage> mark;
        bool screen;
        bool printPatches;
        bool printPedals;
        bool draws;
    };
    // The rows that expect nothing in print turn the other preference on, so a mix-up of the two
    // would show. The controller without a value has everything in its favour and must still stay
    // blank.
    const std::vector<Row> rows {
        {"pedal on screen", pedal, true, false, false, true},
        {"pedal in print", pedal, false, true, false, false},
        {"pedal in print, asked", pedal, false, false, true, true},
        {"controller on screen", controller, true, false, false, true},
        {"controller without a value", unset, true, true, true, false},
        {"controller in print", controller, false, false, true, false},
        {"controller in print, asked", controller, false, true, false, true},
        {"key in print, asked", key, false, true, false, true},
        {"program on screen", program, true, false, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        DrawingPreferences preferences;
        preferences.shouldPrintPatches = row.printPatches;
        preferences.shouldPrintPedals = row.printPedals;
        // The preferences are handed over when the drawer is made, so each row builds its own.
        Drawer drawer {fonts, preferences};
        row.mark->setPointSize(24.0f);
        row.mark->setx1(100.0f);
        row.mark->sety1(100.0f);
        // The bounds surround the mark's point at 100, 100 and lie inside the 500-point drawing
        // area, so position gives no row a reason to stay blank.
        row.mark->setImageBounds({80, 80, 40, 40});
        RecordingCanvas canvas(row.screen);
        row.mark->drawImage({canvas, drawer, {0, 0, 500, 500}, 0});
        EXPECT_EQ(!painted(canvas).empty(), row.draws);
    }
}

// A mark as a file holds it: the base groups of a current file, then the
// class's own groups spelled out.
class HandWrittenMark : public Archivable {
public:
    HandWrittenMark(std::string className, int32_t code, std::function<void(Coder&)> groups)
        : m_className(std::move(className)), m_code(code), m_groups(std::move(groups))
    {
    }
    // This answers with the name of the class being imitated, so the archive records that class
    // and the reader builds a real mark from it. The returned view points into the member string
    // and lasts no longer than this object.
    std::string_view archiveClassName() const override { return m_className; }
    // Nothing is read back into this class, as it exists to be written.
    void initWithCoder(Coder&) override {}
    void encodeWithCoder(Coder& coder) override
    {
        // The routine code goes first in the group, and the test reads it back from the mark.
        // Values must match the type string in number, order and kind, which is why the integers
        // are spelled as int32_t.
        coder.encodeValuesOfObjCTypes("iiiiiiii", m_code, int32_t {2}, int32_t {0}, int32_t {0}, int32_t {1},
            int32_t {1}, int32_t {-1}, int32_t {0});
        coder.encodeValuesOfObjCTypes("ffffffff", 10.0f, 10.0f, 50.0f, 50.0f, 20.0f, 0.0f, 0.0f, 0.0f);
        coder.encodeValuesOfObjCTypes("c", true);
        coder.encodeRect(ArchiveRect {{5.0f, 30.0f}, {20.0f, 40.0f}});
        // The class's own groups must come after the base groups, since a typed stream is read in
        // the order it was written.
        m_groups(coder);
    }

private:
    std::string m_className;
    int32_t m_code;
    std::function<void(Coder&)> m_groups;
};

TEST(MidiMarkArchive, HandWrittenRecordsReadWithEveryField)
{
    // Number and visibility form one group, shared by four of the mark classes. The inner lambda
    // captures both by value because it is called after this one has returned.
    const auto patchGroup = [](int32_t num, bool visible) {
        return [=](Coder& c) { c.encodeValuesOfObjCTypes("ic", num, visible); };
    };
    struct Row {
        const char* className;
        int32_t code;
        std::function<void(Coder&)> groups;
        std::function<void(const LMImage&)> check;
    };
    const std::vector<Row> rows {
        {"LMPatchChange", 285, patchGroup(12, false),
            [](const LMImage& i) {
                // A cast to a reference throws if the mark is of another class, so a wrong type
                // fails the test instead of being read.
                EXPECT_EQ(dynamic_cast<const LMPatchChange&>(i).patchNumber(), 12);
                EXPECT_FALSE(dynamic_cast<const LMPatchChange&>(i).isVisible());
            }},
        {"LMBankChange", 288, patchGroup(3, true),
            [](const LMImage& i) { EXPECT_EQ(dynamic_cast<const LMBankChange&>(i).patchNumber(), 3); }},
        {"LMControllerData", 284,
            [&](Coder& c) {
                patchGroup(100, true)(c);
                // The controller number follows in a group of its own, after the value and the
                // visibility.
                c.encodeValuesOfObjCTypes("i", int32_t {7});
            },
            [](const LMImage& i) {
                EXPECT_EQ(dynamic_cast<const LMControllerData&>(i).controllerNum(), 7);
                EXPECT_EQ(dynamic_cast<const LMControllerData&>(i).patchNumber(), 100);
            }},
        {"LMKeySwitch", 289,
            [&](Coder& c) {
                patchGroup(58, true)(c);
                const char text[8] = {'B', 'b', '3', 0, 0, 0, 0, 0};
                c.encodeArrayOfObjCType("c", std::span<const char>(text, 8));
            },
            [](const LMImage& i) {
                EXPECT_EQ(dynamic_cast<const LMKeySwitch&>(i).hexText(), "Bb3");
                EXPECT_EQ(dynamic_cast<const LMKeySwitch&>(i).patchNumber(), 58);
            }},
        // Eight characters without a terminator: the text still ends.
        {"LMKeySwitch", 289,
            [&](Coder& c) {
                patchGroup(60, true)(c);
                // The last character gives way to the terminator, so H is lost and seven letters
                // remain.
                const char text[8] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'};
                c.encodeArrayOfObjCType("c", std::span<const char>(text, 8));
            },
            [](const LMImage& i) { EXPECT_EQ(dynamic_cast<const LMKeySwitch&>(i).hexText(), "ABCDEFG"); }},
        {"LMPedalChange", 287, [](Coder& c) { c.encodeValuesOfObjCTypes("c", true); },
            [](const LMImage& i) { EXPECT_TRUE(dynamic_cast<const LMPedalChange&>(i).isDown()); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.className);
        int32_t tag = 0;
        // The tag starts at 0, so the 77 checked next has to come from this read.
        const auto read = readOlder<LMImage>(std::make_shared<HandWrittenMark>(row.className, row.code, row.groups), 353, tag);
        EXPECT_EQ(tag, 77);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->archiveClassName(), row.className);
        EXPECT_EQ(read->routineCode(), row.code);
        row.check(*read);
    }
}

// A mark goes through the typed archive, the keyed archive and a plain copy, and the same fields
// are expected from all three. The key switch is hidden first so that its visibility is tested
// along with its text and number.
TEST(MidiMarkArchive, BothFormsAndCopiesKeepTheFields)
{
    auto key = std::make_shared<LMKeySwitch>();
    key->setHexDataFrom("c#4");
    key->setIsVisible(false);
    auto controller = std::make_shared<LMControllerData>();
    controller->parseDataFrom("11-90");
    // The braced list needs one common pointer type, hence the cast of the copy. A copy of the
    // wrong class would turn into null and stop at the assertion.
    for (const auto& read : {typedRoundTrip(key), keyedRoundTrip(key),
             std::dynamic_pointer_cast<LMKeySwitch>(key->copyWithZone())}) {
        ASSERT_TRUE(read);
        EXPECT_EQ(read->hexText(), "c#4");
        EXPECT_EQ(read->patchNumber(), 61);
        EXPECT_FALSE(read->isVisible());
    }
    for (const auto& read : {typedRoundTrip(controller), keyedRoundTrip(controller),
             std::dynamic_pointer_cast<LMControllerData>(controller->copyWithZone())}) {
        ASSERT_TRUE(read);
        EXPECT_EQ(read->controllerNum(), 11);
        EXPECT_EQ(read->patchNumber(), 90);
    }
}

}  // namespace
}  // namespace tessarel
