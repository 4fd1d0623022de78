#include "app/QVApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

#include <filesystem>

#include "views/DialogRunner.h"
#include "views/QtFileDialogs.h"
#include "views/ScoreWindow.h"
#include "tests/support/QuietProgram.h"

namespace tessarel {
namespace {

using test::QuietProgram;

QMenu* fileMenu(ScoreWindow& window)
{
    for (QAction* menu : window.menuBar()->actions())
        if (menu->text() == QStringLiteral("File") && menu->menu() != nullptr)
            return menu->menu();
    return nullptr;
}

QAction* fileItem(ScoreWindow& window, const QString& title)
{
    if (QMenu* file = fileMenu(window))
        for (QAction* item : file->actions())
            if (item->text() == title)
                return item;
    return nullptr;
}

// A musician opens two scores and closes them with File > Close: the program
// keeps running in its empty window, ready for the next score, as Linux
// editors do; Quit (Ctrl+Q) is what ends it.
TEST(FileMenuTest, ClosingTheLastScoreLeavesTheEmptyWindowRunning)
{
    QuietProgram run;
    QVApp& app = run.app;
    bool quitAsked = false;
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [&quitAsked] { quitAsked = true; });
    ScoreWindow* first = app.newScore();
    ScoreWindow* second = app.newScore();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first, second);

    QAction* closeSecond = fileItem(*second, QStringLiteral("Close"));
    ASSERT_NE(closeSecond, nullptr);
    EXPECT_EQ(closeSecond->shortcut(), QKeySequence(QKeySequence::Close));
    closeSecond->trigger();
    QApplication::processEvents();
    ASSERT_EQ(app.scoreWindows(), std::vector<ScoreWindow*> {first});

    QAction* closeLast = fileItem(*first, QStringLiteral("Close"));
    ASSERT_NE(closeLast, nullptr);
    closeLast->trigger();
    QApplication::processEvents();
    // The window stays, empty, and is the one the next score goes into.
    ASSERT_EQ(app.scoreWindows(), std::vector<ScoreWindow*> {first});
    EXPECT_EQ(app.mainWindow(), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->score(), nullptr);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("TessarelPro"));
    EXPECT_FALSE(quitAsked);
    // Nothing left to save in the empty window.
    QMenu* file = fileMenu(*first);
    ASSERT_NE(file, nullptr);
    emit file->aboutToShow();
    EXPECT_FALSE(fileItem(*first, QStringLiteral("Save"))->isEnabled());

    ScoreWindow* next = app.newScore();
    EXPECT_EQ(next, first);
    ASSERT_NE(first->score(), nullptr);
    EXPECT_EQ(app.scoreWindows().size(), 1u);

    QAction* quit = fileItem(*first, QStringLiteral("Quit TessarelPro"));
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_TRUE(app.quitRequested());
    EXPECT_TRUE(app.scoreWindows().empty());
}

// Save's name is answered at once; Save To's panel is Qt's own, worked by
// the test as a user works it.
class SaveToPanelDialogs : public test::QuietDialogs {
public:
    std::filesystem::path savePath;

    std::optional<std::filesystem::path> askSavePath(
        const std::string&, const std::string&, const std::string&, const std::filesystem::path&) override
    {
        return savePath;
    }
    std::optional<std::filesystem::path> askSaveToPath(const std::string& title, const std::vector<SaveType>& types,
        int32_t& tag, const std::string& presetName, const std::filesystem::path& directory) override
    {
        return m_panels.askSaveToPath(title, types, tag, presetName, directory);
    }

private:
    QtFileDialogs m_panels;
};

// What the user saw in one use of Save To's panel.
struct SaveToUse {
    QStringList types;
    QString chosenAtOpen;
    QString nameAtOpen;
    QString nameAfterChoice;
};

