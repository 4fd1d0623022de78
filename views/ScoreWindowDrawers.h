#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QAction;
class QDockWidget;
class QMainWindow;
class QToolBar;

namespace tessarel {

class PerformanceMapDrawerView;
class ScoreDrawers;
class ScoreView;
class TempoMapDrawerView;

// The side drawers of a score window that edit its playback maps (tempo map
// and performance map), on the window's right edge, at most one open, with
// their toggle buttons in a tool bar of their own. Closing the tempo map
// has the score's durations counted again and the window redrawn.
class ScoreWindowDrawers : public QObject {
    Q_OBJECT
public:
    ScoreWindowDrawers(QMainWindow& window, ScoreView& score, std::function<void()> redisplay);
    ~ScoreWindowDrawers() override;

    ScoreDrawers& drawers() { return *m_drawers; }
    // The window's actions (showTempoMap:, showPerformanceMap:, their closes).
    void showTempoMap();
    void closeTempoMap();
    void showPerformanceMap();
    void closePerformanceMap();

    QDockWidget* dock() const { return m_dock; }
    TempoMapDrawerView* tempoDrawer() const { return m_tempo; }
    PerformanceMapDrawerView* perfMapDrawer() const { return m_performance; }
    QAction* miniTempoButton() const { return m_miniTempo; }
    QAction* miniRepeatButton() const { return m_miniRepeat; }

private:
    // The dock shows the open drawer, and the buttons its state.
    void showState();

    QMainWindow& m_window;
    ScoreView& m_score;
    std::unique_ptr<ScoreDrawers> m_drawers;
    QDockWidget* m_dock = nullptr;
    TempoMapDrawerView* m_tempo = nullptr;
    PerformanceMapDrawerView* m_performance = nullptr;
    QToolBar* m_bar = nullptr;
    QAction* m_miniTempo = nullptr;
    QAction* m_miniRepeat = nullptr;
};

}  // namespace tessarel
