// The panels that enter or change notation on the main score: tuplets, the numbered and early-notation
// panels, the keyboard, tablature and lute; fermatas, symbols, glissandi and the selection filter.
#include "app/QVApp.h"

#include "app/EntryStateActions.h"
#include "app/NotationActions.h"
#include "app/RhythmActions.h"
#include "app/SpecialNotationActions.h"
#include "document/score/ScoreView.h"
#include "document/playback/Player.h"
#include "editing/commands/Editor.h"
#include "editing/entry/Chooser.h"
#include "interaction/cursor/Navigation.h"
#include "interaction/keys/DeviceEntry.h"
#include "interaction/keys/KeyboardEntry.h"
#include "interaction/panels/TupletCalculator.h"
#include "model/notes/LMLute.h"
#include "model/text/LMText.h"
#include "views/PageView.h"
#include "views/PanelRegistry.h"
#include "views/ScoreWindow.h"
#include "views/panels/AncientPanel.h"
#include "views/panels/ClavierPanel.h"
#include "views/panels/CypherPanel.h"
#include "views/panels/FermataPanel.h"
#include "views/panels/GlissandoPanel.h"
#include "views/panels/LutePanel.h"
#include "views/panels/PanicPanel.h"
#include "views/panels/SelectionFilterPanel.h"
#include "views/panels/SymbolPanel.h"
#include "views/panels/TablaturePanel.h"
#include "views/panels/TupletController.h"
#include "views/panels/TupletEditorPanel.h"

#include <QFont>
#include <QFontMetricsF>

