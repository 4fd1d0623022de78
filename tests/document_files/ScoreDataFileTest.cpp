// The score-data file: its bytes, what it carries and leaves, and files that
// must be refused with a message and no change.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "document/files/ScoreDataFile.h"
#include "document/score/ScoreView.h"
#include "document/files/ScoreViewArchiveSupport.h"
#include "playback/TempoMap.h"
#include "tests/support/HandStream.h"

namespace tessarel {
namespace {

// Checks the score-data file, which carries a score's playback settings and its tempo map, and
// then the playback settings themselves. encode takes the document fields and a separate TempoMap,
// and decode fills both or, on bad input, reports a message. The format has room for 40 staves and
// 16 network outputs while the fields hold more staves, so values are placed on both sides of that
// edge. Streams written by hand test the reader apart from the writer. The closing tests work on
// the fields and tempo tables directly: empty rows, device codes, defaults and names.
TEST(ScoreDataFile, BeginsWithTheHeaderAndTheMagicNumber)
{
    ScoreDocumentFields fields;
    const std::vector<uint8_t> bytes = ScoreDataFile::encode(fields, TempoMap {});
    const std::vector<uint8_t> start {0x04, 0x0B, 's', 't', 'r', 'e', 'a', 'm', 't', 'y', 'p', 'e', 'd', 0x81, 0xE8,
        0x03, 0x84, 0x01, 0x69, 0x82, 0x31, 0x44, 0x43, 0x53};
    // This must stop the test first, because std::equal takes its length from start and would read
    // past a shorter result.
    ASSERT_GE(bytes.size(), start.size());
    EXPECT_TRUE(std::equal(start.begin(), start.end(), bytes.begin()));
}

// A tempo map of all 120 rows (measures 1 to 120), so that the file's last
// row and note kinds have a row to land in.
TempoMap scoreDataFullMap(float lastTempo, std::size_t kindRow, int32_t kind, bool on)
{
    ScoreArchiveTempoControl control = scoreArchiveEmptyTempoControl();
    ScoreArchiveTempoNotes notes = scoreArchiveEmptyTempoNotes();
    for (std::size_t row = 0; row < scoreArchiveTempoRows; ++row) {
        // A row is three floats, with the measure first, counted from 1, and the tempo third.
        control[3 * row] = static_cast<float>(row + 1);
        control[3 * row + 2] = 60.0f;
    }
    // 359 is the tempo of the last row: 3 * 119 + 2.
    control[359] = lastTempo;
    notes[kindRow] = kind;
    TempoMap map;
    scoreArchiveSetTempoMap(map, control, notes, on);
    return map;
}

TEST(ScoreDataFile, CarriesTheFirstFortyStavesAndLeavesTheRest)
{
    ScoreDocumentFields from;
    from.midiPatches[0] = 41;
    from.midiPatches[39] = 42;
    from.midiBanks[7] = 'a';
    TempoMap fromMap = scoreDataFullMap(7.5f, 39, 6, true);
    // The map holds the kind of the path into its last row.
    fromMap.setMapPath(118, 4);
    from.ipAddress[15] = "10.0.0.2";
    from.ipPort[15] = 9000;
    ScoreDocumentFields::setName(from.qtInstrument, 39, "Cello");

    ScoreDocumentFields into;
    // Staff 40 and tempo-map entry 119 are the first places the file has no room for, so what the
    // target holds there must survive.
    into.midiPatches[40] = 99;
    into.tempoMap[119] = 11;
    // The target map starts with another last tempo, another note kind and switched off, so each
    // check below can tell carried values from kept ones.
    TempoMap intoMap = scoreDataFullMap(60.0f, 40, 12, false);
    std::string error;
    ASSERT_TRUE(ScoreDataFile::decode(ScoreDataFile::encode(from, fromMap), into, intoMap, &error)) << error;
    ScoreArchiveTempoControl tempoControl {};
    ScoreArchiveTempoNotes tempoNotes {};
    scoreArchiveTempoTables(intoMap, tempoControl, tempoNotes);
    EXPECT_EQ(into.midiPatches[0], 41);
    EXPECT_EQ(into.midiPatches[39], 42);
    EXPECT_EQ(into.midiPatches[40], 99) << "staves past 40 keep their settings";
    // Banks travel as integers, so the character 'a' comes back as 97.
    EXPECT_EQ(into.midiBanks[7], 97);
    EXPECT_EQ(tempoControl[359], 7.5f);
    EXPECT_EQ(into.tempoMap[118], 4);
    // decode must set the path kind in the fields and in the map alike, or the two would disagree
    // about the same step.
    EXPECT_EQ(intoMap.getMapType(118), 4);
    EXPECT_EQ(into.tempoMap[119], 11) << "tempo-map entry 119 is never carried";
    EXPECT_EQ(tempoNotes[39], 6);
    EXPECT_EQ(tempoNotes[40], 12) << "note kinds past 40 are not carried";
    EXPECT_TRUE(intoMap.isOn());
    EXPECT_EQ(into.ipAddress[15], "10.0.0.2");
    EXPECT_EQ(into.ipPort[15], 9000);
    EXPECT_EQ(ScoreDocumentFields::nameAt(into.qtInstrument, 39), "Cello");
}

// A score-data file written by hand: the magic, then the groups of the format,
// names given by the caller.
std::vector<uint8_t> handScoreData(int32_t word, const std::string& instrument)
{
    test::HandStream out;
    out.group("i");
    out.integer(word);
    out.group("[360f]");
    // 360 floats are the 120 tempo rows of three values each.
    for (int k = 0; k < 360; ++k)
        out.real(1.0f);
    out.group("[119i]");
    // One fewer than the rows, as 120 rows have 119 steps between them.
    for (int k = 0; k < 119; ++k)
        out.integer(2);
    out.group("[40i]");
    for (int k = 0; k < 40; ++k)
        out.integer(3);
    out.group("c");
    out.append({1});
    // Each of the nine arrays is filled with its own number, so a field read from the wrong array
    // gives itself away: dlsBanks must show 3 and networkChannel 8.
    for (int array = 0; array < 9; ++array) {
        out.group("[40i]");
        for (int k = 0; k < 40; ++k)
            out.integer(array);
    }
    // Each string is an object of its own, and its length counts bytes, not characters.
    const auto string = [&out](const std::string& text) {
        out.group("@");
        out.beginObject({{"NSString", 1}, {"NSObject", 0}});
        out.group("+");
        out.integer(static_cast<int64_t>(text.size()));
        for (char c : text)
            out.append({static_cast<uint8_t>(c)});
        out.endObject();
    };
    // Names are interleaved by staff, instrument then synth, not written as two lists; the outputs
    // below pair address and path in the same way.
    for (int staff = 0; staff < 40; ++staff) {
        string(instrument);
        string("Synth");
    }
    for (int output = 0; output < 16; ++output) {
        string("1.2.3.4");
        string("/patch");
    }
    out.group("[16i]");
    // The ports differ by output, so reading 8015 for output 15 proves the order.
    for (int k = 0; k < 16; ++k)
        out.integer(8000 + k);
    return out.bytes();
}

TEST(ScoreDataFile, ReadsAFileWrittenInTheFormatsLayout)
{
    ScoreDocumentFields fields;
    TempoMap tempoMap;
    std::string error;
    ASSERT_TRUE(ScoreDataFile::decode(handScoreData(ScoreDataFile::magic, "Viola"), fields, tempoMap, &error)) << error;
    EXPECT_EQ(fields.tempoMap[0], 2);
    EXPECT_EQ(fields.midiChannels[0], 0);
    EXPECT_EQ(fields.dlsBanks[39], 3) << "banks are the fourth array";
    EXPECT_EQ(fields.networkChannel[0], 8);
    EXPECT_EQ(ScoreDocumentFields::nameAt(fields.qtInstrument, 0), "Viola");
    EXPECT_EQ(ScoreDocumentFields::nameAt(fields.qtSynth, 39), "Synth");
    EXPECT_EQ(fields.remotePath[15], "/patch");
    EXPECT_EQ(fields.ipPort[15], 8015);
}

TEST(ScoreDataFile, ALongNameIsCutToThirtyOneBytesInItsOwnSlot)
{
    ScoreDocumentFields fields;
    TempoMap tempoMap;
    const std::string longName(50, 'x');
    std::string error;
    ASSERT_TRUE(ScoreDataFile::decode(handScoreData(ScoreDataFile::magic, longName), fields, tempoMap, &error)) << error;
    EXPECT_EQ(ScoreDocumentFields::nameAt(fields.qtInstrument, 0), std::string(31, 'x'));
    // The 31 bytes kept fill positions 0 to 30, which leaves position 31 for the closing zero.
    // Without it the name would run on into the next one.
    EXPECT_EQ(fields.qtInstrument[31], '\0');
    EXPECT_EQ(ScoreDocumentFields::nameAt(fields.qtInstrument, 1), std::string(31, 'x'));
}

TEST(ScoreDataFile, BadFilesAreRefusedWithAMessageAndChangeNothing)
{
    const std::vector<uint8_t> good = handScoreData(ScoreDataFile::magic, "Viola");
    struct Case {
        std::string name;
        std::vector<uint8_t> bytes;
        std::string says;
    };
    // Each port above 127 takes three bytes in the stream, 48 for all sixteen, so dropping 40 cuts
    // into the last array. By then the other settings have been read, which makes this the hard
    // case for changing nothing.
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() - 40));
    std::vector<uint8_t> longer = good;
    // One byte after a complete file is enough for a refusal, so decode has to look for the end
    // after the last value.
    longer.push_back(0x01);
    const std::vector<Case> cases {
        {"empty", {}, "empty"},
        {"other magic", handScoreData(1234, "Viola"), "not a score-data file"},
        {"cut short", cut, "truncated"},
        {"trailing bytes", longer, "more data follows"},
        {"not a stream", {'h', 'e', 'l', 'l', 'o'}, "cannot be read"},
    };
    for (const Case& c : cases) {
        ScoreDocumentFields fields;
    TempoMap tempoMap;
        // A value set beforehand shows whether a failed decode touched the fields.
        fields.midiPatches[0] = 55;
        std::string error;
        EXPECT_FALSE(ScoreDataFile::decode(c.bytes, fields, tempoMap, &error)) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
        // Every refusal opens with the same sentence and then gives its reason. For the input that
        // is not a stream, the text looked for is already part of that opening.
        EXPECT_EQ(error.rfind("The score data cannot be read", 0), 0u) << error;
        EXPECT_EQ(fields.midiPatches[0], 55) << c.name;
    }
}

}  // namespace
}  // namespace tessarel

