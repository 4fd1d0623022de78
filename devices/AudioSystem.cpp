/*
 * Runs one instrument chain: a synthesizer plugin whose stereo output passes through two optional
 * effects. Selections come from the stored defaults or the plugin menus, setupAudioInMainGraph
 * turns them into units and connects the chain to its graph bus, and MIDI reaches the
 * synthesizer's queue through send. Units are owned in m_units, while the audio thread reads only
 * the atomic pointers in m_live, so a unit is swapped by publishing the new pointer, waiting for
 * the running render and then destroying the old unit. Preset managers and editors point at the
 * units and must be moved or dropped before them. Methods whose names begin with "au" count MIDI
 * channels from 1, while pitchBend, setInstrumentForChannel and currentInstrumentOnChannel count
 * from 0.
 */
#include "devices/AudioSystem.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <thread>

#include "devices/AUEditController.h"
#include "devices/AUPresetManager.h"
#include "devices/DLSAudioSystem.h"
#include "platform/DefaultsStore.h"
#include "platform/SystemLog.h"
#include "platform/TimerService.h"
#include "platform/audio/AudioGraph.h"
#include "platform/lv2/Lv2World.h"

namespace tessarel {

namespace {

// The largest block handed to a plugin in one run. It is also the length of both scratch buffers,
// so the two must stay equal.
constexpr int chainScratchFrames = 4096;

// The full length of a channel message, status byte included. System messages (0xF0 and up) and
// plain data bytes give 0, which handleMIDIMessageOfSize takes as "drop it".
std::size_t chainMessageLength(uint8_t status)
{
    switch (status & 0xF0) {
    case 0x80:
    case 0x90:
    case 0xA0:
    case 0xB0:
    case 0xE0: return 3;
    case 0xC0:
    case 0xD0: return 2;
    default: return 0;
    }
}

// The cast to unsigned char matters: std::tolower is undefined for negative values, which bytes of
// UTF-8 text can be where char is signed.
std::string chainLowered(const std::string& text)
{
    std::string result = text;
    std::transform(result.begin(), result.end(), result.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

// In slot order, so slot - 1 picks the key. The keys carry no chain tag: every chain reads the
// same two effects, and storeChoice writes them from chain 0 alone.
const char* const chainEffectKeys[2] = {"EffectComponent", "Effect1Component"};

}  // namespace

// The scratch buffers get their full size here, so that renderInto never has to allocate on the
// audio thread.
AudioSystem::AudioSystem(int32_t tag, Lv2World* world, double sampleRate, DefaultsStore* defaults, TimerService* timers,
    std::string userPresetRoot)
    : m_tag(tag)
    , m_world(world)
    , m_sampleRate(sampleRate)
    , m_defaults(defaults)
    , m_timers(timers)
    , m_userPresetRoot(std::move(userPresetRoot))
    , m_scratchLeft(chainScratchFrames)
    , m_scratchRight(chainScratchFrames)
{
    // Both effects start out bypassed, until awakeFromNib, setConfig or toggleBypass says
    // otherwise.
    m_bypassed[0].store(true);
    m_bypassed[1].store(true);
}

// The order counts. The flag is cleared first so that pending timer callbacks do nothing, then the
// graph lets go of the chain, then the live pointers are emptied and a render under way is waited
// for. Only after that may anything the render uses be destroyed.
AudioSystem::~AudioSystem()
{
    *m_alive = false;
    if (m_graph != nullptr && m_tag >= 0 && m_tag < PerformanceDevices::chainCount)
        m_graph->disconnect(AudioGraph::firstChainBus + m_tag);
    for (auto& live : m_live)
        live.store(nullptr);
    waitForRenderToPass();
    // The editors and managers point at the units: they go first.
    for (auto& editor : m_editors)
        editor.reset();
    for (auto& manager : m_presetManagers)
        manager.reset();
}

// Tag 0 uses the bare key and tags 1 to 5 add the tag plus one, so tag 1 reads "SynthComponent2"
// and tag 5 "SynthComponent6". Any other tag falls back to the bare key and shares it with tag 0.
std::string AudioSystem::synthKey(int32_t tag)
{
    if (tag >= 1 && tag <= 5)
        return "SynthComponent" + std::to_string(tag + 1);
    return "SynthComponent";
}

// Turns a channel counted from 1 into the low four bits of a status byte: base 0x90 with channel
// 10 gives 0x99. Numbers outside 1 to 16 wrap round, so 17 lands on the first channel and 0 on the
// last.
uint8_t AudioSystem::channelStatus(uint8_t base, int32_t channel)
{
    return static_cast<uint8_t>(base | ((channel - 1) & 0x0F));
}

// ---- Life cycle and graph ----

std::string AudioSystem::defaultComponent(Slot slot) const
{
    // Reads the menu as last built, so updateMenus must have run before. The result is the first
    // plugin of the alphabetically first author, or empty when the menu has no groups.
    const ComponentMenu& menu = m_componentMenus[slot];
    if (!menu.groups.empty() && !menu.groups.front().items.empty())
        return menu.groups.front().items.front().uri;
    return {};
}

// Fills the selections but creates no units; setupAudioInMainGraph does that later. The menus are
// built first because the fallback for a missing or empty stored value is taken from them.
void AudioSystem::awakeFromNib(bool effectBoxOn, bool effect1BoxOn)
{
    updateMenus();
    const auto read = [this](const std::string& key, Slot slot) {
        std::optional<std::string> stored = m_defaults != nullptr ? m_defaults->value(key) : std::nullopt;
        m_selected[slot] = stored && !stored->empty() ? *stored : defaultComponent(slot);
        m_isSelected[slot] = true;
    };
    read(chainEffectKeys[0], effectSlot);
    read(chainEffectKeys[1], effect1Slot);
    read(synthKey(m_tag), synthSlot);
    m_bypassBox = {effectBoxOn, effect1BoxOn};
    m_bypassed[0].store(effectBoxOn);
    m_bypassed[1].store(effect1BoxOn);
}

// Tells "nothing selected yet" (nullopt) from "selected, but no plugin was there to select" (an
// empty string).
std::optional<std::string> AudioSystem::chosen(Slot slot) const
{
    if (!m_isSelected[slot])
        return std::nullopt;
    return m_selected[slot];
}

void AudioSystem::storeChoice(Slot slot)
{
    if (m_defaults == nullptr)
        return;
    if (slot == synthSlot)
        m_defaults->setValue(synthKey(m_tag), m_selected[slot]);
    else if (m_tag == 0)
        m_defaults->setValue(chainEffectKeys[slot - 1], m_selected[slot]);
}

// Creates the units for all three slots and then joins the graph. Within a slot, installUnit comes
// before makePresetManager, since the manager is made for the unit found in m_units. The graph is
// connected last, so its first render already finds the units in place.
void AudioSystem::setupAudioInMainGraph(AudioGraph* graph)
{
    // updateMenus sets the title even when there is no plugin world, so an empty title means the
    // menus were never built.
    if (m_componentMenus[synthSlot].title.empty())
        updateMenus();
    for (Slot slot : {synthSlot, effectSlot, effect1Slot}) {
        // A slot that awakeFromNib did not fill takes the default here, and that choice is stored.
        if (!m_isSelected[slot]) {
            m_selected[slot] = defaultComponent(slot);
            m_isSelected[slot] = true;
            storeChoice(slot);
        }
        std::string error;
        std::unique_ptr<Lv2Instance> made;
        if (m_world != nullptr && !m_selected[slot].empty())
            made = m_world->instantiate(m_selected[slot], m_sampleRate, &error);
        // An empty selection is no error, just an empty slot, and is not logged. A plugin that
        // cannot be created is logged, and its slot stays empty too.
        if (made == nullptr && !m_selected[slot].empty())
            systemLog("Instrument chain " + std::to_string(m_tag + 1) + ": " + error);
        installUnit(slot, std::move(made));
        makePresetManager(slot);
    }
    // New units have received no program changes, so the record of each channel's instrument
    // starts again from 0.
    m_channelInstrument.fill(0);
    for (Slot slot : {synthSlot, effectSlot, effect1Slot})
        updateSelectedName(slot);
    m_graph = graph;
    if (m_graph != nullptr && m_tag >= 0 && m_tag < PerformanceDevices::chainCount)
        m_graph->connect(this, AudioGraph::firstChainBus + m_tag);
}

// Swaps a slot's unit; null empties the slot. The new pointer is published before the wait, so a
// render that starts later uses the new unit while one already running can finish with the old.
// The editor and the preset manager let go of the old unit before the assignment to m_units
// destroys it. The manager is not rebuilt here, so callers follow up with makePresetManager.
void AudioSystem::installUnit(Slot slot, std::unique_ptr<Lv2Instance> unit)
{
    m_live[slot].store(unit.get());
    waitForRenderToPass();
    // The editor moves to the new unit before the old one goes.
    if (m_editors[slot] != nullptr)
        m_editors[slot]->setAudioUnit(unit.get());
    m_presetManagers[slot].reset();
    m_units[slot] = std::move(unit);
    // A new synthesizer has not been told the bend range, so ensureBendRange must send it again on
    // each channel.
    if (slot == synthSlot)
        m_rangeSet.fill(false);
}

// Call it after changing m_live. The render raises m_rendering before it loads any unit pointer,
// so if the flag is down here, the next render is bound to see the new pointers.
void AudioSystem::waitForRenderToPass() const
{
    if (!m_rendering.load())
        return;
    // The pass count catches a render that ends and is followed by another between two looks at
    // the flag. The flag alone would seem never to drop, though the pass that might hold the old
    // unit is over.
    const uint64_t pass = m_renderPasses.load();
    // Bounded: a render never takes long, and one that hangs must not hang the program too.
    for (int spin = 0; spin < 2000000 && m_rendering.load() && m_renderPasses.load() == pass; ++spin)
        std::this_thread::yield();
}

// Packs the active effects into two bits, 1 for the first and 2 for the second: both active give
// 3, both bypassed give 0.
int32_t AudioSystem::getConfig() const
{
    const bool first = !m_bypassed[0].load();
    const bool second = !m_bypassed[1].load();
    if (first && second)
        return 3;
    if (!first && second)
        return 2;
    if (first && !second)
        return 1;
    return 0;
}

// Only switches effects on: 1 the first, 2 the second, 3 both. Any other value changes nothing,
// and an effect not named keeps its state. Unlike toggleBypass it does not call m_configChanged.
void AudioSystem::setConfig(int32_t config)
{
    if (config == 1 || config == 3) {
        m_bypassBox[0] = false;
        m_bypassed[0].store(false);
    }
    if (config == 2 || config == 3) {
        m_bypassBox[1] = false;
        m_bypassed[1].store(false);
    }
}

// The effect must be 0 or 1, as the index is not checked. The atomic is what the audio thread
// reads and m_bypassBox is the copy kept for the check box; both are updated before the callback
// runs, so it sees them agree.
void AudioSystem::toggleBypass(int effect)
{
    const bool bypassed = !m_bypassed[static_cast<std::size_t>(effect)].load();
    m_bypassed[static_cast<std::size_t>(effect)].store(bypassed);
    m_bypassBox[static_cast<std::size_t>(effect)] = bypassed;
    if (m_configChanged)
        m_configChanged();
}

// The choice is recorded and stored before the plugin is created, so it stays selected even when
// creation fails. In that case the slot is left empty: an empty synthesizer slot renders silence,
// an empty effect slot passes the sound through.
void AudioSystem::replaceUnit(Slot slot, const std::string& uri)
{
    m_selected[slot] = uri;
    m_isSelected[slot] = true;
    storeChoice(slot);
    std::string error;
    std::unique_ptr<Lv2Instance> made = m_world != nullptr ? m_world->instantiate(uri, m_sampleRate, &error) : nullptr;
    if (made == nullptr)
        systemLog("Instrument chain " + std::to_string(m_tag + 1) + ": " + error);
    installUnit(slot, std::move(made));
    makePresetManager(slot);
    updateSelectedName(slot);
}

// Changes selections and bypasses only: nothing is stored and the installed units keep running.
// The new selections become units at the next setupAudioInMainGraph.
void AudioSystem::resetThisAudioUnit()
{
    updateMenus();
    for (Slot slot : {synthSlot, effectSlot, effect1Slot}) {
        m_selected[slot] = defaultComponent(slot);
        m_isSelected[slot] = true;
    }
    m_bypassed[0].store(true);
    m_bypassed[1].store(true);
    m_bypassBox = {true, true};
}

// ---- Instruments ----

int32_t AudioSystem::instrumentCount() const
{
    return m_units[synthSlot] != nullptr ? programCount : 0;
}

// An index is its own ID, meaning a program in bank 0. An index out of range also gives 0, the
// same as the first instrument.
uint32_t AudioSystem::instrumentIDAtIndex(int32_t index) const
{
    if (index < 0 || index >= instrumentCount())
        return 0;
    return static_cast<uint32_t>(index);
}

std::string AudioSystem::nameOfInstrument(uint32_t instrumentId) const
{
    if (m_units[synthSlot] == nullptr)
        return {};
    // Programs are counted from 0 inside and shown from 1, and bank 0 is left out. Program 4 of
    // bank 2 reads "Bank 2 Program 5", and in bank 0 just "Program 5".
    const DLSAudioSystem::BankAndProgram pair = DLSAudioSystem::instrumentIDToInstrumentRB(instrumentId);
    std::string name = "Program " + std::to_string(pair.program + 1);
    if (pair.bank != 0)
        name = "Bank " + std::to_string(pair.bank) + " " + name;
    return name;
}

uint32_t AudioSystem::currentInstrumentOnChannel(int32_t channel) const
{
    if (channel < 0 || channel > 15)
        return 0;
    return m_channelInstrument[static_cast<std::size_t>(channel)];
}

// Takes a channel from 0 to 15 and an ID holding the bank's high part in bits 16 to 22, its low
// part in bits 8 to 14 and the program in bits 0 to 6. ID 0x010203 goes out as controller 0 with
// 1, controller 32 with 2, then program 3. The bank must precede the program, since MIDI applies a
// bank at the next program change. Sending directly, not through handleMIDIMessageOfSize, keeps it
// to one callback.
void AudioSystem::setInstrumentForChannel(uint32_t instrumentId, int32_t channel)
{
    if (channel < 0 || channel > 15)
        return;
    const uint8_t c = static_cast<uint8_t>(channel);
    send3(static_cast<uint8_t>(0xB0 | c), 0, static_cast<uint8_t>((instrumentId >> 16) & 0x7F));
    send3(static_cast<uint8_t>(0xB0 | c), 32, static_cast<uint8_t>((instrumentId >> 8) & 0x7F));
    const uint8_t program[2] = {static_cast<uint8_t>(0xC0 | c), static_cast<uint8_t>(instrumentId & 0x7F)};
    send(program, 2);
    m_channelInstrument[static_cast<std::size_t>(channel)] = instrumentId;
    instrumentChanged();
}

std::string AudioSystem::auInstrumentNameOnChannel(int32_t channel) const
{
    return nameOfInstrument(currentInstrumentOnChannel(channel - 1));
}

// Patch and channel count from 1. A patch outside the instrument count becomes program 0, as does
// every patch while there is no synthesizer. The bank goes into the ID's second byte: patch 5 of
// bank 2 gives 4 + 512 = 516, sent as controller 32 with 2 and program 4.
void AudioSystem::auSelectInstrumentWithPatchNumOnChannel(int32_t patch, int32_t bank, int32_t channel)
{
    uint32_t id = patch > instrumentCount() || patch < 1 ? 0u : static_cast<uint32_t>(patch - 1);
    if (bank >= 1)
        id += static_cast<uint32_t>(bank) * 256u;
    setInstrumentForChannel(id, channel - 1);
}

void AudioSystem::instrumentChanged()
{
    if (m_instrumentChanged)
        m_instrumentChanged(*this);
}

// ---- Messages ----

void AudioSystem::send(const uint8_t* bytes, std::size_t size)
{
    // The trace sees each message, even when the synthesizer slot is empty and nothing will be
    // queued.
    if (m_trace)
        m_trace(std::span<const uint8_t>(bytes, size));
    if (m_units[synthSlot] != nullptr)
        m_units[synthSlot]->queueMidi(bytes, size);
}

// Data bytes are cut to seven bits, because a set top bit would read as a new status byte. The
// status is passed on as given.
void AudioSystem::send3(uint8_t status, uint8_t data1, uint8_t data2)
{
    const uint8_t bytes[3] = {status, static_cast<uint8_t>(data1 & 0x7F), static_cast<uint8_t>(data2 & 0x7F)};
    send(bytes, 3);
}

// Passes one channel message to the synthesizer and keeps the instrument record in step with it.
// Messages that are empty, cut short, without a status byte or not for a channel are dropped
// whole; bytes after the first message are ignored.
void AudioSystem::handleMIDIMessageOfSize(std::span<const uint8_t> bytes)
{
    if (bytes.empty())
        return;
    const uint8_t status = bytes[0];
    const std::size_t length = (status & 0x80) != 0 ? chainMessageLength(status) : 0;
    if (length == 0 || bytes.size() < length)
        return;
    const uint8_t data1 = bytes[1] & 0x7F;
    const uint8_t data2 = length > 2 ? bytes[2] & 0x7F : 0;
    const uint8_t message[3] = {status, data1, data2};
    send(message, length);
    const std::size_t channel = status & 0x0F;
    // Bank and program messages also change the record. In the converted form used here the bank's
    // high part is the lowest byte, its low part the second and the program the third, so each
    // message replaces just its own byte. The result is converted back to an ID for storage. A
    // bank message counts at once, without waiting for a program change, and calls
    // instrumentChanged.
    uint32_t instrument = DLSAudioSystem::instrumentIDToInstrument(m_channelInstrument[channel]);
    if ((status & 0xF0) == 0xB0 && data1 == 0)
        instrument = (instrument & ~0xFFu) | data2;
    else if ((status & 0xF0) == 0xB0 && data1 == 32)
        instrument = (instrument & ~0xFF00u) | (static_cast<uint32_t>(data2) << 8);
    else if ((status & 0xF0) == 0xC0)
        instrument = (instrument & ~0xFF0000u) | (static_cast<uint32_t>(data1) << 16);
    else
        return;
    m_channelInstrument[channel] = DLSAudioSystem::instrumentToInstrumentID(instrument);
    instrumentChanged();
}

// Sends the range once per channel, before the first bend. installUnit clears the marks whenever
// the synthesizer changes.
void AudioSystem::ensureBendRange(int32_t channel)
{
    if (channel < 0 || channel > 15 || m_rangeSet[static_cast<std::size_t>(channel)])
        return;
    m_rangeSet[static_cast<std::size_t>(channel)] = true;
    const uint8_t status = static_cast<uint8_t>(0xB0 | channel);
    // RPN 0, the bend range, then the null RPN so later data entry changes nothing.
    send3(status, 101, 0);
    send3(status, 100, 0);
    // Controller 6 sets the range in semitones and controller 38 the cents, here 0. Both act on
    // whichever parameter was selected just before, so the order of these sends matters.
    send3(status, 6, bendRangeSemitones);
    send3(status, 38, 0);
    send3(status, 101, 127);
    send3(status, 100, 127);
}

// The value is a 14-bit bend with 8192 as the centre; values outside 0 to 16383 are clamped. The
// low seven bits go first: 9216 is sent as 0 and 72, as 72 * 128 = 9216.
void AudioSystem::pitchBend(int32_t channel, int32_t value)
{
    if (channel < 0 || channel > 15)
        return;
    ensureBendRange(channel);
    const int32_t bend = std::clamp(value, 0, 16383);
    send3(static_cast<uint8_t>(0xE0 | channel), static_cast<uint8_t>(bend & 0x7F), static_cast<uint8_t>(bend >> 7));
}

uint32_t AudioSystem::microtoneNote(int32_t row, int32_t channel) const
{
    if (row < 0 || row >= microtoneRows || channel < 0 || channel > 15)
        return 0;
    return m_microtoneArray[static_cast<std::size_t>(row)][static_cast<std::size_t>(channel)];
}

// Starts a note tuned in quarter semitones. The key and fraction give a row, and the row's
// remainder by 4 is the number of quarters above the semitone. A negative row drops the note. The
// cell for row and channel marks the note as sounding, so a repeated start is ignored until the
// stop clears it.
void AudioSystem::startNoteOfSizeWithFraction(std::span<const uint8_t> bytes, float fraction)
{
    if (bytes.size() < 3)
        return;
    const int32_t row = DLSAudioSystem::microtoneRow(bytes[1] & 0x7F, fraction);
    const int32_t column = bytes[0] & 0x0F;
    if (row < 0)
        return;
    uint32_t& slot = m_microtoneArray[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
    if (slot != 0)
        return;
    const int32_t step = row % 4;
    // A quarter of a semitone is 1024 of the 14-bit bend over two semitones.
    if (step != 0)
        pitchBend(column, 8192 + 1024 * step);
    send3(bytes[0], bytes[1], bytes[2]);
    slot = bytes[1] & 0x7F;
}

// Needs the same key, fraction and channel as the start, since the cell is found by working out
// the row again.
void AudioSystem::stopNoteOfSizeWithFraction(std::span<const uint8_t> bytes, float fraction)
{
    if (bytes.size() < 3)
        return;
    const int32_t row = DLSAudioSystem::microtoneRow(bytes[1] & 0x7F, fraction);
    const int32_t column = bytes[0] & 0x0F;
    if (row < 0)
        return;
    m_microtoneArray[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = 0;
    // Rows divisible by 4 sent no bend when they started, so there is none to take back.
    if (row % 4 != 0)
        centrePitchBend(column);
    send3(bytes[0], bytes[1], bytes[2]);
}

void AudioSystem::auTurnChannelNoteOn(int32_t key, int32_t velocity, int32_t channel)
{
    send3(channelStatus(0x90, channel), static_cast<uint8_t>(key), static_cast<uint8_t>(velocity));
}

// A note-on with velocity 0, which MIDI defines as a note-off.
void AudioSystem::auTurnChannelNoteOff(int32_t key, int32_t channel)
{
    send3(channelStatus(0x90, channel), static_cast<uint8_t>(key), 0);
}

void AudioSystem::auTurnChannelNoteOnFrac(int32_t key, int32_t velocity, int32_t channel, float fraction)
{
    const uint8_t bytes[3] = {channelStatus(0x90, channel), static_cast<uint8_t>(key & 0x7F), static_cast<uint8_t>(velocity & 0x7F)};
    startNoteOfSizeWithFraction(bytes, fraction);
}

void AudioSystem::auTurnChannelNoteOffFrac(int32_t key, int32_t channel, float fraction)
{
    const uint8_t bytes[3] = {channelStatus(0x90, channel), static_cast<uint8_t>(key & 0x7F), 0};
    stopNoteOfSizeWithFraction(bytes, fraction);
}

// The note sounds at velocity 100 whatever velocity is passed, and a timer ends it after the given
// seconds.
void AudioSystem::auPlayNoteFor(int32_t key, int32_t, int32_t channel, float seconds)
{
    send3(channelStatus(0x90, channel), static_cast<uint8_t>(key), 100);
    m_auLastChannel = channel;
    if (m_timers == nullptr)
        return;
    // The timer may fire after this object is gone, when using the captured pointer would be
    // undefined. The weak pointer fails to lock once the flag is freed, and the flag itself is
    // false as soon as destruction begins.
    std::weak_ptr<bool> alive = m_alive;
    m_timers->scheduleOnce(seconds, [this, alive, key, channel] {
        if (const auto living = alive.lock(); living && *living)
            auDonePlayNoteFor(key, channel);
    });
}

void AudioSystem::auDonePlayNoteFor(int32_t key, int32_t channel)
{
    send3(channelStatus(0x90, channel), static_cast<uint8_t>(key), 0);
}

// Plays the 13 semitones from key 60 to 72 on the first channel, a tenth of a second each. Key 65,
// for example, starts at 0.5 and stops at 0.6 seconds. The first note is sent at once, since its
// start time is 0. Without timers each note is switched on and straight off again.
void AudioSystem::playATune()
{
    for (int32_t key = 60; key <= 72; ++key) {
        const double start = 0.1 * (key - 60);
        if (m_timers == nullptr || key == 60) {
            send3(0x90, static_cast<uint8_t>(key), 100);
        } else {
            std::weak_ptr<bool> alive = m_alive;
            m_timers->scheduleOnce(start, [this, alive, key] {
                if (const auto living = alive.lock(); living && *living)
                    send3(0x90, static_cast<uint8_t>(key), 100);
            });
        }
        if (m_timers == nullptr) {
            send3(0x90, static_cast<uint8_t>(key), 0);
            continue;
        }
        std::weak_ptr<bool> alive = m_alive;
        m_timers->scheduleOnce(start + 0.1, [this, alive, key] {
            if (const auto living = alive.lock(); living && *living)
                send3(0x90, static_cast<uint8_t>(key), 0);
        });
    }
}

void AudioSystem::auPlayPercussion(int32_t key, int32_t, int32_t channel)
{
    auPlayNoteFor(key, 80, channel, 0.5f);
}

// Works with auLastNoteOff, which releases the key remembered here. Only the latest key is kept,
// not its channel, so the release must name the same channel.
void AudioSystem::auPlayScreenNote(int32_t key, int32_t velocity, int32_t channel)
{
    send3(channelStatus(0x90, channel), static_cast<uint8_t>(key), static_cast<uint8_t>(velocity));
    m_auLastNoteOn = key;
}

void AudioSystem::auLastNoteOff(int32_t channel)
{
    send3(channelStatus(0x90, channel), static_cast<uint8_t>(m_auLastNoteOn), 0);
}

// Programs count from 1, so program 1 is sent as 0. Going through handleMIDIMessageOfSize, rather
// than send, keeps the channel's instrument record up to date.
void AudioSystem::auChangePatch(int32_t program, int32_t channel)
{
    if (!allowsPatchChanges())
        return;
    const uint8_t bytes[2] = {channelStatus(0xC0, channel), static_cast<uint8_t>((program - 1) & 0x7F)};
    handleMIDIMessageOfSize(bytes);
}

// The bank is the high part; the low part is sent as 0 so that one left from an earlier selection
// does not linger. No program change follows, so the synthesizer takes the bank up at the next
// one. The record changes with both messages, and the callback runs for each.
void AudioSystem::auChangeBankForChannel(int32_t bank, int32_t channel)
{
    if (!allowsPatchChanges())
        return;
    const uint8_t msb[3] = {channelStatus(0xB0, channel), 0, static_cast<uint8_t>(bank & 0x7F)};
    handleMIDIMessageOfSize(msb);
    const uint8_t lsb[3] = {channelStatus(0xB0, channel), 32, 0};
    handleMIDIMessageOfSize(lsb);
}

void AudioSystem::auChangePanLocation(int32_t value, int32_t channel)
{
    // MIDI's controller numbers: 10 is pan, and below 7 is volume and 64 the sustain pedal.
    auChangeController(10, value, channel);
}

void AudioSystem::auChangeVolume(int32_t value, int32_t channel)
{
    auChangeController(7, value, channel);
}

void AudioSystem::auChangePedal(int32_t value, int32_t channel)
{
    auChangeController(64, value, channel);
}

// Goes through handleMIDIMessageOfSize because controllers 0 and 32 select banks and must reach
// the instrument record.
void AudioSystem::auChangeController(int32_t controller, int32_t value, int32_t channel)
{
    const uint8_t bytes[3] = {channelStatus(0xB0, channel), static_cast<uint8_t>(controller & 0x7F), static_cast<uint8_t>(value & 0x7F)};
    handleMIDIMessageOfSize(bytes);
}

void AudioSystem::auChangePitchBend(int32_t value, int32_t channel)
{
    pitchBend((channel - 1) & 0x0F, value);
}

void AudioSystem::auAllNotesOff()
{
    // Controller 123 is MIDI's "all notes off" and acts on a single channel, hence the sixteen
    // messages.
    for (int32_t channel = 1; channel <= 16; ++channel)
        send3(channelStatus(0xB0, channel), 123, 0);
}

// ---- Menus ----

int32_t AudioSystem::indexToInsertItemWithTitleSortedInMenu(const std::string& title, const std::vector<std::string>& titles)
{
    if (doesMenuItemExistIn(title, titles))
        return -1;
    std::vector<std::string> sorted = titles;
    sorted.push_back(title);
    std::stable_sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) { return chainLowered(a) < chainLowered(b); });
    return static_cast<int32_t>(std::find(sorted.begin(), sorted.end(), title) - sorted.begin());
}

bool AudioSystem::doesMenuItemExistIn(const std::string& title, const std::vector<std::string>& titles)
{
    return std::find(titles.begin(), titles.end(), title) != titles.end();
}

// Rebuilds the three menus from the plugin world: one group per author in case-insensitive order,
// the plugins inside in the order the world lists them.
void AudioSystem::updateMenus()
{
    const auto build = [this](ComponentMenu& menu, const char* title, Lv2PluginInfo::Kind kind) {
        menu.title = title;
        menu.groups.clear();
        if (m_world == nullptr)
            return;
        for (const Lv2PluginInfo& info : m_world->plugins()) {
            if (info.kind != kind || info.name.empty())
                continue;
            // A plugin that names no author is listed under its URI's host.
            std::string author = info.author;
            // Uses the same word as nameComponentsForComponentWithDescription, so the menu and the
            // displayed manufacturer agree.
            if (author.empty())
                author = "Unknown";
            std::vector<std::string> titles;
            for (const ComponentMenuGroup& group : menu.groups)
                titles.push_back(group.title);
            auto found = std::find_if(menu.groups.begin(), menu.groups.end(),
                [&author](const ComponentMenuGroup& group) { return group.title == author; });
            if (found == menu.groups.end()) {
                // Cannot be -1, as the search above found no group with this title. The iterator
                // is taken from insert because growing the vector invalidates the old one.
                const int32_t index = indexToInsertItemWithTitleSortedInMenu(author, titles);
                found = menu.groups.insert(menu.groups.begin() + index, ComponentMenuGroup {author, {}});
            }
            // Within one author a name is listed once; a second plugin with the same name is left
            // out and the first one's URI stays.
            const bool listed = std::any_of(found->items.begin(), found->items.end(),
                [&info](const ComponentMenuItem& item) { return item.title == info.name; });
            if (!listed)
                found->items.push_back({info.name, info.uri});
        }
    };
    build(m_componentMenus[synthSlot], "Select AU Synthesizer", Lv2PluginInfo::Kind::instrument);
    build(m_componentMenus[effectSlot], "Select AU Effect", Lv2PluginInfo::Kind::effect);
    build(m_componentMenus[effect1Slot], "Select AU Effect", Lv2PluginInfo::Kind::effect);
}

// Either empty, when the world does not know the URI, or exactly two entries, the author and then
// the name. Callers tell the cases apart by testing for empty.
std::vector<std::string> AudioSystem::nameComponentsForComponentWithDescription(const std::string& uri) const
{
    const Lv2PluginInfo* info = m_world != nullptr ? m_world->plugin(uri) : nullptr;
    if (info == nullptr)
        return {};
    return {info->author.empty() ? std::string("Unknown") : info->author, info->name};
}

std::string AudioSystem::getSynthName() const
{
    // Looks up the selection, not the running unit, so the name is right even when the plugin
    // could not be created.
    const std::vector<std::string> parts = nameComponentsForComponentWithDescription(m_selected[synthSlot]);
    if (parts.empty())
        return defaultSynthName;
    return parts.back();
}

void AudioSystem::updateSelectedName(Slot slot)
{
    const std::vector<std::string> parts = nameComponentsForComponentWithDescription(m_selected[slot]);
    if (parts.empty())
        return;
    m_mfgNames[slot] = parts[0];
    if (parts.size() > 1)
        m_names[slot] = parts[1];
}

// ---- Presets and editors ----

void AudioSystem::makePresetManager(Slot slot)
{
    m_presetManagers[slot].reset();
    if (m_world != nullptr)
        m_presetManagers[slot] = AUPresetManager::initWithAudioUnit(
            *m_world, m_units[slot].get(), m_userPresetRoot, m_computerPresetRoot, m_defaults);
    if (AUPresetManager* manager = m_presetManagers[slot].get()) {
        manager->setDelegate([this](const AUPresetManager& changed) { presetDidChangeForAudioUnitManager(&changed); });
        if (m_namePrompt)
            manager->setNamePrompt(m_namePrompt);
        if (m_savePathPrompt)
            manager->setSavePathPrompt(m_savePathPrompt);
        if (m_openPathPrompt)
            manager->setOpenPathPrompt(m_openPathPrompt);
    }
    // The menu is built after the manager is stored, because the update finds the slot by
    // comparing pointers. It ignores null, so a slot without a manager gets a menu of just
    // "Untitled", selected.
    updatePresetMenuWithManager(m_presetManagers[slot].get());
    if (m_presetManagers[slot] == nullptr)
        m_presetMenus[slot] = PresetMenu {{{PresetMenuItem::Kind::plain, "Untitled", -1, {}}}, 0};
}

void AudioSystem::setPresetPrompts(AUPresetManager::NamePrompt name, std::function<std::optional<std::string>()> savePath,
    AUPresetManager::OpenPrompt openPath)
{
    // Kept for managers made later, when a unit is replaced; the loop passes them to those that
    // exist now.
    m_namePrompt = std::move(name);
    m_savePathPrompt = std::move(savePath);
    m_openPathPrompt = std::move(openPath);
    for (auto& manager : m_presetManagers)
        if (manager != nullptr) {
            manager->setNamePrompt(m_namePrompt);
            manager->setSavePathPrompt(m_savePathPrompt);
            manager->setOpenPathPrompt(m_openPathPrompt);
        }
}

void AudioSystem::updatePresetMenuWithManager(const AUPresetManager* manager)
{
    if (manager == nullptr)
        return;
    // The slot is the position of this very manager; one that belongs to no slot leaves the menus
    // alone.
    std::size_t slot = 0;
    while (slot < 3 && m_presetManagers[slot].get() != manager)
        ++slot;
    if (slot == 3)
        return;
    m_presetMenus[slot] = updatePresetMenuUsingPresetManager(*manager);
}

// Lists "Untitled", then the factory presets, then the user's files, each group after a separator
// and left out when empty. User titles are file names without their extension, so "Warm.ttl" shows
// as "Warm".
PresetMenu AudioSystem::updatePresetMenuUsingPresetManager(const AUPresetManager& presets)
{
    const AUPresetManager* manager = &presets;
    PresetMenu menu;
    menu.items.push_back({PresetMenuItem::Kind::plain, "Untitled", -1, {}});
    if (const auto names = manager->factoryPresetNames()) {
        menu.items.push_back({PresetMenuItem::Kind::separator, {}, -1, {}});
        for (const std::string& name : *names)
            menu.items.push_back({PresetMenuItem::Kind::factory, name, manager->presetNumberForFactoryPresetWithName(name), {}});
    }
    const std::vector<std::string> user = manager->userPresets();
    if (!user.empty())
        menu.items.push_back({PresetMenuItem::Kind::separator, {}, -1, {}});
    for (const std::string& path : user)
        menu.items.push_back({PresetMenuItem::Kind::user, std::filesystem::path(path).stem().string(), -1, path});
    const std::string current = manager->presetName();
    const auto titled = [&menu, &current] {
        return std::find_if(menu.items.begin(), menu.items.end(), [&current](const PresetMenuItem& item) {
            return item.kind != PresetMenuItem::Kind::separator && item.title == current;
        });
    };
    // A current name found nowhere in the list gets its own entry on top. The separator is
    // inserted first and the name before it, so a preset "Mine" ends at index 0, the separator at
    // 1 and "Untitled" at 2.
    if (!manager->currentPresetIsFactory() && titled() == menu.items.end()) {
        menu.items.insert(menu.items.begin(), PresetMenuItem {PresetMenuItem::Kind::separator, {}, -1, {}});
        menu.items.insert(menu.items.begin(), PresetMenuItem {PresetMenuItem::Kind::plain, current, -1, {}});
    }
    // Searched again because the inserts shift the items and invalidate iterators. The first match
    // wins, so a factory preset is ticked before a user preset of the same name; -1 means no item
    // matches.
    const auto selected = titled();
    menu.selected = selected == menu.items.end() ? -1 : static_cast<int32_t>(selected - menu.items.begin());
    return menu;
}

void AudioSystem::postInitialize()
{
    for (const auto& manager : m_presetManagers)
        updatePresetMenuWithManager(manager.get());
}

void AudioSystem::presetSelected(Slot slot, int32_t index)
{
    AUPresetManager* manager = m_presetManagers[slot].get();
    const PresetMenu& menu = m_presetMenus[slot];
    if (manager == nullptr || index < 0 || index >= static_cast<int32_t>(menu.items.size()))
        return;
    // A copy, because loading or naming a preset tells the manager's delegate, and a menu rebuilt
    // meanwhile would take away an item held by reference.
    const PresetMenuItem item = menu.items[static_cast<std::size_t>(index)];
    bool loaded = false;
    if (item.kind == PresetMenuItem::Kind::factory)
        loaded = manager->loadFactoryPresetWithNumber(item.number);
    else if (item.kind == PresetMenuItem::Kind::user)
        loaded = manager->loadPresetWithPath(item.path);
    else if (item.kind == PresetMenuItem::Kind::plain)
        manager->setPresetName(item.title);
    if (loaded && m_editors[slot] != nullptr)
        m_editors[slot]->reloadEditorView();
}

void AudioSystem::savePreset(Slot slot, bool anywhere)
{
    if (AUPresetManager* manager = m_presetManagers[slot].get()) {
        if (anywhere)
            manager->savePresetAnywhere();
        else
            manager->savePreset();
    }
}

void AudioSystem::loadPreset(Slot slot)
{
    if (AUPresetManager* manager = m_presetManagers[slot].get())
        manager->loadPreset();
}

void AudioSystem::saveAsPreset(Slot slot)
{
    if (AUPresetManager* manager = m_presetManagers[slot].get())
        manager->forceSave();
}

// Returns the slot's editor while its window exists, otherwise makes a new one in its place. Null
// means that no editor could be made for the unit.
AUEditController* AudioSystem::editClicked(Slot slot)
{
    if (m_editors[slot] != nullptr && m_editors[slot]->window() != nullptr)
        return m_editors[slot].get();
    m_editors[slot] = AUEditController::editorForAudioUnit(m_units[slot].get(), m_editorWindows, m_world);
    AUEditController* editor = m_editors[slot].get();
    if (editor == nullptr)
        return nullptr;
    editor->setWindowClosedHandler([this](const Lv2Instance* unit) { updateOnWindowClose(unit); });
    if (slot == synthSlot)
        editor->setTitle(getSynthName());
    else
        editor->setTitle(m_names[slot].empty() ? m_selected[slot] : m_names[slot]);
    if (slot == effectSlot)
        updateSelectedEffectName();
    return editor;
}

void AudioSystem::updateOnWindowClose(const Lv2Instance* unit)
{
    // Only the synthesizer's editor is reported. The null test comes first because an empty
    // synthesizer slot is null as well and would match.
    if (unit != nullptr && unit == m_units[synthSlot].get() && m_editorClosed)
        m_editorClosed();
}

// ---- Audio thread ----

void AudioSystem::renderInto(float* left, float* right, int frames) noexcept
{
    // Must come before any load from m_live: waitForRenderToPass relies on this order to know
    // whether a render may still hold an old unit.
    m_rendering.store(true);
    int done = 0;
    while (done < frames) {
        const int block = std::min(chainScratchFrames, frames - done);
        float* outLeft = left + done;
        float* outRight = right + done;
        if (Lv2Instance* synth = m_live[synthSlot].load()) {
            synth->run(nullptr, nullptr, outLeft, outRight, block);
        } else {
            std::fill(outLeft, outLeft + block, 0.0f);
            std::fill(outRight, outRight + block, 0.0f);
        }
        // The effects work in series, the second on the first one's result. Each writes to the
        // scratch buffers and is copied back, so a plugin never gets the same buffer as input and
        // output. A bypassed or empty slot leaves the sound as it is.
        for (int effect = 0; effect < 2; ++effect) {
            if (m_bypassed[static_cast<std::size_t>(effect)].load())
                continue;
            Lv2Instance* unit = m_live[static_cast<std::size_t>(effect + 1)].load();
            if (unit == nullptr)
                continue;
            unit->run(outLeft, outRight, m_scratchLeft.data(), m_scratchRight.data(), block);
            std::copy(m_scratchLeft.begin(), m_scratchLeft.begin() + block, outLeft);
            std::copy(m_scratchRight.begin(), m_scratchRight.begin() + block, outRight);
        }
        done += block;
    }
    // Counted only after the last use of a unit, since a changed count tells the waiting thread
    // that this pass has let go of them.
    m_renderPasses.fetch_add(1);
    m_rendering.store(false);
}

}  // namespace tessarel
