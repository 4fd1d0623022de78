/*
 * Builds a column of group boxes whose controls hold the arguments of score commands, and sends
 * those arguments to NotationCommands when a button or a routed window command asks for it. The
 * constructor sets the starting values and wires the buttons, and each action reads its controls
 * at the moment it runs, so nothing is kept between runs except what the widgets show. Filling and
 * shifting also need an EditCommands object from the host and do nothing without one. An action
 * that ran ends in finish(), which tells the host.
 */
#include "views/panels/ActionPane.h"
#include "views/panels/PaneButton.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "interaction/menus/CommandRouter.h"
#include "views/panels/ButtonMatrix.h"
#include "views/panels/NotationCommands.h"

namespace tessarel {

namespace {

// Makes a named whole-number field. The limits are the caller's, and Qt holds both typed and set
// values inside them, so the actions can pass value() on without checking it again.
QSpinBox* actionPaneCount(const QString& name, int low, int high, int value, QWidget* parent)
{
    auto* field = new QSpinBox(parent);
    field->setObjectName(name);
    // The range has to come before the value: a new QSpinBox runs from 0 to 99, so a starting
    // value of 200 set first would be cut to 99 and stay there after the range was widened.
    field->setRange(low, high);
    field->setValue(value);
    return field;
}

}  // namespace

// The host is moved into m_host, so the body must use m_host and not the emptied parameter. The
// commands are held by reference and have to outlive the pane.
ActionPane::ActionPane(NotationCommands& commands, InspectorPaneHost host, QWidget* parent)
    : QWidget(parent), m_commands(commands), m_host(std::move(host))
{
    setObjectName(QStringLiteral("action1Subview"));

    auto* fills = new QGroupBox(QStringLiteral("Fill with the clipboard"), this);
    // Both counts start at 1 and cannot go below it, so a fill asks for at least one copy.
    m_fillAcross = actionPaneCount(QStringLiteral("fillAcrossOutlet"), 1, 999, 1, fills);
    m_fillDown = actionPaneCount(QStringLiteral("fillDownOutlet"), 1, 999, 1, fills);
    auto* fillForm = new QFormLayout(fills);
    auto* acrossRow = new QHBoxLayout;
    acrossRow->addWidget(m_fillAcross, 1);
    acrossRow->addWidget(paneButton(QStringLiteral("Fill Across"), QStringLiteral("fillAcross"), fills, [this] { fillAcross(); }));
    acrossRow->addWidget(m_host.hotButton(139, fills));
    auto* downRow = new QHBoxLayout;
    downRow->addWidget(m_fillDown, 1);
    downRow->addWidget(paneButton(QStringLiteral("Fill Down"), QStringLiteral("fillDown"), fills, [this] { fillDown(); }));
    downRow->addWidget(m_host.hotButton(138, fills));
    fillForm->addRow(QStringLiteral("Times across:"), acrossRow);
    fillForm->addRow(QStringLiteral("Times down:"), downRow);

    auto* partial = new QGroupBox(QStringLiteral("Partial measure"), this);
    // The two number fields sit in a widget of their own so that pMTSView() can hand out the meter
    // as one piece. Its layout has no margins, which keeps the fields in line with the button
    // beside them.
    m_partialMeter = new QWidget(partial);
    m_partialMeter->setObjectName(QStringLiteral("pMTSView"));
    m_numerator = actionPaneCount(QStringLiteral("numerator"), 1, 99, 1, m_partialMeter);
    m_denominator = actionPaneCount(QStringLiteral("denominator"), 1, 64, 4, m_partialMeter);
    auto* meterRow = new QHBoxLayout(m_partialMeter);
    meterRow->setContentsMargins(0, 0, 0, 0);
    meterRow->addWidget(m_numerator);
    meterRow->addWidget(new QLabel(QStringLiteral("/"), m_partialMeter));
    meterRow->addWidget(m_denominator);
    meterRow->addStretch(1);
    m_exclude = new QCheckBox(QStringLiteral("Leave out of the numbering"), partial);
    m_exclude->setObjectName(QStringLiteral("pMShouldExclude"));
    auto* partialLayout = new QVBoxLayout(partial);
    auto* partialRow = new QHBoxLayout;
    partialRow->addWidget(m_partialMeter, 1);
    partialRow->addWidget(paneButton(
        QStringLiteral("Create"), QStringLiteral("createPartialMeasure"), partial, [this] { createPartialMeasure(); }));
    partialRow->addWidget(m_host.hotButton(135, partial));
    partialLayout->addLayout(partialRow);
    partialLayout->addWidget(m_exclude);

    // Kinds and scopes of the staff spacing command.
    auto* spacing = new QGroupBox(QStringLiteral("Space after staves"), this);
    m_spacing = new QDoubleSpinBox(spacing);
    m_spacing->setObjectName(QStringLiteral("numLedgersOutlet"));
    // The field reaches twice as far as the slider, which covers -20 to 20, so larger distances
    // have to be typed.
    m_spacing->setRange(-40.0, 40.0);
    m_spacing->setSingleStep(0.5);
    m_spacing->setDecimals(2);
    m_spacing->setValue(1.0);
    m_spacingSlider = new QSlider(Qt::Horizontal, spacing);
    m_spacingSlider->setObjectName(QStringLiteral("spacingSlider"));
    // A QSlider holds whole numbers only, so it counts hundredths. The starting 100 stands for
    // 1.00, the same as the field's starting value, and it is set before the connection below, so
    // building the pane does not trigger a conversion.
    m_spacingSlider->setRange(-2000, 2000);
    m_spacingSlider->setValue(100);
    // The slider writes to the field and not to the command: a position of 250 becomes 2.5,
    // spacingDistance() turns that into the distance to use, and the field shows the result
    // rounded to two decimals. The link runs one way, so typing in the field leaves the slider
    // where it was, and changeSpacing() reads the field.
    connect(m_spacingSlider, &QSlider::valueChanged, this, [this](int hundredths) {
        m_spacing->setValue(m_commands.spacingDistance(static_cast<float>(hundredths) / 100.0f));
    });
    // The tags are handed to changeSpacing() as the kind of spacing, so a button may be renamed or
    // moved freely but its number has to stay in step with what the command expects. The scope
    // buttons below follow the same rule.
    m_spacingType = new ButtonMatrix({{0, QStringLiteral("This Staff")}, {1, QStringLiteral("Staves Below")},
                                         {2, QStringLiteral("Every Staff")}, {3, QStringLiteral("Systems")},
                                         {4, QStringLiteral("Staves and Systems")}},
        3, spacing);
    m_spacingType->setObjectName(QStringLiteral("changeSpacingType"));
    m_spacingType->selectTag(0);
    m_spacingWhere = new ButtonMatrix(
        {{0, QStringLiteral("System")}, {1, QStringLiteral("Page")}, {2, QStringLiteral("Score")}}, 3, spacing);
    m_spacingWhere->setObjectName(QStringLiteral("spacingWhereOutlet"));
    m_spacingWhere->selectTag(0);
    auto* spacingRow = new QHBoxLayout;
    spacingRow->addWidget(m_spacing);
    spacingRow->addWidget(m_spacingSlider, 1);
    auto* spacingForm = new QFormLayout;
    spacingForm->addRow(QStringLiteral("Spaces:"), spacingRow);
    spacingForm->addRow(QStringLiteral("After:"), m_spacingType);
    spacingForm->addRow(QStringLiteral("Over:"), m_spacingWhere);
    auto* spacingLayout = new QVBoxLayout(spacing);
    spacingLayout->addLayout(spacingForm);
    auto* spacingButtons = new QHBoxLayout;
    spacingButtons->addWidget(
        paneButton(QStringLiteral("Change Spacing"), QStringLiteral("changeSpacing"), spacing, [this] { changeSpacing(); }), 1);
    spacingButtons->addWidget(m_host.hotButton(44, spacing));
    spacingLayout->addLayout(spacingButtons);

    auto* shift = new QGroupBox(QStringLiteral("Shift in time"), this);
    m_shiftWhich = new ButtonMatrix({{0, QStringLiteral("From the Cursor")}, {1, QStringLiteral("The Selection")}}, 2, shift);
    m_shiftWhich->setObjectName(QStringLiteral("shiftWhich"));
    m_shiftWhich->selectTag(1);
    // The tags are the signs of the move. The distance field below starts at 0, so the direction
    // is carried here alone: one and a half quarters earlier goes out as -1 and 1.5, not as -1.5.
    m_shiftDirection = new ButtonMatrix({{-1, QStringLiteral("Earlier")}, {1, QStringLiteral("Later")}}, 2, shift);
    m_shiftDirection->setObjectName(QStringLiteral("shiftDirection"));
    m_shiftDirection->selectTag(1);
    m_shiftDistance = new QDoubleSpinBox(shift);
    m_shiftDistance->setObjectName(QStringLiteral("shiftDistance"));
    m_shiftDistance->setRange(0.0, 1000.0);
    m_shiftDistance->setSingleStep(0.25);
    // Three decimals let a step as short as 0.125 quarters be entered exactly.
    m_shiftDistance->setDecimals(3);
    m_shiftDistance->setValue(1.0);
    m_shiftDistance->setSuffix(QStringLiteral(" quarters"));
    m_shiftClear = new QCheckBox(QStringLiteral("Clear what it lands on"), shift);
    m_shiftClear->setObjectName(QStringLiteral("shiftClearImages"));
    auto* shiftForm = new QFormLayout;
    shiftForm->addRow(QStringLiteral("Shift:"), m_shiftWhich);
    shiftForm->addRow(QStringLiteral("Direction:"), m_shiftDirection);
    shiftForm->addRow(QStringLiteral("By:"), m_shiftDistance);
    auto* shiftLayout = new QVBoxLayout(shift);
    shiftLayout->addLayout(shiftForm);
    shiftLayout->addWidget(m_shiftClear);
    auto* shiftButtons = new QHBoxLayout;
    shiftButtons->addWidget(paneButton(QStringLiteral("Shift"), QStringLiteral("shiftImages"), shift, [this] { shiftImages(); }), 1);
    shiftButtons->addWidget(m_host.hotButton(65, shift));
    shiftLayout->addLayout(shiftButtons);

    auto* staves = new QHBoxLayout;
    // These two actions take no settings from the pane, so they are written out in place. They
    // have no entry in routeCommands() and are reached through their buttons here.
    staves->addWidget(paneButton(QStringLiteral("Hide Staff Here"), QStringLiteral("hideThisStaffOnly"), this, [this] {
        m_commands.hideThisStaffOnly();
        finish();
    }));
    staves->addWidget(paneButton(QStringLiteral("Clear Staff Kinds"), QStringLiteral("clearStaffTypes"), this, [this] {
        m_commands.clearStaffTypes();
        finish();
    }));

    auto* column = new QVBoxLayout(this);
    column->addWidget(fills);
    column->addWidget(partial);
    column->addWidget(spacing);
    column->addWidget(shift);
    column->addLayout(staves);
}

// Asks the host for the edit commands on each run instead of keeping the pointer. Both a host
// without the callback and a callback that returns null end the action quietly, and finish() is
// then skipped because nothing was done.
void ActionPane::fillAcross()
{
    if (EditCommands* commands = m_host.editCommands ? m_host.editCommands() : nullptr) {
        m_commands.fillAcross(m_fillAcross->value(), *commands);
        finish();
    }
}

// Works as fillAcross() does, with the count taken from the other field.
void ActionPane::fillDown()
{
    if (EditCommands* commands = m_host.editCommands ? m_host.editCommands() : nullptr) {
        m_commands.fillDown(m_fillDown->value(), *commands);
        finish();
    }
}

// Needs no EditCommands, so it runs and reports to the host each time. Untouched fields give a
// measure of 1/4 that stays in the numbering.
void ActionPane::createPartialMeasure()
{
    m_commands.createPartialMeasure(
        m_numerator->value(), m_denominator->value(), m_exclude->isChecked());
    finish();
}

// Sends the kind, the scope and the distance in that order. The first two are both plain tags, so
// swapping them would still compile and would change the wrong staves.
void ActionPane::changeSpacing()
{
    m_commands.changeSpacing(m_spacingType->selectedTag(0), m_spacingWhere->selectedTag(0),
        static_cast<float>(m_spacing->value()));
    finish();
}

// The argument order is clear, which, direction, distance, and then the edit commands. The number
// given to each selectedTag() call matches the tag selected when the pane was built, so the two
// should be changed together.
void ActionPane::shiftImages()
{
    if (EditCommands* commands = m_host.editCommands ? m_host.editCommands() : nullptr) {
        m_commands.shiftImages(m_shiftClear->isChecked(), m_shiftWhich->selectedTag(1),
            m_shiftDirection->selectedTag(1), static_cast<float>(m_shiftDistance->value()), *commands);
        finish();
    }
}

// Lets the router start the same methods as the buttons, so a command from either side reads the
// same controls and ends the same way.
void ActionPane::routeCommands(CommandRouter& router)
{
    // The router keeps the handlers and may outlive the pane. A QPointer turns null when the pane
    // is destroyed, so a late command does nothing, where a plain this would be left dangling.
    QPointer<ActionPane> pane(this);
    // The router is captured by reference for use during this call only. The handler that is
    // stored holds copies of the pointer and the method, and nothing local.
    const auto route = [&router, pane](std::string_view command, void (ActionPane::*action)()) {
        router.setWindowCommand(command, [pane, action](const CommandRouter::Call&) {
            if (pane)
                ((*pane).*action)();
        });
    };
    // The command names end in a colon, unlike the object names of the buttons, and must match
    // what the router is asked for letter by letter.
    route("fillAcross:", &ActionPane::fillAcross);
    route("fillDown:", &ActionPane::fillDown);
    route("createPartialMeasure:", &ActionPane::createPartialMeasure);
    route("changeSpacing:", &ActionPane::changeSpacing);
    route("shiftImages:", &ActionPane::shiftImages);
}

// Called after the command, so the host sees the finished change. A host without a done callback
// is allowed.
void ActionPane::finish()
{
    if (m_host.done)
        m_host.done();
}

}  // namespace tessarel
