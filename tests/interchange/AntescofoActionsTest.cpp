// The follower score's actions: library definitions, plain, group, loop and
// stop texts, and groups of action-data notes, each at its place among the
// events.
#include "interchange/AntescofoActions.h"

#include <gtest/gtest.h>

#include <sstream>

#include "document/follower/GFWDController.h"
#include "document/score/ScoreView.h"
#include "interchange/AntescofoConverter.h"
#include "interchange/gmn/GuidoConverter.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/GFWDData.h"
#include "model/notes/LMNote.h"

namespace tessarel {
namespace {

    // One action to file with the note. `start` is in beats; `yPos` settles the order at an equal
    // start, so a test that needs a fixed order gives one action a height.
    struct Action {
        int32_t kind;
        float start;
        std::string text;
        // Actions starting together go from the highest down.
        float yPos = 0.0f;
    };

    // The text a one-note score (a quarter at 0) with the actions writes after
    // its opening tempo.
    std::string bodyWith(AntescofoActions& actions, const std::vector<Action>& list, float lastNote = 0.0f)
    {
        AntescofoConverter converter;
        AntescofoOptions options;
        options.asVerbose = 0;
        options.asIncludeHeader = false;
        converter.setOptions(options);
        converter.setDateLine([] { return std::string("DATE"); });
        converter.setActionWriter(&actions);
        converter.newInsertASData(
            AntescofoType::NoteKind, 6000, false, std::nullopt, lastNote, 1.0f, 0.0f, 0, false, 1, 1);
        for (const Action& action : list)
            converter.newInsertASData(
                action.kind, 0, false, action.text, action.start, 0.0f, action.yPos, 0, false, 1, 1);
        converter.buildFinalArray();
        std::string text;
        converter.generateASFile(text);
        // Skips to the end of the first line holding "BPM ", which drops the title, the date and
        // the tempo. Library definitions come after that line and so stay in the result.
        const std::size_t body = text.find('\n', text.find("BPM "));
        return text.substr(body + 1);
    }

    // An action starting with the note is written before it and without a number. One half a beat
    // later follows the note, led by its distance from that event, 0.50.
    TEST(AntescofoActions, AtLinesTakeTheirDelayOrNone)
    {
        AntescofoActions actions;
        EXPECT_EQ(bodyWith(actions, {{AntescofoType::FwdKind, 0.5f, "@send x"}}), "NOTE 6000 1/1\n0.50 @send x\n");
        EXPECT_EQ(bodyWith(actions, {{AntescofoType::FwdKind, 0.0f, "@send x"}}), "@send x\nNOTE 6000 1/1\n");
    }

    // One actions object serves both exports, so the block counter has to go back to 0 for each.
    // If it ran on, the second text would begin with event2.
    TEST(AntescofoActions, PlainBlocksAreNumberedFromZeroInEveryExport)
    {
        AntescofoActions actions;
        const std::vector<Action> two {{AntescofoType::FwdKind, 0.0f, "a"}, {AntescofoType::FwdKind, 0.5f, "b"}};
        const std::string first = bodyWith(actions, two);
        EXPECT_EQ(first, "GFWD event0 \n{\na\n}\nNOTE 6000 1/1\nGFWD 0.50 event1 \n{\nb\n}\n");
        // The same score saved again gives the same text.
        EXPECT_EQ(bodyWith(actions, two), first);
    }

    // The number in front of the name is added to the distance from the event: 1.0 + 0.25 = 1.25.
    // With both at 0 no number is written.
    TEST(AntescofoActions, GroupTextWritesItsLibraryCodeAfterItsDelay)
    {
        GFWDController library;
        library.appendNewGFWD("g1", "0.5 go\n1 stop", GFWDController::GroupType);
        AntescofoActions actions(&library);
        // One beat after the last event, led by 0.25.
        EXPECT_EQ(bodyWith(actions, {{AntescofoType::GFwdKind, 1.0f, "0.25 g1"}}),
            "NOTE 6000 1/1\nGFWD 1.25 g1\n{\n0.5 go\n1 stop\n}\n");
        EXPECT_EQ(bodyWith(actions, {{AntescofoType::GFwdKind, 0.0f, "g1"}}),
            "GFWD g1\n{\n0.5 go\n1 stop\n}\nNOTE 6000 1/1\n");
        // A name the library lacks writes nothing.
        EXPECT_EQ(bodyWith(actions, {{AntescofoType::GFwdKind, 0.0f, "g2"}}), "NOTE 6000 1/1\n");
    }

