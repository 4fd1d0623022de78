// The inspectors: the start-up stages that fill them, the control and edit inspectors' panes, the
// single-pane inspector with its beam shape editor, and the undo buttons.
#include "app/QVApp.h"
#include "app/AppStructureHosts.h"
#include "views/panels/CustomNoteHeadPanel.h"

#include "app/EntryStateActions.h"
#include "app/PartActions.h"
#include "app/SpecialNotationActions.h"
#include "document/score/ScoreView.h"
#include "drawing/Drawer.h"
#include "editing/entry/Chooser.h"
#include "editing/undo/Undoer.h"
#include "interaction/display/PageDisplay.h"
#include "interaction/display/SelectionDisplay.h"
#include "interaction/keys/KeyboardEntry.h"
#include "interaction/panels/BeamView.h"
#include "interaction/window/HotButtonOutlets.h"
#include "views/InspectorPanel.h"
#include "views/InspectorWindow.h"
#include "views/MeasuresMenu.h"
#include "views/PanelRegistry.h"
#include "views/ScoreWindow.h"
#include "views/TaggedMenus.h"
#include "views/panels/AccidentalPane.h"
#include "views/panels/ActionPane.h"
#include "views/panels/ArticulationPane.h"
#include "views/panels/BarlinePane.h"
#include "views/panels/BeamShapePane.h"
#include "views/panels/BeatGroupView.h"
#include "views/panels/DeletePagesPane.h"
#include "views/panels/EditPane.h"
#include "views/panels/GraphicsPane.h"
#include "views/panels/ImageView2.h"
#include "views/panels/KeySigPane.h"
#include "views/panels/LayoutPane.h"
#include "views/panels/NotesPane.h"
#include "views/panels/NumbersPane.h"
#include "views/panels/PlaybackPane.h"
#include "views/panels/StaffPane.h"
#include "views/panels/TiesPane.h"
#include "views/panels/BracePane.h"
#include "views/panels/MapPitchesPane.h"
#include "views/panels/TimeSigPane.h"
#include "views/panels/TransposerPanel.h"
#include "views/panels/ObjectInfoPanel.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace tessarel {

// Only two stages do work here: Preferences and OtherPanels. The inspectors are left to
// ensureInspectors, which the accessors below call on demand.
void QVApp::runStartupStage(StartupStage stage)
{
    switch (stage) {
    case StartupStage::AudioSupport:
        // The sound starts after the first window has painted (`start`).
        break;
    case StartupStage::Preferences:
        // The preferences just read set the drawing service.
        loadPreferences();
        break;
    case StartupStage::ControlViews:
        // The inspectors are hidden at start: they are made after the first
        // window has painted (`finishStartAfterFirstPaint`).
        break;
    case StartupStage::OtherPanels:
        // The other panels are made when first shown or used: building them all
        // here (the six instrument chains and the LV2 plugins' descriptions among
        // them) had been two fifths of the start. Two follow the program while
        // hidden and are made now: the keyboard, whose keys spell the black notes
        // of a pitch map, and the transport, whose tempo follows the player's.
        m_panels->ensure(ShellPanel::Keyboard);
        m_panels->ensure(ShellPanel::Transport);
        break;
    default: break;
    }
}

