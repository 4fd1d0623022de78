#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "devices/AUPresetManager.h"
#include "platform/audio/AudioSource.h"
#include "playback/PerformanceDevices.h"

namespace tessarel {

class AUEditController;
class AudioGraph;
class DefaultsStore;
class Lv2Instance;
class Lv2World;
class TimerService;

// One entry of a chain's component menu: a manufacturer (a plugin's author)
// with the plugins listed under it, each carrying its URI.
struct ComponentMenuItem {
    std::string title;
    std::string uri;
};
struct ComponentMenuGroup {
    std::string title;
    std::vector<ComponentMenuItem> items;
};
struct ComponentMenu {
    // "Select AU Synthesizer" or "Select AU Effect".
    std::string title;
    std::vector<ComponentMenuGroup> groups;
};

// One entry of a slot's preset menu. A factory item carries its preset
// number, a user item its file's path; "Untitled" and a current preset not
// listed carry nothing.
struct PresetMenuItem {
    enum class Kind { plain, separator, factory, user };
    Kind kind = Kind::plain;
    std::string title;
    int64_t number = -1;
    std::string path;
};
struct PresetMenu {
    std::vector<PresetMenuItem> items;
    // -1 when no item is selected.
    int32_t selected = -1;
};

// One of the six instrument chains of the audio graph: an LV2 instrument and
// two LV2 effects, each effect taken out of the chain by routing when it is
// bypassed, feeding master-mixer bus tag + 1. Playback reaches it through the
// chain operations (channels 1-16); MIDI reaches the instrument as an atom
// sequence at the start of the next block. The plugins run in the graph's
// audio callback (renderInto); everything else is on the main thread, and
// plugins are replaced while the graph runs.
//
// The settings keep plugin URIs under the chains' keys: "SynthComponent" for
// chain 0, "SynthComponent2" ... "SynthComponent6" for chains 1-5, and
// "EffectComponent" / "Effect1Component", which only chain 0 writes.
class AudioSystem : public InstrumentChain, public AudioSource {
public:
    enum Slot { synthSlot = 0, effectSlot = 1, effect1Slot = 2 };
    static constexpr int32_t microtoneRows = 512;
    static constexpr int32_t programCount = 128;
    // The bend range fractional notes assume, sent as RPN 0 before a channel
    // is first bent.
    static constexpr int32_t bendRangeSemitones = 2;
    static constexpr const char* defaultSynthName = "Default Audio Unit";

    // The world lists the plugins and makes them; the defaults keep the
    // choices; the timers end timed notes. Any may be null (no plugins, no
    // stored choices, timed notes left sounding). `userPresetRoot` is where
    // user presets are saved ("" for ~/.lv2).
    AudioSystem(int32_t tag, Lv2World* world, double sampleRate, DefaultsStore* defaults, TimerService* timers,
        std::string userPresetRoot = {});
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    int32_t tag() const { return m_tag; }
    // The chain's own settings key for its instrument.
    static std::string synthKey(int32_t tag);

    // ---- Life cycle and graph ----
    // Reads the stored choices (a missing one takes the slot's default) and the
    // bypass boxes' states, and builds the component menus.
    void awakeFromNib(bool effectBoxOn = true, bool effect1BoxOn = true);
    // Makes the three plugins and joins the chain to master-mixer bus tag + 1
    // (null graph: the chain renders only when asked).
    void setupAudioInMainGraph(AudioGraph* graph);
    std::optional<std::string> synthComponentDescription() const { return chosen(synthSlot); }
    std::optional<std::string> effectComponentDescription() const { return chosen(effectSlot); }
    std::optional<std::string> effect1ComponentDescription() const { return chosen(effect1Slot); }
    // The running plugin of a slot (null when it could not be made).
    Lv2Instance* unit(Slot slot) const { return m_units[slot].get(); }
    Lv2Instance* getAUSynth() const { return unit(synthSlot); }
    // 3 both effects on, 2 first bypassed, 1 second bypassed, 0 both bypassed.
    int32_t getConfig() const;
    // Only turns effects on: 1 the first, 2 the second, 3 both.
    void setConfig(int32_t config);
    bool effectIsBypassed() const { return m_bypassed[0].load(); }
    bool effect1IsBypassed() const { return m_bypassed[1].load(); }
    bool bypassEffectCheckbox() const { return m_bypassBox[0]; }
    bool bypassEffect1Checkbox() const { return m_bypassBox[1]; }
    // Told after a bypass click changes the configuration.
    void setConfigurationChangedHandler(std::function<void()> handler) { m_configChanged = std::move(handler); }
    void bypassEffectClicked() { toggleBypass(0); }
    void bypassEffect1Clicked() { toggleBypass(1); }
    // A plugin chosen from the slot's component menu (by URI).
    void synthComponentSelected(const std::string& uri) { replaceUnit(synthSlot, uri); }
    void effectComponentSelected(const std::string& uri) { replaceUnit(effectSlot, uri); }
    void effect1ComponentSelected(const std::string& uri) { replaceUnit(effect1Slot, uri); }
    // The defaults back into the selections, both effects bypassed; the
    // running plugins stay until the next choice.
    void resetThisAudioUnit();
    bool allowsPatchChanges() const { return true; }
    bool auAllowsPatchChanges() const { return true; }
    void halt() {}
    void resume() {}
    // The slot defaults: the first instrument, and the first effect, of the
    // component menus (empty when none is installed).
    std::string defaultComponent(Slot slot) const;

