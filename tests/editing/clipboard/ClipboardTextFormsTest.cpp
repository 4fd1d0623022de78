#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "ClipboardScore.h"
#include "app/ClipboardTextForms.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMTab.h"
#include "model/signs/LMPatchChange.h"
#include "platform/Pasteboard.h"
#include "document/playback/Player.h"
#include "playback/RBScore.h"

namespace tessarel::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Two quarters (C4, D4) and a chord (E4 G4) in measure 0 of the first voice,
// each sounding half its length, and a program change to 5 at the start.
struct SmallSelection {
    MemoryPasteboard board;
    ClipboardScore on {board};
    ClipboardTextForms forms;
    std::shared_ptr<LMImage> chord;
    std::shared_ptr<LMPatchChange> program = std::make_shared<LMPatchChange>();
    EditorClipboard::ImageList list;

    SmallSelection()
    {
        on.score.setScoreName("/scores/Clip");
        auto first = on.enter(0, 0.0f, 1.0f, 60);
        auto second = on.enter(0, 1.0f, 1.0f, 62);
        on.enter(0, 2.0f, 1.0f, 64);
        on.enter(0, 2.0f, 1.0f, 67);
        chord = on.voiceObjects(0).at(2);
        const auto sound = [](LMNote& note, int32_t velocity) {
            note.setNoteVelocity(velocity);
            note.setRelDuration(0.5f);
        };
        sound(*first, 100);
        sound(*second, 90);
        for (const auto& member : dynamic_cast<LMChord&>(*chord).noteList())
            sound(*member, 80);
        program->setNumber(5);
        program->setMeasureNum(0);
        program->setBeatPos(0.0f);
        program->setVoiceNum(0);
        list = {program, first, second, chord};
    }
};

TEST(CopyTextForms, TheSelectionsMidiFileHoldsItsTempoNotesChordAndProgram)
{
    SmallSelection s;
    ASSERT_NE(dynamic_cast<LMChord*>(s.chord.get()), nullptr);
    const Bytes expected {
        'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0x04, 0x00,
        // Part 0: the score's name and the tempo of the copy (120).
        'M', 'T', 'r', 'k', 0, 0, 0, 19,
        0x00, 0xFF, 0x03, 4, 'C', 'l', 'i', 'p',
        0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,
        0x00, 0xFF, 0x2F, 0x00,
        // The first voice on channel 1: program 5 is 4 in a file; each quarter
        // sounds 512 ticks; the chord's notes, in the chord's own order (G4
        // first), start and end together.
        'M', 'T', 'r', 'k', 0, 0, 0, 44,
        0x00, 0xC0, 4,
        0x00, 0x90, 60, 100,
        0x84, 0x00, 0x80, 60, 0,
        0x84, 0x00, 0x90, 62, 90,
        0x84, 0x00, 0x80, 62, 0,
        0x84, 0x00, 0x90, 67, 80,
        0x00, 0x90, 64, 80,
        0x84, 0x00, 0x80, 67, 0,
        0x00, 0x80, 64, 0,
        0x00, 0xFF, 0x2F, 0x00,
    };
    EXPECT_EQ(s.forms.midiFileOf(s.list, s.on.score, s.on.clipboard, 120.0f), expected);
}

TEST(CopyTextForms, ThePerformanceSkipsWhatIsSilentOrEarlierAndFollowsTheStaffsRouting)
{
    SmallSelection s;
    auto& members = dynamic_cast<LMChord&>(*s.chord).noteList();
    members.front()->setIsMuted(true);
    // Without the first note, the second is the earliest: the program change
    // at the start of the measure lies before it and is left out; one after it
    // is kept.
    auto later = std::make_shared<LMPatchChange>();
    later->setNumber(5);
    later->setMeasureNum(0);
    later->setBeatPos(3.0f);
    later->setVoiceNum(0);
    // A tablature character sounds its pitch at velocity 64.
    auto tab = std::make_shared<LMTab>();
    tab->setPitch(55);
    tab->setQVDuration(1.0f);
    tab->setRelDuration(0.5f);
    tab->setMeasureNum(0);
    tab->setBeatPos(3.0f);
    tab->setVoiceNum(0);
    const EditorClipboard::ImageList list {s.program, s.list[2], s.chord, later, tab};
    s.on.score.fields().midiTranspose[0] = 12;
    s.on.score.fields().midiChannels[0] = 5;
    // On a MIDI port staff the program change carries the bank-coded channel.
    s.on.score.fields().soundMessageData[0] = 1;
    s.on.score.fields().midiBanks[0] = 'b';

    Player player({[] { return static_cast<int>(Activity::SavingScore); }, [&s] { return &s.on.score; }, nullptr});
    const std::shared_ptr<RBScore> performance = s.on.clipboard.buildScoreWith(list, s.on.score, player, 90.0f);
    ASSERT_NE(performance, nullptr);
    EXPECT_EQ(performance->partCount(), 1u + static_cast<std::size_t>(s.on.score.measureMaster().voiceCount()));
    EXPECT_EQ(performance->infoNote()->message(), "Clip");
    const RBPart& voice = *performance->parts()[1];
    EXPECT_EQ(voice.infoNote()->midiChan(), 5 + 16);
    std::vector<std::tuple<double, int32_t, int32_t>> ons;
    std::vector<double> programs;
    for (const auto& event : voice.notes()) {
        if (event->noteType() == RBNote::noteOnType)
            ons.emplace_back(event->timeTag(), event->keyNum(), event->velocity());
        if (event->noteType() == RBNote::programChangeType) {
            programs.push_back(event->timeTag());
            EXPECT_EQ(event->value1(), 4);
            EXPECT_EQ(event->midiChan(), 5 + 16);
        }
    }
    // Transposed an octave, from the second note; the muted G4 is silent.
    EXPECT_EQ(ons, (std::vector<std::tuple<double, int32_t, int32_t>> {{0.0, 74, 90}, {1.0, 76, 80}, {2.0, 67, 64}}));
    EXPECT_EQ(programs, (std::vector<double> {2.0}));

    EXPECT_EQ(s.on.clipboard.buildScoreWith({}, s.on.score, player, 90.0f), nullptr);
}

