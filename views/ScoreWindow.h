#pragma once

#include <QMainWindow>

class QScrollArea;

namespace tessarel {

class PageView;

// A score's window: its pages in a scroll view.
class ScoreWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit ScoreWindow(QWidget* parent = nullptr);

    PageView* pageView() const { return m_pageView; }

private:
    QScrollArea* m_scrollArea = nullptr;
    PageView* m_pageView = nullptr;
};

}  // namespace tessarel
