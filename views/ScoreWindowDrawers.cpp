#include "views/ScoreWindowDrawers.h"

#include <algorithm>

#include <QAction>
#include <QDockWidget>
#include <QMainWindow>
#include <QStackedWidget>
#include <QToolBar>

#include "document/ScoreView.h"
#include "interaction/panels/ScoreDrawers.h"
#include "views/PerformanceMapDrawerView.h"
#include "views/TempoMapDrawerView.h"

namespace tessarel {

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
    m_dock->setFeatures(QDockWidget::DockWidgetClosable);
    auto* stack = new QStackedWidget(m_dock);
    m_tempo = new TempoMapDrawerView(score.tempoMap(), stack);
    m_performance = new PerformanceMapDrawerView(score, stack);
    stack->addWidget(m_tempo);
    stack->addWidget(m_performance);
    m_dock->setWidget(stack);
    window.addDockWidget(Qt::RightDockWidgetArea, m_dock);
    m_dock->hide();
    // The dock's own close button closes whichever drawer it shows.
    connect(m_dock, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible || m_window.isHidden())
            return;
        if (m_drawers->isOpen(ScoreDrawers::TempoMapDrawer))
            closeTempoMap();
        else if (m_drawers->isOpen(ScoreDrawers::PerformanceMapDrawer))
            closePerformanceMap();
    });

    m_bar = window.addToolBar(QStringLiteral("Drawers"));
    m_bar->setObjectName(QStringLiteral("drawerButtons"));
    m_miniTempo = m_bar->addAction(QStringLiteral("Tempo Map"));
    m_miniTempo->setObjectName(QStringLiteral("miniTempoButton"));
    m_miniTempo->setCheckable(true);
    connect(m_miniTempo, &QAction::triggered, this, [this] { showTempoMap(); });
    m_miniRepeat = m_bar->addAction(QStringLiteral("Performance Map"));
    m_miniRepeat->setObjectName(QStringLiteral("miniRepeatButton"));
    m_miniRepeat->setCheckable(true);
    connect(m_miniRepeat, &QAction::triggered, this, [this] { showPerformanceMap(); });
}

ScoreWindowDrawers::~ScoreWindowDrawers()
{
    // The dock and the buttons belong to the window; they go with the score.
    delete m_dock;
    delete m_bar;
}

void ScoreWindowDrawers::showTempoMap()
{
    // A map changed elsewhere (a tempo text moved) shows as it is now.
    m_tempo->showMap();
    m_drawers->showTempoMap();
    showState();
}

void ScoreWindowDrawers::closeTempoMap()
{
    if (!m_drawers->isOpen(ScoreDrawers::TempoMapDrawer))
        return;
    m_drawers->closeTempoMap();
    showState();
}

void ScoreWindowDrawers::showPerformanceMap()
{
    m_performance->showMap();
    m_drawers->showPerformanceMap();
    showState();
}

void ScoreWindowDrawers::closePerformanceMap()
{
    if (!m_drawers->isOpen(ScoreDrawers::PerformanceMapDrawer))
        return;
    m_drawers->closePerformanceMap();
    showState();
}

void ScoreWindowDrawers::showState()
{
    const bool tempo = m_drawers->isOpen(ScoreDrawers::TempoMapDrawer);
    const bool performance = m_drawers->isOpen(ScoreDrawers::PerformanceMapDrawer);
    m_miniTempo->setChecked(m_drawers->buttonsOn(ScoreDrawers::TempoMapDrawer));
    m_miniRepeat->setChecked(m_drawers->buttonsOn(ScoreDrawers::PerformanceMapDrawer));
    auto* stack = qobject_cast<QStackedWidget*>(m_dock->widget());
    if (tempo || performance) {
        const ScoreDrawers::Size size =
            ScoreDrawers::contentSize(tempo ? ScoreDrawers::TempoMapDrawer : ScoreDrawers::PerformanceMapDrawer);
        stack->setCurrentWidget(tempo ? static_cast<QWidget*>(m_tempo) : static_cast<QWidget*>(m_performance));
        m_dock->setWindowTitle(tempo ? QStringLiteral("Tempo Map") : QStringLiteral("Performance Map"));
        // The drawer's size in points, or what its table needs to show every column.
        stack->setMinimumWidth(std::max(static_cast<int>(size.width), stack->currentWidget()->sizeHint().width()));
        m_dock->show();
    } else {
        const QSignalBlocker quiet(m_dock);
        m_dock->hide();
    }
}

}  // namespace tessarel
