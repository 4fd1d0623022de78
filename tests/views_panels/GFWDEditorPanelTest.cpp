// The action library panel under the offscreen platform: it shows the
// library's rows in their types' colours, writes edits back, adds entries,
// reads and saves library files and tells why a file does not read; a picture
// of the panel is kept.
#include "views/panels/GFWDEditorPanel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "document/follower/GFWDController.h"

namespace tessarel {
namespace {

    // Builds the panel on a GFWDController and checks that library and rows stay in step in both
    // directions. Entries added to the library appear as rows, and text typed in a row changes the
    // library at once. The second test goes through files, where a failed load or save returns
    // false and sends a message to the alert callback. Both callbacks are given to the
    // constructor.
    TEST(GFWDEditorPanel, RowsShowTheLibraryAndEditsGoBack)
    {
        GFWDController library;
        library.appendNewGFWD("A", "1 x\n2 y", GFWDController::GroupType);
        library.appendNewGFWD("m", "mcode", GFWDController::MacroType);
        int closed = 0;
        GFWDEditorPanel panel(library, [&closed] { ++closed; });
        ASSERT_EQ(panel.rowCount(), 2);
        EXPECT_EQ(panel.nameField(0)->text(), QStringLiteral("A"));
        EXPECT_EQ(panel.codeView(0)->toPlainText(), QStringLiteral("1 x\n2 y"));
        // The colour of the name tells the type: blue for this macro, and red for the function
        // added below.
        EXPECT_EQ(panel.nameField(1)->palette().color(QPalette::Text), QColor(0, 0, 255));

        panel.codeView(0)->setPlainText(QStringLiteral("1 x\n2 y\n4 z"));
        // The duration is the sum of the numbers that begin the lines, 1 + 2 + 4 = 7, so the new
        // third line has already reached the library.
        EXPECT_FLOAT_EQ(library.calculateDurationOf("A"), 7.0f);
        // Called on the library, not the panel, so the third row shows that the panel follows
        // changes made elsewhere.
        library.addFunction();
        ASSERT_EQ(panel.rowCount(), 3);
        EXPECT_EQ(panel.nameField(2)->text(), QStringLiteral("func"));
        EXPECT_EQ(panel.nameField(2)->palette().color(QPalette::Text), QColor(255, 0, 0));

        const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "panels";
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(panel.grab().save(QString::fromStdString((folder / "action-library.png").string())));
        panel.closePanel();
        EXPECT_EQ(closed, 1);
    }

    TEST(GFWDEditorPanel, FilesReadAndSaveAndAFileOfAnotherKindIsRefused)
    {
        // The process number in the folder name keeps test runs going on at the same time apart.
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("gfwd-panel-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        std::vector<std::string> alerts;
        GFWDController library;
        GFWDEditorPanel panel(library, {}, [&alerts](const std::string& text) { alerts.push_back(text); });
        {
            // Each stream is a temporary that closes at the end of its statement, so the text is
            // on disk before loadFile reads it.
            std::ofstream(dir / "lib.txt") << "GFW2\nLFWD\nL1*2\n{\n1 tick\n}\n";
            std::ofstream(dir / "other.txt") << "hello\n";
        }
        EXPECT_TRUE(panel.loadFile((dir / "lib.txt").string()));
        ASSERT_EQ(panel.rowCount(), 1);
        // The name line is kept whole, including the *2.
        EXPECT_EQ(panel.nameField(0)->text(), QStringLiteral("L1*2"));
        EXPECT_FALSE(panel.loadFile((dir / "other.txt").string()));
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0], "Unable to Read GFWD File");
        EXPECT_TRUE(panel.saveFile((dir / "saved.txt").string()));
        // The folder named missing was not created, so the file cannot be opened and a second
        // alert follows.
        EXPECT_FALSE(panel.saveFile((dir / "missing" / "saved.txt").string()));
        EXPECT_EQ(alerts.size(), 2u);
        std::filesystem::remove_all(dir);
    }

}  // namespace
}  // namespace tessarel
