#pragma once

#include <QWidget>

#include <functional>

class QCheckBox;
class QPushButton;

namespace tessarel {

class ScoreView;

// The spatial-score panel ("SpatialScore"): whether the main score is a
// spatial score (its time counted in seconds, its notes placed by time), and
// the paste of the clipboard by the spatial beat grid. Both act on the main
// score and are off without one.
class SpatialScorePanel : public QWidget {
    Q_OBJECT
public:
    struct Hooks {
        std::function<ScoreView*()> mainScore;
        // The paste by the spatial beat grid on the main score.
        std::function<void()> paste;
        // The main score changed: its window redraws.
        std::function<void()> changed;
    };
    explicit SpatialScorePanel(Hooks hooks, QWidget* parent = nullptr);

    QCheckBox* spatialSwitch() const { return m_spatial; }
    QPushButton* pasteButton() const { return m_paste; }
    // The controls from the main score, as the panel comes forward or the
    // main score changes.
    void refresh();
    // The switch's action: the main score made spatial or not.
    void setSpatial(bool spatial);

protected:
    void showEvent(QShowEvent* event) override;

private:
    Hooks m_hooks;
    QCheckBox* m_spatial = nullptr;
    QPushButton* m_paste = nullptr;
};

}  // namespace tessarel
