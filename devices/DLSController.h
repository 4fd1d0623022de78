#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devices/AudioSystem.h"
#include "devices/DLSAudioSystem.h"
#include "platform/lv2/Lv2World.h"
#include "playback/PerformanceDevices.h"

namespace tessarel {

class AudioGraph;
class AudioSource;
class DefaultsStore;
class Lv2World;
class TimerService;

// The program's one owner of sound output: the audio graph's six sampler
// modules, its reverb and master-mixer buses, and the module interface that
// playback calls (channels 1-16, modules 0-5; a module of 6 or more plays on
// module 0, a negative one on none, except where an operation takes 0-5
// only). Main thread.
class DLSController : public SamplerModules {
public:
    static constexpr int32_t moduleCount = 6;
    // The reverb unit's room type for reverb types 0-5.
    static constexpr std::array<int32_t, 6> reverbArray {0, 1, 2, 3, 4, 5};
    static constexpr const char* systemBankTitle = "Quicktime Music Synthesizer";
    static constexpr const char* chooseSoundFontTitle = "Choose SoundFont";

    // The graph (null: no sound, messages go nowhere) and the timers of timed
    // notes outlive the controller. The graph's samplers become the modules'.
    DLSController(AudioGraph* graph, TimerService* timers);
    ~DLSController() override;

    DLSAudioSystem* dlsAudioSystemAt(int32_t module);
    DLSAudioSystem* dlsAudioSystem() { return &m_modules[0]; }
    DLSAudioSystem* dlsAudioSystem0() { return &m_modules[0]; }
    DLSAudioSystem* dlsAudioSystem1() { return &m_modules[1]; }
    DLSAudioSystem* dlsAudioSystem2() { return &m_modules[2]; }
    DLSAudioSystem* dlsAudioSystem3() { return &m_modules[3]; }
    DLSAudioSystem* dlsAudioSystem4() { return &m_modules[4]; }
    DLSAudioSystem* dlsAudioSystem5() { return &m_modules[5]; }
    AudioGraph* getGraph() const { return m_graph; }
    // The master mixer and the output are the graph's own.
    AudioGraph* getMasterMixer() const { return m_graph; }
    AudioGraph* getOutputUnit() const { return m_graph; }
    int32_t activeDLS() const { return m_activeDLS; }
    void setActiveDLS(int32_t module) { m_activeDLS = module; }
    bool dlsAllowsPatchChanges() { return m_modules[0].allowsPatchChanges(); }

    // Stops and starts the graph (and tells the modules whether it runs).
    void halt();
    void resume();
    bool graphRunning() const { return m_running; }

    // Module interface.
    void turnChannelNoteOnInModule(int32_t key, int32_t velocity, int32_t channel, int32_t module);
    void turnChannelNoteOffInModule(int32_t key, int32_t channel, int32_t module);
    void turnChannelNoteOnFracInModule(int32_t key, int32_t velocity, int32_t channel, float fraction, int32_t module) override;
    void turnChannelNoteOffFracInModule(int32_t key, int32_t channel, float fraction, int32_t module) override;
    // Sounds at velocity 100 whatever the velocity; each note's own timer ends
    // that note (its key, channel and module).
    void playNoteForInModule(int32_t key, int32_t velocity, int32_t channel, float seconds, int32_t module);
    // The timer's end of a timed note: the note-off of that key, channel and
    // module (module 0-5; others end nothing).
    void donePlayNoteFor(int32_t key, int32_t channel, int32_t module);
    void playPercussionInModule(int32_t key, int32_t velocity, int32_t channel, int32_t module);
    void playScreenNoteInModule(int32_t key, int32_t velocity, int32_t channel, int32_t module);
    void lastNoteOffInModule(int32_t channel, int32_t module);
    // Patch 1-128.
    void changePatchInModule(int32_t patch, int32_t channel, int32_t module) override;
    void changeBankForChannelInModule(int32_t bank, int32_t channel, int32_t module) override;
    void changePanLocationInModule(int32_t value, int32_t channel, int32_t module) override;
    void changeVolumeInModule(int32_t value, int32_t channel, int32_t module) override;
    void changePedalInModule(int32_t value, int32_t channel, int32_t module) override;
    void changeControllerInModule(int32_t controller, int32_t value, int32_t channel, int32_t module) override;
    void changePitchBendInModule(int32_t value, int32_t channel, int32_t module);
    void changePitchBendRawInModule(int32_t value, int32_t channel, int32_t module) override;
    // All notes off (controller 123) and the sustain pedal up (controller 64,
    // 0) on every channel of every module.
    void allNotesOff();