    // ---- Instruments (program numbers of the instrument) ----
    int32_t instrumentCount() const;
    uint32_t instrumentIDAtIndex(int32_t index) const;
    std::string nameOfInstrument(uint32_t instrumentId) const;
    uint32_t currentInstrumentOnChannel(int32_t channel) const;
    // Channel 0-15: bank MSB, bank LSB and program of the id to the instrument.
    void setInstrumentForChannel(uint32_t instrumentId, int32_t channel);
    // Channel 1-16.
    std::string auInstrumentNameOnChannel(int32_t channel) const;
    void auSelectInstrumentWithPatchNumOnChannel(int32_t patch, int32_t bank, int32_t channel);
    void setInstrumentChangedHandler(std::function<void(AudioSystem&)> handler) { m_instrumentChanged = std::move(handler); }

    // ---- Messages and notes (channels 1-16) ----
    void auTurnChannelNoteOn(int32_t key, int32_t velocity, int32_t channel);
    void auTurnChannelNoteOff(int32_t key, int32_t channel);
    void auTurnChannelNoteOnFrac(int32_t key, int32_t velocity, int32_t channel, float fraction) override;
    void auTurnChannelNoteOffFrac(int32_t key, int32_t channel, float fraction) override;
    // Sounds at velocity 100; each note's own timer ends that note on its own channel.
    void auPlayNoteFor(int32_t key, int32_t velocity, int32_t channel, float seconds);
    // The timed note's end: its own key off on its own channel.
    void auDonePlayNoteFor(int32_t key, int32_t channel);
    void auPlayPercussion(int32_t key, int32_t velocity, int32_t channel);
    void auPlayScreenNote(int32_t key, int32_t velocity, int32_t channel);
    void auLastNoteOff(int32_t channel);
    // Patch 1-128.
    void auChangePatch(int32_t program, int32_t channel) override;
    void auChangeBankForChannel(int32_t bank, int32_t channel) override;
    void auChangePanLocation(int32_t value, int32_t channel) override;
    void auChangeVolume(int32_t value, int32_t channel) override;
    void auChangePedal(int32_t value, int32_t channel) override;
    void auChangeController(int32_t controller, int32_t value, int32_t channel) override;
    // The 14-bit bend (centre 8192), after the channel's range is set.
    void auChangePitchBend(int32_t value, int32_t channel) override;
    // Controller 123 on every channel.
    void auAllNotesOff();
    int32_t auLastChannel() const { return m_auLastChannel; }
    int32_t auLastNoteOn() const { return m_auLastNoteOn; }

    // A channel message (its size from the status byte) to the instrument, and
    // the channel's instrument tracked from bank selects and program changes.
    void handleMIDIMessageOfSize(std::span<const uint8_t> bytes);
    void startNoteOfSizeWithFraction(std::span<const uint8_t> bytes, float fraction);
    void stopNoteOfSizeWithFraction(std::span<const uint8_t> bytes, float fraction);
    // Channel 0-15, the 14-bit bend; RPN 0 goes first the first time.
    void pitchBend(int32_t channel, int32_t value);
    void centrePitchBend(int32_t channel) { pitchBend(channel, 8192); }
    uint32_t microtoneNote(int32_t row, int32_t channel) const;
    // Every message the instrument is sent, as sent (tests and diagnostics).
    void setMidiTrace(std::function<void(std::span<const uint8_t>)> trace) { m_trace = std::move(trace); }

