// The Qt dialogs of the pages out, worked from the File menu as a user would,
// offscreen: Save To's type filter, Page Setup and the print panel. Each
// dialog is answered through the dialog runner by working its own controls.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/Controller.h"
#include "app/DocumentController.h"
#include "app/PrintJobs.h"
#include "app/QVApp.h"
#include "app/ScoreWriters.h"
#include "document/score/ScoreView.h"
#include "platform/DefaultsStore.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/KeyTyping.h"
#include "views/DialogRunner.h"
#include "views/PageView.h"
#include "views/PrintCommands.h"
#include "views/ScoreWindow.h"

namespace tessarel {
namespace {
namespace pages_out_dialogs_test {

namespace fs = std::filesystem;

// The whole program with Qt's own dialogs (not the quiet ones of the other
// window tests) and defaults kept in memory.
struct DialogProgram {
    // Static, so the arguments outlive any app built on them and serve again when a test makes one
    // program after another, as the Save To test does for its rows.
    static inline int argc = 1;
    static inline char name[] = "tessarelpro";
    static inline char* argv[] = {name, nullptr};
    QVApp app {argc, argv};

    DialogProgram() { app.setDefaultsStore(std::make_unique<DefaultsStore>()); }
};

// Empties the folder and makes it again, so a file found there comes from the present run.
// Whatever it held is lost, so it has to be called before anything is written; the Save To test
// calls it anew for each row.
fs::path dialogsFolder(const std::string& name)
{
    const fs::path folder = fs::path(TESSAREL_TEST_OUTPUT_DIR) / "pages-out-dialogs" / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Reads the bytes as they are, with no line-end conversion. A file that cannot be opened gives an
// empty string, which would match an empty expected head, so the caller asserts first that the
// file exists.
std::string dialogsContents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // The empty braces make a default iterator, which stands for the end of the stream.
    return {std::istreambuf_iterator<char>(in), {}};
}

// Finds an item by the whole text of its menu and of the item, and gives null when there is none.
// The state-setting signal goes to the matching menu alone.
QAction* dialogsMenuItem(ScoreWindow& window, const QString& menuTitle, const QString& itemTitle)
{
    for (QAction* menu : window.menuBar()->actions()) {
        if (menu->text() != menuTitle || menu->menu() == nullptr)
            continue;
        // The items' states are set as the menu opens.
        emit menu->menu()->aboutToShow();
        for (QAction* item : menu->menu()->actions())
            if (item->text() == itemTitle)
                return item;
    }
    return nullptr;
}

// Chooses a type in the Save To panel's filter as a click on it does.
void dialogsChooseFilter(QFileDialog& panel, int index)
{
    auto* types = panel.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    // The object name belongs to Qt's own file dialog; a native one has no such child. ASSERT
    // leaves just this helper, so the caller's lambda carries on after the failure has been
    // recorded.
    ASSERT_NE(types, nullptr);
    // Changing the index in code sends neither activated nor textActivated, which Qt keeps for the
    // user's choice, so both are sent by hand. The index comes first, so that a slot reading the
    // combo box sees the new type.
    types->setCurrentIndex(index);
    emit types->activated(index);
    emit types->textActivated(types->itemText(index));
}

// Null when the dialog is not built from Qt's own widgets; the callers then reject the dialog.
QLineEdit* dialogsNameField(QFileDialog& panel)
{
    return panel.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

// Save To offers one filter per type it writes, in tag order; choosing a
// filter gives the typed name that type's extension at once; the file is
// written in the chosen type, and only the score file renames the score.
TEST(PagesOutDialogs, SaveToWritesTheTypeOfTheChosenFilter)
{
    // One save: the type, the name typed, the file expected, the bytes it starts with and whether
    // the score takes the file's name. An empty head says nothing about the contents, as any file
    // matches it.
    struct Row {
        int32_t tag;
        const char* typed;
        const char* written;
        std::string head;
        bool renames;
    };
    // The typed names carry another type's extension or none at all. With PDF chosen, piece.gmn
    // has to become piece.pdf; the two bare names test that saving adds the extension by itself.
    const Row rows[] = {
        {ScoreWriters::MusicXml, "piece.qv", "piece.xml", "<?xml", false},
        {ScoreWriters::Gmn, "piece", "piece.gmn", "%% GMN Converted", false},
        {ScoreWriters::Pdf, "piece.gmn", "piece.pdf", "%PDF-", false},
        {ScoreWriters::Score, "piece.pdf", "piece.qv", "", true},
        {ScoreWriters::Midi, "piece.qv", "piece.mid", "MThd", false},
        {ScoreWriters::Lumora, "piece", "piece.lmr", "", false},
    };
    // A type's position here is the index of its filter in the panel, and the extensions below run
    // in step with it: Pdf and "pdf" are both at index 7. A new type needs an entry at the same
    // place in both lists; maxpat stands twice because two types share it.
    const std::vector<int32_t> offered {ScoreWriters::Score, ScoreWriters::Midi, ScoreWriters::Lumora, ScoreWriters::MaxQList,
        ScoreWriters::MaxExplode, ScoreWriters::Gmn, ScoreWriters::Csound, ScoreWriters::Pdf, ScoreWriters::Tiff,
        ScoreWriters::Eps, ScoreWriters::Antescofo, ScoreWriters::OpenMusic, ScoreWriters::MusicXml,
        ScoreWriters::Exchange};
    const std::vector<std::string> extensions {
        "qv", "mid", "lmr", "maxpat", "maxpat", "gmn", "sco", "pdf", "tiff", "eps", "txt", "om", "xml", "qvp"};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.written);
        // A new program for each row, so the type remembered from one save cannot reach the next.
        // The check that the panel opens on the first filter depends on this.
        DialogProgram run;
        ScoreWindow* window = run.app.newScore();
        ASSERT_NE(window, nullptr);
        ScoreView& score = *window->score();
        const std::string before = score.scoreName();
        const fs::path folder = dialogsFolder("save-to");
        const auto chosen = static_cast<int>(
            std::find(offered.begin(), offered.end(), row.tag) - offered.begin());
        QStringList filters;
        QString shownFilter;
        QString nameBefore;
        QString nameAfter;
        int dialogs = 0;
        // Answers the dialogs that run while this object is in scope. What it sees is copied into
        // the locals above, because the checks come after the trigger has returned, when the panel
        // need not exist any more.
        DialogRunner::Scope answer([&](QDialog& dialog) {
            // Counted before the type is looked at, so an alert following the file panel would
            // raise the count to 2 and fail the check.
            ++dialogs;
            auto* panel = qobject_cast<QFileDialog*>(&dialog);
            // The casts here keep the lambda's deduced return type at int; a plain
            // QDialog::Rejected is an enumerator and would not agree with panel->result().
            if (panel == nullptr)
                return static_cast<int>(QDialog::Rejected);
            filters = panel->nameFilters();
            shownFilter = panel->selectedNameFilter();
            panel->setDirectory(QString::fromStdString(folder.string()));
            QLineEdit* name = dialogsNameField(*panel);
            if (name == nullptr)
                return static_cast<int>(QDialog::Rejected);
            // The name is typed before the filter is chosen, because the point is to see the
            // choice rewrite a name already there.
            name->setText(QString::fromLatin1(row.typed));
            nameBefore = name->text();
            dialogsChooseFilter(*panel, chosen);
            nameAfter = name->text();
            // A bare name typed once the type is chosen takes the type's extension.
            if (!nameBefore.contains(QLatin1Char('.')))
                name->setText(nameBefore);
            // As the panel's Save button does.
            QMetaObject::invokeMethod(panel, "accept", Qt::DirectConnection);
            return panel->result();
        });
        QAction* saveTo = dialogsMenuItem(*window, QStringLiteral("File"), QStringLiteral("Save To..."));
        ASSERT_NE(saveTo, nullptr);
        saveTo->trigger();
        EXPECT_EQ(dialogs, 1) << "one panel, and no alert after it";
        ASSERT_EQ(filters.size(), static_cast<qsizetype>(offered.size()));
        for (std::size_t index = 0; index < extensions.size(); ++index)
            EXPECT_TRUE(filters[static_cast<qsizetype>(index)].contains(
                QString::fromStdString("*." + extensions[index])))
                << filters[static_cast<qsizetype>(index)].toStdString();
        EXPECT_EQ(shownFilter, filters.front()) << "a new score is offered as a score file";
        // Bare names are left out: the lambda put them back after the filter was chosen, so for
        // them the file on disk is the evidence.
        if (QString::fromLatin1(row.typed).contains(QLatin1Char('.'))) {
            EXPECT_EQ(nameAfter.toStdString(), row.written) << "the extension follows the filter";
        }
        const fs::path written = folder / row.written;
        ASSERT_TRUE(fs::is_regular_file(written));
        // Compares as many bytes as the head has; a file shorter than the head gives a shorter
        // string and fails.
        EXPECT_EQ(dialogsContents(written).substr(0, row.head.size()), row.head);
        EXPECT_EQ(run.app.documents().saveToType(), row.tag);
        // For the score type the name becomes the full path of the file written; for the other
        // types it stays as it was.
        EXPECT_EQ(score.scoreName(), row.renames ? written.string() : before);

        // The next Save To opens on the type chosen last; cancelling writes nothing.
        DialogRunner::Scope cancel([&](QDialog& dialog) {
            // The first scope is still alive here, and the test relies on this newer one answering
            // instead; otherwise the file would be written a second time.
            if (auto* panel = qobject_cast<QFileDialog*>(&dialog))
                shownFilter = panel->selectedNameFilter();
            dialog.reject();
            return static_cast<int>(QDialog::Rejected);
        });
        // Removed so that its absence after the cancelled panel proves that nothing was written.
        fs::remove(written);
        saveTo->trigger();
        EXPECT_EQ(shownFilter, filters[chosen]);
        EXPECT_FALSE(fs::exists(written));
    }
}

// Page Setup's OK hands the paper, the scale and the margins to the score's
// next print job and to the controller's accessory; Cancel changes neither.
TEST(PagesOutDialogs, PageSetupKeepsWhatOkAcceptsAndNothingOfCancel)
{
    DialogProgram run;
    ScoreWindow* window = run.app.newScore();
    ASSERT_NE(window, nullptr);
    ScoreView& score = *window->score();
    QAction* setup = dialogsMenuItem(*window, QStringLiteral("File"), QStringLiteral("Page Setup..."));
    ASSERT_NE(setup, nullptr);
    QString text;
    // Fills in the scale, paper and top margin, then presses the given button, so the OK and
    // Cancel runs differ in nothing but their values and the button. A missing control rejects the
    // dialog; in the OK run the expected values then fail to appear.
    const auto work = [&text](QDialog& dialog, int scale, const QString& paper, double topMargin,
                          QDialogButtonBox::StandardButton button) {
        auto* scaleField = dialog.findChild<QSpinBox*>(QStringLiteral("scaleOutlet"));
        auto* paperField = dialog.findChild<QComboBox*>(QStringLiteral("paperOutlet"));
        // The field's object name is its label text, colon included.
        auto* top = dialog.findChild<QDoubleSpinBox*>(QStringLiteral("Top margin:"));
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        if (scaleField == nullptr || paperField == nullptr || top == nullptr || buttons == nullptr)
            return static_cast<int>(QDialog::Rejected);
        // Matched by the start of the entry, which may go on after the paper's name. Without a
        // match findText gives -1, and the combo box is left with no choice.
        paperField->setCurrentIndex(paperField->findText(paper, Qt::MatchStartsWith));
        scaleField->setValue(scale);
        top->setValue(topMargin);
        // Qt sends this when the user presses Return or leaves the field, not on setValue, so it
        // is sent by hand before the button is pressed.
        emit top->editingFinished();
        if (auto* label = dialog.findChild<QLabel*>(QStringLiteral("textOutlet")))
            text = label->text();
        // Pressing the real button takes the dialog's own way out, and result() then tells how it
        // closed.
        buttons->button(button)->click();
        return dialog.result();
    };
    {
        // The inner block ends this answer before the Cancel run sets up its own.
        DialogRunner::Scope answer([&](QDialog& dialog) {
            return work(dialog, 85, QStringLiteral("A4"), 1.5, QDialogButtonBox::Ok);
        });
        setup->trigger();
    }
    // The scale is held in two units: 85 in the dialog is the factor 0.85 in the print job and
    // stays 85 in the controller's page layout. A4 is 210 by 297 mm, which at 72 points to the
    // inch is 595.28 by 841.89.
    const PrintInfo accepted = run.app.printCommands().jobs().printInfo(&score);
    EXPECT_FLOAT_EQ(accepted.scalingFactor, 0.85f);
    EXPECT_NEAR(accepted.paperSize.width, 595.28, 0.5);
    EXPECT_NEAR(accepted.paperSize.height, 841.89, 0.5);
    EXPECT_FLOAT_EQ(run.app.controller().pageLayout().scalingFactor, 85.0f);
    EXPECT_FLOAT_EQ(run.app.controller().pageLayout().topMargin, 1.5f);
    // The paper reads in the user's unit under the preview.
    EXPECT_TRUE(text.contains(QStringLiteral(" X "))) << text.toStdString();

    {
        DialogRunner::Scope answer([&](QDialog& dialog) {
            return work(dialog, 50, QStringLiteral("Letter"), 2.0, QDialogButtonBox::Cancel);
        });
        setup->trigger();
    }
    // The cancelled run used other values throughout, so any that got past Cancel would show:
    // Letter is 612 points wide, far outside the tolerance of 0.5.
    const PrintInfo kept = run.app.printCommands().jobs().printInfo(&score);
    EXPECT_FLOAT_EQ(kept.scalingFactor, 0.85f);
    EXPECT_NEAR(kept.paperSize.width, 595.28, 0.5);
    EXPECT_FLOAT_EQ(run.app.controller().pageLayout().scalingFactor, 85.0f);
    EXPECT_FLOAT_EQ(run.app.controller().pageLayout().topMargin, 1.5f);
}

// Turns a PDF into pictures with pdftoppm and loads them in page order. At 72 dots to the inch one
// pixel is one point. The pictures are written beside the PDF under the stem, so two PDFs in one
// folder need different stems. A failed command gives an empty list, which the callers assert
// against.
std::vector<QImage> dialogsPages(const fs::path& pdf, const std::string& stem)
{
    const fs::path prefix = pdf.parent_path() / stem;
    // The quotes keep a path with spaces in one piece.
    const std::string command = "pdftoppm -r 72 -png '" + pdf.string() + "' '" + prefix.string() + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0)
        return {};
    std::vector<QImage> pages;
    // Counts up until a number has no file. The names stem-1.png, stem-2.png hold for up to nine
    // pages; from ten pages on pdftoppm pads the numbers with zeros.
    for (int page = 1;; ++page) {
        const fs::path png = prefix.string() + "-" + std::to_string(page) + ".png";
        if (!fs::exists(png))
            break;
        pages.emplace_back(QString::fromStdString(png.string()));
    }
    return pages;
}

// File > Print opens Qt's print panel on the score's page range; printing
// page 2 to a file through it gives page 2 as score-render draws it.
TEST(PagesOutDialogs, ThePrintPanelPrintsTheRangeItIsGivenToAFile)
{
    // The comparison needs an outside tool, so without it the test is skipped and not failed.
    if (std::system("command -v pdftoppm > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftoppm is not installed (Debian package poppler-utils)";
    const fs::path folder = dialogsFolder("print");
    const fs::path sample = folder / "sample.qv";
    // Two separate tools prepare the test: one writes the sample score, the other draws it to a
    // PDF that serves as the reference. Both must end with status 0 before their files are used.
    ASSERT_EQ(std::system((std::string(test::paths::tool("sample-score")) + " '" + sample.string() + "'").c_str()), 0);
    ASSERT_EQ(std::system((std::string(test::paths::tool("score-render")) + " '" + sample.string() + "' '" +
                              (folder / "render.pdf").string() + "'")
                              .c_str()),
        0);
    const std::vector<QImage> rendered = dialogsPages(folder / "render.pdf", "render");
    // Page 2 is the one printed, and rendered[1] is read for it at the end.
    ASSERT_GE(rendered.size(), 2u);

    DialogProgram run;
    ScoreWindow* window = run.app.openFile(sample);
    ASSERT_NE(window, nullptr);
    QAction* print = dialogsMenuItem(*window, QStringLiteral("File"), QStringLiteral("Print..."));
    ASSERT_NE(print, nullptr);
    const fs::path out = folder / "printed.pdf";
    // No page is numbered -1, so if the panel never opens these cannot pass for a real range.
    int minPage = -1;
    int maxPage = -1;
    bool worked = false;
    DialogRunner::Scope answer([&](QDialog& dialog) {
        auto* panel = qobject_cast<QPrintDialog*>(&dialog);
        if (panel == nullptr)
            return static_cast<int>(QDialog::Rejected);
        minPage = panel->minPage();
        maxPage = panel->maxPage();
        // The last printer of the panel's list prints to a PDF file.
        auto* printers = panel->findChild<QComboBox*>(QStringLiteral("printers"));
        // These are object names inside Qt's print dialog, not the program's. If one is not found,
        // worked stays false and the test stops with its own message.
        auto* file = panel->findChild<QLineEdit*>(QStringLiteral("filename"));
        auto* range = panel->findChild<QRadioButton*>(QStringLiteral("printRange"));
        auto* from = panel->findChild<QSpinBox*>(QStringLiteral("from"));
        auto* to = panel->findChild<QSpinBox*>(QStringLiteral("to"));
        if (printers == nullptr || file == nullptr || range == nullptr || from == nullptr || to == nullptr)
            return static_cast<int>(QDialog::Rejected);
        printers->setCurrentIndex(printers->count() - 1);
        file->setText(QString::fromStdString(out.string()));
        // The range has to be switched on for the two page numbers to count; from 2 to 2 is a
        // single page, hence one printed page below.
        range->setChecked(true);
        from->setValue(2);
        to->setValue(2);
        // Set once the controls have all been found and filled in, which tells a missing control
        // from a print that went wrong.
        worked = true;
        panel->accept();
        return panel->result();
    });
    print->trigger();
    ASSERT_TRUE(worked) << "the print panel's controls were not found";
    EXPECT_EQ(minPage, 1);
    // The panel's upper limit is the score's page count, which must agree with the pages the
    // separate tool drew.
    EXPECT_EQ(maxPage, static_cast<int>(rendered.size()));
    const std::vector<QImage> printed = dialogsPages(out, "printed");
    ASSERT_EQ(printed.size(), 1u);
    // The one printed page is page 2, so index 0 is compared with index 1 of the full rendering. A
    // share of 0.005 allows half a percent to differ.
    EXPECT_LT(test::differingShare(printed[0], rendered[1]), 0.005);
}

// A new score shown smaller than its own size, printed through the print
// panel to a PDF file, gives the pages Save To writes as PDF: the music
// within the page's margins, nothing cut off, page for page.
TEST(PagesOutDialogs, PrintingToAFileGivesTheSaveToPdfPages)
{
    if (std::system("command -v pdftoppm > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftoppm is not installed (Debian package poppler-utils)";
    const fs::path folder = dialogsFolder("print-as-saved");
    DialogProgram run;
    ScoreWindow* window = run.app.newScore();
    ASSERT_NE(window, nullptr);
    // Music on the first page, and the window at the scale a screen gives it.
    QWidget& page = *window->pageView();
    test::typeText(page, "q");
    for (int digit : {1, 3, 3, 2, 5})
        test::keypad(page, digit);
    // Set before saving and printing, so that a print which took over the window's scale would
    // differ from the saved pages.
    window->setScale(0.75f);

    QAction* saveTo = dialogsMenuItem(*window, QStringLiteral("File"), QStringLiteral("Save To..."));
    ASSERT_NE(saveTo, nullptr);
    {
        DialogRunner::Scope answer([&](QDialog& dialog) {
            auto* panel = qobject_cast<QFileDialog*>(&dialog);
            // Null both for another kind of dialog and for a missing name field, so one check
            // covers the two cases.
            QLineEdit* name = panel != nullptr ? dialogsNameField(*panel) : nullptr;
            if (name == nullptr)
                return static_cast<int>(QDialog::Rejected);
            panel->setDirectory(QString::fromStdString(folder.string()));
            // The filter is found by its pattern and not by a fixed position. Searching a string
            // list with a regular expression needs the whole entry to match, hence the .* at both
            // ends.
            dialogsChooseFilter(*panel, static_cast<int>(panel->nameFilters().indexOf(
                                           QRegularExpression(QStringLiteral(".*\\*\\.pdf.*")))));
            // Typed after the filter is chosen, the other way round from the Save To test, so the
            // choice has no chance to rewrite this name.
            name->setText(QStringLiteral("saved.pdf"));
            QMetaObject::invokeMethod(panel, "accept", Qt::DirectConnection);
            return panel->result();
        });
        saveTo->trigger();
    }
    QAction* print = dialogsMenuItem(*window, QStringLiteral("File"), QStringLiteral("Print..."));
    ASSERT_NE(print, nullptr);
    const fs::path out = folder / "printed.pdf";
    bool worked = false;
    {
        // No page range is set this time, because all the pages are compared with the saved ones.
        DialogRunner::Scope answer([&](QDialog& dialog) {
            auto* panel = qobject_cast<QPrintDialog*>(&dialog);
            auto* printers = panel != nullptr ? panel->findChild<QComboBox*>(QStringLiteral("printers")) : nullptr;
            auto* file = panel != nullptr ? panel->findChild<QLineEdit*>(QStringLiteral("filename")) : nullptr;
            if (printers == nullptr || file == nullptr)
                return static_cast<int>(QDialog::Rejected);
            printers->setCurrentIndex(printers->count() - 1);
            file->setText(QString::fromStdString(out.string()));
            worked = true;
            panel->accept();
            return panel->result();
        });
        print->trigger();
    }
    ASSERT_TRUE(worked) << "the print panel's controls were not found";
    // The two stems keep the pictures of both PDFs apart in the one folder.
    const std::vector<QImage> saved = dialogsPages(folder / "saved.pdf", "saved");
    const std::vector<QImage> printed = dialogsPages(out, "printed");
    // dialogsPages gives an empty list on failure, and two empty lists would agree with each
    // other.
    ASSERT_FALSE(saved.empty());
    ASSERT_EQ(printed.size(), saved.size());
    for (std::size_t index = 0; index < saved.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(printed[index].size(), saved[index].size());
        EXPECT_LT(test::differingShare(printed[index], saved[index]), 0.002);
    }
    // Nothing at the paper's edges: the page's margins stay white.
    const QImage& first = printed.front();
    // Strips 20 pixels wide, which are 20 points at this resolution, along the top, left and right
    // edges.
    EXPECT_FALSE(test::hasInk(first, QRect(0, 0, first.width(), 20)));
    EXPECT_FALSE(test::hasInk(first, QRect(0, 0, 20, first.height())));
    EXPECT_FALSE(test::hasInk(first, QRect(first.width() - 20, 0, 20, first.height())));
    // The page as a whole must have ink; on a blank page the white margins would prove nothing.
    EXPECT_TRUE(test::hasInk(first, first.rect()));
    const fs::path png = folder / "printed-first-page.png";
    ASSERT_TRUE(first.save(QString::fromStdString(png.string())));
    // The stored picture catches a change that alters saving and printing alike, which comparing
    // the two with each other cannot show.
    test::expectMatchesGolden(png, fs::path(TESSAREL_TEST_DIR) / "golden");
}

}  // namespace pages_out_dialogs_test
}  // namespace
}  // namespace tessarel
