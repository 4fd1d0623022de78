#pragma once

#include "views/panels/TSView.h"

namespace tessarel {

// The irrational time-signature view: a meter whose denominator is any
// number, drawn as figures (33 and 34 are plain numbers here). Its meter is
// the irrational views' own, apart from the ordinary views'.
class TS2View : public TSView {
    Q_OBJECT
public:
    TS2View(Drawer& drawer, TimeSigViewModels& models, QWidget* parent = nullptr);

    // The controls show the meter as it is.
    void setInitialValues(int numerator, int denominator) override;
    // Both controls hold the figures themselves.
    void drawTS(int numeratorControl, int denominatorControl) override;
    int numerator() const override;
    int denominator() const override;

protected:
    void drawTimeSig(Drawer& drawer, Canvas& canvas, const Rect& bounds) const override;
};

}  // namespace tessarel