// Save To three times on a saved score: as MIDI, a TIFF picture, a PDF. The
// panel offers the same list of types each time and opens on the type used
// last; choosing a type puts its extension in place of the name's, never
// after it (haydn.mid.tiff), and gives a bare name its extension.
TEST(FileMenuTest, SaveToOffersTheSameTypesEachTimeAndATypeReplacesTheNamesExtension)
{
    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "save-to-panel";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    QuietProgram run;
    SaveToPanelDialogs dialogs;
    run.app.setFileDialogs(dialogs);
    ScoreWindow* window = run.app.newScore();
    ASSERT_NE(window, nullptr);
    dialogs.savePath = folder / "haydn.qv";
    QAction* save = fileItem(*window, QStringLiteral("Save"));
    QAction* saveTo = fileItem(*window, QStringLiteral("Save To..."));
    ASSERT_TRUE(save && saveTo);
    save->trigger();
    ASSERT_TRUE(std::filesystem::exists(dialogs.savePath));

    std::vector<SaveToUse> uses;
    const auto choosing = [&uses](const QString& type) {
        return [&uses, type](QDialog& dialog) {
            auto* panel = qobject_cast<QFileDialog*>(&dialog);
            auto* types = panel != nullptr ? panel->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")) : nullptr;
            auto* name = panel != nullptr ? panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
            if (types == nullptr || name == nullptr)
                return static_cast<int>(QDialog::Rejected);
            // The name field has the keyboard, as it has for a user who
            // types a name; the folder's listing comes in the background.
            QApplication::setActiveWindow(panel);
            name->setFocus();
            QElapsedTimer shown;
            shown.start();
            while (shown.elapsed() < 300)
                QApplication::processEvents(QEventLoop::AllEvents, 50);
            SaveToUse use;
            for (int row = 0; row < types->count(); ++row)
                use.types << types->itemText(row);
            EXPECT_TRUE(name->hasFocus());
            use.chosenAtOpen = types->currentText();
            use.nameAtOpen = name->text();
            // The last time the user takes the extension off before choosing.
            if (type == QStringLiteral("PDF"))
                name->setText(QStringLiteral("haydn"));
            // The pop-up's choice as a click makes it: the index, then its text.
            const int row = types->findText(type, Qt::MatchStartsWith);
            types->setCurrentIndex(row);
            emit types->activated(row);
            emit types->textActivated(types->itemText(row));
            shown.restart();
            while (shown.elapsed() < 300)
                QApplication::processEvents(QEventLoop::AllEvents, 50);
            use.nameAfterChoice = name->text();
            uses.push_back(use);
            return static_cast<int>(row >= 0 ? QDialog::Accepted : QDialog::Rejected);
        };
    };
    {
        DialogRunner::Scope answer(choosing(QStringLiteral("Standard MIDI")));
        saveTo->trigger();
    }
    {
        DialogRunner::Scope answer(choosing(QStringLiteral("TIFF")));
        saveTo->trigger();
    }
    {
        DialogRunner::Scope answer(choosing(QStringLiteral("PDF")));
        saveTo->trigger();
    }
    ASSERT_EQ(uses.size(), 3u);
    EXPECT_EQ(uses[2].types, uses[0].types);
    EXPECT_EQ(uses[2].nameAtOpen, QStringLiteral("haydn.tiff"));
    EXPECT_EQ(uses[2].nameAfterChoice, QStringLiteral("haydn.pdf"));
    EXPECT_EQ(uses[0].nameAtOpen, QStringLiteral("haydn.qv"));
    EXPECT_EQ(uses[0].nameAfterChoice, QStringLiteral("haydn.mid"));
    EXPECT_EQ(uses[1].types, uses[0].types);
    EXPECT_TRUE(uses[1].chosenAtOpen.startsWith(QStringLiteral("Standard MIDI"))) << uses[1].chosenAtOpen.toStdString();
    EXPECT_EQ(uses[1].nameAtOpen, QStringLiteral("haydn.mid"));
    EXPECT_EQ(uses[1].nameAfterChoice, QStringLiteral("haydn.tiff"));
    EXPECT_TRUE(std::filesystem::exists(folder / "haydn.mid"));
    EXPECT_TRUE(std::filesystem::exists(folder / "haydn.tiff"));
    EXPECT_FALSE(std::filesystem::exists(folder / "haydn.mid.tiff"));
}

}  // namespace
}  // namespace tessarel
