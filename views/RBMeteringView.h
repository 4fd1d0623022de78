#pragma once

#include <QWidget>

#include "devices/MeteringModel.h"
#include "document/score/MeterDisplay.h"

namespace tessarel {

// The score window's output level meter: a bar per channel lit from the left
// with the green-yellow-red ramp, a grey remainder, a light peak mark and a
// bevelled frame, as MeteringModel lays it out (its y upwards, the widget's
// downwards). Updated by the score's meter timer through MeterDisplay.
class RBMeteringView : public QWidget, public MeterDisplay {
public:
    // The colour ramp is fixed from the width given here.
    RBMeteringView(int width, int height, QWidget* parent = nullptr);

    MeteringModel& model() { return m_model; }
    void setNumChannels(int32_t count);
    void updateMeters(const float decibels[4]) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    MeteringModel m_model;
};

}  // namespace tessarel
