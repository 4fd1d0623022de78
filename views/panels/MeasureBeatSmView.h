#pragma once

#include "views/panels/MeasureBeatView.h"

namespace tessarel {

// The small measure and beat readout: the same cells at a narrower pitch,
// redrawn at once by every setter.
class MeasureBeatSmView : public MeasureBeatView {
    Q_OBJECT
public:
    explicit MeasureBeatSmView(QWidget* parent = nullptr);
};

}  // namespace tessarel
