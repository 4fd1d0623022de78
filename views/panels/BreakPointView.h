#pragma once

#include <QWidget>

namespace tessarel {

class BreakPointEditor;
class Drawer;

// The break-point function editor's plot: draws the edited function on its
// grid with its markers and passes clicks and drags to the editor (Option
// adds a marker, Shift removes a point). Its width is the editor's view
// width; stretching and shrinking resize it.
class BreakPointView : public QWidget {
    Q_OBJECT
public:
    BreakPointView(BreakPointEditor& editor, Drawer& drawer, QWidget* parent = nullptr);

    BreakPointEditor& editor() const { return m_editor; }
    // The view takes the editor's width again (after stretching or shrinking).
    void update();
    void stretchWindow();
    void shrinkWindow();

signals:
    // A click or drag changed the function or the fields it shows.
    void edited();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // A widget position as the editor counts it: y up from the bottom.
    QPointF plotPoint(const QPointF& position) const;

    BreakPointEditor& m_editor;
    Drawer& m_drawer;
    bool m_tracking = false;
};

}  // namespace tessarel
