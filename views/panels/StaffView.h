#pragma once

#include <QWidget>

#include <functional>

namespace tessarel {

class Drawer;
class ScoreView;

// A staff-kind view: the kind chosen in a staff pane's menu (its index into
// the staff-kind table, 1 the five-line staff at first) drawn as its lines,
// joining line and band; the score's custom staves come from the main score.
class StaffView : public QWidget {
    Q_OBJECT
public:
    using MainScore = std::function<const ScoreView*()>;
    StaffView(Drawer& drawer, MainScore mainScore, QWidget* parent = nullptr);

    int staffType() const { return m_staffType; }
    // The menu's choice: the kind taken and drawn.
    void setStaff(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Drawer& m_drawer;
    MainScore m_mainScore;
    int m_staffType = 1;
};

}  // namespace tessarel
