/*
 * Runs the app against settings files in a scratch folder and checks that stored values reach the
 * window title, the autosave timer and the font of a clicked text, and that saving preferences
 * leaves out values equal to the defaults. Each test writes its settings file, opens a session
 * window and only then swaps the store in, so the app meets the settings while already running.
 * Windows judged for title or autosave are opened after the swap. The scratch folder is declared
 * first, so it outlives the stores and windows that use it.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/Controller.h"
#include "document/samples/SampleScore.h"
#include "document/score/ScoreView.h"
#include "document/files/ScoreFile.h"
#include "interaction/tools/PageTools.h"
#include "model/text/LMText.h"
#include "platform/qt/QtDefaultsStore.h"
#include "settings/Preferences.h"
#include "tests/views/SessionWindow.h"

namespace tessarel {
namespace {

namespace fs = std::filesystem;

struct PreferencesFolder {
    fs::path path;
    PreferencesFolder()
    {
        // The process id and the test's name keep parallel runs, and the tests within one run, out
        // of each other's folders.
        path = fs::temp_directory_path() / ("tessarel-prefs-window-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Leftovers of a run that died before its destructor go first; remove_all on a missing
        // path does nothing.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~PreferencesFolder() { fs::remove_all(path); }
};

// The user's settings file as an earlier run left it.
fs::path writeSettings(const fs::path& folder)
{
    const fs::path file = folder / "TessarelPro.conf";
    QtDefaultsStore store(QString::fromStdString(file.string()));
    store.setBool("FullPathName", true);
    store.setInteger("AutoSaveInterval", 10);
    store.setString("TextFont", "Times");
    store.setFloat("TextFontSize", 14.0f);
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function returning
    // a path cannot do.
    EXPECT_EQ(store.sync(), DefaultsStore::SyncStatus::Ok);
    return file;
}

// The texts the score lists: what a text tool's click made.
std::vector<const LMText*> textsOf(const ScoreView& score)
{
    // Borrowed pointers: the score's lists keep ownership, so use them before the score changes or
    // closes.
    std::vector<const LMText*> texts;
    for (const auto* list : {&score.textList(), &score.titleList()})
        for (const auto& text : *list)
            texts.push_back(text.get());
    return texts;
}

TEST(PreferencesWindowTest, TheSettingsFileGivesTitleAutosaveAndTextFont)
{
    PreferencesFolder folder;
    const fs::path settings = writeSettings(folder.path);
    const fs::path scorePath = folder.path / "Sonata.qv";
    {
        Controller controller;
        std::string error;
        ASSERT_TRUE(ScoreFile::save(*SampleScore::build(&controller), scorePath, &error)) << error;
    }

    test::SessionWindow w;
    ASSERT_NE(w.window, nullptr);
    w.run.app.setDefaultsStore(std::make_unique<QtDefaultsStore>(QString::fromStdString(settings.string())));

    // A text tool's click on the new score's page types in Times at 14 points
    // (out of layout mode: the click goes where a beat handle stands).
    w.score().setShowButtons(false);
    w.score().setWhatFlag(PageTools::PageText);
    w.click(w.pointAt(0, 1.0f, 14.0f));
    const std::vector<const LMText*> texts = textsOf(w.score());
    ASSERT_EQ(texts.size(), 1U);
    EXPECT_EQ(texts[0]->lastFont(), (LabelFont {"Times", 14.0f}));

    ScoreWindow* opened = w.run.app.openFile(scorePath);
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(opened->windowTitle().startsWith(QString::fromStdString(scorePath.string())))
        << opened->windowTitle().toStdString();
    EXPECT_TRUE(opened->autoSaveRunning());
    // The stored interval is in minutes, the window's in milliseconds: 10 becomes 600000.
    EXPECT_EQ(opened->autoSaveIntervalMs(), 10 * 60 * 1000);
    w.run.app.closeScoreWindow(*opened);

    // Without the settings file: the name alone, and the default three minutes.
    w.run.app.setDefaultsStore(std::make_unique<DefaultsStore>());
    ScoreWindow* plain = w.run.app.openFile(scorePath);
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->windowTitle().startsWith(QStringLiteral("Sonata.qv"))) << plain->windowTitle().toStdString();
    EXPECT_EQ(plain->autoSaveIntervalMs(), 3 * 60 * 1000);
}

TEST(PreferencesWindowTest, AutosaveOffStopsTheCopies)
{
    PreferencesFolder folder;
    const fs::path file = folder.path / "TessarelPro.conf";
    {
        QtDefaultsStore store(QString::fromStdString(file.string()));
        store.setBool("AutoSaveEnabled", false);
        store.sync();
    }
    test::SessionWindow w;
    w.run.app.setDefaultsStore(std::make_unique<QtDefaultsStore>(QString::fromStdString(file.string())));
    // The session's own window was open before the store changed, so a second one shows the
    // setting at work.
    ScoreWindow* second = w.run.app.newScore();
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->autoSaveRunning());
}

TEST(PreferencesWindowTest, QuittingSavesOnlyWhatDiffersFromTheDefaults)
{
    PreferencesFolder folder;
    const fs::path settings = writeSettings(folder.path);
    {
        test::SessionWindow w;
        w.run.app.setDefaultsStore(std::make_unique<QtDefaultsStore>(QString::fromStdString(settings.string())));
        Preferences& preferences = w.run.app.controller().getPreferences();
        // Three minutes is the default, as the 3 * 60 * 1000 of the first test shows, so this key
        // should leave the file while the other three stay.
        preferences.setDisplayedValueForKey("AutoSaveInterval", 3);
        preferences.commitDisplayedValues();
        w.run.app.savePreferences();
    }
    // A new store reads the file itself, once the block above has closed the app.
    QtDefaultsStore after(QString::fromStdString(settings.string()));
    EXPECT_EQ(after.keys(), (std::vector<std::string> {"FullPathName", "TextFont", "TextFontSize"}));
}

}  // namespace
}  // namespace tessarel