// Makes whichever inspector window is missing, fills the panes and then connects what depends on
// them. The order matters: the hot buttons are found by searching the finished panes, and the undo
// buttons can only be lit once the Edit pane is in place.
void QVApp::ensureInspectors()
{
    // Two existing windows count as filled, so later calls cost nothing. This lets accessors and
    // pane builders call the method freely.
    if (m_controlPanel != nullptr && m_editPanel != nullptr)
        return;
    // The panes are empty until the items owning their actions fill them.
    auto titles = [](const auto& names) {
        // Turns internal pane names into tab titles by cutting the last seven characters, the
        // length of "Subview", and raising the first letter: "notesSubview" would give "Notes".
        // The cut goes by length without checking the ending, so a name must be longer than seven
        // characters and end in that word.
        std::vector<QString> shown;
        for (std::string_view name : names) {
            QString title = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
            title.chop(static_cast<int>(std::string_view("Subview").size()));
            title[0] = title[0].toUpper();
            shown.push_back(title);
        }
        return shown;
    };
    if (m_controlPanel == nullptr)
        m_controlPanel = new InspectorWindow(QStringLiteral("Control"), titles(Controller::controlPaneNames),
            m_controller->controlInspectorView());
    if (m_editPanel == nullptr)
        m_editPanel = new InspectorWindow(
            QStringLiteral("Edit"), titles(Controller::editPaneNames), m_controller->editInspectorView());
    // Pane 0 stands for the whole group: the six measure panes are set together, so finding a
    // TimeSigPane there means none of them needs making again.
    if (qobject_cast<TimeSigPane*>(m_editPanel->paneContent(0)) == nullptr) {
        // The measure panes act on the main score and redraw its window.
        const auto redraw = [this] {
            if (ScoreWindow* window = windowOf(m_controller->scoreView()))
                window->refresh();
        };
        const MeasureAsk ask = measureAlertAsk();
        Drawer& drawer = m_controller->drawer();
        auto* timeSigs = new TimeSigPane(m_structureHosts->signatures, drawer, redraw);
        // The note head panel isn't made here. The pane gets a maker and supplies the parent when
        // it wants one.
        auto* keySigs = new KeySigPane(m_structureHosts->signatures, drawer, redraw, [this](QWidget* parent) {
            return new CustomNoteHeadPanel(m_notation->mainScore, m_controller->drawer(), parent);
        });
        auto* barlines = new BarlinePane(m_structureHosts->signatures, redraw);
        auto* numbers = new NumbersPane(m_structureHosts->measures, drawer, ask, redraw);
        auto* staves = new StaffPane(m_structureHosts->staves, drawer, redraw);
        auto* layout = new LayoutPane(m_structureHosts->layout, redraw);
        m_editPanel->setPaneContent(0, timeSigs);
        m_editPanel->setPaneContent(1, keySigs);
        m_editPanel->setPaneContent(2, barlines);
        m_editPanel->setPaneContent(3, numbers);
        m_editPanel->setPaneContent(4, staves);
        // The numbers are positions in the pane list whose names gave the titles, so a reordering
        // there has to be followed here. Position 5 gets no content from this method, and 7 is set
        // by fillSelectionPanes.
        m_editPanel->setPaneContent(6, layout);
        // Commands are routed to these six panes, and not to the second copies getInspectorPanel
        // makes of some of them.
        routePaneCommands(*timeSigs, *keySigs, *barlines, *numbers, *staves, *layout);
    }
    // The pane is recognised by the ImageView2 inside it, because its outer widget is a plain
    // QWidget that no cast could tell from another.
    if (m_controlPanel->paneContent(1) == nullptr || m_controlPanel->paneContent(1)->findChild<ImageView2*>() == nullptr) {
        // The image-size pane: the size the main score's objects are
        // entered with, which the controller shows here as it changes.
        auto* pane = new QWidget;
        auto* size = new QSpinBox(pane);
        size->setObjectName(QStringLiteral("pointSizeOutlet"));
        size->setRange(4, 96);
        auto* view = new ImageView2(m_controller->drawer(), m_notation->imageSize, pane);
        // A stored size below 4, the spin box's minimum, is replaced by 24. So 0 or 3 shows as 24,
        // while 4 and 36 are shown as they are.
        view->setImageSizeTo(m_controller->entryState().imageView() < 4 ? 24 : m_controller->entryState().imageView());
        view->setPointSizeOutlet(size);
        auto* row = new QHBoxLayout(pane);
        row->addWidget(new QLabel(QStringLiteral("Size:"), pane));
        row->addWidget(size);
        row->addWidget(view);
        row->addStretch(1);
        m_controlPanel->setPaneContent(1, pane);
        // The entry state holds this callback and may call it after the view has been deleted. The
        // QPointer turns null at that moment, and the call then does nothing.
        m_controller->entryState().setImageSizeView([view = QPointer<ImageView2>(view)](int32_t points) {
            if (view != nullptr)
                view->setImageSizeTo(points);
        });
    }
    fillSelectionPanes();
    // Has to follow every setPaneContent above and in fillSelectionPanes, since a button added
    // later wouldn't be found by the search.
    holdHotButtonOutlets();
    m_controlPanel->syncFromPanes();
    m_editPanel->syncFromPanes();
    // Made after the main score: its undo list lights the buttons now.
    updateControllerUndoButtons();
}