    // Master-mixer buses.
    void connectSubGraph(AudioSource* source, int32_t bus);
    void disconnectMixerChannel(int32_t bus);
    // The bus alone says what goes; the source is not looked at.
    void disconnectNodeOnMixerChannel(AudioSource* source, int32_t bus);
    void clearAllMixerConnections();
    float getVolumeOnMixerChannel(int32_t bus) const;
    void setVolumeOnMixerChannel(float volume, int32_t bus);

    // Reverb: type 0-5 (others ignored), mix as the panel's slider (0-100).
    void setReverbType(int32_t type);
    void setReverbMix(float mix);
    // true: the samplers' own reverb, the reverb unit out of the path.
    void changeReverbMode(bool simple);
    bool getReverbMode() const { return m_usesSimpleReverb; }
    int32_t getSelectedReverbType() const { return m_reverbType; }
    int32_t getSelectedReverbMix() const { return static_cast<int32_t>(m_reverbMix); }
    // The stored settings, applied once the preferences have loaded (the
    // graph is built before they are).
    void applyStoredReverbSettings(bool externalReverb, int32_t type, int32_t mix);
    // The panel's check box: refused (answers false, nothing changes) while a score plays.
    bool engageReverb(bool simple, bool scorePlaying);
    // The panel's reverb matrix (its selected tag) and slider, and the
    // application's calls that set them and apply.
    void changeReverbType(int32_t tag) { setReverbType(tag); }
    void reverbSliderChanged(float value) { setReverbMix(value); }
    void passReverbType(int32_t type) { setReverbType(type); }
    void passReverbMix(float mix) { setReverbMix(mix); }
    // Stores the mode without rewiring.
    void setSimpleReverbMode(bool simple) { m_usesSimpleReverb = simple; }

    // Kept for callers of an earlier interface: each logs one line.
    void switchDisplayToModule(int32_t module);
    void updateInstrument();
    void instrumentsTableSelectionChanged();
    void updateMIDIDetails();
    void selectInstrumentWithPatchNum(int32_t patch, int32_t channel, int32_t module);
    int32_t selectedInstrument();
    void loadAllInstruments();
    void updateInstrumentDisplay();
    // Nothing to do: the graph runs for the program's life.
    void dlsAudioSystemInstrumentChanged() {}
    void stopAudio() {}
    void startAudio() {}
    void getOutputDevices() {}

    // The chains' effect configurations under "AUConfiguration": chain k's
    // 2-bit configuration times 4^k; 4096 or more reads as 0. The digits to
    // apply, chain by chain; a digit of 0 is not applied (nullopt).
    static std::array<std::optional<int32_t>, 6> auConfigurationDigits(int64_t stored);
    static std::array<std::optional<int32_t>, 6> loadAUConfiguration(const DefaultsStore& defaults);
    // A missing chain (nullopt) counts 0.
    static void calcAUConfiguration(DefaultsStore& defaults, const std::array<std::optional<int32_t>, 6>& configs);

    // Sound banks. The list: the system bank's title, then every SoundFont
    // (.sf2, .sf3) below the bank folders, in name order.
    static std::vector<std::string> bankFolders();
    void loadAllFonts(const std::vector<std::string>& folders);
    void buildSoundFonts() { loadAllFonts(bankFolders()); }
    const std::vector<std::string>& allSoundFonts() const { return m_allSoundFonts; }
    // The menu of a module: "Choose SoundFont", then one title per list entry.
    std::vector<std::string> soundFontMenuTitles() const;
    const std::string& soundFontName(int32_t module) const;
    const std::string& fontDisplayAt(int32_t module) const { return soundFontName(module); }
    uint32_t getFontItemForMenu(int32_t module) { return dlsAudioSystemAt(module)->currentSoundFontItem(); }
    // The menu's item `index` chosen for a module: 0 ("Choose SoundFont")
    // shows its title and loads nothing, 1 the system bank, others their bank.
    void loadSoundFontInModule(int32_t module, int32_t index);
    void soundFontSelected(int32_t module, int32_t index) { loadSoundFontInModule(module, index); }
    bool loadSoundFontAtPathInModule(const std::string& path, int32_t module);
    // Loads the bank of the menu item with that title; false when none has it.
    bool loadSoundFontWithTitleInModule(const std::string& title, int32_t module);
    // A score's banks, module by module, at most six.
    void checkSoundFonts(const std::vector<std::string>& paths);
    void loadSoundFonts(const std::vector<std::string>& paths);

