#pragma once

#include <QWidget>

#include "interaction/panels/SlurPreview.h"

class QComboBox;
class QDoubleSpinBox;

namespace tessarel {

class Drawer;

// The preferences' slur sample: SlurPreview drawn through the drawing
// service. Its three controls (curvature, thickness choice, line type) are
// the pane's, connected with setOutlets.
class SlurView : public QWidget {
    Q_OBJECT
public:
    explicit SlurView(Drawer& drawer, QWidget* parent = nullptr);

    void setOutlets(QDoubleSpinBox* curveOutlet, QComboBox* thicknessOutlet, QComboBox* typeOutlet);
    QDoubleSpinBox* curveOutlet() const { return m_curveOutlet; }
    QComboBox* thicknessOutlet() const { return m_thicknessOutlet; }
    QComboBox* typeOutlet() const { return m_typeOutlet; }

    const SlurPreview& preview() const { return m_preview; }
    void changeCurve(double value) { m_preview.changeCurve(static_cast<float>(value)); }
    void changeThickness(int choice) { m_preview.changeThickness(choice); }
    void changeType(int tag) { m_preview.changeType(tag); }
    float slurCurve() const { return m_preview.slurCurve(); }
    int slurThicknessIndex() const { return m_preview.slurThicknessIndex(); }
    // The preferences' index; the thickness control shows its choice.
    void setSlurThickness(int index);
    void setSlurCurve(float curve) { m_preview.setSlurCurve(curve); }

    QSize sizeHint() const override { return {130, 50}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Drawer& m_drawer;
    SlurPreview m_preview;
    QDoubleSpinBox* m_curveOutlet = nullptr;
    QComboBox* m_thicknessOutlet = nullptr;
    QComboBox* m_typeOutlet = nullptr;
};

}  // namespace tessarel
