// The File menu's commands: new scores (the set-up dialog and the assistant), opening, saving, and
// the recent documents.
#include "app/QVApp.h"
#include "app/AppShellAdapters.h"

#include "app/DocumentController.h"
#include "app/EntryStateActions.h"
#include "interaction/window/FileDialogs.h"
#include "document/score/ScoreView.h"
#include "settings/RecentDocuments.h"
#include "settings/SetupController.h"
#include "views/InspectorWindow.h"
#include "views/PageView.h"
#include "views/PanelRegistry.h"
#include "views/ScoreWindow.h"
#include "views/SetupDialog.h"
#include "views/panels/ImageLibraryPanel.h"
#include "views/panels/ImageView2.h"
#include "views/panels/QuickScorePanel.h"

#include <QAction>
#include <QMenu>

namespace tessarel {

// Makes a score without the dialog. The same SetupController goes to newDocument first and
// createDocument second, so what the first writes into it is what the second builds from.
ScoreWindow* QVApp::newScore()
{
    // The set-up the dialog would show: the main score's, else the default.
    SetupController setup;
    m_controller->newDocument(setup);
    return windowOf(&m_controller->createDocument(setup));
}

// Builds the dialog on first use and returns that same one afterwards, so the setup it holds
// carries over between openings. Accepting it runs newScoreFromSetup, which comes back through
// here to read that setup.
SetupDialog& QVApp::setupDialog()
{
    if (!m_setupDialog) {
        m_setupDialog = std::make_unique<SetupDialog>(m_controller->drawer(), &m_shellAdapters->setup);
        connect(m_setupDialog.get(), &QDialog::accepted, this, [this] { newScoreFromSetup(); });
        SetupDialog* dialog = m_setupDialog.get();
        dialog->setHost(&m_shellAdapters->setup);
        // A size chosen in the set-up shows in the inspector's image-size view.
        dialog->setImageSizeListener([this](ImageView& chosen) {
            // With no inspector, or one that holds no ImageView2, the chosen size is simply not
            // shown there.
            if (m_controlPanel != nullptr)
                if (auto* view = m_controlPanel->findChild<ImageView2*>())
                    view->updateView(chosen);
        });
        connect(dialog, &SetupDialog::customizeScore, this, [this] { m_controller->customizeScore(); });
        connect(dialog, &SetupDialog::setCustomSystem, this,
            [this, dialog] { m_controller->setCustomSystem(dialog->setup()); });
        // These handlers hold the plain dialog pointer, so they must be replaced before
        // m_setupDialog is ever reset or rebuilt.
        m_controller->setCustomPanelHandlers(
            [dialog](bool show) { dialog->showCustomPanel(show); }, [dialog] { dialog->redrawPreview(); });
    }
    return *m_setupDialog;
}

// The panel is built once, but each call gives it the result of a new newQuickDocument, so the
// create action works on the assistant it is passed and not on a captured one.
QuickScorePanel& QVApp::showQuickScorePanel()
{
    if (!m_quickScorePanel) {
        m_quickScorePanel = std::make_unique<QuickScorePanel>(m_controller->drawer(), &m_controller->timeSigViews());
        m_quickScorePanel->setCreateAction([this](QuickScoreController& assistant) {
            // The window came up when the score was made; it shows the staves,
            // keys and texts set afterwards once laid out again.
            if (ScoreView* score = m_controller->createNewScoreUsing(assistant))
                if (ScoreWindow* window = windowOf(score))
                    window->refresh();
        });
    }
    m_quickScorePanel->setAssistant(m_controller->newQuickDocument());
    m_quickScorePanel->show();
    // Showing a window that is already visible does not bring it forward, hence the raise and the
    // activation.
    m_quickScorePanel->raise();
    m_quickScorePanel->activateWindow();
    return *m_quickScorePanel;
}

// Returns while the dialog is still open; the score is made later, when the dialog's accepted
// signal reaches newScoreFromSetup.
void QVApp::showNewScoreSetup()
{
    SetupDialog& dialog = setupDialog();
    // The cast gives null when the dialog's parent is missing or is not a score window, and the
    // dialog is then prepared without a score to start from.
    const auto* front = qobject_cast<ScoreWindow*>(dialogParent());
    const Preferences& preferences = m_controller->getPreferences();
    dialog.prepareForNew(front != nullptr ? front->score() : nullptr, preferences.measurementUnit(),
        preferences.defaultPaperSize());
    dialog.show();
    dialog.raise();
}

ScoreWindow* QVApp::newScoreFromSetup()
{
    DocumentController::Document& document = m_documents->newDocument(setupDialog().setup());
    ScoreWindow* window = initializeNewDocument(*document.score);
    // Its objects are entered at the size chosen beside the miniature page.
    if (const ImageView* chosen = setupDialog().imageView()) {
        document.score->setImageSize(static_cast<float>(chosen->pSize()));
        // The entry state belongs to the controller, not to one score, so it takes the new size
        // only if the new score is the controller's current one. Otherwise entry in another score
        // would change size.
        if (m_controller->scoreView() == document.score.get())
            m_controller->entryState().setImageSize(static_cast<float>(chosen->pSize()));
    }
    return window;
}

// The extension picks the reader, and the comparison is case-sensitive: "a.qt" is read as a
// template, while "a.QT" goes on to doOpenFile. A null result does not by itself mean failure,
// since templates and libraries return null even when they were read.
ScoreWindow* QVApp::openFile(const std::filesystem::path& path)
{
    if (path.extension() == ".qt") {
        SetupDialog& dialog = setupDialog();
        // The template is read straight into the dialog's own setup, so showValues must follow to
        // bring the controls into line with it before the dialog appears.
        if (m_controller->readTemplatePath(path, dialog.setup())) {
            dialog.showValues();
            dialog.show();
            dialog.raise();
        }
        return nullptr;
    }
    if (path.extension() == ".ql") {
        std::string error;
        if (!m_controller->readLibrary(path, &error)) {
            m_documents->dialogs().showAlert(error);
            return nullptr;
        }
        if (!m_panels->isPanelVisible(ShellPanel::TextLibrary))
            m_controller->showTextLibrary();
        else if (QWidget* panel = m_panels->panel(ShellPanel::TextLibrary))
            panel->raise();
        return nullptr;
    }
    if (path.extension() == ".qi") {
        // An image library opened from outside fills the library panel, which comes forward.
        m_panels->showPanel(ShellPanel::ImageLibrary);
        if (auto* library = qobject_cast<ImageLibraryPanel*>(m_panels->panel(ShellPanel::ImageLibrary))) {
            library->readImageLibrary(path);
            library->raise();
        }
        return nullptr;
    }
    DocumentController::Document* document = m_documents->doOpenFile(path);
    if (document == nullptr)
        return nullptr;
    noteRecent(*document->score);
    return initializeNewDocument(*document->score);
}

// openFile returns null for these three types whatever happens, so they are answered here with
// true, meaning the file was taken. The list must match the extensions openFile handles before it
// reaches doOpenFile.
bool QVApp::applicationOpenFile(const std::filesystem::path& path)
{
    if (path.extension() == ".qt" || path.extension() == ".ql" || path.extension() == ".qi") {
        openFile(path);
        return true;
    }
    return openFile(path) != nullptr;
}

void QVApp::openDocument()
{
    auto* active = qobject_cast<ScoreWindow*>(dialogParent());
    // Several documents may come back, and each gets its own recent entry and window; an empty
    // result does nothing.
    for (DocumentController::Document* document : m_documents->openDocument(active ? active->score() : nullptr)) {
        noteRecent(*document->score);
        initializeNewDocument(*document->score);
    }
}

bool QVApp::saveDocument(ScoreWindow& window)
{
    // A file never holds the empty text box being typed into.
    window.pageView()->endTextEditing();
    if (window.score() == nullptr)
        return false;
    // The path is noted after the save, because a score saved for the first time may have had none
    // before.
    const bool saved = m_documents->saveThisDocument(*window.score());
    if (saved)
        noteRecent(*window.score());
    // The title is set again whether or not the save succeeded.
    window.setTitle();
    return saved;
}

bool QVApp::saveAsDocument(ScoreWindow& window)
{
    // A file never holds the empty text box being typed into.
    window.pageView()->endTextEditing();
    if (window.score() == nullptr)
        return false;
    // The score may carry another path afterwards, and noteRecent reads whichever one it has by
    // then.
    const bool saved = m_documents->saveAsDocument(*window.score());
    if (saved)
        noteRecent(*window.score());
    window.setTitle();
    return saved;
}

bool QVApp::exportForIPad(ScoreWindow& window)
{
    // A file never holds the empty text box being typed into.
    window.pageView()->endTextEditing();
    if (window.score() == nullptr)
        return false;
    const bool saved = m_documents->exportForIPad(*window.score());
    // What is noted is the path the score itself carries after the export.
    if (saved)
        noteRecent(*window.score());
    window.setTitle();
    return saved;
}

std::vector<std::filesystem::path> QVApp::recentDocuments() const
{
    // No list is kept in this class: each use builds a RecentDocuments over the shared defaults,
    // so a change made by one call is seen by the next.
    return RecentDocuments(*m_defaults).paths();
}

void QVApp::clearRecentDocuments()
{
    RecentDocuments(*m_defaults).clear();
}

void QVApp::noteRecent(const ScoreView& score)
{
    if (!score.hasPath())
        return;
    std::error_code error;
    // An absolute path keeps the entry valid when the working directory changes: "songs/a" noted
    // in /home/u is stored as /home/u/songs/a. The error_code form reports failure without
    // throwing, and the list is then left alone.
    const std::filesystem::path path = std::filesystem::absolute(score.scoreName(), error);
    if (!error)
        RecentDocuments(*m_defaults).add(path);
}

// Rebuilds the whole menu from the stored list, so it can be called again whenever the list may
// have changed.
void QVApp::buildRecentMenu(QMenu& menu)
{
    menu.clear();
    const std::vector<std::filesystem::path> paths = recentDocuments();
    for (const std::filesystem::path& path : paths) {
        // The text is the file name alone, so two files of the same name in different folders look
        // alike; the tool tip and data carry the full path.
        QAction* item = menu.addAction(QString::fromStdString(path.filename().string()));
        item->setToolTip(QString::fromStdString(path.string()));
        item->setData(QString::fromStdString(path.string()));
        // The path is captured by value, because the vector it comes from is gone by the time the
        // item is chosen.
        connect(item, &QAction::triggered, this, [this, path] {
            // A file gone since is reported by the open and leaves the list.
            if (openFile(path) == nullptr)
                RecentDocuments(*m_defaults).remove(path);
        });
    }
    if (!paths.empty())
        menu.addSeparator();
    QAction* clear = menu.addAction(QStringLiteral("Clear Menu"));
    // With an empty list this is the menu's one item, and it is greyed out.
    clear->setEnabled(!paths.empty());
    connect(clear, &QAction::triggered, this, [this] { clearRecentDocuments(); });
}

}  // namespace tessarel
