#pragma once

#include <QWidget>

#include <array>
#include <functional>

#include "interaction/panels/TupletCalculator.h"

class QLabel;
class QPushButton;
class QSpinBox;

namespace tessarel {

class Drawer;
class DurView;

// The tuplet calculator panel: base, nested and total tuplets (count, in the
// time of, note value with step buttons), mirroring TupletCalculator. The two
// hand-over buttons give a tuplet to the handler (the main score's tuplet
// entry); the nested one is disabled while the total's note value is not one
// the view can show. The form button hands the base and nested counts to the
// editing service, which nests tuplets over the score's selection.
class TupletController : public QWidget {
    Q_OBJECT
public:
    using HandOver = std::function<void(const TupletCalculator::Tuplet&)>;
    // The editing service's formNestedTupletUsing:::: with base count, base
    // in-time-of, nested count and nested in-time-of.
    using FormNested = std::function<void(int32_t, int32_t, int32_t, int32_t)>;

    explicit TupletController(HandOver handOver, FormNested formNested = {}, QWidget* parent = nullptr);

    QWidget* tupletPanel() { return this; }
    void transferBase();
    void transferNested();
    // Hands the four counts to the editing service to form nested tuplets.
    void formNestedTuplet();

    // Hides the panel when it is on screen, else brings it to the front.
    void openTupletPanel();
    TupletCalculator& calculator() { return m_calculator; }
    void doCalculation();

    QSpinBox* baseTupletOutlet() const { return m_baseTupletOutlet; }
    QSpinBox* baseInTimeOfOutlet() const { return m_baseInTimeOfOutlet; }
    QLabel* baseDurationOutlet() const { return m_baseDurationOutlet; }
    QSpinBox* nestedTupletOutlet() const { return m_nestedTupletOutlet; }
    QSpinBox* nestedInTimeOfOutlet() const { return m_nestedInTimeOfOutlet; }
    QLabel* nestedDurationOutlet() const { return m_nestedDurationOutlet; }
    QLabel* totalTupletOutlet() const { return m_totalTupletOutlet; }
    QLabel* totalInTimeOfOutlet() const { return m_totalInTimeOfOutlet; }
    QLabel* totalDurationOutlet() const { return m_totalDurationOutlet; }
    QPushButton* transferBaseButton() const { return m_transferBase; }
    QPushButton* transferNestedButton() const { return m_transferNested; }
    QPushButton* formNestedButton() const { return m_formNestedButton; }

    // The note values drawn as music beside their names (base, nested and
    // total rows); once, when the drawing service is there.
    void setDrawer(Drawer& drawer);
    DurView* durView(int row) const { return row >= 0 && row < 3 ? m_durViews[static_cast<std::size_t>(row)] : nullptr; }

private:
    void showTuplets();

    TupletCalculator m_calculator;
    HandOver m_handOver;
    FormNested m_formNested;
    bool m_showing = false;
    QSpinBox* m_baseTupletOutlet = nullptr;
    QSpinBox* m_baseInTimeOfOutlet = nullptr;
    QLabel* m_baseDurationOutlet = nullptr;
    QSpinBox* m_nestedTupletOutlet = nullptr;
    QSpinBox* m_nestedInTimeOfOutlet = nullptr;
    QLabel* m_nestedDurationOutlet = nullptr;
    QLabel* m_totalTupletOutlet = nullptr;
    QLabel* m_totalInTimeOfOutlet = nullptr;
    QLabel* m_totalDurationOutlet = nullptr;
    std::array<DurView*, 3> m_durViews {};
    QPushButton* m_transferBase = nullptr;
    QPushButton* m_transferNested = nullptr;
    QPushButton* m_formNestedButton = nullptr;
};

}  // namespace tessarel
