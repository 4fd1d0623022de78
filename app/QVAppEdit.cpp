// The Edit menu's commands on a window's score: the clipboard, undo and redo, and the items' enabled states.
#include "app/QVApp.h"

#include "app/AppTransport.h"
#include "app/NotationActions.h"
#include "document/files/ScoreFile.h"
#include "document/entry/EntryContext.h"
#include "document/score/ScoreView.h"
#include "editing/entry/Chooser.h"
#include "editing/undo/KeptStepLayout.h"
#include "editing/undo/Undoer.h"
#include "interaction/display/PageDisplay.h"
#include "interaction/display/SelectionDisplay.h"
#include "interaction/keys/KeyboardEntry.h"
#include "interaction/window/WindowToolbar.h"
#include "interchange/OMConverter.h"
#include "model/lines/LMGraphics.h"
#include "interchange/gmn/GmnPasteReader.h"
#include "views/ClipboardPictures.h"
#include "views/PageView.h"
#include "views/ScoreWindow.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>

#include <array>
#include <string_view>

namespace tessarel {

namespace {

struct EditMenuEntry {
    EditCommands::Item item;
    const char* title;
    QKeySequence (*keys)();
};

// The clipboard items in the menu's order. Delete's key is given with the
// other menus' keys; while a command is typed the pages keep it for the
// command field.
const std::array<EditMenuEntry, 8>& editMenuEntries()
{
    static const std::array<EditMenuEntry, 8> entries {{
        {EditCommands::Item::Cut, "Cut", [] { return QKeySequence(QKeySequence::Cut); }},
        {EditCommands::Item::Copy, "Copy", [] { return QKeySequence(QKeySequence::Copy); }},
        {EditCommands::Item::CopyAll, "Copy All", [] { return QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C); }},
        {EditCommands::Item::Paste, "Paste", [] { return QKeySequence(QKeySequence::Paste); }},
        {EditCommands::Item::ExactPaste, "Exact Paste", [] { return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V); }},
        {EditCommands::Item::Insert, "Insert", [] { return QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V); }},
        {EditCommands::Item::PasteOver, "Paste Over",
            [] { return QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_V); }},
        {EditCommands::Item::Delete, "Delete", [] { return QKeySequence(); }},
    }};
    return entries;
}

std::string_view editItemTitle(EditCommands::Item item)
{
    for (const EditMenuEntry& entry : editMenuEntries())
        if (entry.item == item)
            return entry.title;
    return {};
}

// The layout of the systems a command on the score's selection and cursor
// acts in, as they stand before it runs.
KeptStepLayout layoutBeforeStep(const ScoreView& score)
{
    std::vector<int32_t> measures {score.entryContext().cMeasure(), score.cMeasure()};
    for (const auto& image : score.editList()) {
        if (!image)
            continue;
        measures.push_back(image->measureNum());
        if (const auto* line = dynamic_cast<const LMGraphics*>(image.get()))
            measures.push_back(line->measureNum2());
    }
    return KeptStepLayout::of(score, measures);
}

}  // namespace

Pasteboard& QVApp::pasteboard()
{
    return *m_pasteboard;
}

