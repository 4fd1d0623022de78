// Quantization of a recorded part: starts and lengths snapped to the grid,
// short rests swallowed, and the last note ending on a whole beat.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "model/core/Utilities.h"
#include "playback/RBPart.h"

namespace tessarel::test {
namespace {
namespace recorder_quantize_test {

// One note as played or as expected; an empty off means the key was struck and no release was
// recorded.
struct Played {
    double on;
    std::optional<double> off;
};

// A part of notes of keys 60, 61, 62 ... each a note-on then its note-off.
std::shared_ptr<RBPart> partOf(const std::vector<Played>& notes)
{
    // The key serves as the note's identity: it rises by one for each entry, even one without a
    // note-off, so a note can be found again after quantizing has moved it.
    auto part = std::make_shared<RBPart>();
    int16_t key = 60;
    for (const Played& note : notes) {
        auto on = std::make_shared<RBNote>(note.on);
        on->setNoteType(RBNote::noteOnType);
        on->setKeyNum(key);
        part->addNote(on);
        if (note.off) {
            auto off = std::make_shared<RBNote>(*note.off);
            off->setNoteType(RBNote::noteOffType);
            off->setKeyNum(key);
            part->addNote(off);
        }
        ++key;
    }
    return part;
}

// The notes again, key by key, from the quantized part.
std::vector<Played> notesOf(const RBPart& part)
{
    // Results come in key order, which is the order the notes were given to partOf and not their
    // order in time. That lets them be compared with the expected list index by index.
    std::vector<Played> found;
    // Only keys 60 to 69 are searched, so a row can hold at most ten notes.
    for (int16_t key = 60; key < 70; ++key) {
        std::optional<double> on;
        std::optional<double> off;
        for (const auto& note : part.notes()) {
            if (note->keyNum() != key)
                continue;
            if (note->noteType() == RBNote::noteOnType && !on)
                on = note->timeTag();
            if (note->noteType() == RBNote::noteOffType && !off)
                off = note->timeTag();
        }
        if (on)
            found.push_back({*on, off});
    }
    return found;
}

// Text for failure messages, with a dash for a missing note-off: a note from 1.25 to 1.75 shows as
// (1.250000,1.750000).
std::string shown(const std::vector<Played>& notes)
{
    std::string text;
    for (const Played& note : notes)
        text += "(" + std::to_string(note.on) + "," + (note.off ? std::to_string(*note.off) : "-") + ")";
    return text;
}

TEST(RecorderQuantize, TakesSnapToTheGridAndSwallowShortRests)
{
    // In the first row 1.13 is 4.52 steps of 0.25 and rounds to 5, or 1.25; its note-off moves by
    // the same 0.12 to 1.75. In the first row of grid 2, the note moves from 3.0 to 4.0 and its
    // note-off to 5.0; the length of 1 is half a step, rounds up to a whole one, and the note ends
    // at 6.0.
    const struct {
        const char* what;
        float grid;
        // A rest up to this length closes completely and a longer one shrinks by this much. With
        // 0.5, a rest from 2.5 to 2.75 disappears, while one from 2.5 to 4.0 begins at 3.0
        // instead.
        float swallow;
        std::vector<Played> played;
        std::vector<Played> expected;
    } rows[] = {
        {"a start moves to the grid and its note-off with it", 0.25f, 0.5f, {{1.13, 1.63}, {1.75, 2.0}},
            {{1.25, 1.75}, {1.75, 2.0}}},
        {"a note shorter than the grid becomes one grid step long", 0.25f, 0.5f, {{1.0, 1.1}, {1.25, 2.0}},
            {{1.0, 1.25}, {1.25, 2.0}}},
        {"grid 2: a start at 3.0 rounds half away from zero to 4.0", 2.0f, 0.5f, {{3.0, 4.0}}, {{4.0, 6.0}}},
        {"grid 2: a start at 2.9 rounds to 2.0", 2.0f, 0.5f, {{2.9, 4.0}}, {{2.0, 4.0}}},
        {"a rest of a quarter is swallowed", 0.25f, 0.5f, {{2.0, 2.5}, {2.75, 3.0}}, {{2.0, 2.75}, {2.75, 3.0}}},
        {"a longer rest is shortened by the swallow length", 0.25f, 0.5f, {{2.0, 2.5}, {4.0, 5.0}},
            {{2.0, 3.0}, {4.0, 5.0}}},
        {"the last note ends on the next whole beat", 0.25f, 0.5f, {{7.0, 7.3}}, {{7.0, 8.0}}},
        {"a last note ending on a whole beat stays", 0.25f, 0.5f, {{7.0, 8.0}}, {{7.0, 8.0}}},
        {"a note without its note-off keeps its new start", 0.25f, 0.5f, {{1.13, std::nullopt}},
            {{1.25, std::nullopt}}},
        // Above one beat the swallow length is also the span whose multiples stay put.
        {"swallow 2: a note-off on beat 3 swallows the rest after it", 0.25f, 2.0f, {{1.0, 3.0}, {4.0, 5.0}},
            {{1.0, 4.0}, {4.0, 5.0}}},
        {"swallow 2: a note-off on beat 4 stays", 0.25f, 2.0f, {{2.0, 4.0}, {5.0, 6.0}}, {{2.0, 4.0}, {5.0, 6.0}}},
        {"swallow 2: a rest of 3 is shortened by 2", 0.25f, 2.0f, {{1.0, 3.0}, {6.0, 7.0}}, {{1.0, 5.0}, {6.0, 7.0}}},
        {"swallow 2: a rest of exactly 2 is swallowed", 0.25f, 2.0f, {{1.0, 3.0}, {5.0, 6.0}}, {{1.0, 5.0}, {5.0, 6.0}}},
        {"swallow 4: a note-off on beat 6 swallows a rest of 1.5", 0.25f, 4.0f, {{5.0, 6.0}, {7.5, 8.0}},
            {{5.0, 7.5}, {7.5, 8.0}}},
        {"swallow 4: note-offs on beats 4 and 8 stay", 0.25f, 4.0f, {{2.0, 4.0}, {5.0, 8.0}}, {{2.0, 4.0}, {5.0, 8.0}}},
        {"swallow 4: a rest of 5 is shortened by 4", 0.25f, 4.0f, {{1.0, 3.0}, {8.0, 9.0}}, {{1.0, 7.0}, {8.0, 9.0}}},
        {"swallow 1: a note-off on beat 3 stays", 0.25f, 1.0f, {{1.0, 3.0}, {4.0, 5.0}}, {{1.0, 3.0}, {4.0, 5.0}}},
    };
    for (const auto& row : rows) {
        auto part = partOf(row.played);
        part->quantizeWith(row.grid, row.swallow);
        const std::vector<Played> got = notesOf(*part);
        // A count that differs stops the test here, before the loop indexes both lists.
        ASSERT_EQ(got.size(), row.expected.size()) << row.what;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].on, row.expected[i].on, 1e-9) << row.what << ": " << shown(got);
            ASSERT_EQ(got[i].off.has_value(), row.expected[i].off.has_value()) << row.what;
            if (got[i].off) {
                EXPECT_NEAR(*got[i].off, *row.expected[i].off, 1e-9) << row.what << ": " << shown(got);
            }
        }
        // Starts and ends move by different amounts and may pass one another, so the part has to
        // be back in order when quantizing is done.
        EXPECT_TRUE(part->isSorted()) << row.what;
    }
}

