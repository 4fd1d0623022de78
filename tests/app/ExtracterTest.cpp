#include "app/Extracter.h"
#include "app/PartActions.h"
#include "app/SignatureActions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/Controller.h"
#include "app/DocumentController.h"
#include "document/score/ScoreView.h"
#include "document/files/ScoreFile.h"
#include "editing/entry/Chooser.h"
#include "editing/undo/Undoer.h"
#include "interaction/display/PageDisplay.h"
#include "interaction/display/SelectionDisplay.h"
#include "interaction/window/FileDialogs.h"
#include "model/core/Utilities.h"
#include "model/lines/LMGraphics.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/LMSystemBrace.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/signs/LMBrace.h"
#include "model/staves/LMStaff.h"
#include "model/text/LMText.h"
#include "platform/DefaultsStore.h"
#include "settings/SetupController.h"

namespace tessarel {
namespace {
namespace extracter_test {

namespace fs = std::filesystem;

struct ExtractHost : ShellHost {
    std::vector<std::string> shown;
    void showInfoPanel() override {}
    void showLoadingText(std::string_view) override {}
    void orderOutInfoPanel() override {}
    void showScoreWindow(ScoreView& score) override { shown.push_back(score.scoreName()); }
};

struct ExtractAnswers : FileDialogs {
    std::optional<fs::path> savePath;
    std::optional<fs::path> askSavePath(const std::string&, const std::string&, const std::string&, const fs::path&) override
    {
        return savePath;
    }
    std::vector<fs::path> askOpenPaths(const fs::path&) override { return {}; }
    void showAlert(const std::string&) override {}
    SaveChoice askSaveChanges(const std::string&) override { return SaveChoice::Cancel; }
    QuitChoice askQuitUnsaved() override { return QuitChoice::Cancel; }
};

// The application without windows, one four-staff score of three systems of
// four measures open and main.
struct ExtractShell {
    Controller controller;
    ExtractAnswers answers;
    DocumentController documents {controller, answers};
    ExtractHost host;
    DefaultsStore store;
    ScoreView* source = nullptr;
    Chooser chooser;

    ExtractShell()
    {
        controller.setShellHost(&host);
        controller.setDocuments(&documents);
        controller.setDefaultsStore(&store);
        source = addScore();
        controller.setMainWindowScore(source);
        ExtractControls& panel = controller.extracter().controls();
        panel.exSetPaperSize(0);
        panel.exImageSize(24);
        panel.exStaffIDOutlet = 3;
        panel.exStavesPer(2);
        panel.exSPPOutlet = 4;
        panel.densityField = 40;
    }

    ScoreView* addScore()
    {
        SetupController setup;
        setup.setStavesPerSystem(4);
        setup.setSystemsPerPage(3);
        setup.setMeasuresPerSystem(4);
        return &controller.createDocument(setup);
    }

    void note(ScoreView& score, int32_t measure, float beat, int32_t staff, float duration = 1.0f, int32_t key = 72)
    {
        Chooser::NoteData data;
        data.keyNote = key;
        data.measureNum = measure;
        data.beatPos = beat;
        data.duration = duration;
        data.gStaffNum = staff;
        auto made = chooser.createNoteFromDataInScore(data, score);
        Chooser::insertNewNote(made, score);
    }

    void text(ScoreView& score, int32_t measure, int32_t staff)
    {
        auto made = std::make_shared<LMText>();
        made->setRoutineCode(LMText::measureTextCode);
        made->setQVScore(&score);
        made->setImageID(score.nextID());
        made->setStaffAssoc(score.findSystemFromMeasure(measure)->findStaffObjWithGNum(staff));
        made->setMeasureNum(measure);
        made->setVoiceNum(staff * Score::voicesPerStaff);
        score.measureMaster().measureAt(made->voiceNum(), measure)->addImage(made);
    }