    // ---- Menus ----
    void updateMenus();
    const ComponentMenu& componentMenu(Slot slot) const { return m_componentMenus[slot]; }
    // Where a title falls among the titles sorted without regard to case; -1
    // when an equal title is there.
    static int32_t indexToInsertItemWithTitleSortedInMenu(const std::string& title, const std::vector<std::string>& titles);
    static bool doesMenuItemExistIn(const std::string& title, const std::vector<std::string>& titles);
    // (author, name) of an installed plugin; empty when it is not installed.
    std::vector<std::string> nameComponentsForComponentWithDescription(const std::string& uri) const;
    std::string getSynthName() const;
    // The name fields: manufacturer and unit name of each slot.
    const std::string& slotName(Slot slot) const { return m_names[slot]; }
    const std::string& slotMfgName(Slot slot) const { return m_mfgNames[slot]; }
    void updateSelectedSynthName() { updateSelectedName(synthSlot); }
    void updateSelectedEffectName() { updateSelectedName(effectSlot); }
    void updateSelectedEffect1Name() { updateSelectedName(effect1Slot); }

    // ---- Presets and editors ----
    AUPresetManager* presetManager(Slot slot) const { return m_presetManagers[slot].get(); }
    const PresetMenu& presetMenu(Slot slot) const { return m_presetMenus[slot]; }
    void updatePresetMenuWithManager(const AUPresetManager* manager);
    // A preset menu as the manager's presets give it.
    static PresetMenu updatePresetMenuUsingPresetManager(const AUPresetManager& manager);
    void presetDidChangeForAudioUnitManager(const AUPresetManager* manager) { updatePresetMenuWithManager(manager); }
    void postInitialize();
    // A preset menu item chosen (its index in the slot's menu).
    void presetSelected(Slot slot, int32_t index);
    void savePreset(Slot slot, bool anywhere);
    void loadPreset(Slot slot);
    void saveAsPreset(Slot slot);
    // Opens the slot's editor unless its window is open; answers the editor.
    AUEditController* editClicked(Slot slot);
    AUEditController* editor(Slot slot) const { return m_editors[slot].get(); }
    // Made once by the window layer; the editors open their windows through it.
    void setEditorWindows(class AUEditorWindows* windows) { m_editorWindows = windows; }
    // Told when the instrument's editor window closes.
    void setInstrumentEditorClosedHandler(std::function<void()> handler) { m_editorClosed = std::move(handler); }
    void updateOnWindowClose(const Lv2Instance* unit);
    // The user-preset prompts handed to every new preset manager.
    void setPresetPrompts(AUPresetManager::NamePrompt name, std::function<std::optional<std::string>()> savePath,
        AUPresetManager::OpenPrompt openPath);
    // The computer's preset folder for the managers made from now on ("" for
    // the standard one).
    void setComputerPresetRoot(std::string root) { m_computerPresetRoot = std::move(root); }

