#pragma once

#include <QWidget>

#include "interaction/panels/LinePreview.h"

class QDoubleSpinBox;

namespace tessarel {

class Drawer;

// The line pane's sample: LinePreview drawn through the drawing service.
// The thickness field shows the width taken; the dash control's choice is
// handed over with setDash.
class LineView : public QWidget {
    Q_OBJECT
public:
    explicit LineView(Drawer& drawer, QWidget* parent = nullptr);

    void setThicknessOutlet(QDoubleSpinBox* field) { m_thicknessOutlet = field; }
    QDoubleSpinBox* thicknessOutlet() const { return m_thicknessOutlet; }

    const LinePreview& preview() const { return m_preview; }
    int lineType() const { return m_preview.lineType(); }
    float lineThickness() const { return m_preview.lineThickness(); }
    void setLineType(int menuIndex) { m_preview.setLineType(menuIndex); }
    // A slider's position (quarter points) or a field's width.
    void changeLineThickness(double value, bool fromSlider);
    void setDash(int dash) { m_preview.setDash(dash); }
    void updateView() { m_preview.update(); }

    QSize sizeHint() const override { return {140, 40}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Drawer& m_drawer;
    LinePreview m_preview;
    QDoubleSpinBox* m_thicknessOutlet = nullptr;
};

}  // namespace tessarel
