/*
 * Lays out a grid of plugin controls for each chain and passes what the user does to that chain's
 * AudioSystem. The panel keeps no plugin state of its own: after a component, preset, bypass, save
 * or load action, refreshChain() reads the chain back and refills its menus, names and boxes.
 * Widgets are found through flat arrays indexed by chain and slot. The file dialogs are handed to
 * each chain as callbacks, so the chain asks for a name or path when it needs one. A null chain
 * keeps its widgets, but they are disabled and never filled.
 */
#include "views/panels/AudioUnitPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "devices/AUPresetManager.h"
#include "devices/AudioSystem.h"

namespace tessarel {

namespace {

// Indexed by the slot number, which is also cast to AudioSystem::Slot, so the order here must
// follow that enum.
const char* const auPanelSlotTitles[AudioUnitPanel::slotCount] = {"Instrument", "Effect 1", "Effect 2"};

// The open panel's view of a folder: folders, and only the plugin's own presets.
class PresetFileFilter : public QSortFilterProxyModel {
public:
    // The manager is held by reference and must outlive the filter, which lives only as long as
    // its dialog.
    PresetFileFilter(const AUPresetManager& manager, QObject* parent) : QSortFilterProxyModel(parent), m_manager(manager) {}

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        // The path can only be had from a file system model, which QFileDialog sets as the proxy's
        // source. With another source, or none, no row is filtered out.
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (files == nullptr)
            return true;
        // The row and parent are source model indexes, so they go to the source directly without
        // mapping. The manager gets the full path, for folders as well as files.
        return m_manager.panelShouldShowFilename(files->filePath(files->index(row, 0, parent)).toStdString());
    }

private:
    const AUPresetManager& m_manager;
};

// The open panel for a user preset, starting in the folder of the domain chosen last.
std::optional<std::string> runPresetOpenPanel(QWidget* parent, const AUPresetManager& manager)
{
    QFileDialog panel(parent, QStringLiteral("Load Preset"));
    // A proxy model works only with Qt's own dialog; a native one would ignore the filter set
    // below.
    panel.setOption(QFileDialog::DontUseNativeDialog);
    panel.setFileMode(QFileDialog::ExistingFile);
    panel.setNameFilter(QStringLiteral("LV2 presets (*.ttl)"));
    // The manager may have no folder for the domain; the preset root is then the starting point.
    const std::optional<std::string> folder = manager.defaultSaveDirectoryWithDomain(manager.domainPreference());
    panel.setDirectory(QString::fromStdString(folder.value_or(manager.presetRoot())));
    // The dialog is the filter's parent, so the filter is destroyed with it when the function
    // returns.
    panel.setProxyModel(new PresetFileFilter(manager, &panel));
    // Cancelling and an empty selection both come back as nullopt, so the front() below always has
    // an element.
    if (panel.exec() != QDialog::Accepted || panel.selectedFiles().isEmpty())
        return std::nullopt;
    return panel.selectedFiles().front().toStdString();
}

// The preset-name panel: the name, and the folder it goes to (the domain's
// pop-up, its items tagged by domain).
std::optional<AUPresetManager::PresetNameChoice> runPresetNamePanel(QWidget* parent, const AUPresetManager::PresetNameChoice& current)
{
    QDialog panel(parent);
    panel.setObjectName(QStringLiteral("presetNamePanel"));
    panel.setWindowTitle(QStringLiteral("Save Preset"));
    auto* form = new QFormLayout(&panel);
    auto* name = new QLineEdit(QString::fromStdString(current.name), &panel);
    name->setObjectName(QStringLiteral("presetNameField"));
    form->addRow(QStringLiteral("Preset name:"), name);
    auto* domain = new QComboBox(&panel);
    domain->setObjectName(QStringLiteral("presetDomainPopup"));
    // Each item carries its domain as data, and the result is read from that data, not from the
    // row number. The rows can be reordered if the index chosen below is changed with them.
    domain->addItem(QStringLiteral("For me only"), AUPresetManager::userDomain);
    domain->addItem(QStringLiteral("For all users of this computer"), AUPresetManager::computerDomain);
    // A domain other than the user's own shows the second item.
    domain->setCurrentIndex(current.domain == AUPresetManager::userDomain ? 0 : 1);
    form->addRow(QStringLiteral("Save:"), domain);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &panel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &panel, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &panel, &QDialog::reject);
    form->addRow(buttons);
    if (panel.exec() != QDialog::Accepted)
        return std::nullopt;
    return AUPresetManager::PresetNameChoice {name->text().toStdString(), domain->currentData().toInt()};
}

}  // namespace