// Asking for the window makes it, along with the Edit inspector. Code that must not cause this,
// such as updateControllerUndoButtons, tests m_controlPanel directly instead.
InspectorWindow* QVApp::controlPanel()
{
    ensureInspectors();
    return m_controlPanel;
}

InspectorWindow* QVApp::editPanel()
{
    ensureInspectors();
    return m_editPanel;
}

void QVApp::showControlPanel()
{
    ensureInspectors();
    if (m_controlPanel != nullptr)
        m_controlPanel->setVisible(!m_controlPanel->isVisible());
    // The score window comes to the front whether the inspector was shown or hidden, so typing
    // goes on in the score and not in the inspector.
    if (ScoreWindow* window = windowOf(m_controller->scoreView())) {
        window->raise();
        window->activateWindow();
    }
}

// The choice is recorded in the controller's pane view first, which works before the window
// exists: the window is later built from that same view. An existing window is brought into line
// at once.
void QVApp::removeControlPane(int tag)
{
    m_controller->controlInspectorView().setListed(tag, false);
    if (m_controlPanel != nullptr)
        m_controlPanel->syncFromPanes();
}

namespace {

// The beam shape editor's view of the program: the selection's groups, the
// main score and its window.
class QVAppBeamHost final : public BeamViewHost {
public:
    // The main window comes as a function and not a pointer, so each use finds the window of
    // whichever score is the main one by then.
    QVAppBeamHost(Controller& controller, std::function<ScoreWindow*()> mainWindow)
        : m_controller(controller)
        , m_mainWindow(std::move(mainWindow))
    {
    }
    LMBeam* nextBeam(const LMBeam* after) override { return m_controller.entryState().nextBeam(after); }
    ScoreView* scoreView() override { return m_controller.scoreView(); }
    void activateMainWindow() override { m_controller.activateMainWindow(); }
    void removeEditRect() override
    {
        // A missing window or display simply means there is no rectangle to remove.
        if (ScoreWindow* window = m_mainWindow(); window != nullptr && window->display() != nullptr)
            window->display()->selectionDisplay().removeEditRect();
    }

private:
    Controller& m_controller;
    std::function<ScoreWindow*()> m_mainWindow;
};

}  // namespace

// Makes the one BeamView on first use and returns the same one afterwards. The inspector's
// stepping and its beam shape pane both work on it, so they share its state. The view gets a plain
// pointer to the host, so m_beamHost has to live as long as the view does.
BeamView& QVApp::beamView()
{
    if (!m_beamView) {
        m_beamHost = std::make_unique<QVAppBeamHost>(
            *m_controller, [this] { return windowOf(m_controller->scoreView()); });
        m_beamView = std::make_unique<BeamView>();
        m_beamView->setController(m_beamHost.get());
    }
    return *m_beamView;
}

MeasureAsk QVApp::measureAlertAsk()
{
    return measureAlertOn(dialogParent());
}

