// The pitch map and the on-screen keyboard: once the keyboard exists, a note
// the map lands on a black key is written with the keyboard's accidental for
// that key; before, it keeps the transposer's spelling.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "editing/commands/Editor.h"
#include "interaction/cursor/Navigation.h"
#include "interaction/keys/Clavier.h"
#include "interaction/keys/DeviceEntry.h"
#include "interaction/keys/StepEntry.h"
#include "interaction/menus/SpecialNotationCommands.h"
#include "interaction/window/ScoreWindowControls.h"
#include "interchange/Converter.h"
#include "model/notes/LMNote.h"
#include "model/notes/Pitch.h"
#include "tests/editing/entry/EntryTestScore.h"

namespace tessarel {
namespace {
namespace pitch_map_spelling_test {

struct MappedScore {
    test::EntryScore entry;
    ScoreWindowControls controls;
    Navigation navigation {entry.score};
    StepEntry steps {entry.score, entry.chooser, navigation, controls};
    DeviceEntry device {entry.score, entry.chooser, navigation, steps};
    Editor editor;
    Converter converter {editor};
    SpecialNotationCommands commands {editor, converter, entry.chooser};

    // C, E and G as quarter notes, all of them selected.
    MappedScore()
    {
        entry.chooser.setCommandField("q");
        for (const int32_t key : {60, 64, 67})
            device.noteFromClavier(key);
        std::vector<std::shared_ptr<LMImage>> all;
        for (const auto& image : entry.voiceObjects(0))
            if (std::dynamic_pointer_cast<LMNote>(image))
                all.push_back(image);
        entry.score.setEditList(all);
    }
    std::vector<std::shared_ptr<LMNote>> notes() const
    {
        std::vector<std::shared_ptr<LMNote>> found;
        for (const auto& image : entry.score.editList())
            found.push_back(std::static_pointer_cast<LMNote>(image));
        return found;
    }
};

TEST(PitchMapSpelling, BlackKeysReachedByTheMapTakeTheKeyboardsAccidental)
{
    struct Spelled {
        int32_t key;
        int32_t accidental;
        int32_t stepsUp;
    };
    const struct {
        const char* name;
        bool keyboard;
        std::optional<int32_t> cSharpKey;
        Spelled c, e, g;
    } rows[] = {
        // As the transposer spells a minor second up: D flat, F, A flat.
        {"no keyboard yet", false, std::nullopt, {61, accidentalFlat, 1}, {65, accidentalNone, 1},
            {68, accidentalFlat, 1}},
        // The keyboard's own choices: C sharp, and A flat for the G sharp key.
        {"keyboard as it starts", true, std::nullopt, {61, accidentalSharp, 0}, {65, accidentalNone, 1},
            {68, accidentalFlat, 1}},
        {"keyboard set to D flat", true, accidentalFlat, {61, accidentalFlat, 1}, {65, accidentalNone, 1},
            {68, accidentalFlat, 1}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        MappedScore s;
        Clavier clavier;
        if (row.cSharpKey)
            clavier.setBlackKeyAccidental(1, *row.cSharpKey);
        s.commands.setClavier(row.keyboard ? &clavier : nullptr);
        const auto notes = s.notes();
        ASSERT_EQ(notes.size(), 3u);
        std::vector<int32_t> stepsBefore;
        for (const auto& note : notes)
            stepsBefore.push_back(note->steps());
        s.commands.mPFromOutlet() = "0 4 7";
        s.commands.mPToOutlet() = "1 5 8";
        ASSERT_TRUE(s.commands.calcTransDirection());
        ASSERT_TRUE(s.commands.mapPitches(s.entry.score));
        const Spelled* expected[] {&row.c, &row.e, &row.g};
        for (std::size_t i = 0; i < notes.size(); ++i) {
            SCOPED_TRACE(i);
            int32_t accidental = notes[i]->accidental();
            if (accidental == accidentalFromKeySig)
                accidental = accidentalNone;
            EXPECT_EQ(notes[i]->keyNote(), expected[i]->key);
            EXPECT_EQ(accidental, expected[i]->accidental);
            EXPECT_EQ(notes[i]->steps() - stepsBefore[i], expected[i]->stepsUp);
        }
    }
}

}  // namespace pitch_map_spelling_test
}  // namespace
}  // namespace tessarel
