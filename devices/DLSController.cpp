/*
 * Turns note, controller, bank and reverb requests into work for six sampler modules, one shared
 * audio graph and six effect chains. A request picks its module by number, is packed into a short
 * MIDI message by send, and goes to that module's DLSAudioSystem, which passes it on only while
 * the graph runs. Bank loading stops the graph, swaps the bank and starts it again, while
 * m_soundFontNames and each module's menu item record what was chosen. Menu positions tie the
 * parts together, so loadAllFonts has to fill the list before banks are loaded by title. The
 * effect chains are made later, and their settings are kept in one stored integer.
 */
#include "devices/DLSController.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "devices/OrchestraFile.h"
#include "platform/DefaultsStore.h"
#include "platform/SystemLog.h"
#include "platform/TimerService.h"
#include "platform/audio/AudioGraph.h"

namespace tessarel {

namespace {

// One integer under this key holds the settings of all six effect chains, two bits for each.
constexpr const char* dlsAuConfigurationKey = "AUConfiguration";

// Drops the folder and the last extension, so "/usr/share/sounds/sf2/Piano.sf2" becomes "Piano".
// Files of the same name in different folders therefore share a title.
std::string dlsTitleOf(const std::string& entry)
{
    return std::filesystem::path(entry).stem().string();
}

// The comparison is case-sensitive: all-lower and all-upper endings pass for sf2 and sf3, while a
// mixed form such as ".Sf2" does not.
bool dlsIsSoundFontName(const std::filesystem::path& path)
{
    const std::string extension = path.extension().string();
    return extension == ".sf2" || extension == ".SF2" || extension == ".sf3" || extension == ".SF3";
}

}  // namespace

// Both pointers may be null: without a graph the modules get no sampler, and without timers timed
// notes are not ended automatically. Neither is freed here.
DLSController::DLSController(AudioGraph* graph, TimerService* timers)
    : m_graph(graph)
    , m_timers(timers)
{
    for (int32_t module = 0; module < moduleCount; ++module) {
        DLSAudioSystem& system = m_modules[static_cast<std::size_t>(module)];
        if (graph != nullptr)
            system.passSampler(&graph->sampler(module));
        // Every module starts on the system bank with instrument 1 recorded on
        // its channel index 1; nothing reaches the sampler for it.
        system.setInstrumentForChannel(1, 1);
        system.loadQTSynth();
        m_soundFontNames[static_cast<std::size_t>(module)] = systemBankTitle;
    }
    // Comes last because it starts the graph, and by then each module has its sampler and has read
    // its system bank.
    buildMasterGraph();
}

// The preferences are not read yet when the graph is built: it starts with
// the samplers' own reverb, type 0 and mix 0, and applyStoredReverbSettings
// brings in the stored ones once they load.
void DLSController::buildMasterGraph()
{
    // Returning before resume leaves the modules marked as not running, so without a graph they
    // begin with their messages held back.
    if (m_graph == nullptr)
        return;
    m_graph->setUsesSimpleReverb(m_usesSimpleReverb);
    resume();
    setReverbType(m_reverbType);
    setReverbMix(m_reverbMix);
}

DLSController::~DLSController()
{
    *m_alive = false;
}

// Never returns null: a number outside 1-5, negative ones included, gives module 0.
DLSAudioSystem* DLSController::dlsAudioSystemAt(int32_t module)
{
    return &m_modules[static_cast<std::size_t>(module >= 1 && module <= 5 ? module : 0)];
}

// The choice for playing differs from the one for queries: a negative module means no target and
// the request is dropped, while 6 and above fall back to module 0.
DLSAudioSystem* DLSController::selectModule(int32_t module)
{
    if (module < 0)
        return nullptr;
    return &m_modules[static_cast<std::size_t>(module < moduleCount ? module : 0)];
}

DLSAudioSystem& DLSController::queryModule(int32_t module)
{
    return m_modules[static_cast<std::size_t>(module >= 1 && module <= 5 ? module : 0)];
}

// m_running remembers the state for the controller, and each module gets its own copy because it
// checks that copy before passing messages to its sampler.
void DLSController::setModulesRunning(bool running)
{
    m_running = running;
    for (DLSAudioSystem& module : m_modules)
        module.setGraphRunning(running);
}

void DLSController::halt()
{
    if (m_graph != nullptr)
        m_graph->stop();
    setModulesRunning(false);
}

// The graph is started before the modules are marked as running, so no message is let through
// ahead of it. The marks are set even when there is no graph.
void DLSController::resume()
{
    if (m_graph != nullptr)
        m_graph->start();
    setModulesRunning(true);
}

// Builds a three-byte message. Callers count channels from 1, as allNotesOff does with 1 to 16.
// The data values are cut to their low eight bits without a range check, so callers must keep them
// within 0-127.
void DLSController::send(DLSAudioSystem* target, uint8_t status, int32_t channel, int32_t data1, int32_t data2)
{
    if (target == nullptr)
        return;
    const uint8_t bytes[3] = {MidiOutputPorts::statusOnChannel(status, static_cast<uint8_t>(channel)),
        static_cast<uint8_t>(data1), static_cast<uint8_t>(data2)};
    target->handleMIDIMessageOfSize(bytes);
}

// The two-byte form is for messages with a single data byte, such as the program change in
// changePatchInModule.
void DLSController::send(DLSAudioSystem* target, uint8_t status, int32_t channel, int32_t data1)
{
    if (target == nullptr)
        return;
    const uint8_t bytes[2] = {MidiOutputPorts::statusOnChannel(status, static_cast<uint8_t>(channel)),
        static_cast<uint8_t>(data1)};
    target->handleMIDIMessageOfSize(bytes);
}

void DLSController::turnChannelNoteOnInModule(int32_t key, int32_t velocity, int32_t channel, int32_t module)
{
    send(selectModule(module), 0x90, channel, key, velocity);
}

void DLSController::turnChannelNoteOffInModule(int32_t key, int32_t channel, int32_t module)
{
    // A note-on with velocity 0 counts as a note-off in MIDI, and the note endings in this class
    // use that form.
    send(selectModule(module), 0x90, channel, key, 0);
}

// The fraction is the part of a semitone above the key, from 0 to under 1. Key 60 with 0.5 falls
// in row 242 of the module's note table, while plain key 60 falls in row 240.
void DLSController::turnChannelNoteOnFracInModule(int32_t key, int32_t velocity, int32_t channel, float fraction, int32_t module)
{
    if (DLSAudioSystem* target = selectModule(module)) {
        const uint8_t bytes[3] = {MidiOutputPorts::statusOnChannel(0x90, static_cast<uint8_t>(channel)),
            static_cast<uint8_t>(key), static_cast<uint8_t>(velocity)};
        target->startNoteOfSizeWithFraction(bytes, fraction);
    }
}

// Must be given the key, channel and fraction the note was started with, since a different
// fraction can lead to another row of the module's note table.
void DLSController::turnChannelNoteOffFracInModule(int32_t key, int32_t channel, float fraction, int32_t module)
{
    if (DLSAudioSystem* target = selectModule(module)) {
        const uint8_t bytes[3] = {
            MidiOutputPorts::statusOnChannel(0x90, static_cast<uint8_t>(channel)), static_cast<uint8_t>(key), 0};
        target->stopNoteOfSizeWithFraction(bytes, fraction);
    }
}

void DLSController::playNoteForInModule(int32_t key, int32_t, int32_t channel, float seconds, int32_t module)
{
    DLSAudioSystem* target = selectModule(module);
    if (target == nullptr)
        return;
    // The velocity argument is ignored and the note sounds at 100.
    send(target, 0x90, channel, key, 100);
    // Takes the index from the chosen module rather than from the argument: a request for module 9
    // plays on module 0, and its note-off must go there too.
    const int32_t moduleIndex = static_cast<int32_t>(target - m_modules.data());
    // Without a timer service the note has already started, and ending it is left to the caller.
    if (m_timers == nullptr)
        return;
    std::weak_ptr<bool> alive = m_alive;
    // Each timer carries its own note, so overlapping timed notes end on
    // their own channels and modules.
    m_timers->scheduleOnce(seconds, [this, alive, key, channel, moduleIndex] {
        // The timer can fire after the controller is destroyed. The weak pointer has then expired,
        // and returning here keeps the callback from using a dead object.
        if (alive.expired())
            return;
        donePlayNoteFor(key, channel, moduleIndex);
    });
}

void DLSController::donePlayNoteFor(int32_t key, int32_t channel, int32_t module)
{
    // Accepts only a real module index, with no fallback to module 0, because playNoteForInModule
    // has already resolved it.
    if (module >= 0 && module < moduleCount)
        send(&m_modules[static_cast<std::size_t>(module)], 0x90, channel, key, 0);
}

// Holds the key for half a second and leaves the ending to the timer set by playNoteForInModule.
void DLSController::playPercussionInModule(int32_t key, int32_t, int32_t channel, int32_t module)
{
    playNoteForInModule(key, 80, channel, 0.5f, module);
}

void DLSController::playScreenNoteInModule(int32_t key, int32_t velocity, int32_t channel, int32_t module)
{
    DLSAudioSystem* target = selectModule(module);
    if (target == nullptr)
        return;
    // One key is remembered per module, not per channel, so a second screen note replaces the
    // first as the one lastNoteOffInModule will end.
    m_lastNoteOn[static_cast<std::size_t>(target - m_modules.data())] = key;
    send(target, 0x90, channel, key, velocity);
}

// The channel must be the one the screen note was played on, because only its key was stored. The
// key stays stored, so a repeated call sends the same note-off again.
void DLSController::lastNoteOffInModule(int32_t channel, int32_t module)
{
    DLSAudioSystem* target = selectModule(module);
    if (target == nullptr)
        return;
    send(target, 0x90, channel, m_lastNoteOn[static_cast<std::size_t>(target - m_modules.data())], 0);
}

void DLSController::changePatchInModule(int32_t patch, int32_t channel, int32_t module)
{
    // Patches count from 1 and MIDI programs from 0, so patch 1 is sent as program 0 and patch 128
    // as program 127.
    send(selectModule(module), 0xC0, channel, patch - 1);
}

// Sends the bank as controllers 0 (high part) and 32 (low part). In MIDI a bank choice takes
// effect with the next program change, so the patch has to be sent afterwards. A module outside
// 0-5 is ignored, not redirected to module 0.
void DLSController::changeBankForChannelInModule(int32_t bank, int32_t channel, int32_t module)
{
    if (module < 0 || module >= moduleCount || !dlsAllowsPatchChanges())
        return;
    int32_t msb = 0;
    int32_t lsb = bank & 0xFF;
    // From 16384 up, the number carries both parts, with the high one above the low eight bits:
    // 30977 is 121 × 256 + 1 and goes out as 121 and 1. A small bank such as 5 goes out as 0 and
    // 5.
    if (bank >= 16384) {
        msb = (bank >> 8) & 0x7F;
        lsb = bank & 0x7F;
    }
    DLSAudioSystem* target = &m_modules[static_cast<std::size_t>(module)];
    send(target, 0xB0, channel, 0, msb);
    send(target, 0xB0, channel, 32, lsb);
}

void DLSController::changePanLocationInModule(int32_t value, int32_t channel, int32_t module)
{
    send(selectModule(module), 0xB0, channel, 10, value);
}

void DLSController::changeVolumeInModule(int32_t value, int32_t channel, int32_t module)
{
    send(selectModule(module), 0xB0, channel, 7, value);
}

void DLSController::changePedalInModule(int32_t value, int32_t channel, int32_t module)
{
    send(selectModule(module), 0xB0, channel, 64, value);
}

void DLSController::changeControllerInModule(int32_t controller, int32_t value, int32_t channel, int32_t module)
{
    send(selectModule(module), 0xB0, channel, controller, value);
}

// Takes the seven-bit bend, where 64 is the centre because the module multiplies it by 128 to get
// 8192. Modules out of range are ignored.
void DLSController::changePitchBendInModule(int32_t value, int32_t channel, int32_t module)
{
    if (module >= 0 && module < moduleCount)
        m_modules[static_cast<std::size_t>(module)].pitchBend(value, channel);
}

// Takes the full 14-bit bend, with 8192 as the centre.
void DLSController::changePitchBendRawInModule(int32_t value, int32_t channel, int32_t module)
{
    if (module >= 0 && module < moduleCount)
        m_modules[static_cast<std::size_t>(module)].pitchBendRaw(value, channel);
}

// Has to run before halt to have an effect, since the modules hold messages back once they are
// marked as stopped.
void DLSController::allNotesOff()
{
    for (DLSAudioSystem& module : m_modules)
        for (int32_t channel = 1; channel <= 16; ++channel) {
            send(&module, 0xB0, channel, 123, 0);
            // Notes held by the sustain pedal would go on sounding after "all notes off", so the
            // pedal is released as well.
            send(&module, 0xB0, channel, 64, 0);
        }
}

void DLSController::connectSubGraph(AudioSource* source, int32_t bus)
{
    if (m_graph != nullptr && source != nullptr)
        m_graph->connect(source, bus);
}

void DLSController::disconnectMixerChannel(int32_t bus)
{
    if (m_graph != nullptr)
        m_graph->disconnect(bus);
}

// The bus alone decides what is disconnected; the source is not compared with what is connected
// there.
void DLSController::disconnectNodeOnMixerChannel(AudioSource*, int32_t bus)
{
    disconnectMixerChannel(bus);
}

void DLSController::clearAllMixerConnections()
{
    if (m_graph != nullptr)
        m_graph->disconnectFileBuses();
}

float DLSController::getVolumeOnMixerChannel(int32_t bus) const
{
    // Without a graph the answer is unity gain.
    return m_graph != nullptr ? m_graph->busGain(bus) : 1.0f;
}

void DLSController::setVolumeOnMixerChannel(float volume, int32_t bus)
{
    if (m_graph != nullptr)
        m_graph->setBusGain(bus, volume);
}

void DLSController::setReverbType(int32_t type)
{
    // The type is an index into reverbArray, so anything outside 0-5 is dropped and the earlier
    // type stays in force.
    if (type < 0 || type > 5)
        return;
    m_reverbType = type;
    if (m_graph != nullptr)
        m_graph->reverb().setRoomType(reverbArray[static_cast<std::size_t>(type)]);
}

void DLSController::setReverbMix(float mix)
{
    // Recorded even without a graph, and passed on without a range check.
    m_reverbMix = mix;
    if (m_graph != nullptr)
        m_graph->reverb().setMix(mix);
}

void DLSController::changeReverbMode(bool simple)
{
    m_usesSimpleReverb = simple;
    if (m_graph != nullptr) {
        // Stops the graph directly instead of through halt, so m_running keeps its value and can
        // decide at the end whether to start again.
        m_graph->stop();
        m_graph->setUsesSimpleReverb(simple);
        if (!simple)
            m_graph->reverb().clear();
    }
    // When the graph's own reverb takes over, it is cleared of old sound and then given the
    // recorded type and mix again.
    if (!simple) {
        setReverbType(m_reverbType);
        setReverbMix(m_reverbMix);
    }
    if (m_graph != nullptr && m_running)
        m_graph->start();
}

void DLSController::applyStoredReverbSettings(bool externalReverb, int32_t type, int32_t mix)
{
    // Type and mix are recorded first because changeReverbMode sends the recorded values again
    // when the external reverb is chosen.
    setReverbType(type);
    setReverbMix(static_cast<float>(mix));
    changeReverbMode(!externalReverb);
}

bool DLSController::engageReverb(bool simple, bool scorePlaying)
{
    // Changing the mode stops the graph, which would interrupt a playing score, so the request is
    // refused and nothing changes.
    if (scorePlaying)
        return false;
    changeReverbMode(simple);
    return true;
}

// Reads the integer as six base-4 digits with chain 0 lowest. A stored 9 is 2 × 4 + 1, giving
// chain 1 the value 2 and chain 0 the value 1. A digit of 0 leaves the chain's entry empty.
std::array<std::optional<int32_t>, 6> DLSController::auConfigurationDigits(int64_t stored)
{
    std::array<std::optional<int32_t>, 6> digits {};
    // Six digits of two bits reach at most 4095, so a value outside that range is read as no
    // settings at all.
    if (stored < 0 || stored >= 4096)
        stored = 0;
    // Runs from the highest digit down, so each remainder holds just the digits of the chains
    // still to come.
    for (int chain = 5; chain >= 0; --chain) {
        const int64_t weight = int64_t {1} << (2 * chain);
        const auto digit = static_cast<int32_t>(stored / weight);
        stored %= weight;
        if (digit != 0)
            digits[static_cast<std::size_t>(chain)] = digit;
    }
    return digits;
}

std::array<std::optional<int32_t>, 6> DLSController::loadAUConfiguration(const DefaultsStore& defaults)
{
    return auConfigurationDigits(defaults.integerForKey(dlsAuConfigurationKey));
}

// The reverse of auConfigurationDigits: 1 for chain 0 and 3 for chain 5 give 1 + 3 × 1024 = 3073.
// An empty entry and a 0 are stored alike, and both read back as empty.
void DLSController::calcAUConfiguration(DefaultsStore& defaults, const std::array<std::optional<int32_t>, 6>& configs)
{
    int32_t sum = 0;
    for (int chain = 0; chain < 6; ++chain)
        sum += (configs[static_cast<std::size_t>(chain)].value_or(0) & 3) << (2 * chain);
    defaults.setInteger(dlsAuConfigurationKey, sum);
}

// The user's folder comes first, so its banks precede the shared ones in the list and win when
// titles are equal.
std::vector<std::string> DLSController::bankFolders()
{
    std::vector<std::string> folders;
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        folders.push_back(std::string(home) + "/.local/share/sounds/sf2");
    folders.push_back("/usr/share/sounds/sf2");
    folders.push_back("/usr/share/sounds/sf3");
    return folders;
}

void DLSController::loadAllFonts(const std::vector<std::string>& folders)
{
    m_allSoundFonts.assign(1, systemBankTitle);
    for (const std::string& folder : folders) {
        std::error_code error;
        std::vector<std::string> found;
        // A missing folder sets the error and is skipped. An error during the walk ends that
        // folder only, and the files found so far are kept.
        for (auto walk = std::filesystem::recursive_directory_iterator(folder, error);
             !error && walk != std::filesystem::recursive_directory_iterator(); walk.increment(error)) {
            // Has its own error code so that one entry whose type can't be read is passed over
            // without ending the walk.
            std::error_code typeError;
            if (walk->is_regular_file(typeError) && dlsIsSoundFontName(walk->path()))
                found.push_back(walk->path().string());
        }
        // Directory order is unspecified, so sorting keeps menu positions the same from one scan
        // to the next while the files are unchanged.
        std::sort(found.begin(), found.end());
        m_allSoundFonts.insert(m_allSoundFonts.end(), found.begin(), found.end());
    }
}

// The prompt takes position 0, so menu position n belongs to entry n - 1 of m_allSoundFonts. The
// system bank thus lands on 1, which matches systemBankItem.
std::vector<std::string> DLSController::soundFontMenuTitles() const
{
    std::vector<std::string> titles {chooseSoundFontTitle};
    for (const std::string& entry : m_allSoundFonts)
        titles.push_back(dlsTitleOf(entry));
    return titles;
}

int32_t DLSController::menuIndexForTitle(const std::string& title) const
{
    const std::vector<std::string> titles = soundFontMenuTitles();
    // Starts after the prompt, so its text never counts as a bank. With equal titles the first one
    // wins.
    for (std::size_t index = 1; index < titles.size(); ++index)
        if (titles[index] == title)
            return static_cast<int32_t>(index);
    return -1;
}

const std::string& DLSController::soundFontName(int32_t module) const
{
    return m_soundFontNames[static_cast<std::size_t>(module >= 1 && module <= 5 ? module : 0)];
}

bool DLSController::loadSoundFontAtPathInModule(const std::string& path, int32_t module)
{
    // Recorded before the range check, so even a rejected module number becomes the active one.
    m_activeDLS = module;
    if (module < 0 || module >= moduleCount)
        return false;
    const bool wasRunning = m_running;
    halt();
    DLSAudioSystem& system = m_modules[static_cast<std::size_t>(module)];
    bool loaded = true;
    if (path == systemBankTitle) {
        // A module whose recorded item is already the system bank is not read again, and the call
        // still succeeds.
        if (system.currentSoundFontItem() != DLSAudioSystem::systemBankItem) {
            system.loadQTSynth();
            system.setCurrentSoundFontItem(DLSAudioSystem::systemBankItem);
            m_soundFontNames[static_cast<std::size_t>(module)] = systemBankTitle;
        }
    } else if (system.openFile(path)) {
        const std::string title = dlsTitleOf(path);
        // A file that is not on the menu still loads and returns true, but the recorded item and
        // name stay as they were.
        if (const int32_t index = menuIndexForTitle(title); index > 0) {
            system.setCurrentSoundFontItem(static_cast<uint32_t>(index));
            m_soundFontNames[static_cast<std::size_t>(module)] = title;
        }
    } else {
        // The module falls back to the system bank; what the panel shows stays.
        system.loadQTSynth();
        loaded = false;
    }
    // Restarts only what was running before, so loading a bank into a stopped graph leaves it
    // stopped.
    if (wasRunning)
        resume();
    return loaded;
}

// Unknown titles and the prompt are refused before the graph is touched, and the active module
// stays as it was.
bool DLSController::loadSoundFontWithTitleInModule(const std::string& title, int32_t module)
{
    const int32_t index = menuIndexForTitle(title);
    if (index < 1 || module < 0 || module >= moduleCount)
        return false;
    return loadSoundFontAtPathInModule(m_allSoundFonts[static_cast<std::size_t>(index - 1)], module);
}

void DLSController::checkSoundFonts(const std::vector<std::string>& paths)
{
    // Loading a bank makes its module the active one, so the earlier choice is saved and put back
    // after this pass over the modules.
    const int32_t active = m_activeDLS;
    loadSoundFonts(paths);
    m_activeDLS = active;
}

// A path's place in the list is its module number, and paths past the sixth are ignored.
void DLSController::loadSoundFonts(const std::vector<std::string>& paths)
{
    const std::size_t count = std::min<std::size_t>(paths.size(), moduleCount);
    for (std::size_t module = 0; module < count; ++module) {
        const int32_t index = menuIndexForTitle(dlsTitleOf(paths[module]));
        // Banks missing from the menu and those already recorded for the module are skipped, which
        // avoids stopping the graph for nothing.
        if (index > 0 && static_cast<uint32_t>(index) != m_modules[module].currentSoundFontItem())
            loadSoundFontAtPathInModule(paths[module], static_cast<int32_t>(module));
    }
}

std::vector<std::string> DLSController::orchestraTitles() const
{
    const std::vector<std::string> titles = soundFontMenuTitles();
    std::vector<std::string> result;
    for (const DLSAudioSystem& module : m_modules) {
        const uint32_t item = module.currentSoundFontItem();
        // An item past the end of the current menu is reported as the system bank.
        result.push_back(item < titles.size() ? titles[item] : std::string(systemBankTitle));
    }
    return result;
}

// The counterpart of orchestraTitles: the title at each place goes to the module of that number,
// and a title not on the menu leaves its module unchanged.
void DLSController::loadDLSUsing(const std::vector<std::string>& titles)
{
    for (std::size_t module = 0; module < titles.size() && module < moduleCount; ++module)
        loadSoundFontWithTitleInModule(titles[module], static_cast<int32_t>(module));
}

void DLSController::loadSoundFontInModule(int32_t module, int32_t index)
{
    m_activeDLS = module;
    if (module < 0 || module >= moduleCount)
        return;
    const std::vector<std::string> titles = soundFontMenuTitles();
    if (index < 0 || static_cast<std::size_t>(index) >= titles.size())
        return;
    m_soundFontNames[static_cast<std::size_t>(module)] = titles[static_cast<std::size_t>(index)];
    if (index == 1) {
        halt();
        m_modules[static_cast<std::size_t>(module)].loadQTSynth();
        resume();
    } else if (index > 1) {
        // The prompt shifts positions by one, so menu index 3 loads m_allSoundFonts[2].
        loadSoundFontAtPathInModule(m_allSoundFonts[static_cast<std::size_t>(index - 1)], module);
    }
    // The instrument tables list the module's bank: show them anew.
    if (m_application.reloadAllInstrumentTables)
        m_application.reloadAllInstrumentTables();
}

void DLSController::updateAllTracks()
{
    // The application's callbacks are optional, and calling an empty std::function would throw.
    if (m_application.updateDLSAndAUTracks)
        m_application.updateDLSAndAUTracks();
}

bool DLSController::saveOrchestraUsing(const std::string& path, std::string* error) const
{
    return OrchestraFile::save(orchestraTitles(), path, error);
}

bool DLSController::readOrchestra(const std::string& path, std::string* error)
{
    const auto titles = OrchestraFile::load(path, error);
    if (!titles)
        return false;
    loadDLSUsing(*titles);
    // True means the file was read; titles that could not be loaded do not change the result.
    return true;
}

// The instrument table's old entry points are stubs: the table follows the
// module elsewhere. Some run at every play, so their lines go to the log
// only when its debugging lines are asked for (TESSAREL_LOG_DEBUG).
void DLSController::switchDisplayToModule(int32_t)
{
    systemLogDebug("deprectated switchDisplayToModule");
}

void DLSController::updateInstrument()
{
    systemLogDebug("deprectated updateInstrument");
}

void DLSController::instrumentsTableSelectionChanged()
{
    systemLogDebug("deprectated instrumentsTableSelectionChanged");
}

void DLSController::updateMIDIDetails()
{
    systemLogDebug("deprectated updateMIDIDetails");
}

void DLSController::selectInstrumentWithPatchNum(int32_t, int32_t, int32_t)
{
    systemLogDebug("deprectated selectInstrumentWithPatchNum");
}

int32_t DLSController::selectedInstrument()
{
    systemLogDebug("deprectated selectedInstrument");
    return 0;
}

void DLSController::loadAllInstruments()
{
    systemLog("loadAllInstruments");
}

void DLSController::updateInstrumentDisplay()
{
    systemLogDebug("deprectated updateInstrumentDisplay");
    switchDisplayToModule(m_activeDLS);
}

// The patch is a place in the module's instrument list, counted from 1, not a program number. The
// program is the low seven bits of the ID found there, so a program of 5 is returned as 6.
int32_t DLSController::instrumentNumberAtPatchInModule(int32_t patch, int32_t module)
{
    return static_cast<int32_t>(queryModule(module).instrumentIDAtIndex(patch - 1) & 0x7F) + 1;
}

int32_t DLSController::instrumentBankAtPatchInModule(int32_t patch, int32_t module)
{
    return DLSAudioSystem::instrumentIDToInstrumentRB(queryModule(module).instrumentIDAtIndex(patch - 1)).bank;
}

std::string DLSController::instrumentNameAtPatchInModule(int32_t patch, int32_t module)
{
    DLSAudioSystem& system = queryModule(module);
    return system.nameOfInstrument(system.instrumentIDAtIndex(patch - 1));
}

std::string DLSController::instrumentNameOnChannelInModule(int32_t channel, int32_t module)
{
    DLSAudioSystem& system = queryModule(module);
    // Channels count from 1 here and from 0 in the module, so channel 1 reads entry 0.
    const std::string name = system.nameOfInstrument(system.currentInstrumentOnChannel(channel - 1));
    // The name is also empty when it is longer than 32 bytes, so such an instrument shows as "No
    // Instrument" too.
    return name.empty() ? std::string("No Instrument") : name;
}

// Makes all six chains, restores their settings and joins them to the graph. The defaults pointer
// is kept for later stores, so it has to outlive the chains' use; null means nothing is read or
// stored.
void DLSController::setupAudioUnitChains(Lv2World* world, DefaultsStore* defaults, const std::string& userPresetRoot)
{
    m_chainDefaults = defaults;
    const double rate = m_graph != nullptr ? m_graph->sampleRate() : 44100.0;
    const std::array<std::optional<int32_t>, 6> configs =
        defaults != nullptr ? loadAUConfiguration(*defaults) : std::array<std::optional<int32_t>, 6> {};
    for (int32_t chain = 0; chain < moduleCount; ++chain) {
        auto made = std::make_unique<AudioSystem>(chain, world, rate, defaults, m_timers, userPresetRoot);
        // The chain's settings are read before the graph takes it; both
        // effects start bypassed and the stored configuration turns them on.
        made->awakeFromNib(true, true);
        if (const std::optional<int32_t> config = configs[static_cast<std::size_t>(chain)])
            made->setConfig(*config);
        made->setupAudioInMainGraph(m_graph);
        // Attached after the stored setting is restored: a store made while chains are still being
        // built would write 0 for those not yet in m_chains and lose their settings.
        made->setConfigurationChangedHandler([this] { storeAUConfiguration(); });
        m_chains[static_cast<std::size_t>(chain)] = std::move(made);
    }
}

void DLSController::ensureAudioUnitChains(DefaultsStore* defaults)
{
    // The first chain stands for all six, since they are made in one pass. Later calls do nothing,
    // even with other defaults.
    if (m_chains[0] != nullptr)
        return;
    m_chainWorld = std::make_unique<Lv2World>();
    setupAudioUnitChains(m_chainWorld.get(), defaults);
}

// Null for a number out of range and for chains not made yet; there is no fallback to chain 0.
AudioSystem* DLSController::audioSystemAt(int32_t chain)
{
    if (chain < 0 || chain >= moduleCount)
        return nullptr;
    return m_chains[static_cast<std::size_t>(chain)].get();
}

void DLSController::resetAudioUnits()
{
    bool any = false;
    for (const std::unique_ptr<AudioSystem>& chain : m_chains)
        if (chain != nullptr) {
            chain->resetThisAudioUnit();
            any = true;
        }
    // With no chains made, a store would write 0 over the saved settings, so it is skipped.
    if (any)
        storeAUConfiguration();
}

// Gathers the settings of all chains at each change, because they share one integer and cannot be
// written separately.
void DLSController::storeAUConfiguration()
{
    if (m_chainDefaults == nullptr)
        return;
    std::array<std::optional<int32_t>, 6> configs {};
    for (std::size_t chain = 0; chain < m_chains.size(); ++chain)
        if (m_chains[chain] != nullptr)
            configs[chain] = m_chains[chain]->getConfig();
    calcAUConfiguration(*m_chainDefaults, configs);
}

}  // namespace tessarel