    // ---- The panel's controls by slot ----
    AUEditController* editSynthClicked() { return editClicked(synthSlot); }
    AUEditController* editEffectClicked() { return editClicked(effectSlot); }
    AUEditController* editEffect1Clicked() { return editClicked(effect1Slot); }
    AUEditController* synthEditor() const { return editor(synthSlot); }
    AUEditController* effectEditor() const { return editor(effectSlot); }
    AUEditController* effect1Editor() const { return editor(effect1Slot); }
    AUPresetManager* synthPresetManager() const { return presetManager(synthSlot); }
    AUPresetManager* effectPresetManager() const { return presetManager(effectSlot); }
    AUPresetManager* effect1PresetManager() const { return presetManager(effect1Slot); }
    void synthPresetSelected(int32_t index) { presetSelected(synthSlot, index); }
    void effectPresetSelected(int32_t index) { presetSelected(effectSlot, index); }
    void effect1PresetSelected(int32_t index) { presetSelected(effect1Slot, index); }
    // Save asks the name panel, or with the Option key held the save panel.
    void saveSynthPreset(bool optionHeld = false) { savePreset(synthSlot, optionHeld); }
    void saveEffectPreset(bool optionHeld = false) { savePreset(effectSlot, optionHeld); }
    void saveEffect1Preset(bool optionHeld = false) { savePreset(effect1Slot, optionHeld); }
    void loadSynthPreset() { loadPreset(synthSlot); }
    void loadEffectPreset() { loadPreset(effectSlot); }
    void loadEffect1Preset() { loadPreset(effect1Slot); }
    void saveAsSynthPreset() { saveAsPreset(synthSlot); }
    void saveAsEffectPreset() { saveAsPreset(effectSlot); }
    void saveAsEffect1Preset() { saveAsPreset(effect1Slot); }
    void synthSelected() {}
    void effectSelected() {}
    void effect1Selected() {}
    const std::string& selectedSynth() const { return m_selected[synthSlot]; }
    const std::string& selectedEffect() const { return m_selected[effectSlot]; }
    const std::string& selectedEffect1() const { return m_selected[effect1Slot]; }
    bool synthIsSelected() const { return m_isSelected[synthSlot]; }
    bool effectIsSelected() const { return m_isSelected[effectSlot]; }
    bool effect1IsSelected() const { return m_isSelected[effect1Slot]; }
    // The slots' defaults: the first instrument and the first effect installed.
    std::string synthBuffer() const { return defaultComponent(synthSlot); }
    std::string effectsBuffer() const { return defaultComponent(effectSlot); }
    std::string effects1Buffer() const { return defaultComponent(effect1Slot); }
    bool supportsQuarterTones() const { return true; }
    void tearDownAudio() {}
    void aboutToQuit() {}
    void audioSystemInstrumentChanged() {}
    // Keys 60 to 72 on channel 1, each for 0.1 s in turn.
    void playATune();

    // ---- Audio thread ----
    void renderInto(float* left, float* right, int frames) noexcept override;

private:
    std::optional<std::string> chosen(Slot slot) const;
    void storeChoice(Slot slot);
    void toggleBypass(int effect);
    void replaceUnit(Slot slot, const std::string& uri);
    void installUnit(Slot slot, std::unique_ptr<Lv2Instance> unit);
    void makePresetManager(Slot slot);
    void updateSelectedName(Slot slot);
    void send(const uint8_t* bytes, std::size_t size);
    void send3(uint8_t status, uint8_t data1, uint8_t data2);
    void ensureBendRange(int32_t channel);
    void waitForRenderToPass() const;
    void instrumentChanged();
    static uint8_t channelStatus(uint8_t base, int32_t channel);

    int32_t m_tag;
    Lv2World* m_world;
    double m_sampleRate;
    DefaultsStore* m_defaults;
    TimerService* m_timers;
    std::string m_userPresetRoot;
    std::string m_computerPresetRoot;
    AudioGraph* m_graph = nullptr;
    std::array<std::string, 3> m_selected;
    std::array<bool, 3> m_isSelected {};
    std::array<std::unique_ptr<Lv2Instance>, 3> m_units;
    std::array<std::atomic<Lv2Instance*>, 3> m_live {};
    std::array<std::atomic<bool>, 2> m_bypassed {};
    std::array<bool, 2> m_bypassBox {true, true};
    std::array<uint32_t, 16> m_channelInstrument {};
    std::array<bool, 16> m_rangeSet {};
    std::vector<std::array<uint32_t, 16>> m_microtoneArray = std::vector<std::array<uint32_t, 16>>(microtoneRows);
    int32_t m_auLastNoteOn = 0;
    int32_t m_auLastChannel = 1;
    std::function<void(AudioSystem&)> m_instrumentChanged;
    std::function<void(std::span<const uint8_t>)> m_trace;
    std::array<ComponentMenu, 3> m_componentMenus;
    std::array<std::string, 3> m_names, m_mfgNames;
    std::array<std::unique_ptr<AUPresetManager>, 3> m_presetManagers;
    std::array<PresetMenu, 3> m_presetMenus;
    std::array<std::unique_ptr<AUEditController>, 3> m_editors;
    class AUEditorWindows* m_editorWindows = nullptr;
    std::function<void()> m_editorClosed;
    std::function<void()> m_configChanged;
    AUPresetManager::NamePrompt m_namePrompt;
    std::function<std::optional<std::string>()> m_savePathPrompt;
    AUPresetManager::OpenPrompt m_openPathPrompt;
    // Cleared when the chain goes, so a timer that fires later does nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    // Audio-thread scratch, made once.
    std::vector<float> m_scratchLeft, m_scratchRight;
    mutable std::atomic<bool> m_rendering {false};
    std::atomic<uint64_t> m_renderPasses {0};
};

}  // namespace tessarel
