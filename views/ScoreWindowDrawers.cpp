/*
 * Builds the dock and the two rows of drawer buttons, and keeps both in step with the open state
 * that ScoreDrawers holds. A button click goes to toggle, which refreshes the drawer's view from
 * the score, passes the request to ScoreDrawers and ends in showState. showState alone turns the
 * open state into checked buttons, stack page, title and dock visibility. The dock's close button
 * comes in by the visibility signal and ends in close. The instrument view is an extra stack page
 * that ScoreDrawers does not know about.
 */
#include "views/ScoreWindowDrawers.h"

#include <algorithm>

#include <QAction>
#include <QDockWidget>
#include <QMainWindow>
#include <QStackedWidget>
#include <QToolBar>

#include "document/score/ScoreView.h"
#include "document/playback/TrackDrawer.h"
#include "document/playback/TrackTable.h"
#include "interaction/panels/ScoreDrawers.h"
#include "views/InstrumentDrawerView.h"
#include "views/NetworkDrawerView.h"
#include "views/PerformanceMapDrawerView.h"
#include "views/TempoMapDrawerView.h"
#include "views/TrackDrawerView.h"

namespace tessarel {

namespace {

// A position in this array is the drawer index used throughout: it picks the title, the button
// name, the column of m_buttons and the stack page. Index 2, for example, is the performance map,
// titled "Performance Map", with buttons named after "miniRepeat". Reordering one of these lists
// means reordering the others.
constexpr std::array<ScoreDrawers::Drawer, ScoreDrawers::count> scoreWindowDrawerOrder {
    ScoreDrawers::TempoMapDrawer, ScoreDrawers::TrackDrawer, ScoreDrawers::PerformanceMapDrawer, ScoreDrawers::NetworkDrawer};

const char* const scoreWindowDrawerTitles[] = {"Tempo Map", "Tracks", "Performance Map", "Network"};
const char* const scoreWindowDrawerButtons[] = {"miniTempo", "miniTrack", "miniRepeat", "miniNetwork"};

// The network drawer's content size, which its show action gives it.
constexpr ScoreDrawers::Size networkDrawerSize {275.0f, 720.0f};

}  // namespace

ScoreWindowDrawers::ScoreWindowDrawers(QMainWindow& window, ScoreView& score, std::function<void()> redisplay)
    : QObject(&window), m_window(window), m_score(score)
{
    ScoreDrawers::Hooks hooks;
    hooks.durationsNeedUpdating = [this] { m_score.setDurationsNeedUpdating(true); };
    hooks.redisplay = std::move(redisplay);
    m_drawers = std::make_unique<ScoreDrawers>(std::move(hooks));

    m_dock = new QDockWidget(QStringLiteral("Playback Maps"), &window);
    m_dock->setObjectName(QStringLiteral("scoreDrawerDock"));
    m_dock->setAllowedAreas(Qt::RightDockWidgetArea);
    // Neither movable nor floatable, so the user can close the dock but not take it from the right
    // edge.
    m_dock->setFeatures(QDockWidget::DockWidgetClosable);
    auto* stack = new QStackedWidget(m_dock);
    m_tempo = new TempoMapDrawerView(score.tempoMap(), stack);
    m_tracksView = new TrackDrawerView(score.trackTable(), score.trackDrawer(), stack);
    m_instrumentsView = new InstrumentDrawerView(score.trackDrawer(), stack);
    m_performance = new PerformanceMapDrawerView(score, stack);
    m_network = new NetworkDrawerView(score, stack);
    // The first four pages must be added in the order of scoreWindowDrawerOrder, because showState
    // selects a page by drawer index. The instrument view comes last, at index 4, and is reached
    // only through setCurrentWidget.
    stack->addWidget(m_tempo);
    stack->addWidget(m_tracksView);
    stack->addWidget(m_performance);
    stack->addWidget(m_network);
    stack->addWidget(m_instrumentsView);
    m_tracksView->setInstrumentDrawerOpener([this](int) { showInstruments(); });
    // Two ways out of the instrument page, both after localLoadMidiSettings. The first returns to
    // the tracks: the track drawer still counts as open, so showState brings back page 1 and its
    // title. The second closes the track drawer, and the dock with it.
    m_instrumentsView->setDrawerActions(
        [this] {
            m_score.trackDrawer().localLoadMidiSettings();
            m_tracksView->showTracks();
            showState();
        },
        [this] {
            m_score.trackDrawer().localLoadMidiSettings();
            m_tracksView->showTracks();
            closeTrackDrawer();
        });
    m_dock->setWidget(stack);
    window.addDockWidget(Qt::RightDockWidgetArea, m_dock);
    // Hidden before the signal is connected, so this first hide closes nothing.
    m_dock->hide();
    // The dock's own close button closes whichever drawer it shows.
    connect(m_dock, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        // The dock also turns invisible when the whole window is hidden; the open drawer must stay
        // open then.
        if (visible || m_window.isHidden())
            return;
        for (std::size_t drawer = 0; drawer < ScoreDrawers::count; ++drawer)
            if (m_drawers->isOpen(scoreWindowDrawerOrder[drawer]))
                close(static_cast<int>(drawer));
    });