// Builds the single-pane inspector once and returns it from then on. The panes that the services
// call into are made first, then the services, then the panel that takes them, and last the
// remaining panes. Apart from the shared beam view, these are separate widgets from those in the
// Control and Edit inspectors, because one widget can't sit in two windows.
InspectorPanel* QVApp::getInspectorPanel()
{
    if (m_inspectorPanel != nullptr)
        return m_inspectorPanel;
    InspectorPanel::Services services;
    services.nextBeam = [this](const LMBeam* after) { return m_controller->entryState().nextBeam(after); };
    services.nextImage = [this](const LMImage* after) { return m_controller->entryState().nextImage(after); };
    services.beamView = &beamView();
    services.activateMainWindow = [this] { m_controller->activateMainWindow(); };
    // The two belong together: what beginPaneStep opens is left to endPaneStep to finish.
    services.stepBegins = [this] { beginPaneStep(); };
    services.stepEnds = [this] { endPaneStep(); };
    // The panes showing the main score act on it and redraw its window.
    const auto redraw = [this] {
        if (ScoreWindow* window = windowOf(m_controller->scoreView()))
            window->refresh();
    };
    Drawer& drawer = m_controller->drawer();
    auto* beatGroups = new BeatGroupView(m_structureHosts->signatures, drawer, redraw);
    auto* deletePages = new DeletePagesPane(m_structureHosts->measures, measureAlertAsk(), redraw);
    auto* timeSigs = new TimeSigPane(m_structureHosts->signatures, drawer, redraw);
    // The pane for the displayed (additive) meter opens on its own tab.
    auto* shownTimeSigs = new TimeSigPane(m_structureHosts->signatures, drawer, redraw);
    // Both meter panes are of the same class and differ only in the tab they open on. Tabs count
    // from 0, so index 1 is the second one.
    shownTimeSigs->tabs()->setCurrentIndex(1);
    // The service lambdas copy the pane pointers, because the local variables are gone by the time
    // the inspector steps. The same panes are given to the panel below, so what it resets is what
    // it shows.
    services.setBeatGroupView = [beatGroups] { beatGroups->setBeatGroupView(); };
    services.setDeletePage = [deletePages] { deletePages->setDeletePage(); };
    services.resetTSView = [timeSigs] { timeSigs->resetTSView(); };
    services.resetMTSView = [shownTimeSigs] { shownTimeSigs->resetTSView(); };
    // The information pane is the object-information panel's display; the
    // inspector steps, the panel shows.
    auto* information = qobject_cast<ObjectInfoPanel*>(m_panels->makeAnother(ShellPanel::ImageInfo));
    // The pointer may be null from the start, if the registry gave no panel of this type, or
    // become null when the panel is deleted. Either way the image is ignored.
    services.showImageData = [information = QPointer<ObjectInfoPanel>(information)](LMImage* image) {
        if (information != nullptr)
            information->loadImageData(image);
    };
    // The services are moved into the panel, so every one of them must be set before this line; a
    // later change to the local object wouldn't reach it.
    m_inspectorPanel = new InspectorPanel(std::move(services));
    m_inspectorPanel->setPane(InspectorPanel::beamsPane, new BeamShapePane(beamView(), m_controller->drawer()));
    m_inspectorPanel->setPane(InspectorPanel::beatGroupingPane, beatGroups);
    m_inspectorPanel->setPane(InspectorPanel::deletePane, deletePages);
    m_inspectorPanel->setPane(InspectorPanel::timeSigPane, timeSigs);
    m_inspectorPanel->setPane(InspectorPanel::mTimeSigPane, shownTimeSigs);
    // Without an information panel the pane is left unset, and the service above does nothing to
    // match.
    if (information != nullptr)
        m_inspectorPanel->setPane(InspectorPanel::infoPane, information);
    // The panes of the selection's notes and marks act on the main score's
    // selection as the control inspector's do; the measure panes on its measures.
    m_inspectorPanel->setPane(InspectorPanel::accidentalsPane, new AccidentalPane(m_notation->commands, selectionPaneHost()));
    m_inspectorPanel->setPane(InspectorPanel::articulationsPane, new ArticulationPane(m_notation->commands, selectionPaneHost()));
    m_inspectorPanel->setPane(InspectorPanel::graphicsPane, new GraphicsPane(m_notation->commands, m_controller->drawer(), selectionPaneHost()));
    m_inspectorPanel->setPane(InspectorPanel::playbackPane, new PlaybackPane(m_controller->notePlayback(), m_controller->commandRouter(), selectionPaneHost()));
    m_inspectorPanel->setPane(InspectorPanel::barlinesPane, new BarlinePane(m_structureHosts->signatures, redraw));
    m_inspectorPanel->setPane(InspectorPanel::keySigPane, new KeySigPane(m_structureHosts->signatures, drawer, redraw, [this](QWidget* parent) {
        return new CustomNoteHeadPanel(m_notation->mainScore, m_controller->drawer(), parent);
    }));
    fillInspectorPanes(*m_inspectorPanel, redraw);
    return m_inspectorPanel;
}

