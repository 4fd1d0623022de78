#pragma once

#include "views/panels/CounterView.h"

namespace tessarel {

// The small time readout: the same cells at a narrower pitch, after a clock face.
class CounterSmView : public CounterView {
    Q_OBJECT
public:
    explicit CounterSmView(QWidget* parent = nullptr);
};

}  // namespace tessarel