    for (std::size_t bar = 0; bar < m_bars.size(); ++bar) {
        m_bars[bar] = new QToolBar(bar == 0 ? QStringLiteral("Drawers") : QStringLiteral("Drawers Below"), &window);
        m_bars[bar]->setObjectName(bar == 0 ? QStringLiteral("drawerButtons") : QStringLiteral("drawerButtons2"));
        window.addToolBar(bar == 0 ? Qt::TopToolBarArea : Qt::BottomToolBarArea, m_bars[bar]);
        for (std::size_t drawer = 0; drawer < ScoreDrawers::count; ++drawer) {
            QAction* button = m_bars[bar]->addAction(QString::fromLatin1(scoreWindowDrawerTitles[drawer]));
            button->setObjectName(QString::fromLatin1(scoreWindowDrawerButtons[drawer]) + (bar == 0 ? "Button" : "2Button"));
            button->setCheckable(true);
            // triggered comes from the user's action and not from setChecked, so showState can set
            // the check marks without starting another toggle. The click has flipped the mark
            // already; showState then overwrites it with the real state.
            connect(button, &QAction::triggered, this, [this, drawer] { toggle(static_cast<int>(drawer)); });
            m_buttons[bar][drawer] = button;
        }
    }
    m_bars[0]->addSeparator();
    m_metronome = m_bars[0]->addAction(QStringLiteral("Metronome"));
    m_metronome->setObjectName(QStringLiteral("metronomeOutlet"));
    m_metronome->setCheckable(true);
    // Set before the connection, so taking over the score's value does not write it back.
    m_metronome->setChecked(score.fields().metronomeOn);
    connect(m_metronome, &QAction::toggled, this, [this](bool on) { setMetronome(on); });
}

ScoreWindowDrawers::~ScoreWindowDrawers()
{
    // The dock and the buttons belong to the window; they go with the score.
    delete m_dock;
    // Each bar owns the actions its addAction made, so they go with it, the metronome switch with
    // the top bar.
    for (QToolBar* bar : m_bars)
        delete bar;
}

// Expects an index from 0 to 3. The refresh runs whatever the drawer's present state, and before
// ScoreDrawers is told, so the view holds current data by the time showState brings it up.
void ScoreWindowDrawers::toggle(int drawer)
{
    switch (scoreWindowDrawerOrder[static_cast<std::size_t>(drawer)]) {
    // A map changed elsewhere (a tempo text moved) shows as it is now.
    case ScoreDrawers::TempoMapDrawer: m_tempo->localTransferTempoData(); break;
    case ScoreDrawers::PerformanceMapDrawer: m_performance->localTransferPerformanceData(); break;
    // The stored arrays may have changed since (a score-data file read).
    case ScoreDrawers::TrackDrawer: m_tracksView->localTransferMidiSettings(); break;
    case ScoreDrawers::NetworkDrawer: m_network->showChannels(); break;
    }
    m_drawers->show(scoreWindowDrawerOrder[static_cast<std::size_t>(drawer)]);
    showState();
}

