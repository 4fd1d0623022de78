// The MIDI file a score is saved as, read back by Python's mido: upbeats take
// only their own time, transposing staves sound at pitch, the tempo marks
// make the tempo map, every staff selects its own program, and no pitched
// staff plays on the drum channel. Skipped where mido is missing.
#include "document/playback/ScoreMidiFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "document/score/ScoreView.h"
#include "interchange/ScoreImport.h"
#include "interchange/gmn/GuidoConverter.h"
#include "tests/support/TestPaths.h"

namespace tessarel::test {
namespace {
namespace midi_file_export_test {

namespace fs = std::filesystem;

struct MidoEvent {
    std::string kind;
    long a = 0;
    long b = 0;
    long c = 0;
    long d = 0;
    long e = 0;
};

struct MidoFile {
    long division = 0;
    std::vector<MidoEvent> events;

    std::vector<MidoEvent> all(const std::string& kind) const
    {
        std::vector<MidoEvent> found;
        std::copy_if(events.begin(), events.end(), std::back_inserter(found),
            [&kind](const MidoEvent& event) { return event.kind == kind; });
        return found;
    }
};

bool hasMido()
{
    return std::system("/usr/bin/python3 -c 'import mido' >/dev/null 2>&1") == 0;
}

// The score saved as a MIDI file (from a later measure index: the file
// played from there) and read back by mido.
MidoFile savedAndRead(ScoreView& score, const std::string& name, int32_t startMeasure = 0)
{
    const fs::path folder = fs::path(TESSAREL_TEST_OUTPUT_DIR) / "midi-file-export";
    fs::create_directories(folder);
    const fs::path file = folder / (name + ".mid");
    if (startMeasure == 0) {
        std::string error;
        EXPECT_TRUE(ScoreMidiFile::saveAsMidiFile(score, file, &error)) << error;
    } else {
        const std::vector<std::uint8_t> bytes = ScoreMidiFile::encode(score, startMeasure);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    MidoFile read;
    const std::string script = (fs::path(__FILE__).parent_path() / "data" / "mido-file-summary.py").string();
    FILE* pipe = popen(("/usr/bin/python3 '" + script + "' '" + file.string() + "' 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return read;
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::istringstream in(line);
        MidoEvent event;
        in >> event.kind;
        if (event.kind == "division")
            in >> read.division;
        else
            in >> event.a >> event.b >> event.c >> event.d >> event.e;
        if (event.kind == "tempo" || event.kind == "program" || event.kind == "note" || event.kind == "off" ||
            event.kind == "control")
            read.events.push_back(event);
    }
    EXPECT_EQ(pclose(pipe), 0) << "mido could not read " << file;
    return read;
}

std::unique_ptr<ScoreView> fromGmn(const std::string& text)
{
    GuidoConverter converter;
    GmnImportError error;
    auto score = converter.importScore(text, &error);
    EXPECT_NE(score, nullptr) << text << "\n" << error.text();
    return score;
}

std::unique_ptr<ScoreView> fromSuite(const char* name)
{
    const fs::path path = fs::path(TESSAREL_SHARED_DIR) / "corpora" / "musicxml" / name;
    if (!fs::exists(path))
        return nullptr;
    std::string error;
    auto score = ScoreImport::open(path, &error);
    EXPECT_NE(score, nullptr) << error;
    return score;
}

// The sorted onsets (ticks) of the notes of a channel.
std::vector<long> onsetsOn(const MidoFile& file, long channel)
{
    std::vector<long> onsets;
    for (const MidoEvent& note : file.all("note"))
        if (note.d == channel)
            onsets.push_back(note.b);
    std::sort(onsets.begin(), onsets.end());
    return onsets;
}

// The velocities of the file's note-ons, in the file's order.
std::vector<long> velocitiesOf(const MidoFile& file)
{
    std::vector<long> velocities;
    for (const MidoEvent& note : file.all("note"))
        velocities.push_back(note.e);
    return velocities;
}

// How a player meets one key of a channel (0: of any): the ticks it is struck at,
// whether it is only ever struck while silent and released while sounding,
// and the tick of its last release. Events of one tick keep the file's order,
// track after track, as a merged reading plays them.
struct KeyStrikes {
    std::vector<long> onsets;
    bool wellFormed = true;
    long lastRelease = -1;
};

KeyStrikes strikesOfKey(const MidoFile& file, long key, long channel = 0)
{
    std::vector<std::pair<long, int>> steps;
    for (const MidoEvent& event : file.events)
        if ((event.kind == "note" || event.kind == "off") && event.c == key && (channel == 0 || event.d == channel))
            steps.emplace_back(event.b, event.kind == "note" ? 1 : -1);
    std::stable_sort(steps.begin(), steps.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    KeyStrikes strikes;
    int sounding = 0;
    for (const auto& [tick, step] : steps) {
        if ((step > 0 && sounding != 0) || (step < 0 && sounding != 1))
            strikes.wellFormed = false;
        if (step > 0)
            strikes.onsets.push_back(tick);
        else
            strikes.lastRelease = tick;
        sounding += step;
    }
    strikes.wellFormed = strikes.wellFormed && sounding == 0;
    return strikes;
}

// The expression controller's (11) values on a channel, by tick; a tick's
// last value is the one that holds.
std::map<long, long> expressionOn(const MidoFile& file, long channel)
{
    std::map<long, long> values;
    for (const MidoEvent& control : file.all("control"))
        if (control.c == channel && control.d == 11)
            values[control.b] = control.e;
    return values;
}

// The expression in force at a tick (127, the controller's default, before the first).
long expressionAt(const std::map<long, long>& values, long tick)
{
    const auto after = values.upper_bound(tick);
    return after == values.begin() ? 127 : std::prev(after)->second;
}

struct MidiCase {
    const char* name;
    // The score, or none when a suite file it reads is missing.
    std::function<std::unique_ptr<ScoreView>()> score;
    std::function<void(const MidoFile&, ScoreView&)> check;
    // The measure index the file is played from.
    int32_t startMeasure = 0;
};

const MidiCase midiCases[] = {
    {"upbeat of one quarter",
        [] { return fromSuite("21e-Chords-PickupMeasures.xml"); },
        [](const MidoFile& file, ScoreView&) {
            // The upbeat's chord at 0, the next measure's first chord one quarter later.
            std::set<long> onsets;
            for (const MidoEvent& note : file.all("note"))
                onsets.insert(note.b);
            ASSERT_GE(onsets.size(), 2u);
            EXPECT_EQ(*onsets.begin(), 0);
            EXPECT_EQ(*std::next(onsets.begin()), file.division);
        }},
    {"upbeat in GMN", [] { return fromGmn("{[ \\meter<\"3/4\"> e/4 | c/2. | g/2. ]}"); },
        [](const MidoFile& file, ScoreView&) {
            std::vector<long> onsets;
            for (const MidoEvent& note : file.all("note"))
                onsets.push_back(note.b);
            std::sort(onsets.begin(), onsets.end());
            ASSERT_EQ(onsets.size(), 3u);
            EXPECT_EQ(onsets[1], file.division);
            EXPECT_EQ(onsets[2], 4 * file.division);
        }},
    {"clarinet in B flat",
        [] {
            auto score = fromGmn("{[ c/4 d e f ]}");
            score->fields().midiTranspose[0] = -2;
            return score;
        },
        [](const MidoFile& file, ScoreView&) {
            std::vector<long> keys;
            for (const MidoEvent& note : file.all("note"))
                keys.push_back(note.c);
            EXPECT_EQ(keys, (std::vector<long> {58, 60, 62, 63}));
        }},
    {"suite's transposing instruments",
        [] { return fromSuite("72a-TransposingInstruments.xml"); },
        [](const MidoFile& file, ScoreView&) {
            // The suite's clarinet writes D for a sounding C.
            std::set<long> keys;
            for (const MidoEvent& note : file.all("note"))
                keys.insert(note.c);
            EXPECT_TRUE(keys.count(60) == 1 || keys.count(72) == 1);
        }},
    {"one tempo mark",
        [] {
            // An import with one or two marks fills the map and leaves its switch off.
            auto score = fromGmn("{[ c/4 d e f ]}");
            score->tempoMap().setRows({{1, 1.0f, 132.0f, QuarterTempo}});
            score->tempoMap().setOn(false);
            return score;
        },
        [](const MidoFile& file, ScoreView& score) {
            const auto tempi = file.all("tempo");
            ASSERT_FALSE(tempi.empty());
            EXPECT_EQ(tempi.front().a, 0);
            EXPECT_NEAR(60000000.0 / static_cast<double>(tempi.front().b), 132.0, 0.5);
            // Writing the file leaves the score's own switch as it was.
            EXPECT_FALSE(score.tempoMap().isOn());
        }},
    {"suite's metronome marks", [] { return fromSuite("31c-MetronomeMarks.xml"); },
        [](const MidoFile& file, ScoreView&) {
            // The first mark is a dotted quarter at 100: 150 quarters a minute.
            const auto tempi = file.all("tempo");
            ASSERT_FALSE(tempi.empty());
            EXPECT_NEAR(60000000.0 / static_cast<double>(tempi.front().b), 150.0, 0.5);
        }},
    {"each staff's patch",
        [] {
            auto score = fromGmn("{[ c/4 d e f ], [ g/4 a b c2 ]}");
            score->fields().midiPatches[0] = 41;
            score->fields().midiPatches[1] = 74;
            return score;
        },
        [](const MidoFile& file, ScoreView&) {
            std::map<long, std::set<long>> programs;
            for (const MidoEvent& program : file.all("program"))
                programs[program.b].insert(program.c);
            // Patches count from 1, programs from 0.
            EXPECT_EQ(programs[1], (std::set<long> {40}));
            EXPECT_EQ(programs[2], (std::set<long> {73}));
        }},
    {"eleven pitched staves",
        [] {
            std::string text = "{";
            for (int staff = 0; staff < 11; ++staff)
                text += std::string(staff == 0 ? "" : ", ") + "[ c/4 d e f ]";
            return fromGmn(text + "}");
        },
        [](const MidoFile& file, ScoreView&) {
            std::set<long> channels;
            for (const MidoEvent& note : file.all("note"))
                channels.insert(note.d);
            EXPECT_EQ(channels.count(10), 0u);
            EXPECT_EQ(channels.size(), 11u);
        }},
    {"a staff routed to the drums",
        [] {
            std::string text = "{";
            for (int staff = 0; staff < 3; ++staff)
                text += std::string(staff == 0 ? "" : ", ") + "[ c/4 d e f ]";
            auto score = fromGmn(text + "}");
            score->fields().midiChannels[1] = 10;
            return score;
        },
        [](const MidoFile& file, ScoreView&) { EXPECT_EQ(onsetsOn(file, 10).size(), 4u); }},
    {"two voices strike one key at once",
        // Both notes are struck and keep their lengths, the second on a channel
        // of its own: on one channel the quarter's note-off would end the half
        // note too. Each channel strikes and releases the key once.
        [] { return fromGmn("{[ \\staff<1> c/4 d e f ], [ \\staff<1> c/2 g ]}"); },
        [](const MidoFile& file, ScoreView&) {
            std::set<long> channels;
            for (const MidoEvent& note : file.all("note"))
                if (note.c == 60)
                    channels.insert(note.d);
            ASSERT_EQ(channels.size(), 2u);
            std::vector<long> releases;
            for (const long channel : channels) {
                const auto strikes = strikesOfKey(file, 60, channel);
                EXPECT_EQ(strikes.onsets, (std::vector<long> {0})) << channel;
                EXPECT_TRUE(strikes.wellFormed) << channel;
                releases.push_back(strikes.lastRelease);
            }
            std::sort(releases.begin(), releases.end());
            EXPECT_LE(releases.front(), file.division) << "the quarter";
            EXPECT_GT(releases.back(), 3 * file.division / 2) << "the half note";
        }},
    {"a key struck again after its note ends keeps its channel",
        [] { return fromGmn("{[ c/4 c c c ], [ g/2 g/2 ]}"); },
        [](const MidoFile& file, ScoreView&) {
            std::set<long> channels;
            for (const MidoEvent& note : file.all("note"))
                channels.insert(note.d);
            EXPECT_EQ(channels.size(), 2u) << "one channel a staff";
            EXPECT_EQ(strikesOfKey(file, 60).onsets.size(), 4u);
            EXPECT_TRUE(strikesOfKey(file, 60).wellFormed);
        }},
    {"velocities follow the dynamics",
        // p and f at the preferences' velocities (60, 95); before the first
        // mark a note keeps the velocity it was entered with (64).
        [] { return fromGmn("{[ c/4 \\intens<\"p\"> d e \\intens<\"f\"> f g ]}"); },
        [](const MidoFile& file, ScoreView&) {
            const std::vector<long> velocities = velocitiesOf(file);
            EXPECT_EQ(velocities, (std::vector<long> {64, 60, 60, 95, 95}));
        }},
    {"a crescendo raises the velocities under it",
        [] { return fromGmn("{[ \\intens<\"p\"> c/4 \\crescBegin d e f \\crescEnd g/1 ]}"); },
        [](const MidoFile& file, ScoreView&) {
            const std::vector<long> velocities = velocitiesOf(file);
            ASSERT_EQ(velocities.size(), 5u);
            EXPECT_EQ(velocities.front(), 60);
            EXPECT_TRUE(std::is_sorted(velocities.begin(), velocities.end())) << ::testing::PrintToString(velocities);
            EXPECT_GT(velocities.back(), 70) << "the hairpin leads 16 above the p";
        }},
    {"from a later measure, the dynamic in force there",
        // The f of the first measure holds in the second; the p of the second
        // takes over from its third quarter.
        [] { return fromGmn("{[ \\intens<\"f\"> c/4 d e f | g a \\intens<\"p\"> b c2/4 ]}"); },
        [](const MidoFile& file, ScoreView&) { EXPECT_EQ(velocitiesOf(file), (std::vector<long> {95, 95, 60, 60})); },
        1},
    {"from a later measure without a dynamic before it",
        [] { return fromGmn("{[ c/4 d e f | g a \\intens<\"p\"> b c2/4 ]}"); },
        [](const MidoFile& file, ScoreView&) { EXPECT_EQ(velocitiesOf(file), (std::vector<long> {64, 64, 60, 60})); },
        1},
    {"from a later measure, a crescendo starts at the dynamic in force",
        [] { return fromGmn("{[ \\intens<\"f\"> c/4 d e f | \\crescBegin g a b \\crescEnd c2/4 ]}"); },
        [](const MidoFile& file, ScoreView&) {
            const auto notes = file.all("note");
            ASSERT_EQ(notes.size(), 4u);
            const std::map<long, long> expression = expressionOn(file, notes.front().d);
            std::vector<double> heard;
            for (const MidoEvent& note : notes)
                heard.push_back(static_cast<double>(note.e * expressionAt(expression, note.b)) / 127.0);
            EXPECT_NEAR(heard.front(), 95.0, 1.0) << "the f, not the 64 of no dynamic";
            EXPECT_TRUE(std::is_sorted(heard.begin(), heard.end())) << ::testing::PrintToString(heard);
            EXPECT_GT(heard.back(), 105.0) << "the hairpin leads 16 above the f";
        },
        1},
    {"a key struck again while another voice holds it",
        // The half note's C sounds from 0 to its end; the second voice's C on
        // the second quarter sounds on a channel of its own, its whole length.
        [] { return fromGmn("{[ \\staff<1> c/2 e/2 ], [ \\staff<1> _/4 c/4 _/2 ]}"); },
        [](const MidoFile& file, ScoreView&) {
            std::map<long, long> channelOf;
            for (const MidoEvent& note : file.all("note"))
                if (note.c == 60)
                    channelOf[note.b] = note.d;
            ASSERT_EQ(channelOf.size(), 2u);
            ASSERT_NE(channelOf[0], channelOf[file.division]);
            const auto held = strikesOfKey(file, 60, channelOf[0]);
            EXPECT_EQ(held.onsets, (std::vector<long> {0}));
            EXPECT_TRUE(held.wellFormed);
            EXPECT_GT(held.lastRelease, 3 * file.division / 2) << "not cut where the other voice strikes";
            const auto struck = strikesOfKey(file, 60, channelOf[file.division]);
            EXPECT_EQ(struck.onsets, (std::vector<long> {file.division}));
            EXPECT_TRUE(struck.wellFormed);
            // Its channel plays the staff's program.
            std::map<long, std::set<long>> programs;
            for (const MidoEvent& program : file.all("program"))
                programs[program.b].insert(program.c);
            EXPECT_FALSE(programs[channelOf[0]].empty());
            EXPECT_EQ(programs[channelOf[file.division]], programs[channelOf[0]]);
        }},
};

// What a channel sounds over each of its notes, as playback shapes the
// staff's level: the note's velocity times the expression (11) in force,
// for a note entered at 64 the level itself. Levels at the preferences'
// values (p 60, mf 80, f 95); a hairpin to no mark leads 16 on.
struct HairpinCase {
    const char* name;
    const char* gmn;
    // The measure index the file is played from.
    int32_t startMeasure;
    // The level by quarter from the file's start: linear between points, a
    // step where two points share a quarter.
    std::vector<std::pair<double, double>> levels;
    // From this quarter on nothing moves: full expression, the levels in the
    // velocities (below 0: no such quarter).
    double steadyFrom = -1.0;
    // The levels of the second staff's notes (its own track), when they differ.
    std::vector<std::pair<double, double>> secondStaffLevels = {};
    // A change to the score before it is saved.
    std::function<void(ScoreView&)> prepare = {};
};

double hairpinLevelAt(const std::vector<std::pair<double, double>>& levels, double quarter)
{
    if (quarter <= levels.front().first)
        return levels.front().second;
    for (std::size_t k = 1; k < levels.size(); ++k) {
        const auto& [q0, l0] = levels[k - 1];
        const auto& [q1, l1] = levels[k];
        if (quarter < q1)
            return q1 > q0 ? l0 + (l1 - l0) * (quarter - q0) / (q1 - q0) : l1;
    }
    return levels.back().second;
}

const HairpinCase hairpinCases[] = {
    {"a crescendo over one held note swells it",
        "{[ \\intens<\"p\"> \\crescBegin c/1 \\crescEnd \\intens<\"f\"> d/1 ]}", 0,
        {{0.0, 60.0}, {4.0, 95.0}}, 4.0},
    {"a diminuendo over one held note fades it",
        "{[ \\intens<\"f\"> \\dimBegin c/1 \\dimEnd \\intens<\"p\"> d/1 ]}", 0,
        {{0.0, 95.0}, {4.0, 60.0}}, 4.0},
    {"a held note under quarters struck through a crescendo",
        "{[ \\intens<\"p\"> \\crescBegin c/4 d e f \\crescEnd g/1 ], [ \\staff<1> c2/1 _/1 ]}", 0,
        {{0.0, 60.0}, {4.0, 76.0}}, 4.0},
    {"a held note under quarters struck through a diminuendo",
        "{[ \\intens<\"f\"> \\dimBegin c/4 d e f \\dimEnd g/1 ], [ \\staff<1> e2/1 _/1 ]}", 0,
        {{0.0, 95.0}, {4.0, 79.0}}, 4.0},
    {"overlapping notes in a chain through a crescendo",
        "{[ \\intens<\"p\"> \\crescBegin c/1 e/1 \\crescEnd \\intens<\"f\"> c/1 ], [ \\staff<1> _/2 g/1 _/2 _/1 ]}",
        0, {{0.0, 60.0}, {8.0, 95.0}}, 8.0},
    {"a chord held through a crescendo",
        "{[ \\intens<\"mf\"> \\crescBegin {c/1, e, g} \\crescEnd \\intens<\"f\"> c/4 ]}", 0,
        {{0.0, 80.0}, {4.0, 95.0}}, 4.0},
    {"a mark under a held note steps it",
        "{[ \\intens<\"p\"> c/4 d \\intens<\"f\"> e f ], [ \\staff<1> c2/1 ]}", 0,
        {{0.0, 60.0}, {2.0, 60.0}, {2.0, 95.0}}},
    {"from inside a crescendo, quarters",
        "{[ \\intens<\"p\"> \\crescBegin c/4 d e f | g a b c2/4 \\crescEnd | \\intens<\"f\"> d2/1 ]}", 1,
        {{0.0, 77.5}, {4.0, 95.0}}, 4.0},
    {"from inside a crescendo, a held note",
        "{[ \\intens<\"p\"> \\crescBegin c/4 d e f | g/1 \\crescEnd | \\intens<\"f\"> d2/1 ]}", 1,
        {{0.0, 77.5}, {4.0, 95.0}}, 4.0},
    {"from inside a diminuendo to no mark",
        "{[ \\intens<\"f\"> \\dimBegin c/4 d e f | g a b c2/4 \\dimEnd | d2/1 ]}", 1,
        {{0.0, 87.0}, {4.0, 79.0}}, 4.0},
    {"two staves on one channel, a crescendo on one of them",
        // The second staff's f holds while the first staff's held note swells.
        "{[ \\intens<\"p\"> \\crescBegin c2/1 \\crescEnd \\intens<\"f\"> d2/1 ], [ \\intens<\"f\"> c/4 d e f g/1 ]}", 0,
        {{0.0, 60.0}, {4.0, 95.0}}, 4.0, {{0.0, 95.0}},
        [](ScoreView& score) { score.fields().midiChannels[1] = score.fields().midiChannels[0]; }},
    {"from after a crescendo to no mark",
        "{[ \\intens<\"p\"> \\crescBegin c/4 d e f \\crescEnd | g a b c2/4 ]}", 1,
        {{0.0, 76.0}}, 0.0},
};

TEST(MidiFileExport, HeldAndStruckNotesSoundTheLevelPlaybackHasUnderHairpins)
{
    if (!hasMido())
        GTEST_SKIP() << "Python's mido is not installed (Debian package python3-mido)";
    for (const HairpinCase& c : hairpinCases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ScoreView> score = fromGmn(c.gmn);
        ASSERT_NE(score, nullptr);
        if (c.prepare)
            c.prepare(*score);
        std::string name = std::string("hairpin-") + c.name;
        std::replace(name.begin(), name.end(), ' ', '-');
        name.erase(std::remove(name.begin(), name.end(), ','), name.end());
        const MidoFile file = savedAndRead(*score, name, c.startMeasure);
        ASSERT_GT(file.division, 0);
        const auto notes = file.all("note");
        ASSERT_FALSE(notes.empty());
        const auto offs = file.all("off");
        const double division = static_cast<double>(file.division);
        for (const MidoEvent& note : notes) {
            const auto& levels = note.a == 2 && !c.secondStaffLevels.empty() ? c.secondStaffLevels : c.levels;
            // Its release: the first of its key and channel after it.
            long release = -1;
            for (const MidoEvent& off : offs)
                if (off.c == note.c && off.d == note.d && off.b > note.b && (release < 0 || off.b < release))
                    release = off.b;
            ASSERT_GT(release, note.b) << "key " << note.c << " at " << note.b;
            const std::map<long, long> expression = expressionOn(file, note.d);
            // Every sixteenth it sounds; the performance sends each level a
            // twentieth of a quarter early.
            for (long tick = note.b; tick < release; tick += file.division / 4) {
                const double heard = static_cast<double>(note.e * expressionAt(expression, tick)) / 127.0;
                EXPECT_NEAR(heard, hairpinLevelAt(levels, static_cast<double>(tick) / division + 0.05), 2.0)
                    << "key " << note.c << " struck at " << note.b << ", tick " << tick;
            }
            if (c.steadyFrom >= 0.0 && static_cast<double>(note.b) >= c.steadyFrom * division) {
                EXPECT_EQ(expressionAt(expression, note.b), 127) << "key " << note.c << " at " << note.b;
                EXPECT_NEAR(static_cast<double>(note.e), hairpinLevelAt(levels, c.steadyFrom), 1.0);
            }
        }
    }
}

TEST(MidiFileExport, WhatTheFileCarriesAsMidoReadsIt)
{
    if (!hasMido())
        GTEST_SKIP() << "Python's mido is not installed (Debian package python3-mido)";
    for (const MidiCase& c : midiCases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ScoreView> score = c.score();
        if (score == nullptr) {
            std::cout << "[ SKIPPED  ] " << c.name << ": its suite file is missing\n";
            continue;
        }
        std::string name = c.name;
        std::replace(name.begin(), name.end(), ' ', '-');
        name.erase(std::remove(name.begin(), name.end(), '\''), name.end());
        const MidoFile file = savedAndRead(*score, name, c.startMeasure);
        ASSERT_GT(file.division, 0);
        c.check(file, *score);
    }
}

}  // namespace midi_file_export_test
}  // namespace
}  // namespace tessarel::test
