/*
 * Checks MIDI file writing by comparing the bytes of small scores with files spelled out by hand,
 * then checks the paths they are written to and the order of events in a part. The helpers build
 * notes and turn a score into bytes in memory; the path test uses those same bytes as the measure
 * for what lands on disk. Times are in beats, and the written files count 1024 ticks to a beat.
 * Bytes are compared whole, so a change in event order, delta times or chunk lengths shows up at
 * once.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "playback/RBMidiFileWriter.h"
#include "playback/RBOpenFileStreamForWriting.h"
#include "playback/RBScore.h"
#include "tests/support/TestPaths.h"

namespace tessarel::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Sets no channel, so a note made here leaves the choice to its part or the default unless the
// test calls setMidiChan. value1 carries the program number or the bend. The values go through
// int16_t unchecked, so out-of-range ones such as key 200 reach the writer as they are.
std::shared_ptr<RBNote> event(int32_t type, double time, int32_t key = 0, int32_t velocity = 0, int32_t value1 = 0)
{
    auto made = std::make_shared<RBNote>(time);
    made->setNoteType(type);
    made->setKeyNum(static_cast<int16_t>(key));
    made->setVelocity(static_cast<int16_t>(velocity));
    made->setValue1(static_cast<int16_t>(value1));
    return made;
}

// Makes the note that describes a score or part rather than one that sounds. Channels count from 1
// here: channel 3 becomes the low digit 2 in a status byte such as 0x92.
std::shared_ptr<RBNote> info(int32_t type, int32_t channel, const std::string& text)
{
    auto made = std::make_shared<RBNote>(0.0);
    made->setNoteType(type);
    made->setMidiChan(static_cast<int16_t>(channel));
    made->setMessage(text);
    return made;
}

Bytes write(RBScore& score)
{
    Bytes data;
    score.writeMidifileStream(data);
    return data;
}

TEST(MidiFile, TwoNotesAChordAndAProgramChangeAsTheFileHoldsThem)
{
    RBScore score;
    score.setInfoNote(info(RBNote::informationType, 0, "Clip"));
    auto part0 = std::make_shared<RBPart>();
    auto tempo = event(RBNote::tempoChangeType, 0.0);
    // 60 000 000 µs / 120 = 500 000 = 0x07A120, the three data bytes expected after 0xFF 0x51
    // 0x03.
    tempo->setTempo(120.0);
    part0->addNote(tempo);
    score.addPart(part0);
    auto voice = std::make_shared<RBPart>();
    voice->setInfoNote(info(RBNote::informationType, 3, "Piano"));
    voice->addNote(event(RBNote::programChangeType, 0.0, 0, 0, 4));
    voice->addNote(event(RBNote::noteOnType, 0.0, 60, 100));
    voice->addNote(event(RBNote::noteOffType, 0.5, 60));
    voice->addNote(event(RBNote::noteOnType, 1.0, 62, 90));
    voice->addNote(event(RBNote::noteOffType, 1.5, 62));
    voice->addNote(event(RBNote::noteOnType, 2.0, 64, 80));
    voice->addNote(event(RBNote::noteOnType, 2.0, 67, 80));
    voice->addNote(event(RBNote::noteOffType, 3.0, 64));
    voice->addNote(event(RBNote::noteOffType, 3.0, 67));
    score.addPart(voice);

    // The header says format 1, two tracks and 0x0400 = 1024 ticks a beat. The chunk lengths count
    // everything after them, the end event included: 8 + 7 + 4 = 19 for track 0. A delta is
    // written seven bits at a time, so half a beat, 512 = 4 * 128 + 0, becomes 0x84 0x00.
    const Bytes expected {
        'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0x04, 0x00,
        // Track 0: the title, the tempo (500 000 µs a quarter), the end.
        'M', 'T', 'r', 'k', 0, 0, 0, 19,
        0x00, 0xFF, 0x03, 4, 'C', 'l', 'i', 'p',
        0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,
        0x00, 0xFF, 0x2F, 0x00,
        // Track 1 on channel 3 (2 counted from 0); the staff label is no track name.
        'M', 'T', 'r', 'k', 0, 0, 0, 44,
        0x00, 0xC2, 4,
        0x00, 0x92, 60, 100,
        0x84, 0x00, 0x82, 60, 0,     // 512 ticks later
        0x84, 0x00, 0x92, 62, 90,
        0x84, 0x00, 0x82, 62, 0,
        0x84, 0x00, 0x92, 64, 80,
        0x00, 0x92, 67, 80,
        0x88, 0x00, 0x82, 64, 0,     // 1024 ticks later
        0x00, 0x82, 67, 0,
        0x00, 0xFF, 0x2F, 0x00,
    };
    EXPECT_EQ(write(score), expected);
    // Tracks count from 0, so after two tracks the writer stands at 1.
    EXPECT_EQ(score.midiFileWriter()->currentTrack(), 1);
}

TEST(MidiFile, EventsTakeTheirOwnChannelTicksAndDataBytesHeldToTheStandard)
{
    struct Case {
        const char* what;
        std::shared_ptr<RBNote> note;
        Bytes track;  // the track's events before its end
    };
    // 1024 / 3 is cut to 341 = 2 * 128 + 85, hence 0x82 0x55. A note-on of velocity 0 means
    // note-off in MIDI, so writing the 0 unchanged would silence the note.
    auto third = event(RBNote::noteOnType, 1.0 / 3.0, 60, 0);
    auto loud = event(RBNote::programChangeType, 0.0, 0, 0, 200);
    // Placed at beat 1 rather than 0 so that the skipped event still leaves a mark: the track's
    // end then has to come 1024 ticks in.
    auto tooSlow = event(RBNote::tempoChangeType, 1.0);
    tooSlow->setTempo(4.0);
    // The fraction of the tempo is dropped before the division: 60 000 000 / 90 rounds to 666 667
    // = 0x0A2C2B.
    auto slow = event(RBNote::tempoChangeType, 0.0);
    slow->setTempo(90.7);
    auto own = event(RBNote::noteOffType, 0.0, 200);
    own->setMidiChan(16);
    // 8192 = 64 * 128 + 0, so the low byte is 0x00 and the high byte 0x40.
    auto bend = event(RBNote::pitchBendType, 0.0, 0, 0, 8192);
    auto meter = event(RBNote::timeSignatureType, 0.0);
    // The message holds the four data bytes of the meter event as decimal text. The second is a
    // power of two: 3 stands for 2^3 = 8, an eighth.
    meter->setMessage("6 3 12 8");
    const Case cases[] = {
        {"a third of a beat is 341 ticks; velocity 0 is written 1", third, {0x82, 0x55, 0x90, 60, 1}},
        {"program 200 is held to 127", loud, {0x00, 0xC0, 127}},
        {"a tempo of 4 writes nothing, not even its time", tooSlow, {}},
        {"a tempo of 90.7 is written as 90", slow, {0x00, 0xFF, 0x51, 0x03, 0x0A, 0x2C, 0x2B}},
        {"channel 16 of the event itself; key held to 127", own, {0x00, 0x8F, 127, 0}},
        {"a centred bend, low seven bits first", bend, {0x00, 0xE0, 0x00, 0x40}},
        {"a meter of 6/8", meter, {0x00, 0xFF, 0x58, 0x04, 6, 3, 12, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RBScore score;
        auto part = std::make_shared<RBPart>();
        part->addNote(c.note);
        score.addPart(part);
        Bytes expected {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 1, 0x04, 0x00, 'M', 'T', 'r', 'k', 0, 0, 0, 0};
        expected.insert(expected.end(), c.track.begin(), c.track.end());
        // The end of the track comes at the last event's time, whether or not
        // that event was written.
        const Bytes end = c.note->timeTag() >= 1.0 ? Bytes {0x88, 0x00, 0xFF, 0x2F, 0x00} : Bytes {0x00, 0xFF, 0x2F, 0x00};
        expected.insert(expected.end(), end.begin(), end.end());
        // The header takes bytes 0 to 13, "MTrk" 14 to 17 and the length 18 to 21, so the track's
        // data starts at 22. Filling just the lowest length byte is enough while a case stays
        // under 256 bytes.
        expected[21] = static_cast<std::uint8_t>(expected.size() - 22);
        EXPECT_EQ(write(score), expected);
    }
}

TEST(MidiFile, PartsWithoutEventsGiveNoTrackAndAnEmptyFirstPartEndsTheFile)
{
    RBScore score;
    auto first = std::make_shared<RBPart>();
    first->addNote(event(RBNote::noteOnType, 0.0, 60, 64));
    score.addPart(first);
    score.addPart(std::make_shared<RBPart>());
    auto named = std::make_shared<RBPart>();
    // A trackNameType note is written as the track's name, unlike the informationType label
    // "Piano" in the first test, which leaves no bytes.
    named->setInfoNote(info(RBNote::trackNameType, 0, "Alto"));
    named->addNote(event(RBNote::noteOnType, 0.0, 67, 64));
    score.addPart(named);
    const Bytes written = write(score);
    // Bytes 10 and 11 hold the track count, high byte first; the assertion keeps the index below
    // within the data.
    ASSERT_GE(written.size(), 12u);
    EXPECT_EQ(written[11], 2) << "the empty part is not counted";
    const Bytes alto {0x00, 0xFF, 0x03, 4, 'A', 'l', 't', 'o'};
    EXPECT_NE(std::search(written.begin(), written.end(), alto.begin(), alto.end()), written.end());

    // Nothing in part 0: one track, still ended, and nothing of the later parts.
    RBScore silent;
    silent.addPart(std::make_shared<RBPart>());
    silent.addPart(named);
    const Bytes expected {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 1, 0x04, 0x00,
        'M', 'T', 'r', 'k', 0, 0, 0, 4, 0x00, 0xFF, 0x2F, 0x00};
    EXPECT_EQ(write(silent), expected);
    EXPECT_EQ(named->score(), &silent) << "a part added to another score moves there";
    // Three parts were added and one has moved to the other score, so two remain.
    EXPECT_EQ(score.partCount(), 2u);
}

// Reads raw bytes without skipping white space. A file that cannot be opened gives an empty
// result, so the comparison fails rather than the read.
Bytes readBack(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The extension goes on unless the path ends in exactly it; an empty path
// writes nothing.
TEST(MidiFile, TheFileGetsItsExtensionUnlessItEndsInIt)
{
    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "midi-file-paths";
    // Files left by an earlier run could satisfy the comparisons or trip the checks for doubled
    // extensions, so the folder starts out empty.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    RBScore score;
    auto part = std::make_shared<RBPart>();
    part->addNote(event(RBNote::noteOnType, 0.0, 60, 100));
    part->addNote(event(RBNote::noteOffType, 1.0, 60));
    score.addPart(part);
    const Bytes expected = write(score);
    const struct {
        const char* given;
        const char* written;
    } cases[] = {{"plain", "plain.mid"}, {"take.mid", "take.mid"}, {"take.MID", "take.MID.mid"},
        {"take.midi", "take.midi.mid"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        std::string error;
        ASSERT_TRUE(score.writeMidifile(folder / c.given, &error)) << error;
        EXPECT_EQ(readBack(folder / c.written), expected);
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "plain.mid.mid"));
    EXPECT_FALSE(std::filesystem::exists(folder / "take.mid.mid"));

    std::string error;
    EXPECT_FALSE(score.writeMidifile(std::filesystem::path(), &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(score.writeMidifile(folder / "no-such-folder" / "x", &error)) << "a folder that is not there fails";

    // Without an extension to add the path is used as it is.
    EXPECT_TRUE(RBOpenFileStreamForWriting(folder / "raw.bin", "", expected));
    EXPECT_EQ(readBack(folder / "raw.bin"), expected);
}

// sort() reports whether it had to change anything. Keys 62 and 64 share time 0 and keep the order
// they were added in, while key 60, added first but at beat 1, moves to the end.
TEST(RBPartOrder, EventsSortByTimeThenByTheOrderTheyWereAdded)
{
    RBPart part;
    part.addNote(event(RBNote::noteOffType, 1.0, 60));
    part.addNote(event(RBNote::noteOnType, 0.0, 62));
    part.addNote(event(RBNote::noteOnType, 0.0, 64));
    EXPECT_FALSE(part.isSorted());
    EXPECT_TRUE(part.sort());
    EXPECT_FALSE(part.sort()) << "already in order";
    std::vector<int32_t> keys;
    for (const auto& note : part.notes())
        keys.push_back(note->keyNum());
    EXPECT_EQ(keys, (std::vector<int32_t> {62, 64, 60}));
    EXPECT_EQ(RBNote().timeTag(), RBNote::unplacedTime);
    const RBNote a(1.0);
    const RBNote b(1.0);
    EXPECT_EQ(a.compare(&b), 0) << "equal times and tags are equivalent, so sorting stays well defined";
    EXPECT_EQ(b.compare(&a), 0);
}

}  // namespace
}  // namespace tessarel::test