    // The lookup uses the whole text, star and number included, so the entry L1 does not serve
    // L1*2. The number after the star is the period, written as 2.000; a period of 0 writes
    // nothing even though its entry exists.
    TEST(AntescofoActions, LoopNeedsItsWholeTextInTheLibraryAndAPeriod)
    {
        GFWDController library;
        AntescofoActions actions(&library);
        const std::vector<Action> loop {{AntescofoType::LFwdKind, 0.0f, "L1*2"}};
        EXPECT_EQ(bodyWith(actions, loop), "NOTE 6000 1/1\n");
        library.appendNewGFWD("L1", "x", GFWDController::LoopType);
        EXPECT_EQ(bodyWith(actions, loop), "NOTE 6000 1/1\n");
        library.appendNewGFWD("L1*2", "1 tick", GFWDController::LoopType);
        EXPECT_EQ(bodyWith(actions, loop), "LFWD L1 2.000\n{\n1 tick\n}\nNOTE 6000 1/1\n");
        library.appendNewGFWD("L2*0", "1 tick", GFWDController::LoopType);
        EXPECT_EQ(bodyWith(actions, {{AntescofoType::LFwdKind, 0.0f, "L2*0"}}), "NOTE 6000 1/1\n");
    }

    // Both actions start at 0.5, and the height of 10 makes the loop go first, so the stop has no
    // distance left to write. In the second text no action precedes the stop, and its own number
    // is added: 0.5 + 1 = 1.50.
    TEST(AntescofoActions, StopTextAtThePreviousActionsBeatHasNoDelay)
    {
        GFWDController library;
        library.appendNewGFWD("L1*2", "1 tick", GFWDController::LoopType);
        AntescofoActions actions(&library);
        EXPECT_EQ(bodyWith(actions, {{AntescofoType::LFwdKind, 0.5f, "L1*2", 10.0f}, {AntescofoType::KillFwdKind, 0.5f, "L1"}}),
            "NOTE 6000 1/1\nLFWD 0.50 L1 2.000\n{\n1 tick\n}\nKILLFWD L1\n");
        EXPECT_EQ(bodyWith(actions, {{AntescofoType::KillFwdKind, 0.5f, "1 L1"}}), "NOTE 6000 1/1\nKILLFWD 1.50 L1\n");
        // The P kind writes nothing.
        EXPECT_EQ(bodyWith(actions, {{AntescofoType::PFwdKind, 0.5f, "free"}}), "NOTE 6000 1/1\n");
    }

    // The macro is added first and still comes last, since functions are written before macros.
    // The group is not written as a definition, and the function without code is left out.
    TEST(AntescofoActions, FunctionsBeforeMacrosWithBannersOnlyWhenVerbose)
    {
        GFWDController library;
        library.appendNewGFWD("m", "mcode", GFWDController::MacroType);
        library.appendNewGFWD("g", "gcode", GFWDController::GroupType);
        library.appendNewGFWD("f", "fcode", GFWDController::FunctionType);
        library.appendNewGFWD("empty", "", GFWDController::FunctionType);
        AntescofoActions actions(&library);
        std::string quiet;
        actions.loadMacros(0, quiet);
        EXPECT_EQ(quiet, "@FUN_DEF f \n{\nfcode\n}\n@MACRO_DEF m \n{\nmcode\n}\n");
        std::string verbose;
        actions.loadMacros(1, verbose);
        EXPECT_EQ(verbose,
            "\n; ----------- defined functions ----------\n\n@FUN_DEF f \n{\nfcode\n}\n"
            "\n; -------- end defined functions ---------\n\n"
            "\n; ------------- defined macros ------------\n\n@MACRO_DEF m \n{\nmcode\n}\n"
            "\n; ---------- end defined macros -----------\n\n");
    }

