#pragma once

#include <QWidget>

class QDoubleSpinBox;
class QSpinBox;

namespace tessarel {

class Drawer;
class SignaturePreview;
class SpatialTimeFields;

// The spatial-time settings: the four fields of the controller's settings
// (font size, x offset, height, barline offset, each with its stepper) and
// the picture of 4/4 placed by them, redrawn as a field changes. The spatial
// paste reads the settings the fields write.
class SpatialTimeSettingsView : public QWidget {
    Q_OBJECT
public:
    SpatialTimeSettingsView(SpatialTimeFields& fields, Drawer& drawer, QWidget* parent = nullptr);

    QDoubleSpinBox* fontSizeOutlet() const { return m_fontSize; }
    QSpinBox* offsetXOutlet() const { return m_offsetX; }
    QSpinBox* offsetYOutlet() const { return m_offsetY; }
    QSpinBox* barlineOutlet() const { return m_barline; }
    // A stepper's value into its field: the settings take it and the picture follows.
    void updateFontSize(int size);
    void updateOffsetX(int units);
    void updateOffsetY(int units);
    void updateBarlineOffset(int units);

private:
    SpatialTimeFields& m_fields;
    SignaturePreview* m_view = nullptr;
    QDoubleSpinBox* m_fontSize = nullptr;
    QSpinBox* m_offsetX = nullptr;
    QSpinBox* m_offsetY = nullptr;
    QSpinBox* m_barline = nullptr;
};

}  // namespace tessarel