void ScoreWindowDrawers::close(int drawer)
{
    // A drawer that is not open is left alone, so close may be called at any time without a
    // further call to ScoreDrawers.
    if (!m_drawers->isOpen(scoreWindowDrawerOrder[static_cast<std::size_t>(drawer)]))
        return;
    m_drawers->close(scoreWindowDrawerOrder[static_cast<std::size_t>(drawer)]);
    showState();
}

// These methods pass the enumerator itself as the index, so each enumerator's value must equal its
// position in scoreWindowDrawerOrder.
void ScoreWindowDrawers::showTempoMap() { toggle(ScoreDrawers::TempoMapDrawer); }
void ScoreWindowDrawers::closeTempoMap() { close(ScoreDrawers::TempoMapDrawer); }
void ScoreWindowDrawers::showPerformanceMap() { toggle(ScoreDrawers::PerformanceMapDrawer); }
void ScoreWindowDrawers::closePerformanceMap() { close(ScoreDrawers::PerformanceMapDrawer); }
void ScoreWindowDrawers::showTracks() { toggle(ScoreDrawers::TrackDrawer); }
void ScoreWindowDrawers::closeTrackDrawer() { close(ScoreDrawers::TrackDrawer); }
void ScoreWindowDrawers::showNetworkPanel() { toggle(ScoreDrawers::NetworkDrawer); }
void ScoreWindowDrawers::closeNetworkPanel() { close(ScoreDrawers::NetworkDrawer); }

// Serves the switch and other callers alike. From the switch the mark already agrees and only the
// score's field changes; from elsewhere the switch is made to follow, with its signal blocked so
// that this is not entered again.
void ScoreWindowDrawers::setMetronome(bool on)
{
    m_score.fields().metronomeOn = on;
    if (m_metronome->isChecked() != on) {
        const QSignalBlocker quiet(m_metronome);
        m_metronome->setChecked(on);
    }
}

TrackTable& ScoreWindowDrawers::trackTable() { return m_score.trackTable(); }

// ScoreDrawers is not told of this page: the track drawer stays the open one, so closing the dock
// from here closes the track drawer.
void ScoreWindowDrawers::showInstruments()
{
    auto* stack = qobject_cast<QStackedWidget*>(m_dock->widget());
    m_instrumentsView->reloadInstrumentTable();
    stack->setCurrentWidget(m_instrumentsView);
    m_dock->setWindowTitle(QStringLiteral("Instruments"));
    stack->setMinimumWidth(m_instrumentsView->sizeHint().width());
    m_dock->show();
}

void ScoreWindowDrawers::showState()
{
    // -1 means no drawer is open. With the performance map open it becomes 2, which selects stack
    // page 2 and the third title.
    int open = -1;
    for (std::size_t drawer = 0; drawer < ScoreDrawers::count; ++drawer) {
        const ScoreDrawers::Drawer which = scoreWindowDrawerOrder[drawer];
        for (const auto& bar : m_buttons)
            bar[drawer]->setChecked(m_drawers->buttonsOn(which));
        if (m_drawers->isOpen(which))
            open = static_cast<int>(drawer);
    }
    auto* stack = qobject_cast<QStackedWidget*>(m_dock->widget());
    if (open >= 0) {
        const ScoreDrawers::Drawer which = scoreWindowDrawerOrder[static_cast<std::size_t>(open)];
        const ScoreDrawers::Size size =
            which == ScoreDrawers::NetworkDrawer ? networkDrawerSize : ScoreDrawers::contentSize(which);
        stack->setCurrentIndex(open);
        m_dock->setWindowTitle(QString::fromLatin1(scoreWindowDrawerTitles[open]));
        // The drawer's size in points, or what its table needs to show every column.
        stack->setMinimumWidth(std::max(static_cast<int>(size.width), stack->currentWidget()->sizeHint().width()));
        m_dock->show();
    } else {
        // This hide follows from the drawers' state, so the dock's signal must not start the
        // closing handler again.
        const QSignalBlocker quiet(m_dock);
        m_dock->hide();
    }
}

}  // namespace tessarel