    // A leading number is the delay, and the name ends at the line break. A text that is only a
    // number, such as 3, gives a delay and an empty name.
    TEST(AntescofoActions, NamesSplitFromTheirDelays)
    {
        struct Case {
            const char* text;
            const char* name;
            float offset;
        };
        const Case cases[] = {
            {"0.25 g1", "g1", 0.25f},
            {"g1\nmore", "g1", 0.0f},
            {"2 ", "", 2.0f},
            {"3", "", 3.0f},
            {"", "", 0.0f},
        };
        for (const Case& c : cases) {
            float offset = 0.0f;
            EXPECT_EQ(AntescofoActions::stripGFWDName(c.text, offset), c.name) << c.text;
            EXPECT_FLOAT_EQ(offset, c.offset) << c.text;
        }
        float period = 0.0f;
        EXPECT_EQ(AntescofoActions::stripLFWDName("L1*2", period), "L1");
        EXPECT_FLOAT_EQ(period, 2.0f);
        // Cleared so that the 2 from L1*2 cannot be taken for the result of a text without a star.
        period = 0.0f;
        EXPECT_EQ(AntescofoActions::stripLFWDName("plain", period), "plain");
        EXPECT_FLOAT_EQ(period, 0.0f);
    }

    TEST(AntescofoActions, GroupNotesEnteredOutOfOrderWriteInTimeOrder)
    {
        GuidoConverter converter;
        GmnImportError error;
        auto score = converter.importScore("[ c/4 d/4 e/4 f/4 ]", &error);
        ASSERT_TRUE(score) << error.text();
        std::vector<const LMNote*> notes;
        const Measure* measure = score->measureMaster().measureAt(0, 0);
        ASSERT_NE(measure, nullptr);
        std::vector<LMNote*> ordered;
        for (const auto& image : measure->noteList())
            if (auto* note = dynamic_cast<LMNote*>(image.get()))
                ordered.push_back(note);
        ASSERT_EQ(ordered.size(), 4u);
        const char* tags[] = {"first", "second", "third", "other"};
        // The first three notes share a group name and the fourth carries another, so a search
        // that ignored names would add a fourth line.
        for (std::size_t i = 0; i < ordered.size(); ++i) {
            auto data = std::make_shared<GFWDData>();
            data->setGFWDName(i == 3 ? "elsewhere" : "grp");
            data->setDataAtIndex(tags[i], GFWDData::Name);
            data->setDataAtIndex(std::to_string(i), GFWDData::P5);
            ordered[i]->setGfwdData(data);
            ordered[i]->setIsGFWDNote(true);
        }
        // Entered third, first, fourth, second.
        notes = {ordered[2], ordered[0], ordered[3], ordered[1]};
        // The state is handed over before the search, and its list is the shuffled one, so the
        // time order of the text has to come from the search.
        AntescofoExport state;
        state.tempScore = score.get();
        state.gfwdNoteArray = notes;
        AntescofoActions actions;
        actions.beginExport(state);
        std::string text;
        actions.findGFWDNotesAtInList("grp", 0.0f, notes, text);
        EXPECT_EQ(text, "first 0 \nsecond 1 \nthird 2 \n");

        AntescofoType group;
        group.setASType(AntescofoType::NoteGroupKind);
        group.setMessage(std::string("grp"));
        group.setStartPos(1.0f);
        std::string block;
        // The group starts at 1.0 with the reference at 0, hence GFWD 1.00. The lines of the notes
        // already end in a line break and the block adds another, which leaves a blank line before
        // the closing brace.
        actions.parseFWDMessage(group, 0, 0.0f, 0.0f, block);
        EXPECT_EQ(block, "GFWD 1.00 grp \n{\nfirst 0 \nsecond 1 \nthird 2 \n\n}\n");
    }

}  // namespace
}  // namespace tessarel