// Takes redraw by reference, but the handlers stored in panes capture it by value and so keep
// their own copy. The small makers such as notes, actions and staves capture by reference, which
// holds only because they are called before this method returns. They must not be stored.
void QVApp::fillInspectorPanes(InspectorPanel& panel, const std::function<void()>& redraw)
{
    // Each pane is the panel or inspector pane that already owns these
    // controls, made once more for this window and cut to the part the pane's
    // title names; they act through the same commands, so every change is one
    // undo step on the main score as from the menus and panels.
    using Sections = QStringList;
    Drawer& drawer = m_controller->drawer();
    NotationCommands& commands = m_notation->commands;
    // Each call makes a new NotesPane. keepSections cuts a pane down to some of its parts, so two
    // inspector panes can't share one.
    const auto notes = [&] {
        return new NotesPane(commands, m_notation->mainScore, m_notation->beams, m_notation->tuplets, selectionPaneHost());
    };
    // The parts to keep are picked by their titles, so a title changed in NotesPane has to be
    // changed here as well.
    panel.setPane(InspectorPanel::noteAttributesPane,
        InspectorPanel::keepSections(notes(), Sections {QStringLiteral("Value"), QStringLiteral("Notehead"),
                                                 QStringLiteral("Playback duration"), QStringLiteral("Tuning (cents)")}));
    panel.setPane(InspectorPanel::tremoloPane, InspectorPanel::keepSections(notes(), Sections {QStringLiteral("Tremolo")}));
    // Those two leave the tuplet entry buttons to the control inspector's pane.
    ensureInspectors();
    // Position 2 is where fillSelectionPanes puts the NotesPane. This comes after both notes()
    // calls, so that the control inspector's pane is the last to take up the tuplet entry.
    if (auto* entry = qobject_cast<NotesPane*>(m_controlPanel->paneContent(2)))
        entry->followTupletEntry();
    panel.setPane(InspectorPanel::tiesPane, new TiesPane(commands, selectionPaneHost()));
    panel.setPane(InspectorPanel::lineTypesPane,
        InspectorPanel::keepSections(new GraphicsPane(commands, drawer, selectionPaneHost()), Sections {QStringLiteral("Lines and shapes")}));

    // The cursor's actions: fills, partial measures, spacing and shifts.
    const auto actions = [&](const QString& section) {
        return InspectorPanel::keepSections(new ActionPane(commands, selectionPaneHost()), Sections {section});
    };
    panel.setPane(InspectorPanel::fillPane, actions(QStringLiteral("Fill with the clipboard")));
    panel.setPane(InspectorPanel::partialMeasurePane, actions(QStringLiteral("Partial measure")));
    panel.setPane(InspectorPanel::staffSpacingPane, actions(QStringLiteral("Space after staves")));
    panel.setPane(InspectorPanel::shiftImagesPane, actions(QStringLiteral("Shift in time")));

    // The staves, their clefs and the layout of measures and systems.
    const auto staves = [&](const Sections& tabs) {
        return InspectorPanel::keepSections(new StaffPane(m_structureHosts->staves, drawer, redraw), tabs);
    };
    panel.setPane(InspectorPanel::insertClefPane, staves({QStringLiteral("Clef")}));
    panel.setPane(InspectorPanel::staffAddPane, staves({QStringLiteral("New Staff")}));
    panel.setPane(InspectorPanel::staffAttributesPane, staves({QStringLiteral("Change"), QStringLiteral("Size")}));
    panel.setPane(InspectorPanel::staffHidePane, staves({QStringLiteral("Show / Hide")}));
    // This pane and the next are cut from separate LayoutPanes. Both keep "Format again" and
    // differ in the second part, measures here and systems there.
    panel.setPane(InspectorPanel::measurePane,
        InspectorPanel::keepSections(new LayoutPane(m_structureHosts->layout, redraw),
            {QStringLiteral("Format again"), QStringLiteral("Measures in a system")}));
    panel.setPane(InspectorPanel::systemsPane,
        InspectorPanel::keepSections(new LayoutPane(m_structureHosts->layout, redraw),
            {QStringLiteral("Format again"), QStringLiteral("Systems on a page")}));
    const auto numbers = [&](const Sections& tabs) {
        return InspectorPanel::keepSections(new NumbersPane(m_structureHosts->measures, drawer, measureAlertAsk(), redraw), tabs);
    };
    panel.setPane(InspectorPanel::mNumPane, numbers({QStringLiteral("Measures")}));
    // Unlike the panes on either side of it, this one keeps all the sections of NumbersPane.
    panel.setPane(InspectorPanel::mNum2Pane,
        new NumbersPane(m_structureHosts->measures, drawer, measureAlertAsk(), redraw));
    panel.setPane(InspectorPanel::pageNumbersPane, numbers({QStringLiteral("Pages")}));

    // The panels of marks, lines and the selection filter, from their own makers.
    const std::pair<int, ShellPanel> panels[] = {{InspectorPanel::fermataPane, ShellPanel::FermataPanel},
        {InspectorPanel::symbolsPane, ShellPanel::SymbolPanel}, {InspectorPanel::glissPane, ShellPanel::GlissandoPanel},
        {InspectorPanel::editFilterPane, ShellPanel::FilterPanel}};
    // makeAnother gives a further widget, apart from the one that ensure keeps for the panel's own
    // window. Where it gives none, that pane is skipped and the loop goes on.
    for (const auto& [number, name] : panels) {
        if (QWidget* made = m_panels->makeAnother(name))
            panel.setPane(number, made);
    }
    // Braces through the part actions the brace hot keys run, which read the
    // pane's choices; the kind chosen last is what the hot key adds.
    BracePane::Handlers braces;
    // The pane's choices are written to the part actions first, because addOrChangeBraceWith takes
    // only the kind and reads the rest from there. Without documents nothing is stored or changed.
    braces.addOrChange = [this, redraw](int32_t kind, const BracePane::Choice& choice) {
        if (!m_controller->hasDocuments())
            return;
        PartActions& parts = m_controller->partActions();
        parts.braceWhereOutlet = choice.where;
        parts.braceStartOutlet = choice.firstStaff;
        parts.braceEndOutlet = choice.lastStaff;
        parts.changeThisBraceOutlet = choice.changeThis;
        m_controller->commandRouter().panelChoices().brace = kind;
        parts.addOrChangeBraceWith(kind);
        redraw();
    };
    // Only the place is set before removing; the staff range and the other choices keep the values
    // of the last addition.
    braces.remove = [this, redraw](int32_t where) {
        if (!m_controller->hasDocuments())
            return;
        m_controller->partActions().braceWhereOutlet = where;
        m_controller->partActions().removeBrace();
        redraw();
    };
    panel.setPane(InspectorPanel::bracesPane, new BracePane(std::move(braces)));

    // The pitch map keeps its fields where its hot keys read them.
    MapPitchesPane::Handlers pitchMap;
    // Stores all three fields and returns the actions object, so that a handler can store and run
    // in one expression. Both handlers below go through it, which leaves the hot keys with the
    // values last used in the pane.
    const auto keep = [this](const std::string& from, const std::string& to, const MapPitchesPane::DirectionRow& row) {
        SpecialNotationActions& special = m_controller->specialNotationActions();
        special.mPFromOutlet() = from;
        special.mPToOutlet() = to;
        special.mPDirOutlet() = row;
        return &special;
    };
    pitchMap.directions = [keep](const std::string& from, const std::string& to, MapPitchesPane::DirectionRow& row,
                              std::string& message) {
        SpecialNotationActions* special = keep(from, to, row);
        const bool filled = special->calcTransDirection(&message);
        // The row goes in and comes back: keep stores the pane's row, calcTransDirection works on
        // the stored one, and the result is copied out here. The copy is made even when the
        // calculation reports false.
        row = special->mPDirOutlet();
        return filled;
    };
    pitchMap.map = [keep, redraw](const std::string& from, const std::string& to,
                       const MapPitchesPane::DirectionRow& row, std::string& message) {
        // The score is redrawn whether or not the mapping succeeds; the result and the message go
        // back to the pane afterwards.
        const bool mapped = keep(from, to, row)->mapPitches(&message);
        redraw();
        return mapped;
    };
    panel.setPane(InspectorPanel::mapPitchesPane, new MapPitchesPane(std::move(pitchMap)));

    auto* transposer = new TransposerPanel(m_notation->transposition);
    // The transposer is also the context object, so Qt drops the connection when the panel is
    // destroyed.
    QObject::connect(transposer, &TransposerPanel::transposed, transposer, redraw);
    panel.setPane(InspectorPanel::transpositionPane, transposer);
}

