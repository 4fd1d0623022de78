/*
 * Builds the reverb and sound-bank controls and ties them to the DLSController, which holds the
 * real state. A user's action goes to the controller first; bank choices and orchestra loads then
 * call showSoundOutput, which reads the state back into the controls. Signals that also fire when
 * code sets a control are held off during that refresh, by m_showing for the mix slider and by a
 * signal blocker for the bank menus. Files, alerts and the playing state come through the hooks,
 * and an empty hook is passed over.
 */
#include "views/panels/SoundLibraryPanel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include "devices/DLSController.h"

namespace tessarel {

namespace {

// The reverb unit's rooms, reverb types 0-5.
constexpr std::array<const char*, 6> audioUnitRoomNames {"Small room", "Medium room", "Large room", "Medium hall",
    "Large hall", "Plate"};

// Decodes as UTF-8 with the string's own length, so a null character inside the text doesn't cut
// it short.
QString audioUnitText(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

SoundLibraryPanel::SoundLibraryPanel(DLSController& sound, Hooks hooks, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , m_sound(sound)
    , m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("SoundLibraryPanel"));
    setWindowTitle(QStringLiteral("Sound Library"));

    auto* reverb = new QGroupBox(QStringLiteral("Reverb"), this);
    m_reverbEngaged = new QCheckBox(QStringLiteral("The samplers' own reverb"), reverb);
    m_reverbEngaged->setObjectName(QStringLiteral("reverbEngaged"));
    m_reverbEngaged->setToolTip(QStringLiteral("Off: the sampler modules play through the room below"));
    // clicked, unlike toggled, isn't sent by setChecked, so showSoundOutput can set the box
    // without switching the reverb mode.
    connect(m_reverbEngaged, &QCheckBox::clicked, this, [this](bool on) { engageReverb(on); });
    m_reverbType = new QButtonGroup(this);
    auto* rooms = new QGridLayout;
    for (int type = 0; type < static_cast<int>(audioUnitRoomNames.size()); ++type) {
        auto* room = new QRadioButton(QString::fromLatin1(audioUnitRoomNames[static_cast<std::size_t>(type)]), reverb);
        room->setObjectName(QStringLiteral("reverbTypeMatrix.%1").arg(type));
        // The button's id is the reverb type itself: idClicked passes it on unchanged, and
        // showSoundOutput finds the button by it.
        m_reverbType->addButton(room, type);
        // Three rooms to a row: type 4 goes to row 1, column 1.
        rooms->addWidget(room, type / 3, type % 3);
    }
    connect(m_reverbType, &QButtonGroup::idClicked, this, [this](int tag) { changeReverbType(tag); });
    m_reverbMix = new QSlider(Qt::Horizontal, reverb);
    m_reverbMix->setObjectName(QStringLiteral("reverbMixSlider"));
    m_reverbMix->setRange(0, 100);
    // A slider sends valueChanged for setValue too, so m_showing keeps a refresh from being sent
    // back as a user's change.
    connect(m_reverbMix, &QSlider::valueChanged, this, [this](int mix) {
        if (!m_showing)
            reverbSliderChanged(mix);
    });
    auto* mix = new QHBoxLayout;
    mix->addWidget(new QLabel(QStringLiteral("Dry"), reverb));
    mix->addWidget(m_reverbMix, 1);
    mix->addWidget(new QLabel(QStringLiteral("Wet"), reverb));
    auto* reverbLayout = new QVBoxLayout(reverb);
    reverbLayout->addWidget(m_reverbEngaged);
    reverbLayout->addLayout(rooms);
    reverbLayout->addLayout(mix);

    auto* banks = new QGroupBox(QStringLiteral("Sound banks"), this);
    auto* bankGrid = new QGridLayout(banks);
    for (int module = 0; module < moduleCount; ++module) {
        auto* popup = new QComboBox(banks);
        popup->setObjectName(QStringLiteral("soundFontPopup%1").arg(module));
        auto* name = new QLabel(banks);
        name->setObjectName(QStringLiteral("soundFontName%1").arg(module));
        name->setMinimumWidth(180);
        m_popups[static_cast<std::size_t>(module)] = popup;
        m_names[static_cast<std::size_t>(module)] = name;
        bankGrid->addWidget(new QLabel(QStringLiteral("Module %1").arg(module + 1), banks), module, 0);
        bankGrid->addWidget(popup, module, 1);
        bankGrid->addWidget(name, module, 2);
        // activated comes from the user's choice alone, even when the same entry is picked again.
        // The module is captured by value because the loop variable is gone by then.
        connect(popup, &QComboBox::activated, this, [this, module](int index) { soundFontSelected(module, index); });
    }
    auto* save = new QPushButton(QStringLiteral("Save Orchestra..."), banks);
    save->setObjectName(QStringLiteral("saveDLSOrchestra"));
    connect(save, &QPushButton::clicked, this, [this] { saveDLSOrchestra(); });
    auto* load = new QPushButton(QStringLiteral("Load Orchestra..."), banks);
    load->setObjectName(QStringLiteral("loadDLSOrchestra"));
    connect(load, &QPushButton::clicked, this, [this] { loadDLSOrchestra(); });
    auto* orchestra = new QHBoxLayout;
    orchestra->addStretch(1);
    orchestra->addWidget(load);
    orchestra->addWidget(save);
    // The modules take rows 0 to moduleCount - 1, so this is the first free row; it spans all
    // three columns.
    bankGrid->addLayout(orchestra, moduleCount, 0, 1, 3);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(reverb);
    layout->addWidget(banks);
    // Comes last because the refresh uses every control made above.
    showSoundOutput();
}

// A module outside 0 to 5 gets the first module's menu, so the result is never an index past the
// array: 6 and -1 both give entry 0.
QComboBox* SoundLibraryPanel::soundFontPopupAt(int module) const
{
    return m_popups[static_cast<std::size_t>(module >= 1 && module < moduleCount ? module : 0)];
}

// Falls back to the first module in the same way as soundFontPopupAt.
QLabel* SoundLibraryPanel::fontDisplayAt(int module) const
{
    return m_names[static_cast<std::size_t>(module >= 1 && module < moduleCount ? module : 0)];
}

// Reads the whole state from the controller again. Qt delivers the slider's signal inside
// setValue, so raising m_showing around these calls is enough to catch it.
void SoundLibraryPanel::showSoundOutput()
{
    m_showing = true;
    m_reverbEngaged->setChecked(m_sound.getReverbMode());
    // button() returns null for a type without a radio button; the room checked before then stays
    // checked.
    if (QAbstractButton* room = m_reverbType->button(m_sound.getSelectedReverbType()))
        room->setChecked(true);
    m_reverbMix->setValue(m_sound.getSelectedReverbMix());
    for (int module = 0; module < moduleCount; ++module) {
        buildFontListOnTag(m_popups[static_cast<std::size_t>(module)], module);
        m_names[static_cast<std::size_t>(module)]->setText(audioUnitText(m_sound.soundFontName(module)));
    }
    m_showing = false;
}

// Rebuilds the list from scratch, with signals blocked so that listeners to the menu don't see the
// passing states of clearing and filling.
void SoundLibraryPanel::buildFontListOnTag(QComboBox* menu, int module)
{
    const std::vector<std::string> titles = m_sound.soundFontMenuTitles();
    const QSignalBlocker quiet(menu);
    menu->clear();
    for (const std::string& title : titles)
        menu->addItem(audioUnitText(title));
    const uint32_t item = m_sound.getFontItemForMenu(module);
    // An item past the end selects entry 0: with 5 titles, item 4 selects the last and item 7 the
    // first. On an empty list Qt keeps the index at -1.
    menu->setCurrentIndex(item < titles.size() ? static_cast<int>(item) : 0);
}

void SoundLibraryPanel::engageReverb(bool simple)
{
    // While a score plays the box goes back as it was and nothing changes.
    const bool playing = m_hooks.scorePlaying && m_hooks.scorePlaying();
    // The click has already flipped the box, so a refusal by the controller must flip it back: a
    // refused true leaves it unchecked.
    if (!m_sound.engageReverb(simple, playing)) {
        const QSignalBlocker quiet(m_reverbEngaged);
        m_reverbEngaged->setChecked(!simple);
    }
}

void SoundLibraryPanel::changeReverbType(int tag)
{
    m_sound.changeReverbType(tag);
}

void SoundLibraryPanel::reverbSliderChanged(int mix)
{
    // The slider's 0 to 100 is passed on unscaled.
    m_sound.reverbSliderChanged(static_cast<float>(mix));
}

void SoundLibraryPanel::soundFontSelected(int module, int index)
{
    // The controller acts first, so the refresh shows the bank it now reports, and banksChanged
    // runs last, when both are up to date.
    m_sound.soundFontSelected(module, index);
    showSoundOutput();
    if (m_hooks.banksChanged)
        m_hooks.banksChanged();
}

// False means either cancelled or failed; the alert is shown for a failure alone. Without an ask
// hook the call counts as cancelled.
bool SoundLibraryPanel::saveDLSOrchestra()
{
    const std::optional<std::filesystem::path> path = m_hooks.askSaveOrchestra ? m_hooks.askSaveOrchestra() : std::nullopt;
    if (!path)
        return false;
    std::string error;
    if (!m_sound.saveOrchestraUsing(path->string(), &error)) {
        if (m_hooks.alert)
            m_hooks.alert(error);
        return false;
    }
    return true;
}

bool SoundLibraryPanel::loadDLSOrchestra()
{
    const std::optional<std::filesystem::path> path = m_hooks.askLoadOrchestra ? m_hooks.askLoadOrchestra() : std::nullopt;
    if (!path)
        return false;
    std::string error;
    const bool read = m_sound.readOrchestra(path->string(), &error);
    if (!read && m_hooks.alert)
        m_hooks.alert(error);
    // Refreshes after a failed read too, so the menus and names show whatever the controller now
    // holds. banksChanged runs after a successful read alone.
    showSoundOutput();
    if (read && m_hooks.banksChanged)
        m_hooks.banksChanged();
    return read;
}

}  // namespace tessarel