EditCommands* QVApp::editCommandsOf(ScoreWindow& window)
{
    WindowEdits& edits = m_edits[&window];
    if (window.score() == nullptr || window.display() == nullptr || window.keyboardEntry() == nullptr) {
        edits.commands.reset();
        edits.score = nullptr;
        return nullptr;
    }
    // A window given another score gets commands of its own for it.
    if (edits.commands == nullptr || edits.score != window.score()) {
        edits.score = window.score();
        edits.commands = std::make_unique<EditCommands>(
            *window.score(), *window.display(), window.keyboardEntry()->chooser(), *m_pasteboard);
        EditorClipboard::FormMakers makers = ClipboardPictures::formMakers(*window.score(), *window.display(), m_controller->drawer());
        ScoreWindow* timed = &window;
        m_textForms->addMakersTo(makers, *window.score(), edits.commands->clipboard(), [timed] {
            // The window's tempo field, as the performance is played.
            KeyboardEntry* entry = timed->keyboardEntry();
            return entry != nullptr ? entry->controls().scoreTempoOutlet() : 60.0f;
        });
        edits.commands->setFormMakers(std::move(makers));
        // Plain text on the clipboard is read as OM text when it begins with
        // "<", else as GMN.
        GmnImportOptions options;
        options.guidoDataType = m_controller->getPreferences().gmnOptions().guidoDataType();
        edits.commands->paste().setPlainTextReader(OMConverter::readerBefore(GmnPasteReader::reader(options)));
        // Delete typed in a select mode is the menu's Delete, unless the keys
        // were given one already.
        // The pop-up edit menus run their buttons here too.
        ScoreWindow* shown = &window;
        window.display()->selectionDisplay().editMenus().setOperations({
            [this, shown](int32_t tag) {
                EditCommands* current = editCommandsOf(*shown);
                return current != nullptr && current->menuOperationApplies(tag);
            },
            [this, shown](int32_t tag) { performMenuEdit(*shown, tag); },
        });
        KeyHandler::Services& services = window.keyboardEntry()->keyHandler().services();
        if (!services.doDelete) {
            ScoreWindow* target = &window;
            services.doDelete = [this, target] { performEdit(*target, EditCommands::Item::Delete); };
        }
        if (!services.selectNextImage) {
            ScoreWindow* target = &window;
            services.selectNextImage = [this, target] {
                if (target->score() == nullptr)
                    return;
                m_controller->selectionWalk().selectNextImage(*target->score());
                target->refresh();
                updateEditItems(*target);
            };
        }
        if (!services.arrowMove) {
            ScoreWindow* target = &window;
            services.arrowMove = [this, target](int32_t code) {
                EditCommands* current = editCommandsOf(*target);
                if (current == nullptr)
                    return;
                syncEditInputs(*target, *current);
                current->arrowMove(code);
                target->refresh();
                updateEditItems(*target);
            };
        }
    }
    // The common functions' slur and tie are the pop-up menus' own; the
    // window's toolbar is made anew with each score it shows.
    if (WindowToolbar* toolbar = window.toolbar()) {
        ScoreWindow* shown = &window;
        toolbar->setForwarding({
            [](std::string_view action) {
                return action == "slurNotes:" || action == "tieNotes:" || action == "showAudioUnitPanel:"
                    || action == "toolbarPlay:" || action == "toolbarPlayFrom:";
            },
            [this, shown](std::string_view action, int32_t) {
                // The audio item opens the first chain's instrument editor.
                if (action == "showAudioUnitPanel:")
                    m_controller->editSynthClicked();
                else if (action == "toolbarPlay:")
                    m_transport->toolbarPlay();
                else if (action == "toolbarPlayFrom:")
                    m_transport->toolbarPlayFrom();
                else
                    performMenuEdit(*shown, action == "slurNotes:" ? 4 : 9);
            },
        });
    }
    return edits.commands.get();
}

bool QVApp::performEdit(ScoreWindow& window, EditCommands::Item item)
{
    EditCommands* commands = editCommandsOf(window);
    if (commands == nullptr || !commands->validate(item))
        return false;
    // Whatever records the item's parts write (an insertion cuts and pastes
    // the music it moves before it pastes), they are one step, named by the
    // item, as every menu item's are.
    ScoreView* score = window.score();
    Undoer& undoer = score->undoer();
    const UndoRecord* newestBefore = undoer.newestRecord();
    const int32_t droppedBefore = undoer.timesDropped();
    KeptStepLayout layout = layoutBeforeStep(*score);
    // The activity code is the item's while it runs and 0 afterwards.
    const EditorPaste::Outcome outcome = m_controller->notationActions().runClipboard(*commands, item);
    if (window.score() == score)
        undoer.keepStepLayout(undoer.nameStepSince(newestBefore, droppedBefore, editItemTitle(item)), std::move(layout));
    window.refresh();
    updateEditItems(window);
    // Pasted sound-file boxes whose files are gone are asked for once the
    // paste is done, as after opening a score.
    if (outcome.soundFilesToLocate > 0)
        window.askForMissingSoundFiles();
    return outcome.error.empty();
}

