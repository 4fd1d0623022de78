/*
 * Edits the percussion map: channel, bank, device and the sounding key of each of 13 staff
 * positions, by number field or by slider. An edit passes through edited(), which hands the full
 * set of values to PlaybackPercussion; for a key, sound() then announces it through
 * percussionSounded. m_mapStaff holds the marked row and the key shown for it, and showMapStaff()
 * copies these to the mark, slider, name and staff view. While m_showing is set, value changes
 * come from the panel itself and are not taken as edits.
 */
#include "views/panels/MidiSetupPanel.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include "views/panels/PlaybackPercussion.h"
#include "views/panels/StaffView2.h"

namespace tessarel {

namespace {

// The white keys' names, the highest (row 0) first.
constexpr std::array<const char*, 13> midiSetupKeyNames {"A5 (81)", "G5 (79)", "F5 (77)", "E5 (76)", "D5 (74)",
    "C5 (72)", "B4 (71)", "A4 (69)", "G4 (67)", "F4 (65)", "E4 (64)", "D4 (62)", "C4 (60)"};

}  // namespace

MidiSetupPanel::MidiSetupPanel(PlaybackPercussion& percussionMap, Drawer& drawer, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , m_percussion(percussionMap)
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
    // Entry n plays on output device code n + 1 (PercussionMapStaff): the
    // MIDI output, the six sampler modules, the six instrument chains.
    m_device->addItem(QStringLiteral("MIDI output"));
    for (int module = 1; module <= 6; ++module)
        m_device->addItem(QStringLiteral("Sampler module %1").arg(module));
    for (int chain = 1; chain <= 6; ++chain)
        m_device->addItem(QStringLiteral("Instrument chain %1").arg(chain));
    form->addRow(QStringLiteral("Device"), m_device);
    auto* keys = new QGridLayout;
    m_check = new QButtonGroup(this);
    // Row n of the fields and marks is named by entry n of midiSetupKeyNames, so m_rows must not
    // outgrow its 13 entries.
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        auto* key = new QSpinBox;
        key->setObjectName(QStringLiteral("percussionData.%1").arg(row));
        key->setRange(0, 127);
        auto* mark = new QRadioButton;
        mark->setToolTip(QStringLiteral("Choose the sound of this pitch"));
        m_check->addButton(mark, static_cast<int>(row));
        keys->addWidget(mark, static_cast<int>(row), 0);
        keys->addWidget(new QLabel(QString::fromLatin1(midiSetupKeyNames[row])), static_cast<int>(row), 1);
        keys->addWidget(key, static_cast<int>(row), 2);
        m_rows[row] = key;
        connect(key, &QSpinBox::valueChanged, this, [this, row](int value) {
            if (m_showing)
                return;
            // The map is handed on first, so the new key is already in it when percussionSounded
            // goes out.
            edited();
            sound(m_mapStaff.passNumber(value, static_cast<int32_t>(row)));
        });
    }
    m_check->button(0)->setChecked(true);
    connect(m_check, &QButtonGroup::idClicked, this, [this](int row) {
        m_mapStaff.changePitch(row);
        showMapStaff();
    });
    m_staffView = new StaffView2(drawer, m_mapStaff);
    m_slider = new QSlider(Qt::Horizontal);
    m_slider->setObjectName(QStringLiteral("percussionSlider"));
    // Set before the connection below: if the range leaves out 0, the slider moves to its nearest
    // end and would otherwise send a key as if the user had chosen it.
    m_slider->setRange(PercussionMapStaff::firstNamedKey, PercussionMapStaff::lastNamedKey);
    m_patchName = new QLabel;
    m_patchName->setObjectName(QStringLiteral("patchDisplay"));
    m_patchName->setAlignment(Qt::AlignCenter);
    m_patchName->setMinimumWidth(160);
    connect(m_slider, &QSlider::valueChanged, this, [this](int key) {
        if (m_showing)
            return;
        const std::optional<int32_t> stored = m_mapStaff.passPatch(key);
        // An empty result leaves the map alone, and sound() does nothing with it either.
        if (stored) {
            // Blocked so that the field's own handler does not run as well, which would hand on
            // the values and sound the key a second time. That is why edited() is called here.
            const QSignalBlocker quiet(m_rows[static_cast<std::size_t>(m_mapStaff.markedRow())]);
            m_rows[static_cast<std::size_t>(m_mapStaff.markedRow())]->setValue(*stored);
            edited();
        }
        sound(stored);
    });
    auto* staffColumn = new QVBoxLayout;
    staffColumn->addWidget(m_staffView, 0, Qt::AlignHCenter);
    staffColumn->addWidget(m_slider);
    staffColumn->addWidget(m_patchName);
    staffColumn->addStretch(1);
    auto* mapRow = new QHBoxLayout;
    mapRow->addLayout(keys);
    mapRow->addSpacing(12);
    mapRow->addLayout(staffColumn);
    form->addRow(mapRow);
    auto* buttons = new QHBoxLayout;
    auto* load = new QPushButton(QStringLiteral("Load..."));
    auto* save = new QPushButton(QStringLiteral("Save..."));
    m_use = new QPushButton(QStringLiteral("Use Map"));
    m_use->setObjectName(QStringLiteral("setPercussion"));
    m_use->setToolTip(QStringLiteral("The main score plays its percussion through this map"));
    m_clear = new QPushButton(QStringLiteral("Clear"));
    m_clear->setObjectName(QStringLiteral("clearPercussionMap"));
    m_clear->setToolTip(QStringLiteral("Every key sounds itself again, and the map is not used"));
    buttons->addWidget(m_use);
    buttons->addWidget(m_clear);
    buttons->addStretch();
    buttons->addWidget(load);
    buttons->addWidget(save);
    form->addRow(buttons);
    layout->addWidget(percussion);

