#pragma once

#include <QWidget>

#include "interaction/window/ToolButtonView.h"

class QToolButton;

namespace tessarel {

// The strip that holds the tool palette, wider than itself, between two
// arrow buttons: each arrow click (repeating while held) slides the palette
// by one 25-point cell, and an arrow is enabled only where there is more to
// see. 13 cells show at once. The rules are the toolkit-free ToolButtonView.
class ButtonView : public QWidget {
    Q_OBJECT
public:
    static constexpr int visibleCells = 13;

    explicit ButtonView(QWidget* parent = nullptr);

    // The palette to scroll (the strip takes it).
    void setPalette(QWidget* palette);
    QWidget* palette() const { return m_palette; }
    // The inspector the strip stands in; only kept.
    void setInspectorView(QWidget* inspector) { m_inspectorView = inspector; }
    QWidget* inspectorView() const { return m_inspectorView; }

    int buttonPosition() const { return m_rules.buttonPosition(); }
    QToolButton* arrowLeft() const { return m_arrowLeft; }
    QToolButton* arrowRight() const { return m_arrowRight; }
    // The palette's x inside the visible window of the strip.
    int paletteX() const;

    void shiftLeft();
    void shiftRight();
    void checkArrows();
    // Only sets the arrows.
    void scrollToVisible(int position);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void place();

    ToolButtonView m_rules;
    QWidget* m_window = nullptr;
    QWidget* m_palette = nullptr;
    QWidget* m_inspectorView = nullptr;
    QToolButton* m_arrowLeft = nullptr;
    QToolButton* m_arrowRight = nullptr;
};

}  // namespace tessarel
