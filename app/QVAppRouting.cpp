// Command routing: the hot key and hot buttons, and the commands that read a window's own inputs.
#include "app/QVApp.h"

#include "app/BeamActions.h"
#include "app/EntryStateActions.h"
#include "app/LayoutActions.h"
#include "app/NotationActions.h"
#include "app/QVAppZoom.h"
#include "app/SignatureActions.h"
#include "document/score/ScoreView.h"
#include "document/playback/Player.h"
#include "editing/entry/Chooser.h"
#include "interaction/menus/EditCommands.h"
#include "settings/SetupController.h"
#include "interaction/display/PageDisplay.h"
#include "interaction/display/SelectionDisplay.h"
#include "interaction/keys/KeyboardEntry.h"
#include "interaction/panels/BeamView.h"
#include "interaction/panels/SpatialTimeFields.h"
#include "interaction/window/WindowToolbar.h"
#include "views/PanelRegistry.h"
#include "views/ScoreWindow.h"
#include "views/ScoreWindowControlsBar.h"
#include "views/SetupDialog.h"
#include "views/TaggedMenus.h"
#include "views/panels/BarlinePane.h"
#include "views/panels/BeatGroupView.h"
#include "views/panels/KeySigPane.h"
#include "views/panels/LayoutPane.h"
#include "views/panels/NumbersPane.h"
#include "views/panels/DocSizePanel.h"
#include "views/panels/ObjectInfoPanel.h"
#include "views/panels/SpacingPanel.h"
#include "views/panels/SpatialScorePanel.h"
#include "views/panels/StaffPane.h"
#include "views/panels/TimeSigPane.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QKeyEvent>