TEST(CopyTextForms, MicrotonesAreFineKeysOnASamplerWhilePlayingAndPlainInAFile)
{
    SmallSelection s;
    auto& first = dynamic_cast<LMNote&>(*s.list[1]);
    first.setAccidental(15);
    int activity = Activity::CutCopyDelete;
    Player player({[&activity] { return activity; }, [&s] { return &s.on.score; }, nullptr});
    const auto firstKey = [&] {
        const auto performance = s.on.clipboard.buildScoreWith(s.list, s.on.score, player, 60.0f);
        for (const auto& event : performance->parts()[1]->notes())
            if (event->noteType() == RBNote::noteOnType)
                return static_cast<int32_t>(event->keyNum());
        return -1;
    };
    EXPECT_EQ(firstKey(), 60 * 256 + 150);
    activity = Activity::SavingScore;
    EXPECT_EQ(firstKey(), 60);
}

TEST(CopyTextForms, QListLinesCarryTheDelaysBetweenTheNotes)
{
    SmallSelection s;
    std::string text;
    s.forms.converter().pasteQListTo(s.list, text, s.on.score);
    EXPECT_EQ(text,
        "\"#X\", \"insert\", \"note\", 60, 100, 1, 1000, \";\", \";\";\n"
        "1000 ;\n"
        "\"#X\", \"insert\", \"note\", 62, 90, 1, 1000, \";\", \";\";\n"
        "1000 ;\n"
        "\"#X\", \"insert\", \"note\", 67, 80, 1, 1000, \";\", \";\", "
        "\"#X\", \"insert\", \"note\", 64, 80, 1, 1000, \";\", \";\";\n");

    // Without notes among the categories, nothing; explode lines instead of
    // qlist items when asked, each at its time from the start.
    s.forms.converter().qlistSettings().include[1] = false;
    text.clear();
    s.forms.converter().pasteQListTo(s.list, text, s.on.score);
    EXPECT_EQ(text, "");
    s.forms.converter().qlistSettings().include[1] = true;
    s.forms.converter().qlistSettings().shouldGenerateExplode = true;
    s.forms.converter().pasteQListTo(s.list, text, s.on.score);
    EXPECT_EQ(text,
        "0 60 100 1000 1 1 0 0\n"
        "1000 62 90 1000 1 1 0 0\n"
        "2000 67 80 1000 1 1 0 0\n"
        "2000 64 80 1000 1 1 0 0\n");
}

TEST(CopyTextForms, TheGmnFragmentHoldsEachVoicesNotesAndChordsOnce)
{
    SmallSelection s;
    std::string text;
    s.forms.converter().pasteGuidoTo(s.list, text, s.on.score);
    EXPECT_EQ(text,
        "%%BEGIN GUIDO COPY FRAGMENT\n{\n"
        "\n%%Starting Voice 1\n[\n"
        "c1*1/4 d1*1/4 {g1*1/4 ,e1*1/4 }\n"
        "]\n"
        "}\n%%END GUIDO COPY FRAGMENT\n");

    // A selection without notes or rests gives the frame alone; an empty one
    // gives nothing at all.
    text.clear();
    s.forms.converter().pasteGuidoTo({s.program}, text, s.on.score);
    EXPECT_EQ(text, "%%BEGIN GUIDO COPY FRAGMENT\n{\n}\n%%END GUIDO COPY FRAGMENT\n");
    text.clear();
    s.forms.converter().pasteGuidoTo({}, text, s.on.score);
    EXPECT_EQ(text, "");
}

TEST(CopyTextForms, CopyAllLeavesTheGmnOverTheMidiOverTheQList)
{
    SmallSelection s;
    EditorClipboard::FormMakers makers;
    s.forms.addMakersTo(makers, s.on.score, s.on.clipboard, [] { return 120.0f; });
    s.on.clipboard.setFormMakers(makers);
    s.on.select(s.list);
    const auto copyAll = [&s](std::initializer_list<int> tags) {
        EditorClipboard::CopyTypes types {};
        for (int tag : tags)
            types[static_cast<std::size_t>(tag)] = true;
        s.on.clipboard.doCopyAll(s.on.score, types, Rect {});
        return s.board.text(Pasteboard::plainTextType);
    };
    EXPECT_EQ(copyAll({6}).rfind("\"#X\", \"insert\", \"note\", 60", 0), 0u);
    // The file's bytes, each one character: 0x84 is two bytes of UTF-8.
    const std::string midi = copyAll({4, 6});
    EXPECT_EQ(midi.rfind("MThd", 0), 0u);
    EXPECT_NE(midi.find("\xC2\x84\x00\xC2\x80", 0, 5), std::string::npos);
    EXPECT_EQ(copyAll({4, 6, 8}).rfind("%%BEGIN GUIDO COPY FRAGMENT", 0), 0u);
}

}  // namespace
}  // namespace tessarel::test
