/*
 * Builds the tuplet calculator panel over a TupletCalculator that holds all the numbers. Spin
 * boxes and step buttons send a tagged change to the calculator, and showTuplets then rewrites all
 * three rows, since one change can alter the total. A flag keeps that rewrite from being read as
 * new input. Finished tuplets leave through two callbacks given at construction, and drawn note
 * values are added later by setDrawer.
 */
#include "views/panels/TupletController.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <utility>

#include "views/panels/DurView.h"

namespace tessarel {
namespace {

// The note value a duration view shows, by its name and its note symbol.
QString durationText(int32_t duration)
{
    // The values double at each step, with the quarter at 1024. Any other value is shown as a
    // plain number, for example 1536 as "1536".
    switch (duration) {
    case 32: return "128th";
    case 64: return "64th";
    case 128: return "32nd";
    case 256: return "16th \u266C";
    case 512: return "Eighth \u266A";
    case 1024: return "Quarter \u2669";
    case 2048: return "Half \U0001D15E";
    case 4096: return "Whole \U0001D15D";
    case 8192: return "Double whole";
    default: return QString::number(duration);
    }
}

}  // namespace

// Grid columns are 0 row name, 1 count, 2 in the time of, 3 note value, and 4 and 5 the step
// buttons; setDrawer later uses 6. Widgets made without a parent become the panel's when added to
// the grid.
TupletController::TupletController(HandOver handOver, FormNested formNested, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , m_handOver(std::move(handOver))
    , m_formNested(std::move(formNested))
{
    setObjectName("TupletPanel");
    setWindowTitle("Tuplet Calculator");
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Count"), 0, 1);
    grid->addWidget(new QLabel("In the time of"), 0, 2);
    grid->addWidget(new QLabel("Note value"), 0, 3);

    const auto numberField = [this](int tag) {
        auto* field = new QSpinBox;
        // The range is set before connecting on purpose: it moves a new box from 0 to 1 and emits
        // valueChanged, which would otherwise reach showTuplets while the other outlets are still
        // null.
        field->setRange(1, 64);
        connect(field, &QSpinBox::valueChanged, this, [this, tag](int value) {
            if (m_showing)
                return;
            m_calculator.receiveNumber(tag, value);
            showTuplets();
        });
        return field;
    };
    // The view parameter is a reference to the member pointer, so the call fills in the outlet
    // itself. The click handlers copy their tags, because the parameters are gone by the time a
    // button is clicked.
    const auto durationRow = [this, grid](int row, QLabel*& view, int longerTag, int shorterTag) {
        view = new QLabel;
        view->setMinimumWidth(110);
        auto* shorter = new QPushButton("\u2212");
        auto* longer = new QPushButton("+");
        for (QPushButton* step : {shorter, longer})
            step->setFixedWidth(28);
        connect(longer, &QPushButton::clicked, this, [this, longerTag] {
            m_calculator.receiveDuration(longerTag);
            showTuplets();
        });
        connect(shorter, &QPushButton::clicked, this, [this, shorterTag] {
            m_calculator.receiveDuration(shorterTag);
            showTuplets();
        });
        grid->addWidget(view, row, 3);
        grid->addWidget(shorter, row, 4);
        grid->addWidget(longer, row, 5);
    };

    grid->addWidget(new QLabel("Base"), 1, 0);
    m_baseTupletOutlet = numberField(TupletCalculator::baseCountTag);
    m_baseInTimeOfOutlet = numberField(TupletCalculator::baseInTimeOfTag);
    grid->addWidget(m_baseTupletOutlet, 1, 1);
    grid->addWidget(m_baseInTimeOfOutlet, 1, 2);
    durationRow(1, m_baseDurationOutlet, TupletCalculator::baseLongerTag, TupletCalculator::baseShorterTag);

    grid->addWidget(new QLabel("Nested"), 2, 0);
    m_nestedTupletOutlet = numberField(TupletCalculator::nestedCountTag);
    m_nestedInTimeOfOutlet = numberField(TupletCalculator::nestedInTimeOfTag);
    grid->addWidget(m_nestedTupletOutlet, 2, 1);
    grid->addWidget(m_nestedInTimeOfOutlet, 2, 2);
    durationRow(2, m_nestedDurationOutlet, TupletCalculator::nestedLongerTag, TupletCalculator::nestedShorterTag);

    grid->addWidget(new QLabel("Total"), 3, 0);
    // The total row uses labels, not spin boxes: it is calculated and cannot be edited.
    m_totalTupletOutlet = new QLabel;
    m_totalInTimeOfOutlet = new QLabel;
    m_totalDurationOutlet = new QLabel;
    grid->addWidget(m_totalTupletOutlet, 3, 1);
    grid->addWidget(m_totalInTimeOfOutlet, 3, 2);
    grid->addWidget(m_totalDurationOutlet, 3, 3);

    m_transferBase = new QPushButton("Enter Base");
    m_transferNested = new QPushButton("Enter Total");
    connect(m_transferBase, &QPushButton::clicked, this, &TupletController::transferBase);
    connect(m_transferNested, &QPushButton::clicked, this, &TupletController::transferNested);
    grid->addWidget(m_transferBase, 4, 1, 1, 2);
    grid->addWidget(m_transferNested, 4, 3, 1, 3);
    m_formNestedButton = new QPushButton("Form Nested Tuplet");
    // An empty callback, the default argument, leaves the button disabled for the panel's whole
    // life.
    m_formNestedButton->setEnabled(static_cast<bool>(m_formNested));
    connect(m_formNestedButton, &QPushButton::clicked, this, &TupletController::formNestedTuplet);
    grid->addWidget(m_formNestedButton, 5, 1, 1, 5);
    showTuplets();
}

void TupletController::transferBase()
{
    if (m_handOver)
        m_handOver(m_calculator.baseHandOver());
}

void TupletController::transferNested()
{
    // "Enter Total" hands over the combined tuplet, not the nested row. The button is disabled
    // when there is nothing to transfer, but this method is public, so the result is tested again
    // before it is dereferenced.
    if (const auto total = m_calculator.nestedHandOver(); total && m_handOver)
        m_handOver(*total);
}

void TupletController::formNestedTuplet()
{
    const TupletCalculator::Tuplet& base = m_calculator.base();
    const TupletCalculator::Tuplet& nested = m_calculator.nested();
    // Only the counts are passed, not the note values: base 3 in 2 with nested 5 in 4 gives the
    // call (3, 2, 5, 4).
    if (m_formNested)
        m_formNested(base.count, base.inTimeOf, nested.count, nested.inTimeOf);
}

// For callers that changed the calculator directly through calculator(): recalculates and then
// updates the panel.
void TupletController::doCalculation()
{
    m_calculator.doCalculation();
    showTuplets();
}

// The flag must stay set across all the setValue calls. Without it the first changed box would
// send its value back to the calculator and start a nested refresh while the later boxes still
// show old numbers. A count outside 1 to 64 is clamped in its box only, since the guard keeps it
// from being written back.
void TupletController::showTuplets()
{
    m_showing = true;
    const TupletCalculator::Tuplet& base = m_calculator.base();
    const TupletCalculator::Tuplet& nested = m_calculator.nested();
    const TupletCalculator::Tuplet& total = m_calculator.total();
    m_baseTupletOutlet->setValue(base.count);
    m_baseInTimeOfOutlet->setValue(base.inTimeOf);
    m_baseDurationOutlet->setText(durationText(base.duration));
    m_nestedTupletOutlet->setValue(nested.count);
    m_nestedInTimeOfOutlet->setValue(nested.inTimeOf);
    m_nestedDurationOutlet->setText(durationText(nested.duration));
    m_totalTupletOutlet->setText(QString::number(total.count));
    m_totalInTimeOfOutlet->setText(QString::number(total.inTimeOf));
    m_totalDurationOutlet->setText(durationText(total.duration));
    m_transferNested->setEnabled(m_calculator.canTransferNested());
    // Same order as the rows and m_durViews: base, nested, total. The views are null until
    // setDrawer has run, so each is tested before use.
    const int32_t durations[] {base.duration, nested.duration, total.duration};
    for (std::size_t row = 0; row < m_durViews.size(); ++row) {
        if (m_durViews[row] != nullptr)
            m_durViews[row]->setNewDuration(durations[row]);
    }
    m_showing = false;
}

void TupletController::setDrawer(Drawer& drawer)
{
    auto* grid = qobject_cast<QGridLayout*>(layout());
    // Only the first call has an effect; a later one, even with another drawer, returns here.
    // Testing the first view is enough because all three are created together.
    if (grid == nullptr || m_durViews[0] != nullptr)
        return;
    for (std::size_t row = 0; row < m_durViews.size(); ++row) {
        m_durViews[row] = new DurView(drawer, this);
        m_durViews[row]->setObjectName(QStringLiteral("durView%1").arg(row));
        // Row 0 holds the headings, so view 0 goes to grid row 1, beside the base tuplet.
        grid->addWidget(m_durViews[row], static_cast<int>(row) + 1, 6);
    }
    // The new views have not been given a duration yet; this refresh supplies it.
    showTuplets();
}

void TupletController::openTupletPanel()
{
    // Visible here means shown, even if covered by another window, so such a panel is hidden first
    // and raised by the next call.
    if (isVisible()) {
        hide();
        return;
    }
    show();
    raise();
}

}  // namespace tessarel
