/*
 * Drives the QuickScore panel from the choice of instruments to the finished score window and
 * compares a grab of the first page with a golden picture. Instruments, key and transposition go
 * straight to the assistant, title and composer through the panel's fields, and the click on the
 * create button makes the score. The controller then gives the score, and the app the window that
 * shows it. Dialogs are answered by a stub and the settings come from a plain store, so the run
 * needs no user.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/Controller.h"
#include "app/QVApp.h"
#include "document/score/ScoreView.h"
#include "interaction/window/FileDialogs.h"
#include "model/pages/System.h"
#include "platform/DefaultsStore.h"
#include "settings/InstrumentData.h"
#include "settings/QuickScoreController.h"
#include "tests/support/GoldenImage.h"
#include "views/PageView.h"
#include "views/ScoreWindow.h"
#include "views/panels/QuickScorePanel.h"

namespace tessarel {
namespace {
namespace quick_score_window_test {

namespace fs = std::filesystem;

// A modal dialog would hold up an unattended run. The save question gets DontSave, since the test
// never saves the score it creates, and requests for paths come back empty, as if cancelled.
class QuietDialogs : public FileDialogs {
public:
    std::optional<fs::path> askSavePath(const std::string&, const std::string&, const std::string&, const fs::path&) override
    {
        return std::nullopt;
    }
    std::vector<fs::path> askOpenPaths(const fs::path&) override { return {}; }
    void showAlert(const std::string&) override {}
    SaveChoice askSaveChanges(const std::string&) override { return SaveChoice::DontSave; }
};

struct QuickScoreRun {
    static inline int argc = 1;
    static inline char name[] = "tessarelpro";
    static inline char* argv[] = {name, nullptr};
    QVApp app {argc, argv};
    QuietDialogs dialogs;

    QuickScoreRun()
    {
        app.setFileDialogs(dialogs);
        app.setDefaultsStore(std::make_unique<DefaultsStore>());
    }
};

// Finds the row by its text, so the test does not depend on the catalogue's order; the first match
// wins. ADD_FAILURE does not stop the test, so a miss still returns, with -1.
int32_t catalogueRowOf(int32_t category, std::string_view listText)
{
    const auto entries = catalogueCategory(category);
    for (std::size_t row = 0; row < entries.size(); ++row)
        if (entries[row].listText == listText)
            return static_cast<int32_t>(row);
    ADD_FAILURE() << "no " << listText;
    return -1;
}

// A six-instrument score made through the assistant's panel, as File > New From
// Instruments makes it: woodwinds, a transposing brass instrument, a piano and
// strings, transposed, in F major, with title and composer.
TEST(QuickScoreWindow, TheFirstPageOfASixInstrumentScore)
{
    QuickScoreRun run;
    run.app.openMainWindow();
    QuickScorePanel& panel = run.app.showQuickScorePanel();
    QuickScoreController& assistant = *panel.assistant();
    const std::pair<int32_t, std::string_view> instruments[] = {
        {1, "Flute"}, {1, "Clarinet Bb"}, {2, "Trumpet Bb"}, {3, "Piano"}, {5, "Violin 1"}, {5, "Cello"}};
    for (const auto& [category, text] : instruments)
        ASSERT_TRUE(assistant.addInstrumentToEnsemble(category, catalogueRowOf(category, text)));
    assistant.setKeySig(-1);
    assistant.setTransposeTag(0);
    assistant.updateMiniPage();
    panel.showValues();
    panel.titleOutlet()->setText(QStringLiteral("Serenade"));
    // setText does not emit textEdited, which Qt keeps for the user's typing, so the signal is
    // sent by hand.
    emit panel.titleOutlet()->textEdited(panel.titleOutlet()->text());
    panel.composerOutlet()->setText(QStringLiteral("T. Tester"));
    emit panel.composerOutlet()->textEdited(panel.composerOutlet()->text());
    panel.findChild<QPushButton*>(QStringLiteral("createButton"))->click();

    ScoreView* score = run.app.controller().scoreView();
    ASSERT_NE(score, nullptr);
    // Six instruments but seven staves: the piano takes two.
    ASSERT_EQ(score->firstSystem()->staffList().size(), 7u);
    ScoreWindow* window = run.app.windowOf(score);
    ASSERT_NE(window, nullptr);
    // Lets pending events, such as layout and paint, run before the page is grabbed.
    QApplication::processEvents();
    PageView* view = window->pageView();
    const QImage shown = view->grab(view->pageRect()).toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_TRUE(test::hasInk(shown, shown.rect()));
    const fs::path png = fs::path(TESSAREL_TEST_OUTPUT_DIR) / "quick-score-first-page.png";
    ASSERT_TRUE(shown.save(QString::fromStdString(png.string())));
    test::expectMatchesGolden(png, fs::path(TESSAREL_TEST_DIR) / "golden");
}

} // namespace quick_score_window_test
} // namespace
} // namespace tessarel