TEST(RecorderQuantize, DurationsFollowTheNoteOffsAndANoteWithoutOneHasNone)
{
    // The first note is 0.1 long, which rounds to no steps and is raised to one step of 0.25. The
    // third has no note-off to measure to.
    auto part = partOf({{1.0, 1.1}, {1.25, 2.0}, {3.13, std::nullopt}});
    part->quantizeWith(0.25f, 0.5f);
    std::vector<double> durations;
    for (const auto& note : part->notes())
        if (note->noteType() == RBNote::noteOnType)
            durations.push_back(note->duration());
    ASSERT_EQ(durations.size(), 3u);
    EXPECT_DOUBLE_EQ(durations[0], 0.25) << "never 0 long";
    EXPECT_DOUBLE_EQ(durations[1], 0.75);
    EXPECT_DOUBLE_EQ(durations[2], 0.0);
}

TEST(RecorderQuantize, OtherEventsStayWhereTheyAre)
{
    auto part = partOf({{1.13, 1.63}});
    // Rounded to the grid, 1.1 would become 1.0, so an unchanged time shows that the tempo was
    // passed over.
    auto tempo = std::make_shared<RBNote>(1.1);
    tempo->setNoteType(RBNote::tempoChangeType);
    part->addNote(tempo);
    part->quantizeWith(0.25f, 0.5f);
    EXPECT_DOUBLE_EQ(tempo->timeTag(), 1.1);
}