    // The multi-measure-rest signs of a part's staff: first and last measure.
    static std::vector<std::pair<int32_t, int32_t>> signs(const ScoreView& part, int32_t staff)
    {
        std::vector<std::pair<int32_t, int32_t>> found;
        const MeasureMaster& store = part.measureMaster();
        for (int32_t m = 0; m < store.measureCount(); ++m)
            for (const auto& image : store.measureAt(staff * Score::voicesPerStaff, m)->noteList())
                if (auto* sign = dynamic_cast<LMGraphics*>(image.get());
                    sign && sign->routineCode() == LMGraphics::measureRestCode)
                    found.emplace_back(sign->measureNum(), sign->measureNum2());
        return found;
    }
};

std::vector<char> extracterFileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace extracter_test
}  // namespace

using namespace extracter_test;

// Staves 3 and 4 typed in the panel: a shown, changed two-staff score of the
// source's twelve measures holding their music; the source and its undo list
// are as they were.
TEST(Extracter, ThePanelsStavesBecomeAShownPart)
{
    ExtractShell shell;
    shell.note(*shell.source, 0, 0.0f, 2);
    shell.note(*shell.source, 5, 1.0f, 3);
    shell.note(*shell.source, 2, 0.0f, 0);
    const auto before = ScoreFile::encode(*shell.source, ScoreFile::Kind::Typed);
    const int32_t records = shell.source->undoer().recordCount();

    ScoreView* part = shell.controller.extracter().doExtract();
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(shell.host.shown.back(), part->scoreName());
    EXPECT_TRUE(part->dirty());
    EXPECT_EQ(part->measureMaster().measureCount(), 12);
    EXPECT_EQ(part->pageList().front()->systemList().front()->staffCount(), 2);
    EXPECT_EQ(shell.controller.extracter().gNumArray().at(0), 2);
    EXPECT_EQ(shell.controller.extracter().gNumArray().at(1), 3);
    EXPECT_EQ(part->measureMaster().measureAt(0, 0)->noteList().size() > 0, true);
    bool lower = false;
    for (const auto& image : part->measureMaster().measureAt(Score::voicesPerStaff, 5)->noteList())
        lower = lower || isAnyNote(image->routineCode());
    EXPECT_TRUE(lower);
    EXPECT_EQ(part->undoer().recordCount(), 0);
    EXPECT_EQ(ScoreFile::encode(*shell.source, ScoreFile::Kind::Typed), before);
    EXPECT_EQ(shell.source->undoer().recordCount(), records);
}

// A part starts with its hairpins locked and takes the courtesy-signature
// switches of a new score from the preferences, on or off.
// The meter changes at every barline, so whichever measures the part's systems
// hold, each system but the last ends with the courtesy meter of the next
// system's first measure, worked out on the part's own system breaks.
TEST(Extracter, EveryPartSystemBeforeAMeterChangeEndsWithItsCourtesyMeter)
{
    ExtractShell shell;
    DefaultsStore chosen;
    chosen.setBool("AutoTimeSig", true);
    shell.controller.getPreferences().loadFrom(chosen);
    // Five measures a system: the part breaks where the source does not.
    shell.controller.extracter().controls().densityField = 5;
    for (int32_t m = 0; m < shell.source->measureMaster().measureCount(); ++m) {
        // Music in every measure, so no run of them becomes a multi-measure rest.
        shell.note(*shell.source, m, 0.0f, 2);
        shell.note(*shell.source, m, 0.0f, 3);
    }
    for (int32_t m = 1; m < shell.source->measureMaster().measureCount(); ++m) {
        shell.source->setCursor(0, m);
        SignatureActions(shell.controller).doTimeSignature(m % 2 == 0 ? 4 : 3, 4, 2, m + 1, 1, false);
        ASSERT_EQ(shell.source->measureInfo(m)->numBeats(), m % 2 == 0 ? 4 : 3) << m;
    }
    ScoreView* part = shell.controller.extracter().doExtract();
    ASSERT_NE(part, nullptr);
    int32_t pairs = 0;
    for (const auto& page : part->pageList())
        for (const auto& system : page->systemList()) {
            const System* next = part->nextSystem(system.get());
            if (next == nullptr)
                continue;
            ++pairs;
            SCOPED_TRACE(system->lastMeasure());
            EXPECT_NE(part->measureInfo(system->lastMeasure())->encodeNum(),
                part->measureInfo(next->firstMeasure())->encodeNum());
            EXPECT_TRUE(system->displayCautionaryTimeSig());
        }
    EXPECT_GT(pairs, 0) << part->pageList().size() << " pages, " << part->pageList().front()->systemList().size()
                        << " systems, " << part->measureMaster().measureCount() << " measures";
}

TEST(Extracter, APartStartsLockedWithThePreferencesCourtesySwitches)
{
    for (const bool wanted : {true, false}) {
        SCOPED_TRACE(wanted);
        ExtractShell shell;
        DefaultsStore chosen;
        chosen.setBool("AutoTimeSig", wanted);
        chosen.setBool("AutoKeySig", !wanted);
        shell.controller.getPreferences().loadFrom(chosen);
        ScoreView* part = shell.controller.extracter().doExtract();
        ASSERT_NE(part, nullptr);
        EXPECT_TRUE(part->isCrescLocked());
        EXPECT_EQ(part->autoCautionaryTimeSig(), wanted);
        EXPECT_EQ(part->autoCautionaryKeySig(), !wanted);
    }
}

// With compression on: four empty measures become one rest, a single empty
// measure stays, a text counts as music, and an empty run at the end is
// compressed too.
TEST(Extracter, EmptyRunsOfTwoOrMoreBecomeMultiMeasureRests)
{
    ExtractShell shell;
    shell.controller.extracter().controls().exCompressRestsOutlet = true;
    for (const int32_t m : {0, 5, 7})
        shell.note(*shell.source, m, 0.0f, 2, 4.0f);
    shell.text(*shell.source, 9, 2);
    for (int32_t m = 0; m < 12; ++m)
        shell.note(*shell.source, m, 0.0f, 3, 4.0f, 60);
    ScoreView* part = shell.controller.extracter().doExtract();
    ASSERT_NE(part, nullptr);
    const auto signs = ExtractShell::signs(*part, 0);
    const std::vector<std::pair<int32_t, int32_t>> expected {{1, 4}, {10, 11}};
    EXPECT_EQ(signs, expected);
    EXPECT_TRUE(ExtractShell::signs(*part, 1).empty());
    EXPECT_EQ(part->undoer().recordCount(), 0);
}

// Every open score, one after another: a part of their measures together.
TEST(Extracter, ExtractMultipleJoinsEveryOpenScore)
{
    ExtractShell shell;
    ScoreView* second = shell.addScore();
    shell.note(*shell.source, 0, 0.0f, 2);
    shell.note(*second, 0, 0.0f, 2);
    shell.controller.extracter().setExtractMultiple(true);
    ScoreView* part = shell.controller.extracter().doExtract();
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->measureMaster().measureCount(), 24);
    bool atTwelve = false;
    for (const auto& image : part->measureMaster().measureAt(0, 12)->noteList())
        atTwelve = atTwelve || isAnyNote(image->routineCode());
    EXPECT_TRUE(atTwelve);
}

// The part saved, opened again and saved again gives the same bytes.
TEST(Extracter, APartSavedAndReopenedKeepsItsBytes)
{
    ExtractShell shell;
    shell.controller.extracter().controls().exCompressRestsOutlet = true;
    shell.note(*shell.source, 0, 0.0f, 2);
    shell.note(*shell.source, 6, 2.0f, 2, 0.5f);
    const fs::path folder = fs::path(TESSAREL_TEST_OUTPUT_DIR) / "extracter";
    fs::create_directories(folder);
    const fs::path first = folder / "part.qv";
    fs::remove(first);
    shell.answers.savePath = first;
    shell.controller.extracter().controls().exCreateOutlet = 2;
    ScoreView* part = shell.controller.extracter().doExtract();
    ASSERT_NE(part, nullptr);
    ASSERT_TRUE(fs::exists(first));
    // The file records the score's name, which the first save changes: the
    // bytes compared are those of a save under its own name.
    ASSERT_TRUE(shell.documents.saveTessarel(*part, first));
    const std::vector<char> saved = extracterFileBytes(first);
    // Closed first, so the file is read again rather than the open part found.
    shell.documents.closeDocument(part);
    DocumentController::Document* reopened = shell.documents.doOpenFile(first);
    ASSERT_NE(reopened, nullptr);
    ASSERT_TRUE(shell.documents.saveTessarel(*reopened->score, first));
    EXPECT_EQ(extracterFileBytes(first), saved);
}

// Brace staves typed 1 and 2 join staves 0 and 1; a scope tag of 2 reaches
// every later system as 1 does; with change-this-brace on, a button changes
// the brace at the cursor's staff and adds none.
TEST(PartActions, BracesFromThePanesControls)
{
    ExtractShell shell;
    PartActions actions(shell.controller, shell.documents);
    ScoreView& score = *shell.source;
    score.setCursor(0, 4);
    score.setGStaffNumber(0);
    const auto braces = [&](int32_t system) { return score.systemAt(system)->brace().braceList().size(); };
    const std::size_t before = braces(0);
    actions.braceWhereOutlet = 2;
    actions.braceStartOutlet = 1;
    actions.braceEndOutlet = 2;
    actions.addBrace(1);
    for (int32_t system = 1; system < 3; ++system) {
        SCOPED_TRACE(system);
        ASSERT_EQ(braces(system), before + 1);
        EXPECT_EQ(score.systemAt(system)->brace().braceList().back()->startStaff(), 0);
        EXPECT_EQ(score.systemAt(system)->brace().braceList().back()->endStaff(), 1);
    }
    EXPECT_EQ(braces(0), before);

    actions.changeThisBraceOutlet = true;
    actions.braceWhereOutlet = 0;
    actions.addBrace(4);
    EXPECT_EQ(braces(1), before + 1);
    EXPECT_EQ(score.systemAt(1)->brace().braceList().back()->routineCode(), LMSystemBrace::braceConvert(4));
}

// The measure-rest action builds on the marked range only when it is complete.
TEST(PartActions, MeasureRestsOnTheMarkedRange)
{
    ExtractShell shell;
    PartActions actions(shell.controller, shell.documents);
    ScoreView& score = *shell.source;
    PageDisplay* display = shell.documents.displayOf(&score);
    ASSERT_NE(display, nullptr);
    display->selectionDisplay().rangeMarks() = {1, 0, 0.0f, 2, 0, 0.0f};
    score.setEditMode(4);
    actions.measureRests();
    const auto signs = ExtractShell::signs(score, 0);
    EXPECT_EQ(signs, (std::vector<std::pair<int32_t, int32_t>> {{1, 2}}));
    EXPECT_EQ(score.editMode(), 0);
    score.setCursor(0, 1);
    actions.expandMeasureRests();
    EXPECT_TRUE(ExtractShell::signs(score, 0).empty());
}

}  // namespace tessarel
