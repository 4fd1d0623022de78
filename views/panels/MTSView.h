#pragma once

#include <QPointer>

#include <array>

#include "views/panels/TSView.h"

namespace tessarel {

// The additive time-signature view: up to three parts such as 3/8 + 2/8 +
// 3/8, answered as the score's packed meter codes (base-40 digits, a part
// only while its box is on). Its parts are the additive views' own.
class MTSView : public TSView {
    Q_OBJECT
public:
    MTSView(Drawer& drawer, TimeSigViewModels& models, QWidget* parent = nullptr);

    // Unpacks the two codes: the parts present are switched on, absent ones
    // keep what they had; the controls are told through `partsChanged`.
    void setInitialValues(int numeratorCode, int denominatorCode) override;
    // Box tag 1 switches the second part, 2 the third (which needs the
    // second); switching the second off takes the third with it.
    void setCheck(int tag, bool on);
    bool partOn(int part) const;
    TimeSigChoices::Meter part(int part) const;
    // Every part's numerator and denominator exponent from the controls.
    void drawParts(const std::array<int, 3>& numerators, const std::array<int, 3>& exponents);
    // The first part's controls alone.
    void drawTS(int numeratorControl, int denominatorControl) override;
    int numerator() const override;
    int denominator() const override;

    // The first part's box: always on, so nothing reads it.
    void setCheckOutlet(QWidget* box) { m_checkOutlet = box; }
    QWidget* checkOutlet() const { return m_checkOutlet; }

signals:
    // The parts and their boxes changed: the controls show them again.
    void partsChanged();

protected:
    void drawTimeSig(Drawer& drawer, Canvas& canvas, const Rect& bounds) const override;

private:
    QPointer<QWidget> m_checkOutlet;
};

}  // namespace tessarel