TEST(RecorderQuantize, FindersLookOnlyLaterInListOrder)
{
    auto part = partOf({{1.0, 2.0}, {3.0, 4.0}});
    const auto& notes = part->notes();
    // The second argument is the event's own index, and the search begins after it. From 0 it
    // finds the note-off at index 1; from 1 that same note-off is no longer ahead.
    EXPECT_EQ(part->findNoteOff(*notes[0], 0), notes[1]);
    EXPECT_EQ(part->findNoteOff(*notes[0], 1), nullptr) << "no later note-off of key 60";
    // The rest runs from the note-off at 2.0 to the next note-on at 3.0, although that note has
    // another key.
    EXPECT_DOUBLE_EQ(part->findRestAfter(*notes[1], 1), 1.0);
    // With no note-on following, the answer is -1, which stays distinct from the 0 of a note that
    // starts right at the release.
    EXPECT_DOUBLE_EQ(part->findRestAfter(*notes[3], 3), -1.0);
    part->adjustAssociatedNoteOffBy(*notes[2], 2, 0.5);
    EXPECT_DOUBLE_EQ(notes[3]->timeTag(), 4.5);
}

// A file of one track holds every channel: where one channel releases a key
// at the time another strikes it (listed after the strike), each note keeps
// its own length, neither ending at the other's release.
TEST(RecorderQuantize, ANoteOffEndsTheNoteOfItsOwnChannel)
{
    auto part = std::make_shared<RBPart>();
    // Both channels use key 65. At beat 2 the strike on channel 1 is listed before the release on
    // channel 2, so a search by key alone would end the new note at the moment it began.
    const struct {
        double time;
        int32_t type;
        int16_t channel;
    } events[] = {
        {1.0, RBNote::noteOnType, 2},
        {2.0, RBNote::noteOnType, 1},
        {2.0, RBNote::noteOffType, 2},
        {3.0, RBNote::noteOffType, 1},
    };
    for (const auto& event : events) {
        auto note = std::make_shared<RBNote>(event.time);
        note->setNoteType(event.type);
        note->setKeyNum(65);
        note->setMidiChan(event.channel);
        part->addNote(note);
    }
    part->quantizeWith(0.25f, 0.5f);
    std::vector<std::pair<double, double>> notes;
    for (const auto& note : part->notes())
        if (note->noteType() == RBNote::noteOnType)
            notes.emplace_back(note->timeTag(), note->duration());
    // Each note keeps its length of 1: channel 2 from 1 to 2, channel 1 from 2 to 3.
    EXPECT_EQ(notes, (std::vector<std::pair<double, double>> {{1.0, 1.0}, {2.0, 1.0}}));
}

// The passes as they read, each search made afresh per note with the
// part's own finders, for comparison with the part's quantization.
void quantizeNoteByNote(RBPart& part, float grid, float swallow)
{
    const auto& notes = part.notes();
    for (std::size_t i = 0; i < notes.size(); ++i) {
        if (notes[i]->noteType() != RBNote::noteOnType)
            continue;
        const double t = notes[i]->timeTag();
        const double q = rbRoundDuration(t, grid);
        if (q != t) {
            notes[i]->setTimeTag(q);
            // The note-off shifts by the same distance, using the old time saved in t, so the
            // played length reaches the next pass unchanged.
            part.adjustAssociatedNoteOffBy(*notes[i], i, q - t);
        }
    }
    for (std::size_t i = 0; i < notes.size(); ++i) {
        if (notes[i]->noteType() != RBNote::noteOnType)
            continue;
        if (const auto off = part.findNoteOff(*notes[i], i)) {
            const double d = off->timeTag() - notes[i]->timeTag();
            double r = rbRoundDuration(d, grid);
            // A length under half a step rounds to 0, and one grid step stands in so that the note
            // does not vanish.
            if (r == 0.0)
                r = grid;
            if (r != d)
                off->setTimeTag(notes[i]->timeTag() + r);
        }
    }
    // Note-offs on a multiple of this span are left alone. It is never below one beat: a swallow
    // length of 0.5 gives 1, one of 4 gives 4.
    const double bar = std::max(1.0, static_cast<double>(swallow));
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const auto& off = notes[i];
        if (off->noteType() != RBNote::noteOffType || std::fmod(off->timeTag(), bar) == 0.0)
            continue;
        const double rest = part.findRestAfter(*off, i);
        // A rest of exactly 0 meets neither branch and leaves the note-off where it is. Taking the
        // smaller of rest and swallow length keeps the note from running past the next start.
        if (rest > 0.0)
            off->setTimeTag(off->timeTag() + std::min(static_cast<double>(swallow), rest));
        else if (rest == -1.0)
            off->setTimeTag(std::ceil(off->timeTag()));
    }
    part.setNotes(part.notes());
    part.sort();
    // Durations wait until after the sort because findNoteOff looks only later in the list, and
    // sorting can change which note-off comes next.
    for (std::size_t i = 0; i < notes.size(); ++i)
        if (notes[i]->noteType() == RBNote::noteOnType)
            if (const auto off = part.findNoteOff(*notes[i], i))
                notes[i]->setDuration(off->timeTag() - notes[i]->timeTag());
}

