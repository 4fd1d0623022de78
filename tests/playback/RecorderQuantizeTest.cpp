// Quantization of a recorded part: starts and lengths snapped to the grid,
// short rests swallowed, and the last note ending on a whole beat.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "playback/RBPart.h"

namespace tessarel::test {
namespace {
namespace recorder_quantize_test {

struct Played {
    double on;
    std::optional<double> off;
};

// A part of notes of keys 60, 61, 62 ... each a note-on then its note-off.
std::shared_ptr<RBPart> partOf(const std::vector<Played>& notes)
{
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
    std::vector<Played> found;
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

std::string shown(const std::vector<Played>& notes)
{
    std::string text;
    for (const Played& note : notes)
        text += "(" + std::to_string(note.on) + "," + (note.off ? std::to_string(*note.off) : "-") + ")";
    return text;
}

TEST(RecorderQuantize, TakesSnapToTheGridAndSwallowShortRests)
{
    const struct {
        const char* what;
        float grid;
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
    };
    for (const auto& row : rows) {
        auto part = partOf(row.played);
        part->quantizeWith(row.grid, row.swallow);
        const std::vector<Played> got = notesOf(*part);
        ASSERT_EQ(got.size(), row.expected.size()) << row.what;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].on, row.expected[i].on, 1e-9) << row.what << ": " << shown(got);
            ASSERT_EQ(got[i].off.has_value(), row.expected[i].off.has_value()) << row.what;
            if (got[i].off) {
                EXPECT_NEAR(*got[i].off, *row.expected[i].off, 1e-9) << row.what << ": " << shown(got);
            }
        }
        EXPECT_TRUE(part->isSorted()) << row.what;
    }
}

TEST(RecorderQuantize, DurationsFollowTheNoteOffsAndANoteWithoutOneHasNone)
{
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
    EXPECT_EQ(part->findNoteOff(*notes[0], 0), notes[1]);
    EXPECT_EQ(part->findNoteOff(*notes[0], 1), nullptr) << "no later note-off of key 60";
    EXPECT_DOUBLE_EQ(part->findRestAfter(*notes[1], 1), 1.0);
    EXPECT_DOUBLE_EQ(part->findRestAfter(*notes[3], 3), -1.0);
    part->adjustAssociatedNoteOffBy(*notes[2], 2, 0.5);
    EXPECT_DOUBLE_EQ(notes[3]->timeTag(), 4.5);
}

TEST(RecorderQuantize, AGridThatIsNoNumberLeavesThePartAlone)
{
    auto part = partOf({{1.13, 1.63}});
    part->quantizeWith(0.0f, 0.5f);
    EXPECT_DOUBLE_EQ(part->notes()[0]->timeTag(), 1.13);
}

}  // namespace recorder_quantize_test
}  // namespace
}  // namespace tessarel::test
