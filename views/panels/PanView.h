#pragma once

#include <QImage>
#include <QWidget>

#include "interaction/panels/PanPad.h"

class QLineEdit;
class QSlider;

namespace tessarel {

// The pan pad: a knob dragged on a square pad places a sound source
// left-right and front-back; a separate slider gives its height. The pad
// writes the values into its panel's three fields (two decimals); whoever
// reads those fields takes them.
class PanView : public QWidget {
    Q_OBJECT
public:
    static constexpr int side = 48;

    explicit PanView(QWidget* parent = nullptr);

    // The panel's fields and its height slider (0-100 for a height of 0-1).
    void setOutlets(QLineEdit* leftRight, QLineEdit* frontBack, QLineEdit* height, QSlider* heightSlider);
    QLineEdit* panLROutlet() const { return m_panLROutlet; }
    QLineEdit* panFBOutlet() const { return m_panFBOutlet; }
    QLineEdit* panBTOutlet() const { return m_panBTOutlet; }
    QSlider* heightSliderOutlet() const { return m_heightSliderOutlet; }

    const PanPad& pad() const { return m_pad; }
    // The fields show the pad's values.
    void updateFields();
    // The slider's value as the height, also shown in its field.
    void setHeight(float height);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void track(QPointF at);

    PanPad m_pad;
    QLineEdit* m_panLROutlet = nullptr;
    QLineEdit* m_panFBOutlet = nullptr;
    QLineEdit* m_panBTOutlet = nullptr;
    QSlider* m_heightSliderOutlet = nullptr;
};

}  // namespace tessarel
