#pragma once

#include <QPointer>
#include <QWidget>

class QTimer;

namespace tessarel {

class CustomStaffEditor;
class Drawer;

// The custom staff editor's picture: the rows switched on as hairlines in
// the line colour over the band between the highest and the lowest, with a
// treble clef. It draws itself again twice a second from the first time its
// window becomes active until that window closes, so it follows the colour
// panel while that runs (Qt timers run in modal loops too).
class StaffCustomView : public QWidget {
    Q_OBJECT
public:
    static constexpr int refreshMilliseconds = 500;

    StaffCustomView(Drawer& drawer, CustomStaffEditor& editor, QWidget* parent = nullptr);
    ~StaffCustomView() override;

    void updateDisplay() { update(); }
    // The refresh timer; null before the window's first activation and after it closed.
    QTimer* updateTimer() const { return m_updateTimer; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void windowDidBecomeKey();
    void windowWillClose();

    Drawer& m_drawer;
    CustomStaffEditor& m_editor;
    QPointer<QWidget> m_watched;
    QTimer* m_updateTimer = nullptr;
};

}  // namespace tessarel