    connect(m_channel, &QSpinBox::valueChanged, this, [this] { edited(); });
    connect(m_bank, &QSpinBox::valueChanged, this, [this] { edited(); });
    connect(m_device, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Remembers the user's choice for the time when the menu has no current item, which Qt
        // reports as index -1.
        if (!m_showing && index >= 0)
            m_deviceIndex = index;
        edited();
    });
    // Use Map and Save send what the panel shows at the click; Clear and Load send nothing and
    // leave the work to m_percussion.
    connect(m_use, &QPushButton::clicked, this, [this] { m_percussion.setPercussion(percussionValues()); });
    connect(m_clear, &QPushButton::clicked, this, [this] { m_percussion.clearPercussionMap(); });
    connect(load, &QPushButton::clicked, this, [this] { m_percussion.loadPercussion(); });
    connect(save, &QPushButton::clicked, this, [this] { m_percussion.savePercussion(percussionValues()); });
    // Comes last, as it fills and enables the widgets made above.
    showPercussion();
}

QSpinBox* MidiSetupPanel::percussionData(int row) const
{
    return row >= 0 && row < static_cast<int>(m_rows.size()) ? m_rows[static_cast<std::size_t>(row)] : nullptr;
}

void MidiSetupPanel::showPercussion()
{
    const std::optional<PercussionPanelValues> values = m_percussion.percussionValues();
    // Without values a default map is shown and the fields are greyed. The enabling has to follow
    // this call, which ends by enabling everything in the lists below.
    transferPercussionMapFrom(values ? values->map() : PercussionMap {});
    for (QWidget* field : std::initializer_list<QWidget*> {m_channel, m_bank, m_device, m_use, m_clear})
        field->setEnabled(values.has_value());
    for (QSpinBox* row : m_rows)
        row->setEnabled(values.has_value());
}

void MidiSetupPanel::transferPercussionMapFrom(const PercussionMap& map)
{
    const PercussionPanelValues shown = PercussionPanelValues::from(map);
    // Without the flag, the first changed field would store a map that is still half the old one.
    m_showing = true;
    m_channel->setValue(shown.channel);
    // A bank outside 0 to 8 leaves the field at its last value.
    if (shown.bank >= 0 && shown.bank <= 8)
        m_bank->setValue(shown.bank);
    // A device outside 0 to 13 falls back to 1, the first sampler module: -1 and 20 both give 1.
    m_deviceIndex = shown.device >= 0 && shown.device <= 13 ? shown.device : 1;
    if (m_deviceIndex < m_device->count())
        m_device->setCurrentIndex(m_deviceIndex);
    PercussionMapStaff::Keys keys {};
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        m_rows[row]->setValue(shown.rows[row]);
        keys[row] = shown.rows[row];
    }
    m_mapStaff.setPercussionData(keys);
    // Cleared before showMapStaff(), which sets and clears the same flag itself. The flag does not
    // count nested uses, so a call inside the guarded stretch would end the guard early.
    m_showing = false;
    if (m_check != nullptr) {
        m_mapStaff.changePitch(m_mapStaff.markedRow());
        showMapStaff();
    }
    for (QWidget* field : std::initializer_list<QWidget*> {m_channel, m_bank, m_device, m_use, m_clear})
        field->setEnabled(true);
    for (QSpinBox* row : m_rows)
        row->setEnabled(true);
}

void MidiSetupPanel::showMapStaff()
{
    m_showing = true;
    if (QAbstractButton* marked = m_check->button(m_mapStaff.markedRow()))
        marked->setChecked(true);
    // The slider limits a key outside its range to the nearest end. Without the flag its handler
    // would take that for a choice and offer the limited key to passPatch().
    m_slider->setValue(m_mapStaff.shownKey());
    m_showing = false;
    // The length is passed along, so the name needs no closing zero.
    m_patchName->setText(QString::fromUtf8(m_mapStaff.shownName().data(), static_cast<qsizetype>(m_mapStaff.shownName().size())));
    m_staffView->update();
}

// Refreshes the staff first, so that receivers of percussionSounded find the panel already showing
// the key. An empty key neither refreshes nor sounds.
void MidiSetupPanel::sound(std::optional<int32_t> key)
{
    if (!key)
        return;
    showMapStaff();
    // The output is the device menu's item; none chosen (no devices yet) is the MIDI output.
    emit percussionSounded(*key, m_bank->value(), m_channel->value(), PercussionMapStaff::deviceCodeOf(m_device->currentIndex()));
}

PercussionPanelValues MidiSetupPanel::percussionValues() const
{
    PercussionPanelValues values;
    values.channel = m_channel->value();
    values.bank = m_bank->value();
    // A menu without a current item gives -1; the last known device is used then.
    values.device = m_device->currentIndex() >= 0 ? m_device->currentIndex() : m_deviceIndex;
    for (std::size_t row = 0; row < m_rows.size(); ++row)
        values.rows[row] = m_rows[row]->value();
    return values;
}

void MidiSetupPanel::edited()
{
    if (!m_showing)
        m_percussion.setPercussionValues(percussionValues());
}

}  // namespace tessarel
