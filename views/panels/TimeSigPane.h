#pragma once

#include <QWidget>

#include <array>
#include <functional>

#include "interaction/panels/TimeSigChoices.h"

class QCheckBox;
class QComboBox;
class QSpinBox;
class QTabWidget;

namespace tessarel {

class Drawer;
class BeatGroupView;
class IrrationalTimePanel;
class MeterRangeBox;
class MTSView;
class SignatureHost;
class SpatialTimeSettingsView;
class TSView;

// The inspector's time-signature pane: an ordinary meter (numerator, the
// denominator chosen among powers of two, or the common and cut signs) or an
// additive one of up to three parts, each with its preview; the measures it
// goes to (this one, to the end, or through a measure counted from 1), what
// becomes of the music, rebeaming; and the score-wide commands: show, hide
// and delete signatures, halve or double every meter, cautionary signatures.
// Apply hands the values to the main score's signatures; `done` runs after
// every action (the window redraws).
class TimeSigPane : public QWidget {
    Q_OBJECT
public:
    TimeSigPane(SignatureHost& signatures, Drawer& drawer, std::function<void()> done, QWidget* parent = nullptr);

    TimeSigChoices::Meter meter() const;
    // The additive views' parts, as every additive view shows them.
    const TimeSigChoices::Additive& additive() const;
    bool additiveShown() const;

    // The controls show the cursor's measure: its meter and the measure as
    // the range's end.
    void resetTSView();
    // Apply: the ordinary or the additive meter, by the tab shown.
    void doTimeSignature();
    // Apply the additive meter whichever tab is shown: the hot key's command
    // names the additive form itself.
    void doMTimeSignature();
    IrrationalTimePanel* irrationalPanel() const { return m_irrational; }
    void showIrrationalPanel();

    QSpinBox* numeratorOutlet() const { return m_numerator; }
    QComboBox* denominatorOutlet() const { return m_denominator; }
    QComboBox* signOutlet() const { return m_sign; }
    QTabWidget* tabs() const { return m_tabs; }
    TSView* tSViewOutlet() const { return m_preview; }
    MTSView* mTSViewOutlet() const { return m_additivePreview; }
    MeterRangeBox* range() const { return m_range; }
    // The change-spine-only boxes of the ordinary and the additive meter.
    QCheckBox* changeSpineOutlet() const { return m_changeSpine; }
    QCheckBox* changeSpineMOutlet() const { return m_changeSpineM; }
    // Whether a signature change now would change the spines only.
    bool spineOnly() const;
    BeatGroupView* beatGroupView() const { return m_beatGroups; }
    // The fourth tab: where spatial pastes place their time signatures.
    SpatialTimeSettingsView* spatialTimeView() const { return m_spatial; }
    QCheckBox* partCheck(int part) const { return m_partChecks[static_cast<std::size_t>(part)]; }
    QSpinBox* partNumerator(int part) const { return m_partNumerators[static_cast<std::size_t>(part)]; }
    QComboBox* partDenominator(int part) const { return m_partDenominators[static_cast<std::size_t>(part)]; }

private:
    QWidget* buildOrdinary();
    QWidget* buildAdditive();
    void readAdditive();
    void showAdditive();
    void drawOrdinary();
    void showOrdinary(int numerator, int exponent);

    SignatureHost& m_signatures;
    Drawer& m_drawer;
    std::function<void()> m_done;
    QTabWidget* m_tabs = nullptr;
    QComboBox* m_sign = nullptr;
    QSpinBox* m_numerator = nullptr;
    QComboBox* m_denominator = nullptr;
    TSView* m_preview = nullptr;
    std::array<QSpinBox*, 3> m_partNumerators {};
    std::array<QComboBox*, 3> m_partDenominators {};
    std::array<QCheckBox*, 3> m_partChecks {};
    MTSView* m_additivePreview = nullptr;
    MeterRangeBox* m_range = nullptr;
    IrrationalTimePanel* m_irrational = nullptr;
    BeatGroupView* m_beatGroups = nullptr;
    SpatialTimeSettingsView* m_spatial = nullptr;
    QCheckBox* m_changeSpine = nullptr;
    QCheckBox* m_changeSpineM = nullptr;
};

}  // namespace tessarel