// Reads the EditPane at position 8 of the control inspector and returns null while there is none.
// It never makes the inspector, so asking for the button has no side effect.
QPushButton* QVApp::controllerUndoOutlet() const
{
    const auto* pane = m_controlPanel != nullptr ? qobject_cast<EditPane*>(m_controlPanel->paneContent(8)) : nullptr;
    return pane != nullptr ? pane->controllerUndoOutlet() : nullptr;
}

QPushButton* QVApp::controllerRedoOutlet() const
{
    const auto* pane = m_controlPanel != nullptr ? qobject_cast<EditPane*>(m_controlPanel->paneContent(8)) : nullptr;
    return pane != nullptr ? pane->controllerRedoOutlet() : nullptr;
}

// Lights the buttons from the main score's undo list, or darkens both when there is no main score.
// Before the EditPane exists the call does nothing, which is why ensureInspectors repeats it once
// the panes are filled.
void QVApp::updateControllerUndoButtons()
{
    auto* pane = m_controlPanel != nullptr ? qobject_cast<EditPane*>(m_controlPanel->paneContent(8)) : nullptr;
    if (pane == nullptr)
        return;
    const ScoreView* main = m_controller->scoreView();
    pane->setUndoEnabled(main != nullptr && main->undoer().canUndo(), main != nullptr && main->undoer().canRedo());
}