// Every widget is created for every chain, present or not, so the accessors in the header have a
// widget to return. Only the connections and prompts depend on the chain being there.
AudioUnitPanel::AudioUnitPanel(std::array<AudioSystem*, chains> systems, QWidget* parent)
    : QWidget(parent, Qt::Tool), m_systems(systems)
{
    setWindowTitle(QStringLiteral("Audio Units"));
    setObjectName(QStringLiteral("AUMain"));
    auto* outer = new QVBoxLayout(this);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("auScrollView"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto* rows = new QWidget(m_scroll);
    auto* layout = new QVBoxLayout(rows);
    outer->addWidget(m_scroll, 1);
    m_reset = new QPushButton(QStringLiteral("Reset All"), this);
    m_reset->setObjectName(QStringLiteral("resetAudioUnits"));
    m_reset->setToolTip(QStringLiteral("Every chain back to the default plugins, both effects bypassed"));
    // Stays disabled until setResetAudioUnits() supplies an action.
    m_reset->setEnabled(false);
    connect(m_reset, &QPushButton::clicked, this, [this] { resetAudioUnits(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_reset);
    outer->addLayout(buttons);
    for (int chain = 0; chain < chains; ++chain) {
        auto* box = new QGroupBox(QStringLiteral("Chain %1").arg(chain + 1), rows);
        auto* grid = new QGridLayout(box);
        AudioSystem* system = m_systems[static_cast<std::size_t>(chain)];
        box->setEnabled(system != nullptr);
        for (int slot = 0; slot < slotCount; ++slot) {
            // The flat position is chain * 3 + slot: chain 2, slot 1 gives 7. The lambdas below
            // capture chain and slot by value because the loop variables are gone when they run.
            const auto at = index(chain, slot);
            grid->addWidget(new QLabel(QString::fromUtf8(auPanelSlotTitles[slot]), box), slot, 0);
            auto* popup = new QToolButton(box);
            popup->setPopupMode(QToolButton::InstantPopup);
            popup->setObjectName(QStringLiteral("componentPopup.%1.%2").arg(chain).arg(slot));
            // The menu starts empty and is filled by buildComponentMenu(), which expects it to
            // exist.
            popup->setMenu(new QMenu(popup));
            m_popups[at] = popup;
            grid->addWidget(popup, slot, 1);
            m_names[at] = new QLabel(box);
            m_names[at]->setMinimumWidth(120);
            m_mfgNames[at] = new QLabel(box);
            m_mfgNames[at]->setMinimumWidth(110);
            grid->addWidget(m_names[at], slot, 2);
            grid->addWidget(m_mfgNames[at], slot, 3);
            m_presets[at] = new QComboBox(box);
            m_presets[at]->setMinimumWidth(140);
            grid->addWidget(m_presets[at], slot, 4);
            m_edits[at] = new QPushButton(QStringLiteral("Edit"), box);
            auto* save = new QPushButton(QStringLiteral("Save"), box);
            auto* load = new QPushButton(QStringLiteral("Load"), box);
            grid->addWidget(m_edits[at], slot, 5);
            grid->addWidget(save, slot, 6);
            grid->addWidget(load, slot, 7);
            // The instrument in slot 0 has no bypass. The effects pack two to a chain, so chain 2,
            // slot 2 lands at 2 * 2 + 2 - 1 = 5.
            if (slot > 0) {
                auto* bypass = new QCheckBox(QStringLiteral("Bypass"), box);
                m_bypass[static_cast<std::size_t>(chain * 2 + slot - 1)] = bypass;
                grid->addWidget(bypass, slot, 8);
                // clicked comes only from the user, not from the setChecked() calls in
                // refreshChain(), so a refresh cannot toggle the bypass again. This connection is
                // made before the null check on the chain, hence the test inside.
                connect(bypass, &QCheckBox::clicked, this, [this, chain, slot] {
                    if (AudioSystem* target = m_systems[static_cast<std::size_t>(chain)]) {
                        if (slot == 1)
                            target->bypassEffectClicked();
                        else
                            target->bypassEffect1Clicked();
                    }
                    // The box is set again from the chain, so it shows the chain's state and not
                    // merely the click.
                    refreshChain(chain);
                });
            }
            // From here on the handlers use the chain without testing it, so a missing chain must
            // not get them.
            if (system == nullptr)
                continue;
            const auto which = static_cast<AudioSystem::Slot>(slot);
            // The item number counts separators too, as the pop-up is filled with one row for each
            // menu entry.
            connect(m_presets[at], &QComboBox::activated, this, [this, chain, which](int item) {
                if (m_filling)
                    return;
                m_systems[static_cast<std::size_t>(chain)]->presetSelected(which, item);
                refreshChain(chain);
            });
            connect(m_edits[at], &QPushButton::clicked, this, [this, chain, which] {
                m_systems[static_cast<std::size_t>(chain)]->editClicked(which);
            });
            connect(save, &QPushButton::clicked, this, [this, chain, which] {
                // The save has to come first, because the manager's last error is read right after
                // it to decide on the warning.
                m_systems[static_cast<std::size_t>(chain)]->savePreset(which, false);
                // A preset that was not written is not passed over in silence.
                if (const AUPresetManager* manager = m_systems[static_cast<std::size_t>(chain)]->presetManager(which);
                    manager != nullptr && !manager->lastError().empty())
                    QMessageBox::warning(this, QStringLiteral("Save Preset"),
                        QStringLiteral("The preset was not saved: %1.").arg(QString::fromStdString(manager->lastError())));
                refreshChain(chain);
            });
            connect(load, &QPushButton::clicked, this, [this, chain, which] {
                m_systems[static_cast<std::size_t>(chain)]->loadPreset(which);
                refreshChain(chain);
            });
        }
        layout->addWidget(box);
        // A missing chain has nothing to give the prompts to; its disabled box is already in the
        // layout.
        if (system == nullptr)
            continue;
        // The preset name panel and the save and open panels.
        system->setPresetPrompts(
            [this](const AUPresetManager::PresetNameChoice& current) -> std::optional<AUPresetManager::PresetNameChoice> {
                return runPresetNamePanel(this, current);
            },
            [this]() -> std::optional<std::string> {
                const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Save Preset"), QString(),
                    QStringLiteral("LV2 presets (*.preset.lv2)"));
                // Qt returns an empty path when the dialog is cancelled, which the chain is told
                // as nullopt.
                if (path.isEmpty())
                    return std::nullopt;
                return path.toStdString();
            },
            [this](const AUPresetManager& manager) -> std::optional<std::string> { return runPresetOpenPanel(this, manager); });
    }
    // The rows are handed over after their layout is filled, since a scroll area needs the
    // widget's layout in place before setWidget().
    m_scroll->setWidget(rows);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Three chains fit at once; the others scroll into view.
    m_scroll->setMinimumHeight(std::min(rows->sizeHint().height(), rows->sizeHint().height() / 2 + 12));
    // Comes last: it needs all the widgets, and fitRows() does nothing until the scroll area has
    // its rows.
    refresh();
}

void AudioUnitPanel::setResetAudioUnits(std::function<void()> reset)
{
    // An empty function is accepted and disables the button again.
    m_resetAudioUnits = std::move(reset);
    m_reset->setEnabled(static_cast<bool>(m_resetAudioUnits));
}

void AudioUnitPanel::resetAudioUnits()
{
    // The method is public and can be called without the button, so the disabled state alone does
    // not guard it.
    if (!m_resetAudioUnits)
        return;
    m_resetAudioUnits();
    // The reset works on the chains behind the panel's back, so each of them is read again.
    refresh();
}

void AudioUnitPanel::refresh()
{
    for (int chain = 0; chain < chains; ++chain)
        refreshChain(chain);
}

// The rows' sizes are only right once the style has polished them.
void AudioUnitPanel::showEvent(QShowEvent* event)
{
    fitRows();
    QWidget::showEvent(event);
}

// The rows scroll up and down only: the area is as wide as their names and
// menus now are.
void AudioUnitPanel::fitRows()
{
    QWidget* rows = m_scroll->widget();
    if (rows == nullptr)
        return;
    // The scroll bar's width is added even while it is hidden, so its appearing never covers the
    // rows. Rows of 700, a bar of 14 and a frame of 0 give 714.
    m_scroll->setMinimumWidth(rows->sizeHint().width() + m_scroll->verticalScrollBar()->sizeHint().width()
        + 2 * m_scroll->frameWidth());
}

// The chain must not be null; refreshChain() tests it before calling here. The menu is rebuilt
// from the chain's model each time.
void AudioUnitPanel::buildComponentMenu(int chain, int slot)
{
    AudioSystem* system = m_systems[static_cast<std::size_t>(chain)];
    QToolButton* popup = m_popups[index(chain, slot)];
    QMenu* menu = popup->menu();
    menu->clear();
    const ComponentMenu& model = system->componentMenu(static_cast<AudioSystem::Slot>(slot));
    popup->setText(QString::fromStdString(model.title));
    // The title is repeated as a disabled first entry, a heading that cannot be chosen.
    menu->addAction(QString::fromStdString(model.title))->setEnabled(false);
    for (const ComponentMenuGroup& group : model.groups) {
        QMenu* sub = menu->addMenu(QString::fromStdString(group.title));
        for (const ComponentMenuItem& item : group.items) {
            QAction* action = sub->addAction(QString::fromStdString(item.title));
            // The handler runs long after this loop, so it takes its own copy of the URI instead
            // of a reference into the model.
            const std::string uri = item.uri;
            connect(action, &QAction::triggered, this, [this, chain, slot, uri] {
                AudioSystem* target = m_systems[static_cast<std::size_t>(chain)];
                // Each slot has its own setter, and slot 2 goes to the one named effect1.
                if (slot == 0)
                    target->synthComponentSelected(uri);
                else if (slot == 1)
                    target->effectComponentSelected(uri);
                else
                    target->effect1ComponentSelected(uri);
                // A new plugin brings another name, author and preset list, so the whole chain is
                // shown again.
                refreshChain(chain);
            });
        }
    }
}

void AudioUnitPanel::refreshChain(int chain)
{
    AudioSystem* system = m_systems[static_cast<std::size_t>(chain)];
    if (system == nullptr)
        return;
    // While this is set, the preset handler returns at once, so refilling a pop-up cannot select a
    // preset in the chain.
    m_filling = true;
    for (int slot = 0; slot < slotCount; ++slot) {
        const auto at = index(chain, slot);
        const auto which = static_cast<AudioSystem::Slot>(slot);
        buildComponentMenu(chain, slot);
        m_names[at]->setText(QString::fromStdString(system->slotName(which)));
        m_mfgNames[at]->setText(QString::fromStdString(system->slotMfgName(which)));
        QComboBox* presets = m_presets[at];
        presets->clear();
        const PresetMenu& menu = system->presetMenu(which);
        for (const PresetMenuItem& item : menu.items) {
            // A separator takes up a row like a preset does, which keeps row and item numbers
            // equal. With a preset, a separator and a preset, the last one is row 2 in both.
            if (item.kind == PresetMenuItem::Kind::separator)
                presets->insertSeparator(presets->count());
            else
                presets->addItem(QString::fromStdString(item.title));
        }
        // Uses that same numbering; Qt shows no choice for -1.
        presets->setCurrentIndex(menu.selected);
        // Without a loaded unit there is nothing to edit.
        m_edits[at]->setEnabled(system->unit(which) != nullptr);
    }
    // The first of a chain's two boxes belongs to slot 1, the second to slot 2, as laid out in the
    // constructor.
    m_bypass[static_cast<std::size_t>(chain * 2)]->setChecked(system->bypassEffectCheckbox());
    m_bypass[static_cast<std::size_t>(chain * 2 + 1)]->setChecked(system->bypassEffect1Checkbox());
    m_filling = false;
    // New names and presets can change the width the rows need.
    fitRows();
}

}  // namespace tessarel
