#pragma once

#include "views/panels/MNumView.h"

namespace tessarel {

// The preferences panel's measure-number sample: the inspector's, read from
// the preferences' measure-number controls, its box as tall as the
// preferences' measure-number font.
class PrefMNumView : public MNumView {
    Q_OBJECT
public:
    explicit PrefMNumView(QWidget* parent = nullptr, Drawer* drawer = nullptr);

protected:
    float ownFontSize() const override { return numberFont().size > 0.0f ? numberFont().size : 10.0f; }
};

}  // namespace tessarel