void QVApp::performMenuEdit(ScoreWindow& window, int32_t tag)
{
    // Delete, cut, copy and paste are the Edit menu's own commands.
    constexpr std::array<EditCommands::Item, 4> menuItems {
        EditCommands::Item::Delete, EditCommands::Item::Cut, EditCommands::Item::Copy, EditCommands::Item::Paste};
    if (tag >= 0 && tag < static_cast<int32_t>(menuItems.size())) {
        performEdit(window, menuItems[static_cast<std::size_t>(tag)]);
        return;
    }
    EditCommands* commands = editCommandsOf(window);
    if (commands == nullptr)
        return;
    syncEditInputs(window, *commands);
    // A button's records (a hairpin or line on each staff of a range) are one
    // step, as a menu item's are.
    ScoreView* score = window.score();
    Undoer& undoer = score->undoer();
    const UndoRecord* newestBefore = undoer.newestRecord();
    const int32_t droppedBefore = undoer.timesDropped();
    KeptStepLayout layout = layoutBeforeStep(*score);
    commands->performMenuOperation(tag);
    if (window.score() == score && undoer.timesDropped() == droppedBefore)
        undoer.keepStepLayout(undoer.joinRecordsSince(newestBefore), std::move(layout));
    window.refresh();
    updateEditItems(window);
}

void QVApp::syncEditInputs(ScoreWindow& window, EditCommands& commands)
{
    commands.setShiftHeld((QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) != 0);
    const PageView* view = window.pageView();
    commands.setGridOn(view != nullptr && view->gridOn());
    commands.setCopyTypes(m_controller->notationActions().copyTypes());
}

void QVApp::undoOrRedo(ScoreWindow& window, bool undo)
{
    ScoreView* score = window.score();
    if (score == nullptr)
        return;
    Undoer& undoer = score->undoer();
    // The typing into a text ends first. An empty box that leaves with its
    // record is the step an undo takes: the user sees the box go.
    const UndoRecord* newest = undoer.newestRecord();
    window.pageView()->endTextEditing();
    if (undo && undoer.newestRecord() != newest) {
        window.refresh();
        updateEditItems(window);
        return;
    }
    if (undo ? !undoer.canUndo() : !undoer.canRedo())
        return;
    if (undo)
        undoer.undoLast();
    else
        undoer.redoLast();
    window.refresh();
    updateEditItems(window);
}

void QVApp::runMenuItem(ScoreWindow& window, const QString& title, const std::function<void()>& command)
{
    ScoreView* score = window.score();
    if (score == nullptr)
        return;
    m_controller->setMainWindowScore(score);
    Undoer& undoer = score->undoer();
    const UndoRecord* newestBefore = undoer.newestRecord();
    const int32_t droppedBefore = undoer.timesDropped();
    // An item never leaves the score as it was without a word: the window
    // says the selection held nothing for it (an item that knows what it
    // needs is greyed out before it gets here).
    const std::vector<uint8_t> before =
        title.isEmpty() ? std::vector<uint8_t>() : ScoreFile::encode(*score, ScoreFile::Kind::Typed);
    KeptStepLayout layout = layoutBeforeStep(*score);
    command();
    // What the command wrote is one step, whatever its parts recorded, and
    // the item's title names it. The command may have closed the score.
    if (window.score() == score && !title.isEmpty()) {
        undoer.keepStepLayout(undoer.nameStepSince(newestBefore, droppedBefore, title.toStdString()), std::move(layout));
        if (window.statusBar() != nullptr && ScoreFile::encode(*score, ScoreFile::Kind::Typed) == before)
            window.statusBar()->showMessage(title + QStringLiteral(" found nothing in the selection to act on."), 8000);
    }
    window.refresh();
    updateEditItems(window);
}

void QVApp::beginPaneStep()
{
    m_paneStep.reset();
    ScoreView* score = m_controller->scoreView();
    if (score == nullptr)
        return;
    const Undoer& undoer = score->undoer();
    m_paneStep = PaneStep {score, undoer.newestRecord(), undoer.timesDropped(), layoutBeforeStep(*score)};
}

