#pragma once

#include <QAbstractButton>

#include "interaction/panels/ColourDot.h"

namespace tessarel {

// The score window's metronome light: a checkable round button that, while
// on, shows how strong the current beat is (red strong, orange mid, blue
// weak); off, it is an unlit ring.
class MetroButtonCell : public QAbstractButton {
    Q_OBJECT
public:
    explicit MetroButtonCell(QWidget* parent = nullptr);

    // 0 strong, 1 mid, 2 weak; any other value is ignored.
    void setStrength(int strength);
    const MetronomeLight& light() const { return m_light; }
    QSize sizeHint() const override { return {18, 18}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MetronomeLight m_light;
};

}  // namespace tessarel
