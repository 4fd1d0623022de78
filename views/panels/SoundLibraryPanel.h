#pragma once

#include <QWidget>

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;

namespace tessarel {

class DLSController;

// The sound library's panel ("SoundLibraryPanel"): the reverb of the sampler
// modules (the samplers' own reverb, or the reverb unit with its room type
// and mix), and for each of the six modules its sound-bank menu ("Choose
// SoundFont", the system bank, every SoundFont found) and the name of the
// bank it plays; orchestra files keep the six banks' titles. The controls act
// on the sound output at once. The controller outlives the panel.
class SoundLibraryPanel : public QWidget {
    Q_OBJECT
public:
    // What the panel asks of the program: whether a score plays (the reverb
    // mode is not switched then), where an orchestra file is written or read
    // (nothing: cancelled), and how a failure is told.
    struct Hooks {
        std::function<bool()> scorePlaying;
        std::function<std::optional<std::filesystem::path>()> askSaveOrchestra;
        std::function<std::optional<std::filesystem::path>()> askLoadOrchestra;
        std::function<void(const std::string&)> alert;
        // A bank went into a module: every open score's sampler tracks
        // select their programs in it again.
        std::function<void()> banksChanged;
    };
    static constexpr int moduleCount = 6;

    SoundLibraryPanel(DLSController& sound, Hooks hooks, QWidget* parent = nullptr);

    // The controls brought in line with the sound output.
    void showSoundOutput();
    // The panel's actions.
    void engageReverb(bool simple);
    void changeReverbType(int tag);
    void reverbSliderChanged(int mix);
    void soundFontSelected(int module, int index);
    bool saveDLSOrchestra();
    bool loadDLSOrchestra();

    QCheckBox* reverbEngaged() const { return m_reverbEngaged; }
    QButtonGroup* reverbTypeMatrix() const { return m_reverbType; }
    QSlider* reverbMixSlider() const { return m_reverbMix; }
    QComboBox* soundFontPopupAt(int module) const;
    // Fills a module's bank menu from the bank list and selects its bank.
    void buildFontListOnTag(QComboBox* menu, int module);
    QLabel* fontDisplayAt(int module) const;

private:
    DLSController& m_sound;
    Hooks m_hooks;
    QCheckBox* m_reverbEngaged = nullptr;
    QButtonGroup* m_reverbType = nullptr;
    QSlider* m_reverbMix = nullptr;
    std::array<QComboBox*, moduleCount> m_popups {};
    std::array<QLabel*, moduleCount> m_names {};
    bool m_showing = false;
};

}  // namespace tessarel