void QVApp::endPaneStep()
{
    if (!m_paneStep)
        return;
    PaneStep step = std::move(*m_paneStep);
    m_paneStep.reset();
    // The action may have closed the score. A question it asked may have
    // left another window the main one for a moment: the step is the
    // score's all the same.
    ScoreWindow* window = windowOf(step.score);
    if (window == nullptr)
        return;
    Undoer& undoer = step.score->undoer();
    if (undoer.timesDropped() == step.droppedBefore)
        undoer.keepStepLayout(undoer.joinRecordsSince(step.newestBefore), std::move(step.layout));
    window->refresh();
    updateEditItems(*window);
}

MenuItemRoute QVApp::menuItemRoute()
{
    return [this](ScoreWindow& window, const QString& title, const std::function<void()>& command) {
        runMenuItem(window, title, command);
    };
}

void QVApp::updateEditItems(ScoreWindow& window)
{
    const auto found = m_edits.find(&window);
    if (found == m_edits.end())
        return;
    EditCommands* commands = editCommandsOf(window);
    const ScoreView* score = window.score();
    // Each names the step it would take, as Linux editors do.
    if (QAction* undo = found->second.undo) {
        undo->setEnabled(score != nullptr && score->undoer().canUndo());
        undo->setText(QString::fromStdString(score != nullptr ? score->undoer().undoItemTitle() : "Undo"));
    }
    if (QAction* redo = found->second.redo) {
        redo->setEnabled(score != nullptr && score->undoer().canRedo());
        redo->setText(QString::fromStdString(score != nullptr ? score->undoer().redoItemTitle() : "Redo"));
    }
    for (std::size_t index = 0; index < editItemCount; ++index) {
        if (QAction* action = found->second.actions[index])
            action->setEnabled(
                commands != nullptr && commands->validate(static_cast<EditCommands::Item>(static_cast<int32_t>(index))));
    }
    window.updateControlBars();
    updateControllerUndoButtons();
}

void QVApp::buildEditMenu(QMenu& edit, ScoreWindow& window)
{
    ScoreWindow* target = &window;
    WindowEdits& edits = m_edits[&window];
    for (const EditMenuEntry& entry : editMenuEntries()) {
        QAction* action = edit.addAction(QString::fromLatin1(entry.title));
        action->setShortcut(entry.keys());
        action->setEnabled(false);
        const EditCommands::Item item = entry.item;
        connect(action, &QAction::triggered, this, [this, target, item] { performEdit(*target, item); });
        edits.actions[static_cast<std::size_t>(entry.item)] = action;
        if (entry.item == EditCommands::Item::CopyAll || entry.item == EditCommands::Item::PasteOver)
            edit.addSeparator();
    }
    // Select All and Select Page act on this window's score, whichever
    // window was main before.
    const auto select = [this, target](bool wholeScore) {
        if (target->score() == nullptr)
            return;
        m_controller->setMainWindowScore(target->score());
        if (wholeScore ? m_controller->selectDocument() : m_controller->selectPage()) {
            target->refresh();
            updateEditItems(*target);
        }
    };
    edit.addSeparator();
    QAction* selectAll = edit.addAction(QStringLiteral("Select All"));
    selectAll->setShortcut(QKeySequence::SelectAll);
    connect(selectAll, &QAction::triggered, this, [select] { select(true); });
    QAction* selectPage = edit.addAction(QStringLiteral("Select Page"));
    connect(selectPage, &QAction::triggered, this, [select] { select(false); });
    connect(&edit, &QMenu::aboutToShow, this, [this, target] { updateEditItems(*target); });
    window.pageView()->installEventFilter(this);
}

bool QVApp::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonRelease || type == QEvent::KeyRelease) {
        for (ScoreWindow* window : m_windows) {
            if (window->pageView() == watched) {
                QPointer<ScoreWindow> guarded(window);
                QTimer::singleShot(0, this, [this, guarded] {
                    if (guarded)
                        updateEditItems(*guarded);
                });
                break;
            }
        }
    }
    return QApplication::eventFilter(watched, event);
}

}  // namespace tessarel
