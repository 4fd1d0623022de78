#pragma once

#include <QWidget>

#include <vector>

class QScrollArea;

namespace tessarel {

class Drawer;
class PageDisplay;
class ScoreView;

// The page preview: every page of a score side by side in one strip, each
// page where the one before it ended, in a window of its own that scrolls
// along the strip. The pages are drawn as they print: without the marks of
// editing (no selection colour, no cursor bar, no layout handles).
class PagePreviewWindow : public QWidget {
    Q_OBJECT
public:
    explicit PagePreviewWindow(QWidget* parent = nullptr);

    // The strip holding the pages; its size is the page count times the first
    // page's width by that page's height (in points, one pixel each).
    QWidget* previewView() const { return m_previewView; }
    QWidget* previewWindow() { return this; }

    // Puts the score's pages into the strip and brings the window to the
    // front; nothing more without a score or a drawing service. The score and
    // the drawer must outlive the pages shown (the next call replaces them).
    // The score's display, when given, lets selected objects print in their
    // own colours.
    void displayPreview(ScoreView* score, Drawer* drawer, PageDisplay* display = nullptr);

    // The page widgets of the strip, in page order.
    const std::vector<QWidget*>& pageViews() const { return m_pageViews; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void paintPage(QWidget& view, int page);

    QScrollArea* m_scroll = nullptr;
    QWidget* m_previewView = nullptr;
    std::vector<QWidget*> m_pageViews;
    ScoreView* m_score = nullptr;
    Drawer* m_drawer = nullptr;
    PageDisplay* m_display = nullptr;
};

}  // namespace tessarel
