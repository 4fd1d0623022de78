/*
 * Builds small MIDI files byte by byte in memory, runs them through the reader and compares the
 * score it fills with the events, texts and problem line expected. The bytes come from nested
 * helpers: event bytes are wrapped as a track chunk, chunks are joined behind a header, and the
 * result goes to a fresh reader with a fresh score. Parts are mostly compared as lines of text, so
 * a failed row shows the events themselves. The last two tests take their bytes from elsewhere:
 * one from the score's own writer, the other from a folder of public files checked against a
 * fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "playback/RBMidiFileReader.h"
#include "playback/RBMidiFileWriter.h"
#include "playback/RBScore.h"
#include "tests/playback/MidoNoteOnsFixture.h"

namespace tessarel::test {
namespace {
namespace midi_reader_test {

using Bytes = std::vector<std::uint8_t>;

// Format and track count fill only the low byte of their two-byte fields, so both must stay below
// 256. The division is written whole, high byte first: 480 becomes 0x01 0xE0, and 0xE728 becomes
// 0xE7 0x28.
Bytes header(int format, int tracks, int division)
{
    return {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, static_cast<std::uint8_t>(format), 0, static_cast<std::uint8_t>(tracks),
        static_cast<std::uint8_t>(division >> 8), static_cast<std::uint8_t>(division & 0xFF)};
}

// The type must hold at least four characters, because exactly four are copied. The length is
// taken from the body, so a chunk made here always states its true size; a test that needs a
// damaged one cuts the finished bytes instead.
Bytes chunk(const char* type, const Bytes& body)
{
    Bytes made(type, type + 4);
    const auto length = static_cast<std::uint32_t>(body.size());
    // The length goes out high byte first, the cast keeping the low eight bits of each shift: a
    // body of 300 bytes gives 0, 0, 1, 44.
    for (int shift = 24; shift >= 0; shift -= 8)
        made.push_back(static_cast<std::uint8_t>(length >> shift));
    made.insert(made.end(), body.begin(), body.end());
    return made;
}

// A track chunk of the events, ended by an end-of-track event.
Bytes track(Bytes events)
{
    // The leading 0x00 is the delta time, so the track ends at the tick of its last event. The
    // events were passed by value, which leaves the caller's bytes free for use in a second track.
    events.insert(events.end(), {0x00, 0xFF, 0x2F, 0x00});
    return chunk("MTrk", events);
}

// Joins the chunks in the order given and does not compare their number with the header's count.
// Tests rely on this to promise three tracks and supply one.
Bytes file(Bytes head, const std::vector<Bytes>& chunks)
{
    for (const Bytes& each : chunks)
        head.insert(head.end(), each.begin(), each.end());
    return head;
}

// What one reading leaves behind. The score is owned here because the reader is handed only a raw
// pointer and is gone by the time a test looks at the result.
struct Read {
    int32_t answer = 0;
    std::string problem;
    std::shared_ptr<RBScore> score = std::make_shared<RBScore>();
};

// The score must be set before the bytes are read, and the problem is fetched afterwards, while
// the reader still exists. A new reader for each call keeps one file's state from reaching the
// next.
Read read(const Bytes& data)
{
    Read made;
    RBMidiFileReader reader;
    reader.setScore(made.score.get());
    made.answer = reader.readMidiFile(data);
    made.problem = reader.problem();
    return made;
}

// "type@beat key velocity channel" for each event of a part.
std::vector<std::string> eventsOf(const RBPart& part)
{
    std::vector<std::string> lines;
    for (const auto& note : part.notes()) {
        std::ostringstream line;
        line << note->noteType() << "@" << note->timeTag();
        // Notes show key, velocity and channel; for other events a message wins over a tempo, and
        // an event with neither shows only its type and beat. Numbers print with the stream's
        // default six significant digits, so a tempo of 100.33445 would appear as 100.334.
        if (note->noteType() == RBNote::noteOnType || note->noteType() == RBNote::noteOffType)
            line << " " << note->keyNum() << " " << note->velocity() << " " << note->midiChan();
        else if (!note->message().empty())
            line << " " << note->message();
        else if (note->noteType() == RBNote::tempoChangeType)
            line << " " << note->tempo();
        lines.push_back(line.str());
    }
    return lines;
}

using Lines = std::vector<std::string>;

}  // namespace midi_reader_test
using namespace midi_reader_test;

// The events each kind of content makes, one small file per row.
TEST(RBMidiFileReader, EventsMadeFromTheFileContent)
{
    // Delta times hold seven bits a byte: 0x81 0x70 is 1 * 128 + 112 = 240 ticks, or beat 0.5 at
    // division 480. In the rows of division 96, 0x60 is one whole beat. Channels count from 1, so
    // status 0x93 gives channel 4. The key's flats stay a raw byte, 0xFE showing as 254 and not as
    // -2.
    const struct {
        const char* name;
        int division;
        Bytes events;
        Lines expected;
    } rows[] = {
        {"division 480 puts 240 ticks at beat 0.5", 480, {0x81, 0x70, 0x90, 60, 100}, {"258@0.5 60 100 1"}},
        {"division 7: one tick is 8571 steps", 7, {0x01, 0x90, 60, 100}, {"258@0.14285 60 100 1"}},
        {"a note-on of velocity 0 is a note-off of velocity 0", 96, {0x00, 0x93, 60, 0, 0x00, 0x83, 61, 40},
            {"259@0 60 0 4", "259@0 61 40 4"}},
        {"running status carries the status on", 96, {0x00, 0x91, 60, 90, 0x60, 62, 80, 0x00, 60, 0},
            {"258@0 60 90 2", "258@1 62 80 2", "259@1 60 0 2"}},
        {"controllers, programs, bends and pressure make nothing and disturb nothing", 96,
            {0x00, 0xB0, 64, 127, 0x00, 0xC0, 5, 0x00, 0xD0, 40, 0x00, 0xE0, 0, 64, 0x00, 0xA0, 60, 3, 0x60, 0x90, 60, 99},
            {"258@1 60 99 1"}},
        {"a system-exclusive event is skipped by its length, status-like bytes and all", 96,
            {0x00, 0x90, 60, 90, 0x00, 0xF0, 0x04, 0x7E, 0x91, 0x92, 0xF7, 0x60, 62, 80},
            {"258@0 60 90 1", "258@1 62 80 1"}},
        {"an unknown meta event is skipped by its length", 96, {0x00, 0xFF, 0x60, 0x03, 0x90, 0x3C, 0x7F, 0x00, 0x90, 64, 1},
            {"258@0 64 1 1"}},
        {"a tempo of 500000 microseconds is 120", 96, {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}, {"267@0 120"}},
        {"a key of two flats in minor", 96, {0x00, 0xFF, 0x59, 0x02, 0xFE, 0x01}, {"268@0 254 1"}},
        {"a meter of 6/8", 96, {0x00, 0xFF, 0x58, 0x04, 6, 3, 36, 8}, {"269@0 6 3 36 8"}},
        {"a meter of the wrong length is skipped", 96, {0x00, 0xFF, 0x58, 0x03, 6, 3, 36}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Read result = read(file(header(0, 1, row.division), {track(row.events)}));
        EXPECT_EQ(result.answer, RBMidiFileReader::fileRead);
        // Content that is skipped, even a meter of the wrong length, is not reported as a problem.
        EXPECT_EQ(result.problem, "");
        ASSERT_EQ(result.score->partCount(), 1u);
        Lines found = eventsOf(*result.score->parts()[0]);
        // Six printed digits could hide a small difference, so this row compares the double itself
        // and leaves its expected text unused. With 60000 steps to a beat, a seventh is 8571.43
        // steps; the fraction is dropped before dividing back, giving 0.14285 where an exact
        // seventh would be 0.142857.
        if (row.division == 7) {
            ASSERT_EQ(found.size(), 1u);
            EXPECT_EQ(result.score->parts()[0]->notes()[0]->timeTag(), 8571.0 / 60000.0);
            continue;
        }
        EXPECT_EQ(found, row.expected);
    }
}

// Track 0 feeds the score's information event and track 1 feeds its own part's. Texts and tempos
// also remain as ordinary events in the part they were read from.
TEST(RBMidiFileReader, TextsAndTempoGatherInTheInformationEvents)
{
    const Bytes tempo {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};
    Bytes first {0x00, 0xFF, 0x03, 0x03, 'O', 'n', 'e', 0x00, 0xFF, 0x01, 0x03, 'T', 'w', 'o'};
    first.insert(first.end(), tempo.begin(), tempo.end());
    // 0x0F4240 is 1000000 microseconds a quarter, hence 60 beats a minute. The tempo comes before
    // the name here, while track 0 has its texts first, so both orders of filling one information
    // event are covered.
    const Bytes second {0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40, 0x00, 0xFF, 0x03, 0x04, 'O', 'b', 'o', 'e'};
    const Read result = read(file(header(1, 2, 96), {track(first), track(second)}));
    ASSERT_EQ(result.score->partCount(), 2u);
    EXPECT_EQ(eventsOf(*result.score->parts()[0]), (Lines {"271@0 One", "271@0 Two", "267@0 120"}));
    ASSERT_NE(result.score->infoNote(), nullptr);
    EXPECT_EQ(result.score->infoNote()->noteType(), RBNote::informationType);
    EXPECT_EQ(result.score->infoNote()->message(), "Two") << "the last text of track 0";
    EXPECT_EQ(result.score->infoNote()->tempo(), 120.0);
    const auto& partInfo = result.score->parts()[1]->infoNote();
    ASSERT_NE(partInfo, nullptr);
    EXPECT_EQ(partInfo->tempo(), 60.0);
    EXPECT_EQ(partInfo->message(), "Oboe");
}

// The information event made by a tempo holds the rounded figure; a tempo
// that finds the event already there (made by an earlier tempo or text)
// leaves the exact one. 500001 microseconds is 119.99976 bpm, 481000 is
// 124.74012, 598000 is 100.33445.
TEST(RBMidiFileReader, InformationTempoIsRoundedOnlyWhenTheTempoMakesTheEvent)
{
    // 0x07A121 is 500001, a single microsecond above the 500000 that makes exactly 120.
    const Bytes nearly120 {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x21};
    const Bytes exact120 {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};
    // 0x0756E8 is 481000 microseconds.
    const Bytes odd {0x00, 0xFF, 0x51, 0x03, 0x07, 0x56, 0xE8};
    const Bytes justOver100 {0x00, 0xFF, 0x51, 0x03, 0x09, 0x1F, 0xF0};  // 598000: 100.33445 bpm
    const Bytes text {0x00, 0xFF, 0x03, 0x01, 'A'};
    // Joins events in the order listed, which is what decides whether a tempo makes the
    // information event or finds it there.
    const auto join = [](std::initializer_list<Bytes> parts) {
        Bytes made;
        for (const Bytes& each : parts)
            made.insert(made.end(), each.begin(), each.end());
        return made;
    };
    // The tempo event in the part is rounded in every row, whatever the information event holds.
    // The figures 125 and 100 show it: left exact, they would print as 124.74 and 100.334.
    const struct {
        const char* name;
        Bytes events;
        double expected;
        Lines tempoEvents;
    } rows[] = {
        {"a first tempo off a whole number is rounded", nearly120, 120.0, {"267@0 120"}},
        {"a later tempo is kept exact", join({exact120, odd}), 60000000.0 / 481000.0, {"267@0 120", "267@0 125"}},
        {"a later tempo after an inexact first", join({nearly120, odd}), 60000000.0 / 481000.0, {"267@0 120", "267@0 125"}},
        {"a first tempo after a text is kept exact", join({text, nearly120}), 60000000.0 / 500001.0, {"271@0 A", "267@0 120"}},
        {"a first tempo just over a whole number is rounded down", justOver100, 100.0, {"267@0 100"}},
        {"a later tempo just over a whole number is kept exact", join({exact120, justOver100}), 60000000.0 / 598000.0,
            {"267@0 120", "267@0 100"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The same content on track 0 (the score's event) and on track 1 (the part's).
        const Read result = read(file(header(1, 2, 96), {track(row.events), track(row.events)}));
        ASSERT_EQ(result.score->partCount(), 2u);
        EXPECT_EQ(eventsOf(*result.score->parts()[0]), row.tempoEvents);
        ASSERT_NE(result.score->infoNote(), nullptr);
        // This comparison allows only a few units in the last place, so 119.99976 and 120 are told
        // apart here although both print as 120 in the event lines.
        EXPECT_DOUBLE_EQ(result.score->infoNote()->tempo(), row.expected);
        ASSERT_NE(result.score->parts()[1]->infoNote(), nullptr);
        EXPECT_DOUBLE_EQ(result.score->parts()[1]->infoNote()->tempo(), row.expected);
    }
}

TEST(RBMidiFileReader, ALongTextIsKeptWhole)
{
    // The length takes two bytes, 0x82 0x2C, or 2 * 128 + 44 = 300. Text past the 127 bytes a
    // single length byte can state must still arrive whole.
    Bytes events {0x00, 0xFF, 0x01, 0x82, 0x2C};  // 300 bytes
    events.insert(events.end(), 300, 'x');
    const Read result = read(file(header(0, 1, 96), {track(events)}));
    ASSERT_EQ(result.score->parts()[0]->noteCount(), 1u);
    EXPECT_EQ(result.score->parts()[0]->notes()[0]->message(), std::string(300, 'x'));
}

// A format-0 file is one part whatever its header's count; every track chunk
// the file holds is read and other chunks are skipped by their length.
TEST(RBMidiFileReader, TrackChunksAreReadAndOtherChunksSkipped)
{
    const Bytes note {0x00, 0x90, 60, 90};
    EXPECT_EQ(read(file(header(0, 3, 96), {track(note)})).score->partCount(), 1u);
    // The foreign chunk's body starts with the letters MTrk. A reader that searched for the name,
    // and did not step over the chunk by its length, would find a false track there.
    const Read skipped = read(file(header(1, 2, 96), {track(note), chunk("XFIH", {0x4D, 0x54, 0x72, 0x6B, 0, 0}), track(note)}));
    EXPECT_EQ(skipped.problem, "");
    ASSERT_EQ(skipped.score->partCount(), 2u);
    EXPECT_EQ(skipped.score->parts()[1]->noteCount(), 1u);
}

// A format-0 file written with a second track chunk is still one part: the
// second chunk's notes join the first's, timed from their own chunk's start,
// in time order; its texts and tempo are the file's.
TEST(RBMidiFileReader, AFormatZeroFileOfTwoTrackChunksIsOnePartOfBoth)
{
    // The first chunk holds key 60 from beat 0 to 2, since 0x81 0x40 is 192 ticks. The second
    // waits one beat, then holds key 61 from beat 1 to 2, counted from 0 and not from where the
    // first chunk ended.
    const Read result = read(file(header(0, 2, 96),
        {track({0x00, 0x90, 60, 90, 0x81, 0x40, 0x80, 60, 0}),
            track({0x00, 0xFF, 0x03, 0x02, 'h', 'i', 0x60, 0x91, 61, 80, 0x60, 0x81, 61, 0})}));
    EXPECT_EQ(result.problem, "");
    ASSERT_EQ(result.score->partCount(), 1u);
    // Where both chunks have an event at the same beat, as at 0 and 2, the first chunk's event
    // comes first.
    EXPECT_EQ(eventsOf(*result.score->parts()[0]),
        (Lines {"258@0 60 90 1", "271@0 hi", "258@1 61 80 2", "259@2 60 0 1", "259@2 61 0 2"}));
    ASSERT_NE(result.score->infoNote(), nullptr);
    EXPECT_EQ(result.score->infoNote()->message(), "hi");
    // The text belongs to the file, so it sits on the score and the single part has no information
    // event of its own.
    EXPECT_EQ(result.score->parts()[0]->infoNote(), nullptr);
    const Read formatOne = read(file(header(1, 2, 96), {track({0x00, 0x90, 60, 90}), track({0x00, 0x90, 61, 90})}));
    EXPECT_EQ(formatOne.score->partCount(), 2u) << "a format-1 file keeps a part a chunk";
}

TEST(RBMidiFileReader, RunningStatusStartsAfreshInEachTrack)
{
    // The second track opens with key 62 where a status byte is due. It has none of its own to
    // fall back on, so the reader must report it and not borrow 0x90 from the track before.
    const Read result = read(file(header(1, 2, 96), {track({0x00, 0x90, 60, 90}), track({0x00, 62, 80})}));
    ASSERT_EQ(result.score->partCount(), 2u);
    EXPECT_EQ(result.score->parts()[0]->noteCount(), 1u);
    // The part is still made, only empty. The message counts tracks from 1 while parts are indexed
    // from 0, so track 2 is part 1.
    EXPECT_EQ(result.score->parts()[1]->noteCount(), 0u) << "the first track's status does not carry over";
    EXPECT_NE(result.problem.find("track 2 has a data byte with no status"), std::string::npos) << result.problem;
}

// Files that do not read, or read in part: what reads is kept, and the rest
// is said on one line.
TEST(RBMidiFileReader, DamagedAndRefusedFilesSayWhyOnOneLine)
{
    // Three events: a note-on and note-off of key 60, then a note-on of key 62.
    const Bytes scale {0x00, 0x90, 60, 90, 0x60, 0x80, 60, 0, 0x00, 0x90, 62, 90};
    Bytes whole = file(header(0, 1, 96), {track(scale)});
    // The last six bytes are the four of the end-of-track event and the key and velocity of the
    // third note. The file then stops right after a status byte, inside a chunk whose stated
    // length promises more, and two events remain readable.
    Bytes cut(whole.begin(), whole.end() - 6);
    // An answer of 1 is expected both for files refused outright and for files read in part; the
    // count of events kept and the wording of the problem tell them apart. Format 2 is expected to
    // give its own answer.
    const struct {
        const char* name;
        Bytes data;
        int32_t answer;
        std::size_t notes;
        const char* says;
    } rows[] = {
        {"not a MIDI file", {'R', 'I', 'F', 'F', 0, 0, 0, 4, 'W', 'A', 'V', 'E', 0, 0, 0}, 1, 0, "does not begin with an MThd"},
        {"empty", {}, 1, 0, "does not begin with an MThd"},
        {"format 2", file(header(2, 1, 96), {track(scale)}), RBMidiFileReader::formatTwoFile, 0, "format 2"},
        {"time-code division", file(header(0, 1, 0xE728), {track(scale)}), 1, 0, "time-code"},
        {"division 0", file(header(0, 1, 0), {track(scale)}), 1, 0, "division is 0"},
        {"cut inside a note", cut, 1, 2, "track 1 is cut short"},
        {"an undefined status byte", file(header(0, 1, 96), {track({0x00, 0x90, 60, 90, 0x00, 0xF4, 0x00, 0x90, 62, 90})}), 1,
            1, "undefined status byte 0xF4"},
        {"a header promising more tracks", file(header(1, 3, 96), {track(scale)}), 1, 3, "1 of the 3 tracks"},
        {"a stray byte after the last chunk", [&] { Bytes extra = whole; extra.push_back(0); return extra; }(), 1, 3,
            "make no chunk"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Read result = read(row.data);
        EXPECT_EQ(result.answer, row.answer);
        std::size_t notes = 0;
        // Counts events of every type, note-offs included, so an undamaged scale gives 3.
        for (const auto& part : result.score->parts())
            notes += part->noteCount();
        EXPECT_EQ(notes, row.notes);
        EXPECT_NE(result.problem.find(row.says), std::string::npos) << result.problem;
        // Problems must stay on a single line even when they carry details from the file.
        EXPECT_EQ(result.problem.find('\n'), std::string::npos);
    }
}

// A file of far more events than real music holds: the reader keeps what its
// budget for the file's size allows and says why it stopped, without building
// all of it.
TEST(RBMidiFileReader, EventsPastTheDecodingBudgetAreRefused)
{
    // Only this first event carries a status byte; the others lean on it, which packs the most
    // events into the fewest bytes.
    Bytes events {0x00, 0x90, 60, 90};
    const std::size_t notes = 1500000;  // three bytes each under running status
    events.reserve(events.size() + 3 * notes + 4);
    // The remainder keeps each key below 128. A larger value would have its top bit set and be
    // read as a status byte, ending the run.
    for (std::size_t index = 0; index < notes; ++index)
        events.insert(events.end(), {0x00, static_cast<std::uint8_t>(index % 128), 90});
    const Read result = read(file(header(0, 1, 96), {track(events)}));
    ASSERT_EQ(result.score->partCount(), 1u);
    const std::size_t kept = result.score->parts()[0]->noteCount();
    // The bounds are loose on purpose of the check: more than 100000 events kept, fewer than the
    // 1500000 supplied. The budget's own figure can change within that span without touching this
    // test.
    EXPECT_GT(kept, 100000u);
    EXPECT_LT(kept, notes);
    EXPECT_NE(result.problem.find("the rest is not read"), std::string::npos) << result.problem;
}

// What the file writer writes reads back at the same beats (1024 ticks per quarter).
TEST(RBMidiFileReader, ReadsBackWhatTheWriterWrote)
{
    RBScore written;
    auto part0 = std::make_shared<RBPart>();
    auto tempo = std::make_shared<RBNote>(0.0);
    tempo->setNoteType(RBNote::tempoChangeType);
    tempo->setTempo(90.0);
    part0->addNote(tempo);
    written.addPart(part0);
    auto voice = std::make_shared<RBPart>();
    // At 1024 ticks a quarter, 0.25 is 256 ticks and 7.5 is 7680, both exact. A third is 341.33
    // ticks and cannot be stored exactly: 341 ticks read back as 0.33301.
    const double beats[] = {0.0, 0.25, 1.0 / 3.0, 7.5};
    for (const double beat : beats) {
        auto on = std::make_shared<RBNote>(beat);
        on->setNoteType(RBNote::noteOnType);
        on->setKeyNum(64);
        on->setVelocity(70);
        on->setMidiChan(2);
        voice->addNote(on);
    }
    written.addPart(voice);
    Bytes data;
    written.writeMidifileStream(data);
    const Read result = read(data);
    EXPECT_EQ(result.problem, "");
    // Note-ons are gathered from all parts, so the check does not depend on which part the voice
    // comes back in.
    std::vector<double> found;
    for (const auto& part : result.score->parts())
        for (const auto& note : part->notes())
            if (note->noteType() == RBNote::noteOnType)
                found.push_back(note->timeTag());
    ASSERT_EQ(found.size(), 4u);
    // One tick of tolerance, about 0.00098 of a beat, covers the third, which is off by about
    // 0.00033 when stored as 341 ticks.
    for (std::size_t index = 0; index < 4; ++index)
        EXPECT_NEAR(found[index], beats[index], 1.0 / 1024.0);
}

// Over the public MIDI test files, the note-ons are found at the beats,
// keys and channels Python's mido finds (written once into the fixture);
// files mido does not read still read without a crash and say what did not.
TEST(RBMidiFileReader, NoteOnsOfPublicTestFilesAsMidoFindsThem)
{
    // A missing corpus skips the test, but once the folder is there a missing fixture fails it, so
    // the comparison cannot quietly lose its expected values.
    const std::filesystem::path folder = std::filesystem::path(TESSAREL_SHARED_DIR) / "corpora" / "midi";
    if (!std::filesystem::is_directory(folder))
        GTEST_SKIP() << "no MIDI corpus at " << folder;
    const auto lines = midoNoteOnsFixture((std::filesystem::path(TESSAREL_TEST_DIR) / "data" / "mido-note-ons.txt").string());
    ASSERT_FALSE(lines.empty()) << "the mido fixture is missing";
    std::size_t compared = 0;
    // Each line gives the file name first, then either the word unread or the format, and in the
    // fourth field, when there is one, the note-ons as beat:key:channel separated by spaces.
    for (const std::vector<std::string>& fields : lines) {
        const std::string name = fields[0];
        SCOPED_TRACE(name);
        std::ifstream in(folder / name, std::ios::binary);
        ASSERT_TRUE(in);
        // The extra parentheses around the first iterator keep this from being parsed as the
        // declaration of a function.
        const Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const Read result = read(data);
        EXPECT_EQ(result.problem.find('\n'), std::string::npos);
        if (fields[1] == "unread") {
            // Files mido refuses: damaged ones keep what reads and say the
            // rest; a foreign chunk and a system-exclusive event between
            // running-status notes are the standard's and read whole.
            const std::map<std::string, std::pair<bool, std::size_t>> unread {
                {"test-corrupt-file-missing-byte.mid", {true, 8}},
                {"test-empty-file.mid", {true, 0}},
                {"test-illegal-message-all.mid", {true, 0}},
                {"test-illegal-message-f4.mid", {true, 0}},
                {"test-non-midi-track.mid", {false, 8}},
                {"test-not-a-midi-file.mid", {true, 0}},
                {"test-running-status-sysex.mid", {false, 8}},
            };
            const auto known = unread.find(name);
            ASSERT_NE(known, unread.end()) << "a file mido refuses that this test does not know";
            // The first of the pair says whether a problem must be reported, the second how many
            // note-ons must still be found.
            EXPECT_EQ(!result.problem.empty(), known->second.first) << result.problem;
            std::size_t noteOns = 0;
            for (const auto& part : result.score->parts())
                for (const auto& note : part->notes())
                    noteOns += note->noteType() == RBNote::noteOnType ? 1 : 0;
            EXPECT_EQ(noteOns, known->second.second);
            continue;
        }
        // Format 2 is refused by the reader, so there are no notes to compare.
        if (fields[1] == "2") {
            EXPECT_EQ(result.answer, RBMidiFileReader::formatTwoFile);
            continue;
        }
        // A file with corrupt in its name may report a problem, yet its note-ons are still
        // compared below like the others.
        if (name.find("corrupt") == std::string::npos) {
            EXPECT_EQ(result.problem, "");
        }
        // Beats are held as whole ten-thousandths, so tuples can be compared exactly despite small
        // rounding differences: 0.33333 becomes 3333.
        std::vector<std::tuple<long, int, int>> expected;
        // A line without a fourth field expects no note-ons at all.
        std::stringstream triples(fields.size() > 3 ? fields[3] : "");
        for (std::string triple; triples >> triple;) {
            double beat = 0;
            int key = 0;
            int channel = 0;
            ASSERT_EQ(std::sscanf(triple.c_str(), "%lf:%d:%d", &beat, &key, &channel), 3);
            expected.emplace_back(std::lround(beat * 1.0e4), key, channel);
        }
        std::vector<std::tuple<long, int, int>> found;
        for (const auto& part : result.score->parts())
            for (const auto& note : part->notes())
                if (note->noteType() == RBNote::noteOnType)
                    found.emplace_back(std::lround(note->timeTag() * 1.0e4), note->keyNum(), note->midiChan());
        // Note-ons were collected part after part and need sorting by beat, key and channel. The
        // expected list is not sorted here, so the fixture must already list its triples in that
        // order.
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, expected);
        ++compared;
    }
    // Guards against a pass in which each line was skipped as unread or format 2 and nothing was
    // compared.
    EXPECT_GT(compared, 0u);
}

}  // namespace
}  // namespace tessarel::test
