#include "views/panels/MidiSetupPanel.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/Controller.h"

namespace tessarel {

namespace {

// The white keys' names, the highest (row 0) first.
constexpr std::array<const char*, 13> midiSetupKeyNames {"A5 (81)", "G5 (79)", "F5 (77)", "E5 (76)", "D5 (74)",
    "C5 (72)", "B4 (71)", "A4 (69)", "G4 (67)", "F4 (65)", "E4 (64)", "D4 (62)", "C4 (60)"};

}  // namespace

MidiSetupPanel::MidiSetupPanel(Controller& controller, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("MidiSetupPanel"));
    setWindowTitle(QStringLiteral("MIDI Setup"));
    auto* layout = new QVBoxLayout(this);
    auto* percussion = new QGroupBox(QStringLiteral("Percussion map"));
    auto* form = new QFormLayout(percussion);
    m_channel = new QSpinBox;
    m_channel->setObjectName(QStringLiteral("percussionChannel"));
    m_channel->setRange(1, 16);
    form->addRow(QStringLiteral("Channel"), m_channel);
    m_bank = new QSpinBox;
    m_bank->setObjectName(QStringLiteral("percussionBank"));
    m_bank->setRange(0, 127);
    form->addRow(QStringLiteral("Bank"), m_bank);
    m_device = new QComboBox;
    m_device->setObjectName(QStringLiteral("percussionDevice"));
    form->addRow(QStringLiteral("Device"), m_device);
    auto* keys = new QGridLayout;
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        auto* key = new QSpinBox;
        key->setObjectName(QStringLiteral("percussionData.%1").arg(row));
        key->setRange(0, 127);
        keys->addWidget(new QLabel(QString::fromLatin1(midiSetupKeyNames[row])), static_cast<int>(row), 0);
        keys->addWidget(key, static_cast<int>(row), 1);
        m_rows[row] = key;
        connect(key, &QSpinBox::valueChanged, this, [this] { edited(); });
    }
    form->addRow(keys);
    auto* buttons = new QHBoxLayout;
    auto* load = new QPushButton(QStringLiteral("Load..."));
    auto* save = new QPushButton(QStringLiteral("Save..."));
    buttons->addStretch();
    buttons->addWidget(load);
    buttons->addWidget(save);
    form->addRow(buttons);
    layout->addWidget(percussion);

    connect(m_channel, &QSpinBox::valueChanged, this, [this] { edited(); });
    connect(m_bank, &QSpinBox::valueChanged, this, [this] { edited(); });
    connect(m_device, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_showing && index >= 0)
            m_deviceIndex = index;
        edited();
    });
    connect(load, &QPushButton::clicked, this, [this] { m_controller.loadPercussion(); });
    connect(save, &QPushButton::clicked, this, [this] { m_controller.savePercussion(percussionValues()); });
    showPercussion();
}

QSpinBox* MidiSetupPanel::percussionData(int row) const
{
    return row >= 0 && row < static_cast<int>(m_rows.size()) ? m_rows[static_cast<std::size_t>(row)] : nullptr;
}

void MidiSetupPanel::showPercussion()
{
    const std::optional<PercussionPanelValues> values = m_controller.percussionValues();
    m_showing = true;
    const PercussionPanelValues shown = values.value_or(PercussionPanelValues::from(PercussionMap {}));
    m_channel->setValue(shown.channel);
    m_bank->setValue(shown.bank);
    m_deviceIndex = shown.device;
    if (shown.device >= 0 && shown.device < m_device->count())
        m_device->setCurrentIndex(shown.device);
    for (std::size_t row = 0; row < m_rows.size(); ++row)
        m_rows[row]->setValue(shown.rows[row]);
    m_showing = false;
    for (QWidget* field : std::initializer_list<QWidget*> {m_channel, m_bank, m_device})
        field->setEnabled(values.has_value());
    for (QSpinBox* row : m_rows)
        row->setEnabled(values.has_value());
}

PercussionPanelValues MidiSetupPanel::percussionValues() const
{
    PercussionPanelValues values;
    values.channel = m_channel->value();
    values.bank = m_bank->value();
    values.device = m_device->currentIndex() >= 0 ? m_device->currentIndex() : m_deviceIndex;
    for (std::size_t row = 0; row < m_rows.size(); ++row)
        values.rows[row] = m_rows[row]->value();
    return values;
}

void MidiSetupPanel::edited()
{
    if (!m_showing)
        m_controller.setPercussionValues(percussionValues());
}

}  // namespace tessarel