namespace tessarel {
namespace {

// Files of 20 or 40 tempo rows: the rows they lack read as empty rows, the
// ones they kept stay as read.
TEST(ScorePlaybackSettings, TempoRowsAFileLackedAreEmpty)
{
    ScoreArchiveTempoControl control {};
    // The 7 stands for values read from a file, so any row that differs later was written by the
    // calls under test.
    control.fill(7.0f);
    // This call empties rows 20 to 39 and the second one the rows from 40 on. A file with 20 rows
    // therefore needs both, one with 40 only the second.
    initExtendedTempoControl(control);
    const auto row = [&control](std::size_t k) {
        return std::array<float, 3> {control[3 * k], control[3 * k + 1], control[3 * k + 2]};
    };
    const std::array<float, 3> read {7.0f, 7.0f, 7.0f};
    // An empty row is not all zeros: its middle value is 1.
    const std::array<float, 3> empty {0.0f, 1.0f, 0.0f};
    EXPECT_EQ(row(19), read);
    EXPECT_EQ(row(20), empty);
    EXPECT_EQ(row(39), empty);
    EXPECT_EQ(row(40), read);
    initExtendedTempoControl2(control);
    EXPECT_EQ(row(39), empty);
    EXPECT_EQ(row(40), empty);
    EXPECT_EQ(row(119), empty);
    EXPECT_EQ(row(0), read);
}

TEST(ScorePlaybackSettings, OldDeviceCodesUpgradeInTurn)
{
    // The first step multiplies 8, 16, 64 and 128 by 32 and leaves 1 and 4 alone. The second
    // multiplies only 512 and 2048 by 32, so 16 becomes 512 and then 16384, while 8 stops at 256.
    const struct {
        int32_t stored;
        int32_t afterFirst;
        int32_t afterBoth;
    } codes[] = {{1, 1, 1}, {4, 4, 4}, {8, 256, 256}, {16, 512, 16384}, {64, 2048, 65536}, {128, 4096, 4096}};
    ScoreDocumentFields fields;
    for (std::size_t staff = 0; staff < std::size(codes); ++staff)
        fields.soundMessageData[staff] = codes[staff].stored;
    fields.updateSoundMessageData();
    for (std::size_t staff = 0; staff < std::size(codes); ++staff)
        EXPECT_EQ(fields.soundMessageData[staff], codes[staff].afterFirst) << codes[staff].stored;
    // This step works on the results of the first, so the order of the two calls matters.
    fields.updateSoundMessageData2();
    for (std::size_t staff = 0; staff < std::size(codes); ++staff)
        EXPECT_EQ(fields.soundMessageData[staff], codes[staff].afterBoth) << codes[staff].stored;
}

TEST(ScorePlaybackSettings, ANewScoresTracksCountChannelsAndKeepTheirDefaults)
{
    ScoreDocumentFields fields;
    fields.initMidiSettings();
    const struct {
        std::size_t staff;
        int32_t channel;
    } channels[] = {{0, 1}, {15, 16}, {16, 1}, {79, 16}};
    // Channels repeat every 16 staves, as staff % 16 + 1: staff 15 gets 16, staff 16 starts again
    // at 1, and staff 79 gets 16.
    for (const auto& c : channels)
        EXPECT_EQ(fields.midiChannels[c.staff], c.channel) << c.staff;
    // Staff 40 is the first one the score-data file does not carry, and it must have its defaults
    // all the same.
    EXPECT_EQ(fields.midiBanks[40], 'a');
    EXPECT_EQ(fields.midiVolume[40], 100);
    EXPECT_EQ(fields.midiPan[40], 2);
}

TEST(ScorePlaybackSettings, ANameIsCutAtAWholeCharacter)
{
    ScoreDocumentFields fields;
    // 30 ASCII bytes, then a two-byte character that would straddle the 31st.
    const std::string name = std::string(30, 'a') + "\xC3\xA9" + "z";
    // Cutting at 31 bytes would keep 0xC3 without its second byte, which is not valid UTF-8, so
    // the cut moves back to 30.
    ScoreDocumentFields::setName(fields.qtInstrument, 2, name);
    EXPECT_EQ(ScoreDocumentFields::nameAt(fields.qtInstrument, 2), std::string(30, 'a'));
    // 29 + 2 is exactly 31 bytes, so the two-byte character fits and must not be dropped.
    const std::string fits = std::string(29, 'a') + "\xC3\xA9";
    ScoreDocumentFields::setName(fields.qtSynth, 3, fits);
    EXPECT_EQ(ScoreDocumentFields::nameAt(fields.qtSynth, 3), fits);
}

}  // namespace
}  // namespace tessarel