namespace tessarel {

bool QVApp::isHotKey(const QKeyEvent& key)
{
    // Command or Control held (Ctrl or Meta here); input methods often take
    // Ctrl+Space and Meta+Space first, so Ctrl+Alt+Space also counts.
    return key.key() == Qt::Key_Space && (key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) != 0;
}

void QVApp::fireHotKey()
{
    if (!m_controller->hotAction())
        return;
    if (ScoreWindow* window = windowOf(m_controller->scoreView())) {
        window->refresh();
        updateEditItems(*window);
    }
}

void QVApp::armHotButton(int32_t code, QAbstractButton* button)
{
    HotButtonClick click;
    click.code = code;
    if (button != nullptr) {
        click.clicked = hotButtonLightOf(*button);
        click.remembered = click.clicked;
    }
    m_controller->doHotButton(click);
}

void QVApp::routePaneCommands(TimeSigPane& timeSigs, KeySigPane& keySigs, BarlinePane& barlines,
    NumbersPane& numbers, StaffPane& staves, LayoutPane& layout)
{
    CommandRouter& router = m_controller->commandRouter();
    // The commands the hot buttons and tags name run the pane's own action,
    // with the pane's fields; a pane that is gone swallows them again.
    const auto route = [routing = &router](std::string_view command, QWidget& pane, auto action) {
        QPointer<QWidget> guarded(&pane);
        routing->setWindowCommand(command, [guarded, action](const CommandRouter::Call& call) {
            if (guarded)
                action(call);
        });
    };
    using Call = CommandRouter::Call;
    route("doTimeSignature:", timeSigs, [pane = &timeSigs](const Call&) { pane->doTimeSignature(); });
    route("doMTimeSignature:", timeSigs, [pane = &timeSigs](const Call&) { pane->doMTimeSignature(); });
    route("changeKeySig:", keySigs, [pane = &keySigs](const Call&) { pane->changeKeySig(); });
    // A kind button remembers itself, so the hot key's doBarline: adds the
    // kind chosen last (the first kind before any).
    connect(barlines.kindButtons(), &QButtonGroup::idClicked, this,
        [this](int kind) { m_controller->commandRouter().panelChoices().barline = kind; });
    route("doBarline:", barlines,
        [pane = &barlines, choices = &router.panelChoices()](const Call&) { pane->doBarline(choices->barline); });
    route("setBarlineWith:", barlines, [pane = &barlines](const Call& call) { pane->doBarline(call.value); });
    route("setThisBarline:", barlines, [this, pane = &barlines](const Call& call) {
        SignatureActions(*m_controller).setThisBarline(call.value, pane->where());
    });
    route("blJoinAbove:", barlines,
        [this, pane = &barlines](const Call&) { SignatureActions(*m_controller).blJoinAbove(pane->where()); });
    route("blBreakAbove:", barlines,
        [this, pane = &barlines](const Call&) { SignatureActions(*m_controller).blBreakAbove(pane->where()); });
    route("doMeasureNumbers:", numbers, [pane = &numbers](const Call&) { pane->doMeasureNumbers(); });
    route("setMeasureNumberTo:", numbers, [pane = &numbers](const Call&) { pane->setMeasureNumberTo(); });
    route("doPageNumbers:", numbers, [pane = &numbers](const Call&) { pane->doPageNumbers(); });
    route("deleteLastPage:", numbers, [pane = &numbers](const Call&) { pane->deleteLastPage(); });
    route("sISChangeStaff:", staves, [pane = &staves](const Call&) { pane->sISChangeStaff(); });
    route("changeStaffType:", staves, [pane = &staves](const Call&) { pane->changeStaffType(); });
    route("changeLabels:", staves, [pane = &staves](const Call&) { pane->changeLabels(); });
    route("clearTheStaffLabels:", staves, [pane = &staves](const Call&) { pane->clearTheStaffLabels(); });
    route("addStaff:", staves, [pane = &staves](const Call&) { pane->addStaff(); });
    route("insertStaff:", staves, [pane = &staves](const Call&) { pane->insertStaff(); });
    route("sISShowStaff:", staves, [pane = &staves](const Call&) { pane->sISShowStaff(); });
    route("sISHideStaff:", staves, [pane = &staves](const Call&) { pane->sISHideStaff(); });
    route("setJustification:", staves, [pane = &staves](const Call&) { pane->setJustification(); });
    route("insertClef:", staves, [pane = &staves](const Call&) { pane->insertClef(); });
    route("changeClef:", staves, [pane = &staves](const Call&) { pane->changeClef(); });
    route("removeClef:", staves, [pane = &staves](const Call&) { pane->removeClef(); });
    route("setBeatGrouping:", timeSigs, [pane = &timeSigs](const Call&) {
        if (pane->beatGroupView() != nullptr)
            pane->beatGroupView()->setBeatGrouping();
    });
    route("wrapSysForward:", layout,
        [this, pane = &layout](const Call&) { LayoutActions(*m_controller).wrapSysForward(pane->centreStavesOutlet()->isChecked()); });
    route("wrapSysBackward:", layout,
        [this, pane = &layout](const Call&) { LayoutActions(*m_controller).wrapSysBackward(pane->centreStavesOutlet()->isChecked()); });
    route("doMeasuresInSystem:", layout, [pane = &layout](const Call&) { pane->doMeasuresInSystem(); });
    route("doSystemsOnPage:", layout, [pane = &layout](const Call&) { pane->doSystemsOnPage(); });
}

void QVApp::installCommandRouting()
{
    // The commands that read the main window's own inputs: its scale, its
    // clipboard commands and range marks, its entry and its toolbar.
    CommandRouter& router = m_controller->commandRouter();
    const auto mainWindow = [this]() { return windowOf(m_controller->scoreView()); };
    // The beam hot buttons act on the beam shape editor.
    router.setWindowCommand("clearBeam:", [this](const CommandRouter::Call&) { beamView().clearBeam(); });
    router.setWindowCommand("displayBeam:", [this](const CommandRouter::Call&) { beamView().displayBeam(); });
    router.setWindowCommand("changeBeam:", [this](const CommandRouter::Call&) { beamView().changeBeam(); });
    router.setWindowCommand("loadNextBeam:", [this](const CommandRouter::Call&) { beamView().loadNextBeam(); });
    // Revert, Cancel and Done of the set-up dialog, once it was made.
    router.setWindowCommand("revert:", [this](const CommandRouter::Call&) {
        if (SetupDialog* dialog = setupControl())
            dialog->revertValues();
    });
    router.setWindowCommand("cancel:", [this](const CommandRouter::Call&) {
        if (SetupDialog* dialog = setupControl())
            dialog->reject();
    });
    router.setWindowCommand("done:", [this](const CommandRouter::Call&) {
        if (SetupDialog* dialog = setupControl())
            dialog->accept();
    });
    router.setWindowCommand("doZoom:", [mainWindow](const CommandRouter::Call& call) {
        ScoreWindow* window = mainWindow();
        if (window == nullptr || window->display() == nullptr)
            return;
        // Past either end of the scale list the scale stays.
        window->setScale(qvAppNextScale(window->display()->pageScale(), call.itemTag == 3021 ? 1 : -1));
    });
    const auto withEdits = [this, mainWindow](auto action) {
        return [this, mainWindow, action](const CommandRouter::Call& call) {
            ScoreWindow* window = mainWindow();
            EditCommands* commands = window != nullptr ? editCommandsOf(*window) : nullptr;
            if (commands == nullptr)
                return;
            syncEditInputs(*window, *commands);
            action(*window, *commands, call);
            window->refresh();
            updateEditItems(*window);
        };
    };
    using Call = CommandRouter::Call;
    router.setWindowCommand("spatialPasteData:", withEdits([this](ScoreWindow& window, EditCommands& commands, const Call&) {
        commands.paste().spatialPaste(*window.score(), m_controller->spatialTimeView().settings());
    }));
    // The spatial-score panel acts on the main score; it follows the main
    // score whenever it comes forward.
    m_panels->registerPanel(ShellPanel::SpatialScore, [this] {
        SpatialScorePanel::Hooks hooks;
        hooks.mainScore = [this] { return m_controller->scoreView(); };
        hooks.paste = [this] {
            if (ScoreWindow* window = windowOf(m_controller->scoreView())) {
                m_controller->commandRouter().run("spatialPasteData:", {});
                window->refresh();
                updateEditItems(*window);
            }
        };
        hooks.changed = [this] {
            if (ScoreWindow* window = windowOf(m_controller->scoreView())) {
                window->refresh();
                window->setTitle();
            }
        };
        return static_cast<QWidget*>(new SpatialScorePanel(std::move(hooks)));
    });
    router.setWindowCommand("clearEditRect", withEdits([](ScoreWindow& window, EditCommands&, const Call&) {
        window.display()->selectionDisplay().removeEditRect();
    }));
    router.setWindowCommand("editBuildLine", withEdits([](ScoreWindow&, EditCommands& commands, const Call& call) {
        commands.buildLine(call.itemTag);
    }));
    router.setWindowCommand("createPedal:", withEdits([](ScoreWindow&, EditCommands& commands, const Call& call) {
        commands.buildLine(call.itemTag);
    }));
    router.setWindowCommand("editBuildTrill",
        withEdits([](ScoreWindow&, EditCommands& commands, const Call&) { commands.buildTrill(); }));
    router.setWindowCommand("editBuildOctava",
        withEdits([](ScoreWindow&, EditCommands& commands, const Call&) { commands.buildOctava(); }));
    router.setWindowCommand("editBuildOctavaBasso",
        withEdits([](ScoreWindow&, EditCommands& commands, const Call&) { commands.buildOctavaBasso(); }));
    router.setWindowCommand("buildCresc:", withEdits([this](ScoreWindow& window, EditCommands& commands, const Call&) {
        m_controller->notationActions().buildCresc(
            window.keyboardEntry()->chooser(), commands.lineRange(), shiftHeld());
    }));
    router.setWindowCommand("buildDecresc:", withEdits([this](ScoreWindow& window, EditCommands& commands, const Call&) {
        m_controller->notationActions().buildDecresc(
            window.keyboardEntry()->chooser(), commands.lineRange(), shiftHeld());
    }));
    router.setWindowCommand("autoRest", withEdits([](ScoreWindow& window, EditCommands&, const Call&) {
        window.keyboardEntry()->stepEntry().autoRest();
    }));
    // The toolbar's and hot key's rest: the entry's rest at the cursor, then
    // the score window takes the keys again.
    router.setWindowCommand("insertRest:", withEdits([this](ScoreWindow& window, EditCommands&, const Call&) {
        window.keyboardEntry()->stepEntry().autoRest();
        activateMainWindow();
    }));
    // Rests fill the range the range tool marked; the range menu's code for it.
    router.setWindowCommand("editInsertRests", withEdits([](ScoreWindow&, EditCommands& commands, const Call&) {
        commands.performMenuOperation(EditCommands::insertRestsTag);
    }));
    // The set-up's point size; before the set-up was made, the size it starts with.
    router.setWindowCommand("restoreImageSize:", [this](const Call&) {
        m_controller->entryState().restoreImageSize(
            m_setupDialog ? std::optional<float>(SetupController::ptSize()) : std::nullopt);
        if (ScoreWindow* window = windowOf(m_controller->scoreView()))
            updateEditItems(*window);
    });
    // The custom panel's confirm: the set-up reads the custom staves.
    router.setWindowCommand("setCustomSystem:", [this](const Call&) { m_controller->setCustomSystem(setupDialog().setup()); });
    // The object-information pane shows the selection's next object (the
    // first when it was never shown).
    router.setWindowCommand("findNextImage:", [this](const Call&) {
        if (auto* panel = qobject_cast<ObjectInfoPanel*>(m_panels->ensure(ShellPanel::ImageInfo)))
            panel->findNextImage();
    });
    // The document-size panel's fields applied; without the panel there are
    // no fields, and nothing happens.
    router.setWindowCommand("changeDocSize:", [this](const Call&) {
        if (auto* panel = qobject_cast<DocSizePanel*>(m_panels->panel(ShellPanel::DocSize)))
            panel->changeDocSize();
    });
    // The spacing panel's forms applied; without the panel there are no forms
    // to read, and nothing happens.
    router.setWindowCommand("setSpacing:", [this](const Call&) {
        if (auto* panel = qobject_cast<SpacingPanel*>(m_panels->panel(ShellPanel::Spacing)))
            panel->setSpacing();
    });
    router.setWindowCommand("luteInsertFlag:", withEdits([this](ScoreWindow& window, EditCommands&, const Call&) {
        m_controller->notationActions().luteInsertFlag(window.keyboardEntry()->chooser());
    }));
    // The tuplet the window's controls have chosen, for the selection's
    // outer or inner tuplets; the controls' tuplet buttons cleared or the
    // triplet chosen.
    router.setWindowCommand("resetTuplet:", withEdits([this](ScoreWindow& window, EditCommands&, const Call&) {
        const ScoreWindowControls& controls = window.keyboardEntry()->controls();
        BeamActions(*m_controller).resetTuplet(controls.getTuplet(), controls.inTimeOf());
    }));
    router.setWindowCommand("resetNestedTuplet:", withEdits([this](ScoreWindow& window, EditCommands&, const Call&) {
        const ScoreWindowControls& controls = window.keyboardEntry()->controls();
        BeamActions(*m_controller).resetNestedTuplet(controls.getTuplet(), controls.inTimeOf());
    }));
    router.setWindowCommand("clearTuplets:", withEdits([this](ScoreWindow& window, EditCommands&, const Call&) {
        m_controller->entryState().clearTuplets(&window.keyboardEntry()->controls());
        if (window.controlsBar() != nullptr)
            window.controlsBar()->setAllControls();
    }));
    router.setWindowCommand("stepBack:", withEdits([](ScoreWindow& window, EditCommands&, const Call&) {
        if (window.toolbar() != nullptr)
            window.toolbar()->stepBack();
    }));
    // The header texts that the selection's rectangles meet become page
    // texts again.
    router.setWindowCommand("removeHeader:", withEdits([this](ScoreWindow& window, EditCommands&, const Call&) {
        const SelectionDisplay& shown = window.display()->selectionDisplay();
        std::vector<Rect> rects;
        for (int32_t slot = 0; slot < shown.numRects(); ++slot)
            rects.push_back(shown.rectAt(slot));
        m_controller->notationActions().removeHeader(rects);
    }));
    // The user's panic: every sounding note off, on every output.
    router.setWindowCommand("midiReset:", [this](const Call&) {
        if (m_midiPlayer != nullptr)
            m_midiPlayer->sendNotesOff();
        activateMainWindow();
    });

    m_controller->setToolbarHotButtonHandler([this](int32_t code) {
        if (ScoreWindow* window = windowOf(m_controller->scoreView()); window != nullptr && window->toolbar() != nullptr) {
            window->toolbar()->setHotButton(code);
            if (window->controlsBar() != nullptr)
                window->controlsBar()->showHotButtons(window->toolbar()->hotButtons());
        }
    });
    m_controller->setDisplayStatesReader([this](const ScoreView& score) {
        Controller::DisplayStates states;
        if (ScoreWindow* window = windowOf(&score)) {
            states.multiPage = window->display() != nullptr && window->display()->multiPageDisplay();
            const auto* ruler = window->findChild<QAction*>(QStringLiteral("rulerMenu"));
            states.verticalRuler = ruler != nullptr && ruler->isChecked();
        }
        return states;
    });
}

}  // namespace tessarel