    // Orchestra files: the titles of the six modules' banks.
    std::vector<std::string> orchestraTitles() const;
    void loadDLSUsing(const std::vector<std::string>& titles);
    // An orchestra file written (through AtomicFile) or read and applied;
    // false with the alert's text in `error`.
    bool saveOrchestraUsing(const std::string& path, std::string* error = nullptr) const;
    bool readOrchestra(const std::string& path, std::string* error = nullptr);

    // Instrument queries by patch (1-n); a module of 1-5 selects it, anything else module 0.
    int32_t instrumentNumberAtPatchInModule(int32_t patch, int32_t module);
    int32_t instrumentBankAtPatchInModule(int32_t patch, int32_t module);
    std::string instrumentNameAtPatchInModule(int32_t patch, int32_t module);
    std::string instrumentNameOnChannelInModule(int32_t channel, int32_t module);

    // What the sound side asks of the application: the instrument tables
    // shown anew after a bank is chosen for a module, and every score's
    // sampler and chain tracks brought up to date. Either may be empty.
    struct ApplicationCalls {
        std::function<void()> reloadAllInstrumentTables;
        std::function<void()> updateDLSAndAUTracks;
    };
    void setApplicationCalls(ApplicationCalls calls) { m_application = std::move(calls); }
    // The panel's "update all tracks".
    void updateAllTracks();

    // ---- Instrument chains ----
    // Makes the six chains on the graph: each reads its stored plugins, takes
    // its effect configuration from "AUConfiguration" and joins master-mixer
    // bus k + 1. The world and the defaults (either may be null) outlive the
    // controller; a bypass click stores the configurations again.
    void setupAudioUnitChains(Lv2World* world, DefaultsStore* defaults, const std::string& userPresetRoot = {});
    // Null for a chain outside 0-5 or before the chains are made.
    AudioSystem* audioSystemAt(int32_t chain);
    AudioSystem* audioSystem() { return audioSystemAt(0); }
    AudioSystem* audioSystem1() { return audioSystemAt(1); }
    AudioSystem* audioSystem2() { return audioSystemAt(2); }
    AudioSystem* audioSystem3() { return audioSystemAt(3); }
    AudioSystem* audioSystem4() { return audioSystemAt(4); }
    AudioSystem* audioSystem5() { return audioSystemAt(5); }
    void storeAUConfiguration();
    // Every chain back to its default plugins with both effects bypassed (the
    // running plugins stay until the next choice); the configuration is stored.
    void resetAudioUnits();
    // Makes the chains once, over the installed plugins (a world of its own).
    void ensureAudioUnitChains(DefaultsStore* defaults);

private:
    // Sets the graph up as the stored reverb settings say and starts it.
    void buildMasterGraph();
    DLSAudioSystem* selectModule(int32_t module);
    DLSAudioSystem& queryModule(int32_t module);
    void send(DLSAudioSystem* target, uint8_t status, int32_t channel, int32_t data1, int32_t data2);
    void send(DLSAudioSystem* target, uint8_t status, int32_t channel, int32_t data1);
    void setModulesRunning(bool running);
    int32_t menuIndexForTitle(const std::string& title) const;

    AudioGraph* m_graph;
    TimerService* m_timers;
    std::array<DLSAudioSystem, 6> m_modules;
    std::array<std::string, 6> m_soundFontNames;
    std::vector<std::string> m_allSoundFonts;
    std::array<int32_t, 6> m_lastNoteOn {};
    int32_t m_activeDLS = 0;
    bool m_running = false;
    bool m_usesSimpleReverb = true;
    int32_t m_reverbType = 0;
    float m_reverbMix = 0.0f;
    // Cleared when the controller goes, so a timer that fires later does nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    ApplicationCalls m_application;
    DefaultsStore* m_chainDefaults = nullptr;
    std::unique_ptr<Lv2World> m_chainWorld;
    // Last, so that the chains leave the graph before anything else goes.
    std::array<std::unique_ptr<AudioSystem>, 6> m_chains;
};

}  // namespace tessarel
