#pragma once

#include <QWidget>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace tessarel {

class AudioSystem;

// The Audio Unit panel ("AUMain"): a row for each of the six instrument
// chains, and in it for the instrument and the two effects a component menu
// (plugins grouped by author), the plugin's name and author, a preset menu,
// Edit, Save and Load buttons, and for the effects the bypass boxes (on =
// bypassed). The chains are not owned; a missing chain leaves its row disabled.
class AudioUnitPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int chains = 6;
    static constexpr int slotCount = 3;

    explicit AudioUnitPanel(std::array<AudioSystem*, chains> systems, QWidget* parent = nullptr);

    // Every row shown anew from its chain.
    void refresh();
    void refreshChain(int chain);
    // The "Reset All" button's action, the sound controller's reset of every
    // chain; the button stays disabled until it is given.
    void setResetAudioUnits(std::function<void()> reset);
    void resetAudioUnits();
    QPushButton* resetButton() const { return m_reset; }
    // The scrolling area that holds the six chains' rows.
    QScrollArea* auScrollView() const { return m_scroll; }

    QToolButton* componentPopup(int chain, int slot) const { return m_popups[index(chain, slot)]; }
    QComboBox* presetPopup(int chain, int slot) const { return m_presets[index(chain, slot)]; }
    QLabel* nameField(int chain, int slot) const { return m_names[index(chain, slot)]; }
    QLabel* mfgNameField(int chain, int slot) const { return m_mfgNames[index(chain, slot)]; }
    QPushButton* editButton(int chain, int slot) const { return m_edits[index(chain, slot)]; }
    QCheckBox* bypassBox(int chain, int effect) const { return m_bypass[static_cast<std::size_t>(chain * 2 + effect)]; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    static std::size_t index(int chain, int slot) { return static_cast<std::size_t>(chain * slotCount + slot); }
    void buildComponentMenu(int chain, int slot);
    void fitRows();

    std::array<AudioSystem*, chains> m_systems;
    std::array<QToolButton*, chains * slotCount> m_popups {};
    std::array<QComboBox*, chains * slotCount> m_presets {};
    std::array<QLabel*, chains * slotCount> m_names {};
    std::array<QLabel*, chains * slotCount> m_mfgNames {};
    std::array<QPushButton*, chains * slotCount> m_edits {};
    std::array<QCheckBox*, chains * 2> m_bypass {};
    QScrollArea* m_scroll = nullptr;
    QPushButton* m_reset = nullptr;
    std::function<void()> m_resetAudioUnits;
    bool m_filling = false;
};

}  // namespace tessarel
