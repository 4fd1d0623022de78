#pragma once

#include <QWidget>

class QCheckBox;
class QTableWidget;

namespace tessarel {

class ScoreView;

// The performance-map drawer: the "Use Performance Map" switch and the 24
// ranges of measures (from, to) a performance plays in order. "first" and
// "last" stand for the score's first and last measure. The score's stored map
// is edited in place, so the next performance follows it.
class PerformanceMapDrawerView : public QWidget {
    Q_OBJECT
public:
    explicit PerformanceMapDrawerView(ScoreView& score, QWidget* parent = nullptr);

    QCheckBox* perfMapUse() const { return m_use; }
    // Cells tagged 2r (from) and 2r + 1 (to) as row r, columns 0 and 1.
    QTableWidget* perfMapData() const { return m_table; }
    void localTransferPerformanceData();

private:
    void cellEdited(int row, int column);

    ScoreView& m_score;
    QCheckBox* m_use = nullptr;
    QTableWidget* m_table = nullptr;
    bool m_showing = false;
};

}  // namespace tessarel
