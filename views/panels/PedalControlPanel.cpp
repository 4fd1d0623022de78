/*
 * Shows the performance settings in spin boxes and check boxes and passes each edit at once to the
 * PedalControl it owns. Settings flow the other way in showSettings, under a flag that keeps the
 * boxes' own signals from being taken for edits. The score, the store and the notices to the rest
 * of the program come through handlers, each of which may be empty. Saving to the store is a
 * separate step from editing.
 */
#include "views/panels/PedalControlPanel.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tessarel {

namespace {

constexpr std::array<const char*, PedalControl::volumeCells> pedalPanelDynamics {
    "ppp", "pp", "p", "mp", "mf", "f", "ff", "fff"};
// The position is the switch's number, cast to PedalControl::Switch below, so the titles must keep
// the order of that enum. A title too few would compile and leave a null pointer.
constexpr std::array<const char*, PedalControl::switchCount> pedalPanelSwitchTitles {
    "Play Dynamics", "Play Trills", "Play Tremolos", "Play Tremolo Beams", "Play Glissandi"};

}  // namespace

PedalControlPanel::PedalControlPanel(Preferences& preferences, Handlers handlers, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , m_control(preferences)
    , m_handlers(std::move(handlers))
{
    setObjectName(QStringLiteral("PedalControl"));
    setWindowTitle(QStringLiteral("Performance Options"));
    auto* layout = new QVBoxLayout(this);

    auto* pedals = new QGroupBox(QStringLiteral("Pedal Release Depth"), this);
    auto* pedalRow = new QHBoxLayout(pedals);
    m_pedalVelocity = new QSpinBox(pedals);
    m_pedalVelocity->setObjectName(QStringLiteral("pedalVelocityField"));
    // Any number may be typed: one outside 0-127 sets depth 0.
    m_pedalVelocity->setRange(-999, 999);
    // Filled before its signal is connected, so the starting value is not sent back to the
    // control.
    m_pedalVelocity->setValue(m_control.pedalVelocityField());
    m_set = new QPushButton(QStringLiteral("Set"), pedals);
    m_zero = new QPushButton(QStringLiteral("Zero"), pedals);
    pedalRow->addWidget(m_pedalVelocity);
    pedalRow->addWidget(m_set);
    pedalRow->addWidget(m_zero);
    layout->addWidget(pedals);
    connect(m_pedalVelocity, &QSpinBox::valueChanged, this, [this](int value) { m_control.setPedalVelocityField(value); });
    connect(m_set, &QPushButton::clicked, this, &PedalControlPanel::setPedalOffVelocities);
    connect(m_zero, &QPushButton::clicked, this, &PedalControlPanel::zeroPedalOffVelocities);

    auto* dynamics = new QGroupBox(QStringLiteral("Dynamic Velocities"), this);
    auto* grid = new QGridLayout(dynamics);
    for (int cell = 0; cell < PedalControl::volumeCells; ++cell) {
        auto* box = new QSpinBox(dynamics);
        box->setObjectName(QStringLiteral("volumeMatrix%1").arg(cell));
        box->setRange(0, 127);
        grid->addWidget(new QLabel(QString::fromLatin1(pedalPanelDynamics[static_cast<std::size_t>(cell)]), dynamics), 0, cell,
            Qt::AlignHCenter);
        grid->addWidget(box, 1, cell);
        m_volumes[static_cast<std::size_t>(cell)] = box;
        // QSpinBox also signals when code sets its value, and it clamps to its range. A held
        // velocity of 200 would show as 127, and without the flag that 127 would be stored just by
        // showing the panel.
        connect(box, &QSpinBox::valueChanged, this, [this, cell](int value) {
            if (!m_showing)
                m_control.setVolumeMatrix(cell, value);
        });
    }
    layout->addWidget(dynamics);

    for (int32_t which = 0; which < PedalControl::switchCount; ++which) {
        auto* box = new QCheckBox(QString::fromLatin1(pedalPanelSwitchTitles[static_cast<std::size_t>(which)]), this);
        layout->addWidget(box);
        m_switches[static_cast<std::size_t>(which)] = box;
        // The toggled signal, unlike clicked, also comes from setChecked, so the same flag is
        // needed here.
        connect(box, &QCheckBox::toggled, this, [this, which](bool on) {
            if (!m_showing)
                m_control.setSwitchState(static_cast<PedalControl::Switch>(which), on);
        });
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_save = new QPushButton(QStringLiteral("Save"), this);
    m_save->setDefault(true);
    buttons->addWidget(m_close);
    buttons->addWidget(m_save);
    layout->addLayout(buttons);
    connect(m_save, &QPushButton::clicked, this, &PedalControlPanel::savePerformancePreferences);
    connect(m_close, &QPushButton::clicked, this, &PedalControlPanel::closePerformancePreferences);
    // Must follow the two loops, since it uses every box they create.
    showSettings();
}

// Refreshes the velocities and the switches; the release depth field is left as it stands.
void PedalControlPanel::showSettings()
{
    m_showing = true;
    for (int cell = 0; cell < PedalControl::volumeCells; ++cell)
        m_volumes[static_cast<std::size_t>(cell)]->setValue(m_control.volumeMatrix(cell));
    for (int32_t which = 0; which < PedalControl::switchCount; ++which)
        m_switches[static_cast<std::size_t>(which)]->setChecked(m_control.switchState(static_cast<PedalControl::Switch>(which)));
    m_showing = false;
}

void PedalControlPanel::showEvent(QShowEvent* event)
{
    // The preferences panel edits the same settings.
    showSettings();
    QWidget::showEvent(event);
}

// Tells the outside only when pedal lines really changed, a score is there and the handler is set.
// The score is asked for again here, after the change.
void PedalControlPanel::pedalsChanged(bool changed)
{
    ScoreView* score = m_handlers.mainScore ? m_handlers.mainScore() : nullptr;
    if (changed && score != nullptr && m_handlers.changed)
        m_handlers.changed(*score);
}

// Hands over the number shown once more before it is applied, so the control works with what the
// user sees. Without a score the control gets null.
void PedalControlPanel::setPedalOffVelocities()
{
    m_control.setPedalVelocityField(m_pedalVelocity->value());
    pedalsChanged(m_control.setPedalOffVelocities(m_handlers.mainScore ? m_handlers.mainScore() : nullptr));
}

void PedalControlPanel::zeroPedalOffVelocities()
{
    pedalsChanged(m_control.zeroPedalOffVelocities(m_handlers.mainScore ? m_handlers.mainScore() : nullptr));
}

// A value returned by the save is the text of a failure, reported before the panel closes. The
// panel closes in every case, also when there is no store.
void PedalControlPanel::savePerformancePreferences()
{
    if (DefaultsStore* store = m_handlers.store ? m_handlers.store() : nullptr) {
        if (const std::optional<std::string> failure = m_control.savePerformancePreferences(*store);
            failure && m_handlers.saveFailed)
            m_handlers.saveFailed(*failure);
    }
    closePerformancePreferences();
}

// Closing takes nothing back: edits reached the control as they were made, and without Save they
// are just not written to the store.
void PedalControlPanel::closePerformancePreferences() { close(); }

}  // namespace tessarel
