#pragma once

#include <QWidget>

#include <functional>

#include "interaction/panels/OverviewGeometry.h"

namespace tessarel {

class Canvas;
class Drawer;
class ScoreView;
class ScoreWindow;

// The overview's miniature view: the current page of the main score (and its
// neighbours in side-by-side display) as thumbnails with a bar per staff, a
// line per brace and the page number, under a tinted rectangle marking the
// part in view. Dragging the rectangle scrolls the score's window and, side
// by side, turns its page past a thumbnail's edge.
class OverView : public QWidget {
    Q_OBJECT
public:
    // The main score now, and the window showing a score (null for none).
    using MainScore = std::function<ScoreView*()>;
    using WindowOf = std::function<ScoreWindow*(ScoreView*)>;
    OverView(MainScore mainScore, WindowOf windowOf, QWidget* parent = nullptr);

    // A score: scale, thumbnail and marked part from it, then redrawn. Null
    // changes nothing.
    void updateView(ScoreView* score);
    // The drawer the thumbnails draw through; without one only the grey
    // ground and the marked part are drawn.
    void setDrawer(Drawer* drawer) { m_drawer = drawer; }

    // The tint of the marked part, which darkens the pages under it.
    static constexpr Color middleCColor {0.8f, 0.8f, 1.0f, 1.0f};
    // The page numbers' colour.
    static constexpr Color hollinColor {1.0f, 0.89f, 0.784f, 1.0f};
    const OverviewGeometry& geometry() const { return m_geometry; }

    // The drag in the view's points: pressed, moved and released (the mouse
    // events call these).
    void beginDrag(QPointF point);
    void dragTo(QPointF point);
    void endDrag();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ScoreWindow* mainWindow() const;
    // The window's visible part in document points, and where the current
    // page starts in the strip.
    Rect visibleDocument(ScoreWindow& window) const;
    double multiPageStartX(ScoreWindow& window) const;
    void setViewRect(ScoreWindow& window);
    void scrollScore(ScoreWindow& window);
    // One page's thumbnail in `frame` (the view's points, y down): white,
    // framed, its staves and braces, its number.
    void drawScorePage(Canvas& canvas, Drawer& drawer, const ScoreView& score, int32_t page, const Rect& frame) const;
    void drawStaves(Canvas& canvas, Drawer& drawer, const ScoreView& score, int32_t page, const Rect& frame) const;
    void displayPageNumber(Canvas& canvas, Drawer& drawer, int32_t page, const Rect& frame) const;
    // A rectangle of the view (y down) in the drawer's points (y up).
    Rect upwards(const Rect& rect) const;

    MainScore m_mainScore;
    WindowOf m_windowOf;
    OverviewGeometry m_geometry;
    Drawer* m_drawer = nullptr;
    bool m_dragging = false;
    bool m_grabbed = false;
    Point m_grab;
    QPointF m_last;
};

// The floating overview panel ("OverviewPanel") holding the view.
class OverviewPanel : public QWidget {
    Q_OBJECT
public:
    OverviewPanel(OverView::MainScore mainScore, OverView::WindowOf windowOf, QWidget* parent = nullptr);
    OverView* overView() const { return m_view; }

private:
    OverView* m_view = nullptr;
};

}  // namespace tessarel
