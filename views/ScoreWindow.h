#pragma once

#include <QMainWindow>
#include <QMargins>

class QScrollArea;

namespace tessarel {

class PageView;

// A score's window: its pages in a scroll view.
class ScoreWindow : public QMainWindow {
    Q_OBJECT
public:
    // The size a window asks for: the page at 100 % with room for the menus and
    // the scroll bars.
    static constexpr QSize preferredSize {720, 900};
    // Room left around a window for the frame the window manager draws: borders
    // and the title bar.
    static constexpr QMargins frameAllowance {8, 40, 8, 8};

    explicit ScoreWindow(QWidget* parent = nullptr);

    PageView* pageView() const { return m_pageView; }
    QScrollArea* scrollArea() const { return m_scrollArea; }

    // The window's first geometry on a screen whose free area (less panels and
    // docks) is available: the preferred size as far as it fits with its frame,
    // centred in the free area. What does not fit is reached by scrolling.
    static QRect initialGeometry(const QRect& available);

private:
    QScrollArea* m_scrollArea = nullptr;
    PageView* m_pageView = nullptr;
};

}  // namespace tessarel