namespace tessarel {

// Registers how the entry panels are made; each factory builds its panel when the registry runs
// it. Most hooks look up the main score, its window and that window's KeyboardEntry afresh on each
// call, so a panel already open works on whichever score is main now, and does nothing when the
// piece it needs is missing. A typical call runs from a panel's control through a hook to the
// entry or an actions object of the controller, then to a refresh of the main window where the
// score may have changed.
void QVApp::registerEntryPanels()
{
    // The tuplet calculator hands its tuplets to the main window's entry and
    // nests tuplets over the main score's selection.
    m_panels->registerPanel(ShellPanel::TupletPanel, [this] {
        auto* panel = new TupletController(
            [this](const TupletCalculator::Tuplet& tuplet) {
                ScoreWindow* window = windowOf(m_controller->scoreView());
                // A score window can be without a KeyboardEntry, so both are tested before the
                // reference is taken. The tuplet is then dropped without a message, and the
                // calculator itself is not told.
                if (window == nullptr || window->keyboardEntry() == nullptr)
                    return;
                KeyboardEntry& entry = *window->keyboardEntry();
                // This only sets up the controls and chooser for notes still to be entered; the
                // score is unchanged, which is why no refresh follows as it does in the second
                // callback.
                TupletCalculator::handOver(tuplet, entry.controls(), entry.chooser());
            },
            [this](int32_t baseCount, int32_t baseInTimeOf, int32_t nestedCount, int32_t nestedInTimeOf) {
                // The actions object is a temporary built on the controller for this one call. Its
                // outcome is not looked at, so the refresh runs whether or not a nested tuplet was
                // formed.
                RhythmActions(*m_controller).formNestedTuplet(baseCount, baseInTimeOf, nestedCount, nestedInTimeOf);
                if (ScoreWindow* window = windowOf(m_controller->scoreView()))
                    window->refresh();
            });
        panel->setDrawer(m_controller->drawer());
        return static_cast<QWidget*>(panel);
    });
    // The tuplet editor gathers and builds on the main score's selection.
    m_panels->registerPanel(ShellPanel::TupletEditor, [this] {
        TupletEditorPanel::Hooks hooks;
        hooks.mainScore = [this] { return m_controller->scoreView(); };
        hooks.changed = [this] {
            if (ScoreWindow* window = windowOf(m_controller->scoreView()))
                window->refresh();
        };
        return static_cast<QWidget*>(new TupletEditorPanel(m_controller->drawer(), std::move(hooks)));
    });
    // The numbered and early-notation panels enter at the main window's
    // insertion cursor through its entry chooser.
    const auto mainChooser = [this]() -> Chooser* {
        // The chooser is a member of the KeyboardEntry, so its address is good only as long as
        // that entry. Callers should ask again for each use instead of keeping the pointer, since
        // another score may have become the main one.
        ScoreWindow* window = windowOf(m_controller->scoreView());
        return window != nullptr && window->keyboardEntry() != nullptr ? &window->keyboardEntry()->chooser() : nullptr;
    };
    const auto refreshMain = [this] {
        if (ScoreWindow* window = windowOf(m_controller->scoreView()))
            window->refresh();
    };
    const auto mainEntry = [this]() -> KeyboardEntry* {
        ScoreWindow* window = windowOf(m_controller->scoreView());
        return window != nullptr ? window->keyboardEntry() : nullptr;
    };
    const auto mainPage = [this]() -> QWidget* {
        ScoreWindow* window = windowOf(m_controller->scoreView());
        return window != nullptr ? window->pageView() : nullptr;
    };
    // The four lookups above are locals of this method, while the factory may run after it has
    // returned. They are therefore captured by value; each copy holds only the application
    // pointer.
    m_panels->registerPanel(ShellPanel::CypherPanel, [this, mainChooser, refreshMain, mainEntry, mainPage] {
        CypherPanel::Hooks hooks;
        hooks.mainScore = [this] { return m_controller->scoreView(); };
        hooks.chooser = mainChooser;
        hooks.mainEntry = mainEntry;
        hooks.changed = refreshMain;
        hooks.scoreKeys = mainPage;
        // The panel's passCursorPosition counts from 0. When the controller reports measure 5,
        // beat 2.5, the callback below passes 4 and 1.5, whereas cMeasure and beatCounter already
        // count from 0 and are passed unchanged. Mixing the two forms would shift the fields by
        // one measure and one beat.
        auto* panel = new CypherPanel(m_controller->drawer(), std::move(hooks));
        // The controller hands the fields' values, counted from 1.
        m_controller->setCypherView(
            [panel](int32_t measure, float beat) { panel->passCursorPosition(measure - 1, beat - 1.0f); });
        // Made after the cursor last moved, it starts where the cursor stands.
        if (const ScoreView* score = m_controller->scoreView())
            panel->passCursorPosition(score->cMeasure(), score->fields().beatCounter);
        return static_cast<QWidget*>(panel);
    });
    // Takes the same five hooks as the numbered panel but registers its callback with a setter of
    // its own, so both panels can follow the cursor at the same time without one replacing the
    // other.
    m_panels->registerPanel(ShellPanel::AncientPanel, [this, mainChooser, refreshMain, mainEntry, mainPage] {
        AncientPanel::Hooks hooks;
        hooks.mainScore = [this] { return m_controller->scoreView(); };
        hooks.chooser = mainChooser;
        hooks.mainEntry = mainEntry;
        hooks.changed = refreshMain;
        hooks.scoreKeys = mainPage;
        auto* panel = new AncientPanel(m_controller->drawer(), std::move(hooks));
        // Its measure and beat fields follow the cursor as the numbered panel's do.
        m_controller->setAncientView(
            [panel](int32_t measure, float beat) { panel->passCursorPosition(measure - 1, beat - 1.0f); });
        // Made after the cursor last moved, it starts where the cursor stands.
        if (const ScoreView* score = m_controller->scoreView())
            panel->passCursorPosition(score->cMeasure(), score->fields().beatCounter);
        return static_cast<QWidget*>(panel);
    });
    // The on-screen keyboard sounds its keys and enters them at the main
    // window's insertion cursor, spelling black keys as it is set.
    m_panels->registerPanel(ShellPanel::Keyboard, [this] {
        // The panel is made before its hooks because keyboardNote needs the panel's own Clavier.
        // That is why the hooks come in through setHooks at the end and not through the
        // constructor, as they do for the numbered and early-notation panels.
        auto* panel = new ClavierPanel;
        const auto mainEntry = [this]() -> KeyboardEntry* {
            ScoreWindow* window = windowOf(m_controller->scoreView());
            return window != nullptr ? window->keyboardEntry() : nullptr;
        };
        Clavier::Hooks hooks;
        hooks.playScreenNote = [this](int32_t key) {
            if (m_midiPlayer) {
                // The note before is ended first, so the screen keys sound one at a time. Without
                // a player the key is silent, but keyboardNote does not depend on the player and
                // can still enter the note.
                m_midiPlayer->lastNoteOff();
                m_midiPlayer->playScreenNote(key);
            }
        };
        hooks.lastNoteOff = [this] {
            if (m_midiPlayer)
                m_midiPlayer->lastNoteOff();
        };
        hooks.keyboardNote = [this, panel, mainEntry](int32_t key) {
            KeyboardEntry* entry = mainEntry();
            if (entry == nullptr)
                return;
            // Set again on every key and before the note is entered: the entry belongs to
            // whichever window is main now, and may not have been given this keyboard yet.
            // noteFromClavier receives only the key number, so anything it needs from the keyboard
            // has to be in place first.
            entry->deviceEntry().setClavier(&panel->clavier());
            entry->deviceEntry().noteFromClavier(key);
            if (ScoreWindow* window = windowOf(m_controller->scoreView()))
                window->refresh();
        };
        hooks.scoreNextVoice = [mainEntry](int32_t tag) {
            if (KeyboardEntry* entry = mainEntry())
                entry->navigation().scoreNextVoice(tag);
        };
        hooks.scoreNextStaff = [mainEntry](int32_t tag) {
            if (KeyboardEntry* entry = mainEntry())
                entry->navigation().scoreNextStaff(tag);
        };
        // Goes through the controller's entry state with the window's navigation as an argument,
        // unlike the voice and staff hooks above, which call the navigation directly. Calling the
        // navigation here as well would bypass whatever the entry state does for a step back.
        hooks.stepBack = [this, mainEntry] {
            if (KeyboardEntry* entry = mainEntry())
                m_controller->entryState().stepBack(entry->navigation());
        };
        hooks.clearTuplets = [this, mainEntry] {
            KeyboardEntry* entry = mainEntry();
            // Unlike the other entry hooks this one does not stop when there is no main entry: it
            // passes null for the controls, so the entry state is asked to clear its tuplets
            // either way.
            m_controller->entryState().clearTuplets(entry != nullptr ? &entry->controls() : nullptr);
        };
        hooks.doHotButton = [this](int32_t tag) {
            // Makes up a click for the controller from the tag alone. The other members of
            // HotButtonClick keep their defaults, so a member added to it needs a default that
            // suits a press coming from this keyboard.
            HotButtonClick click;
            click.code = tag;
            m_controller->doHotButton(click);
        };
        panel->setHooks(std::move(hooks));
        // The Clavier handed over is part of the panel, so the pointer is good only while the
        // panel exists. It is given once, when the panel is made, and not on each key as for the
        // device entry.
        m_controller->specialNotationActions().setClavier(&panel->clavier());
        return static_cast<QWidget*>(panel);
    });
    // The tablature entry panels hand their controls' values to the
    // special-notation actions on the main score.
    const auto tablaturePanel = [this](TablaturePanel::Instrument instrument) {
        // One builder serves both instruments. The lambdas capture this reference by reference,
        // which stays valid after the builder returns because it binds to the controller's object
        // and not to the local name; that object must outlive the panel. The flag dulcimer is a
        // true local and is copied instead.
        SpecialNotationActions& actions = m_controller->specialNotationActions();
        const bool dulcimer = instrument == TablaturePanel::Instrument::Dulcimer;
        TablaturePanel::Handlers handlers;
        // The fret handler is told the instrument with each call, while rhythm, slur and tie use
        // the flag fixed when the panel was made. A third instrument would fall into the guitar
        // branch in all four, so each would need changing.
        handlers.fret = [&actions](TablaturePanel::Instrument kind, const TablatureControls::Click& click,
                            const std::array<int32_t, 6>& tunings) {
            kind == TablaturePanel::Instrument::Dulcimer ? actions.dulcimerEvent(click, tunings)
                                                         : actions.guitarEvent(click, tunings);
        };
        handlers.rhythm = [&actions, dulcimer](int32_t tag) {
            dulcimer ? actions.setDulcimerRhythm(tag) : actions.setGuitarRhythm(tag);
        };
        handlers.slur = [&actions, dulcimer](int32_t stem) {
            dulcimer ? actions.tabFormSlur(stem) : actions.guitarFormSlur(stem);
        };
        handlers.tie = [&actions, dulcimer](int32_t stem) {
            dulcimer ? actions.tabFormTie(stem) : actions.guitarFormTie(stem);
        };
        handlers.refocus = [this] { m_controller->activateMainWindow(); };
        auto* panel = new TablaturePanel(instrument, std::move(handlers));
        // The step follows what is typed into the main score.
        panel->showRhythm(actions.rhythmTag(instrument));
        // The actions may hold this callback longer than the panel lives. QPointer turns null when
        // the widget is deleted, so a later rhythm change is then ignored instead of reaching a
        // dead panel. Each instrument registers its own view, so the two panels do not replace
        // each other's.
        actions.setRhythmView(instrument, [shown = QPointer<TablaturePanel>(panel)](int32_t tag) {
            if (shown)
                shown->showRhythm(tag);
        });
        return static_cast<QWidget*>(panel);
    };
    m_panels->registerPanel(
        ShellPanel::DulcimerPanel, [tablaturePanel] { return tablaturePanel(TablaturePanel::Instrument::Dulcimer); });
    m_panels->registerPanel(
        ShellPanel::GuitarPanel, [tablaturePanel] { return tablaturePanel(TablaturePanel::Instrument::Guitar); });
    // Entering a lute letter is object entry's; the panel keeps its tunings
    // in the preferences and moves the cursor.
    m_panels->registerPanel(ShellPanel::LutePanel, [this] {
        LutePanel::Handlers handlers;
        handlers.enter = [this](const LuteCourseControls::Entry& entry) {
            ScoreView* score = m_controller->scoreView();
            // The score itself is needed here, not just its window, because enterLute takes it by
            // reference; the window is therefore looked up only for a score that exists, and one
            // test of the window covers both.
            ScoreWindow* window = score != nullptr ? windowOf(score) : nullptr;
            if (window == nullptr || window->keyboardEntry() == nullptr)
                return;
            KeyboardEntry& keys = *window->keyboardEntry();
            auto lute = keys.chooser().enterLute(entry.course, entry.fret, entry.duration, *score);
            // The cursor moves only when a letter was really entered and the panel asked for it.
            // With advances off it stays put, so the next letter goes in at the same place, for
            // instance on another course. The refresh below runs in either case.
            if (lute && entry.advances)
                keys.stepEntry().incrementCursorPast(*lute);
            window->refresh();
        };
        handlers.stepOn = [this](float quarters) {
            ScoreWindow* window = windowOf(m_controller->scoreView());
            if (window != nullptr && window->keyboardEntry() != nullptr) {
                // Moves by the length handed in, whereas the enter handler moves past the object
                // it has just made. Nothing has to be entered for this step, so a value of 0.5
                // simply moves the cursor half a quarter on.
                window->keyboardEntry()->stepEntry().incrementCursorBy(quarters);
                window->refresh();
            }
        };
        handlers.stepBack = [this] {
            ScoreWindow* window = windowOf(m_controller->scoreView());
            if (window != nullptr && window->keyboardEntry() != nullptr) {
                window->keyboardEntry()->navigation().scoreStepBack();
                window->refresh();
            }
        };
        handlers.refocus = [this] { m_controller->activateMainWindow(); };
        return static_cast<QWidget*>(new LutePanel(m_controller->getPreferences(), std::move(handlers)));
    });
}

namespace {

// A registered panel, made when it was not yet.
template <typename Panel>
Panel* qvAppPanelOf(PanelRegistry& panels, ShellPanel which)
{
    // The cast gives null both when the registry returns no widget and when the widget is of
    // another class, so each caller tests the result before using it.
    return qobject_cast<Panel*>(panels.ensure(which));
}

// The four commands of a mark panel (fermatas, symbols) under the prefix its
// hot buttons and tags name them by. Fired by the hot key, the add command has
// no clicked kind: the kind chosen last.
template <typename Panel>
void qvAppRouteMarkPanel(CommandRouter& router, PanelRegistry* panels, ShellPanel which, const std::string& prefix,
    const int32_t* chosen)
{
    using Call = CommandRouter::Call;
    // The lambda copies the registry pointer and the panel's identifier, since the commands run
    // long after this function has returned. The panel is looked up at each command and never
    // stored.
    const auto panel = [panels, which] { return qvAppPanelOf<Panel>(*panels, which); };
    // The prefix is joined to a fixed ending, so "ferm" gives "fermAddImage:" and "symbol" gives
    // "symbolAddImage:". The pointer chosen is read when the command fires, not when it is routed,
    // so it must stay valid as long as the command does; copying the number here would freeze the
    // kind at its value during start-up.
    router.setWindowCommand(prefix + "AddImage:", [panel, chosen](const Call&) {
        if (Panel* made = panel())
            made->addWith(*chosen);
    });
    router.setWindowCommand(prefix + "AddWith:", [panel](const Call& call) {
        if (Panel* made = panel())
            made->addWith(call.value);
    });
    router.setWindowCommand(prefix + "RemoveImage:", [panel](const Call&) {
        if (Panel* made = panel())
            made->removeImage();
    });
    router.setWindowCommand(prefix + "ChangePos:", [panel](const Call&) {
        if (Panel* made = panel())
            made->changePosition();
    });
}

}  // namespace

// Registers the sign, glissando and filter panels, then routes the commands that drive them. The
// local helpers carry the shared pattern: mainScore finds the target, an Editor call changes it,
// and finished redraws and updates the edit items. They are captured by value because panels and
// commands use them after this method has returned. The commands make their panel through the
// registry and call its own methods, so hot buttons and panel controls share one path.
void QVApp::registerSelectionPanels()
{
    // Each handler acts on the main score and its window's entry; without
    // one nothing happens.
    const auto mainScore = [this]() -> std::pair<ScoreView*, ScoreWindow*> {
        // The pair is either complete or doubly null, so callers may test the score alone and then
        // use the window and its keyboard entry without further tests. Keep that rule if another
        // condition is added.
        ScoreView* score = m_controller->scoreView();
        ScoreWindow* window = windowOf(score);
        if (score == nullptr || window == nullptr || window->keyboardEntry() == nullptr)
            return {nullptr, nullptr};
        return {score, window};
    };
    const auto finished = [this] {
        // Called only after an Editor call on a score that was found. It does not know whether the
        // edit changed anything, so it always redraws and brings the edit items up to date.
        if (ScoreWindow* window = windowOf(m_controller->scoreView())) {
            window->refresh();
            updateEditItems(*window);
        }
    };
    const auto refocus = [this] { activateMainWindow(); };
    // Builds the handlers for both families. The family decides only where the last kind is
    // stored; fermatas and symbols alike go through the same Editor calls, where the kind in the
    // request tells them apart.
    const auto signHandlers = [this, mainScore, finished, refocus](SignPanel::Family family) {
        SignPanel::Handlers handlers;
        handlers.add = [this, mainScore, finished, family](const SignPanel::Request& request) {
            // The type chosen last is what the hot key adds for the panel.
            auto& choices = m_controller->commandRouter().panelChoices();
            (family == SignPanel::Family::Fermata ? choices.fermata : choices.symbol) = request.kind;
            // The kind has already been stored at this point, so a request made without a main
            // score still sets what the hot key adds next.
            auto [score, window] = mainScore();
            if (score == nullptr)
                return;
            // The sign keeps its own copy of the text view.
            LMText view;
            // Keeps its defaults when the request has no text or an empty one. Otherwise it points
            // at the local view, so the pointer is good only until this handler returns.
            Editor::FermataText text;
            if (request.text && !request.text->empty()) {
                view.setString(*request.text);
                // Measures the text at 12 points. The width is the advance of the whole string;
                // the height belongs to the font and is the same for any characters. An advance of
                // 30 and a height of 15 give a frame at the origin, 30 wide and 15 high, matching
                // stringSize.
                const QFontMetricsF metrics(QFont(QString(), 12));
                const QString shown = QString::fromStdString(*request.text);
                text.stringSize = {metrics.horizontalAdvance(shown), metrics.height()};
                view.setFrame({0.0, 0.0, text.stringSize.width, text.stringSize.height});
                text.view = &view;
            }
            m_controller->notationActions().editor().editAddFermata(request.kind, request.relativePos,
                request.stepsFrom, request.horOffset, text, request.accidental, *score,
                window->keyboardEntry()->chooser());
            finished();
        };
        handlers.remove = [this, mainScore, finished] {
            if (ScoreView* score = mainScore().first) {
                m_controller->notationActions().editor().editRemoveFermata(*score);
                finished();
            }
        };
        handlers.changePosition = [this, mainScore, finished](int32_t position, int32_t steps, int32_t offset) {
            if (ScoreView* score = mainScore().first) {
                m_controller->notationActions().editor().editChangeFermata(position, steps, offset, *score);
                finished();
            }
        };
        handlers.refocus = refocus;
        return handlers;
    };
    m_panels->registerPanel(ShellPanel::FermataPanel,
        [signHandlers] { return static_cast<QWidget*>(new FermataPanel(signHandlers(SignPanel::Family::Fermata))); });
    m_panels->registerPanel(ShellPanel::SymbolPanel,
        [signHandlers] { return static_cast<QWidget*>(new SymbolPanel(signHandlers(SignPanel::Family::Symbol))); });
    m_panels->registerPanel(ShellPanel::GlissandoPanel, [this, mainScore, finished, refocus] {
        GlissandoPanel::Handlers handlers;
        // Fetched once when the panel is made and captured by reference below, while the sign and
        // filter handlers ask for the editor on each call. It must therefore outlive the panel.
        Editor& editor = m_controller->notationActions().editor();
        // Wraps an action so that it runs only on a main score and is followed by finished. The
        // score goes first and the panel's values after it: shiftStart(3) finds the score, calls
        // shiftGlissStart(3, score) and then redraws. The variadic part lets one wrapper serve
        // handlers with no value, one or two.
        const auto onScore = [mainScore, finished](auto action) {
            return [mainScore, finished, action](auto... values) {
                if (ScoreView* score = mainScore().first) {
                    action(*score, values...);
                    finished();
                }
            };
        };
        handlers.glissNotes = onScore(
            [&editor](ScoreView& s, int32_t type, int32_t line) { editor.editorGlissNotes(type, line, s); });
        handlers.changeGliss = onScore([&editor](ScoreView& s, int32_t type) { editor.editorChangeGliss(type, s); });
        handlers.removeGliss = onScore([&editor](ScoreView& s) { editor.editorRemoveGliss(s); });
        handlers.shiftStart = onScore([&editor](ScoreView& s, int32_t units) { editor.shiftGlissStart(units, s); });
        handlers.shiftEnd = onScore([&editor](ScoreView& s, int32_t units) { editor.shiftGlissEnd(units, s); });
        handlers.refocus = refocus;
        return static_cast<QWidget*>(new GlissandoPanel(std::move(handlers)));
    });
    m_panels->registerPanel(ShellPanel::FilterPanel, [this, mainScore, finished, refocus] {
        return static_cast<QWidget*>(new SelectionFilterPanel(
            [this, mainScore, finished](const Editor::FilterRows& rows, const Editor::FilterPitches& pitches) {
                if (ScoreView* score = mainScore().first) {
                    m_controller->notationActions().editor().editFilterImages(rows, pitches, *score);
                    finished();
                }
            },
            refocus));
    });

    // The panels' commands as the hot buttons and tags name them: the panel
    // is made when needed, so a command works before it was first shown.
    CommandRouter& router = m_controller->commandRouter();
    using Call = CommandRouter::Call;
    // The commands hold this copied pointer and not the application, so they stay with the
    // registry that is current now. Assigning another one to m_panels later would not reach them.
    PanelRegistry* panels = m_panels;
    // Points into the router's own choices, the same members the add handler writes. That is how a
    // kind picked in a panel becomes the one its AddImage command uses next.
    CommandRouter::PanelChoices* choices = &router.panelChoices();
    qvAppRouteMarkPanel<FermataPanel>(router, panels, ShellPanel::FermataPanel, "ferm", &choices->fermata);
    qvAppRouteMarkPanel<SymbolPanel>(router, panels, ShellPanel::SymbolPanel, "symbol", &choices->symbol);
    const auto gliss = [panels] { return qvAppPanelOf<GlissandoPanel>(*panels, ShellPanel::GlissandoPanel); };
    // Only this glissando command passes on the value of the call; the two after it give the panel
    // nothing to go by.
    router.setWindowCommand("doGlissWith:", [gliss](const Call& call) {
        if (GlissandoPanel* panel = gliss())
            panel->doGlissWith(call.value);
    });
    router.setWindowCommand("changeGlissType:", [gliss](const Call&) {
        if (GlissandoPanel* panel = gliss())
            panel->changeGlissType();
    });
    router.setWindowCommand("removeGliss:", [gliss](const Call&) {
        if (GlissandoPanel* panel = gliss())
            panel->removeGliss();
    });
    router.setWindowCommand("filterImages:", [panels](const Call&) {
        if (auto* panel = qvAppPanelOf<SelectionFilterPanel>(*panels, ShellPanel::FilterPanel))
            panel->filterImages();
    });
    // The repair panel's two rebuilds.
    router.setWindowCommand("rebuildSpine:", [panels](const Call&) {
        // This panel is registered after the present method has run. The order does no harm
        // because the registry is asked only when the command fires.
        if (auto* panel = qvAppPanelOf<PanicPanel>(*panels, ShellPanel::PanicPanel))
            panel->rebuildSpine();
    });
    router.setWindowCommand("rebuildSpineOnSystem:", [panels](const Call&) {
        if (auto* panel = qvAppPanelOf<PanicPanel>(*panels, ShellPanel::PanicPanel))
            panel->rebuildSpineOnSystem();
    });
}

}  // namespace tessarel