// Takes of overlapping notes on few keys, unmatched note-ons and note-offs,
// notes out of time order and events of other kinds between them: the part's
// quantization, which finds every note's note-off and following start at
// once, moves every event where the searches note by note do.
TEST(RecorderQuantize, QuantizingAtOnceMatchesTheSearchesNoteByNote)
{
    // Every seed gives the same take on each run, and the trace names the seed of a failing one.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        unsigned state = seed;
        // A small linear congruential generator. Unsigned overflow wraps by definition, and the
        // upper bits are used because the low bits of such a generator repeat quickly.
        const auto next = [&state](unsigned range) {
            state = state * 1103515245u + 12345u;
            return (state >> 16) % range;
        };
        auto fast = std::make_shared<RBPart>();
        auto slow = std::make_shared<RBPart>();
        const int count = 20 + static_cast<int>(next(200));
        for (int k = 0; k < count; ++k) {
            // Of ten values, five make a note-on, four a note-off and one a tempo change, so some
            // notes are bound to lack a partner.
            const unsigned kind = next(10);
            const int32_t type = kind < 5 ? RBNote::noteOnType : kind < 9 ? RBNote::noteOffType : RBNote::tempoChangeType;
            // Times run from 0 to about 10.7 beats, and the divisor of 373 puts most of them off
            // every grid used below.
            const double time = static_cast<double>(next(4000)) / 373.0;
            const auto key = static_cast<int16_t>(60 + next(4));
            const auto channel = static_cast<int16_t>(1 + next(2));
            // Each part gets its own event object. Quantizing changes events in place, so a shared
            // one would be moved twice and the comparison would mean nothing.
            for (const auto& part : {fast, slow}) {
                auto event = std::make_shared<RBNote>(time);
                event->setNoteType(type);
                event->setKeyNum(key);
                event->setMidiChan(channel);
                part->addNote(event);
            }
        }
        // The two indexes step at different rates, so any 16 seeds in a row go through all 16
        // pairings of grid and swallow length.
        const float grid = std::vector<float> {0.0625f, 0.25f, 0.5f, 2.0f}[seed % 4];
        const float swallow = std::vector<float> {0.125f, 0.5f, 1.0f, 4.0f}[(seed / 4) % 4];
        fast->quantizeWith(grid, swallow);
        quantizeNoteByNote(*slow, grid, swallow);
        ASSERT_EQ(fast->noteCount(), slow->noteCount());
        for (std::size_t i = 0; i < fast->noteCount(); ++i) {
            const RBNote& a = *fast->notes()[i];
            const RBNote& b = *slow->notes()[i];
            // Order, time and duration must match exactly, with no tolerance: the quick way has to
            // reach the very same doubles and leave events in the same order as the plain one.
            EXPECT_EQ(a.orderTag(), b.orderTag()) << i;
            EXPECT_EQ(a.timeTag(), b.timeTag()) << i;
            EXPECT_EQ(a.duration(), b.duration()) << i;
        }
    }
}

TEST(RecorderQuantize, AGridThatIsNoNumberLeavesThePartAlone)
{
    auto part = partOf({{1.13, 1.63}});
    // A grid of 0 has no steps to round to, so the start must stay at 1.13 and not turn into a
    // value that is no number.
    part->quantizeWith(0.0f, 0.5f);
    EXPECT_DOUBLE_EQ(part->notes()[0]->timeTag(), 1.13);
}

}  // namespace recorder_quantize_test
}  // namespace
}  // namespace tessarel::test