void QVApp::holdHotButtonOutlets()
{
    // Only the controller's own panels: the preferences and the keyboard
    // hold their hot buttons themselves.
    HotButtonOutlets& outlets = m_controller->hotButtons().outlets();
    for (InspectorWindow* panel : {m_controlPanel, m_editPanel}) {
        if (panel == nullptr)
            continue;
        // The search goes through all levels of children, so buttons deep inside a pane's tabs are
        // reached too.
        for (QAbstractButton* button : panel->findChildren<QAbstractButton*>()) {
            const std::string name = button->objectName().toStdString();
            // A button is recognised by its object name alone. Names without a hot button code are
            // passed over, so renaming a button can silently cut it off from its light.
            if (HotButtonOutlets::codeOfOutlet(name))
                outlets.connect(name, hotButtonLightOf(*button));
        }
    }
}

// Gives a pane its access to the main score as a set of callbacks. Each one looks the window up
// when called, so a pane made once keeps working after the main score changes. The getters return
// null when there is no window to act on, and the panes have to expect that.
InspectorPaneHost QVApp::selectionPaneHost()
{
    InspectorPaneHost host;
    host.chooser = [this]() -> Chooser* {
        ScoreWindow* window = windowOf(m_controller->scoreView());
        return window != nullptr && window->keyboardEntry() != nullptr ? &window->keyboardEntry()->chooser() : nullptr;
    };
    host.armHotButton = [this](int32_t code, QAbstractButton* button) { armHotButton(code, button); };
    host.controls = [this]() -> ScoreWindowControls* {
        ScoreWindow* window = windowOf(m_controller->scoreView());
        return window != nullptr && window->keyboardEntry() != nullptr ? &window->keyboardEntry()->controls() : nullptr;
    };
    host.editCommands = [this]() -> EditCommands* {
        ScoreWindow* window = windowOf(m_controller->scoreView());
        // The inputs are brought up to date on every request, just before the commands are handed
        // out, so a pane doesn't act on those of an earlier edit.
        EditCommands* commands = window != nullptr ? editCommandsOf(*window) : nullptr;
        if (commands != nullptr)
            syncEditInputs(*window, *commands);
        return commands;
    };
    host.done = [this] {
        if (ScoreWindow* window = windowOf(m_controller->scoreView())) {
            window->refresh();
            updateEditItems(*window);
        }
    };
    return host;
}

