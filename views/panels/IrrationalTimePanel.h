#pragma once

#include <QWidget>

#include <functional>

#include "interaction/panels/TimeSigChoices.h"

class QCheckBox;
class QComboBox;
class QRadioButton;
class QSpinBox;

namespace tessarel {

class Drawer;
class MeterRangeBox;
class SignatureHost;
class TS2View;

// The irrational-meter panel ("IrrationalTime"): a meter whose denominator
// is any number (3/6, 5/12), its preview (33 and 34 are plain figures here),
// the range and the music's treatment; Apply hands them to the main
// score's signatures, then `done` runs.
class IrrationalTimePanel : public QWidget {
    Q_OBJECT
public:
    IrrationalTimePanel(
        SignatureHost& signatures, Drawer& drawer, std::function<void()> done, QWidget* parent = nullptr);

    TimeSigChoices::Meter meter() const;
    void setInitialValues(int numerator, int denominator);
    void doIrrationalTimeSignature();

    QSpinBox* numeratorOutlet() const { return m_numerator; }
    QSpinBox* denominatorOutlet() const { return m_denominator; }
    MeterRangeBox* range() const { return m_range; }
    TS2View* tS2ViewOutlet() const { return m_preview; }
    QSpinBox* tS2ToMeasureOutlet() const;
    QRadioButton* tS2ThisMeasureOutlet(int scope) const;
    QComboBox* tS2AdjustOutlet() const;
    QCheckBox* tS2BeamOutlet() const;
    QCheckBox* changeSpine2Outlet() const { return m_changeSpine2; }

private:
    SignatureHost& m_signatures;
    std::function<void()> m_done;
    QSpinBox* m_numerator = nullptr;
    QSpinBox* m_denominator = nullptr;
    TS2View* m_preview = nullptr;
    MeterRangeBox* m_range = nullptr;
    QCheckBox* m_changeSpine2 = nullptr;
};

}  // namespace tessarel