// Fills the panes that act on the selection: six in the Control inspector and one in the Edit
// inspector. Both windows must exist, or nothing is done.
void QVApp::fillSelectionPanes()
{
    // A NotesPane at position 2 shows that an earlier call has done the work, so a repeated call
    // neither replaces panes nor routes their commands twice.
    if (m_controlPanel == nullptr || m_editPanel == nullptr || qobject_cast<NotesPane*>(m_controlPanel->paneContent(2)))
        return;
    CommandRouter& router = m_controller->commandRouter();
    auto* notes = new NotesPane(m_notation->commands, m_notation->mainScore, m_notation->beams, m_notation->tuplets, selectionPaneHost());
    auto* accidentals = new AccidentalPane(m_notation->commands, selectionPaneHost());
    auto* graphics = new GraphicsPane(m_notation->commands, m_controller->drawer(), selectionPaneHost());
    auto* marks = new ArticulationPane(m_notation->commands, selectionPaneHost());
    auto* actions = new ActionPane(m_notation->commands, selectionPaneHost());
    m_controlPanel->setPaneContent(0, new PlaybackPane(m_controller->notePlayback(), m_controller->commandRouter(), selectionPaneHost()));
    m_controlPanel->setPaneContent(2, notes);
    m_controlPanel->setPaneContent(3, accidentals);
    m_controlPanel->setPaneContent(4, graphics);
    m_controlPanel->setPaneContent(5, marks);
    m_editPanel->setPaneContent(7, actions);
    EditPane::Actions edits;
    edits.undo = [this] {
        // The flag chooses the direction: true undoes, and false in the redo action below redoes.
        if (ScoreWindow* window = windowOf(m_controller->scoreView()))
            undoOrRedo(*window, true);
    };
    edits.redo = [this] {
        if (ScoreWindow* window = windowOf(m_controller->scoreView()))
            undoOrRedo(*window, false);
    };
    const InspectorPaneHost host = selectionPaneHost();
    // The done callback is copied into the lambda because host is a local variable. It runs only
    // if the router really ran the slur command, so a refused command causes no redraw.
    edits.slur = [this, done = host.done] {
        if (m_controller->commandRouter().run("slurNotes:", {}) == CommandRouter::Outcome::ran && done)
            done();
    };
    m_controlPanel->setPaneContent(8, new EditPane(std::move(edits), host));
    updateControllerUndoButtons();
    // Routing is done for these five panes only. PlaybackPane was given the router when it was
    // made, and EditPane works through the actions set above.
    notes->routeCommands(router);
    accidentals->routeCommands(router);
    graphics->routeCommands(router);
    marks->routeCommands(router);
    actions->routeCommands(router);
}

}  // namespace tessarel
