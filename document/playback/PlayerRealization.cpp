// Player: realising due events on the output devices of their staves, and
// silencing the notes that sound.
#include "document/playback/Player.h"

#include "document/score/ScoreView.h"
#include "document/playback/StaffRouting.h"
#include "platform/SystemLog.h"

namespace tessarel {

namespace {

// Routes score events to the device of their staff and remembers which keys are down, so that they
// can be released later. An event enters at realizeNote; realizeOnDevice stamps the time, looks up
// the device and hands the event to the MIDI, module or chain method. Those methods write a
// note-on's key number into a slot of m_tables and zero the slot at the note-off. The two
// silencing methods read the same tables, one by the staves of the score, the other by channel
// across the outputs. Devices 2 to 7 are modules and 8 to 13 chains, so subtracting the first of
// the kind gives the index into m_devices and m_tables.
constexpr int32_t playerDeviceMidi = 0;
constexpr int32_t playerDeviceModuleFirst = 2;
constexpr int32_t playerDeviceChainFirst = 8;
constexpr int32_t playerDeviceAudio = 14;
constexpr int32_t playerDeviceNetwork = 15;
constexpr int32_t playerDeviceOutsideSampler = 16;
constexpr int32_t playerDeviceNothing = 17;
// A program change with this value means no program, and is skipped instead of sent.
constexpr int16_t playerNoProgram = 32767;
constexpr int32_t playerSustainPedal = 64;
constexpr int32_t playerAllNotesOff = 123;

// The MIDI key and the fraction of a semitone of a key number: plain below
// 128, else the key in the high byte and 1/200 semitones in the low one.
struct PlayerPitch {
    int32_t key = 0;
    float fraction = 0.0f;
};

PlayerPitch playerPitchOf(int32_t keyNum)
{
    if (keyNum < 128)
        return {keyNum, 0.0f};
    // For 15460, which is 60 * 256 + 100, the shift gives key 60 and the low byte gives 100 / 200
    // = 0.5 semitones. The mask keeps the key below 128.
    return {(keyNum >> 8) & 0x7F, static_cast<float>(keyNum & 0xFF) / 200.0f};
}

// The table row of an event's channel: a MIDI staff's channel carries its bank
// above 16, which the row leaves out; -1 for a channel that is none.
int32_t playerRowOf(int32_t channel)
{
    if (channel < 1 || channel > 128)
        return -1;
    // Channel 26 gives (25 & 15) + 1 = 10, the same row as channel 10. Rows run from 1 to 16, so
    // row 0 of a table stays unused.
    return ((channel - 1) & 0x0F) + 1;
}

}  // namespace

int32_t Player::midiSlotOf(int32_t keyNum)
{
    // A transposed key past the keyboard has no slot (nor a wire value).
    return keyNum >= 0 && keyNum < 128 ? keyNum * 4 : -1;
}

// Each key has four slots, one per quarter of a semitone, so that fractional pitches on one key
// can sound side by side. The coded 15460 (key 60, fraction 0.5) gets 60 * 4 + 2 = 242, and plain
// 60 gets 240.
int32_t Player::moduleSlotOf(int32_t keyNum)
{
    if (keyNum < 0)
        return -1;
    const PlayerPitch pitch = playerPitchOf(keyNum);
    // The fraction is rounded down to its quarter. The slot only finds the note; the table entry
    // keeps the whole key number, from which the exact fraction is recovered at the release.
    const int32_t quarter = pitch.fraction >= 0.75f ? 3 : pitch.fraction >= 0.5f ? 2 : pitch.fraction >= 0.25f ? 1 : 0;
    return pitch.key * 4 + quarter;
}

// Two slots a key: plain 60 gets 120, and a coded number on key 60 gets 121 whatever its fraction.
int32_t Player::chainSlotOf(int32_t keyNum)
{
    if (keyNum < 0)
        return -1;
    return playerPitchOf(keyNum).key * 2 + (keyNum >= 128 ? 1 : 0);
}

void Player::setBankPort(int32_t bank, int32_t port)
{
    m_midiBanks.setBankPort(bank, port);
}

void Player::midiMessage3(int32_t status, int32_t data1, int32_t data2, int32_t channel, int32_t bank)
{
    m_midiBanks.message3(status, data1, data2, channel, bank);
}

void Player::midiMessage2(int32_t status, int32_t data, int32_t channel, int32_t bank)
{
    m_midiBanks.message2(status, data, channel, bank);
}

// The callback runs after the device has had the event, and also when the event was dropped or its
// device plays nothing.
void Player::realizeNote(const RBNote& note)
{
    realizeOnDevice(note);
    if (m_playback.noteRealized)
        m_playback.noteRealized(note);
}

// The score asked for through playingScore takes precedence over m_playScore. With neither, the
// device counts as nothing, so that tempo changes still take effect.
void Player::realizeOnDevice(const RBNote& note)
{
    const ScoreView* playing = m_playback.playingScore ? m_playback.playingScore() : m_playScore;
    const int32_t staff = note.staffID();
    // Score time and clock time are stored as a pair before the first return, so that events which
    // send nothing move them on too.
    m_thisBeatTime = note.timeTag();
    m_lastBeatCall = clockNow();
    // A message with no staff has no routing to look up, so it leaves before the staff is used as
    // an index.
    if (note.hasNetworkMessage() && staff == -1) {
        sendNetMessage(note, playing);
        return;
    }
    int32_t device = playing != nullptr ? StaffRouting::outputDeviceOnStaff(*playing, staff) : playerDeviceNothing;
    const int32_t bank = playing != nullptr ? StaffRouting::getBankAt(*playing, staff) : 0;
    // Device 1 and numbers above 17 play on the first module. Without this, 1 would give module
    // index -1 below.
    if (device > playerDeviceNothing || device == 1)
        device = playerDeviceModuleFirst;
    // These two devices get nothing from here, whatever the event's type.
    if (device == playerDeviceAudio || device == playerDeviceOutsideSampler)
        return;
    // Such staves sound no notes, yet their network messages and tempo changes still count.
    if (device == playerDeviceNetwork || device == playerDeviceNothing) {
        if (note.noteType() == RBNote::networkMessageType)
            sendNetMessage(note, playing);
        else if (note.noteType() == RBNote::tempoChangeType)
            realizeTempo(note);
        return;
    }
    if (device == playerDeviceMidi)
        realizeOnMidi(note, bank);
    else if (device < playerDeviceChainFirst)
        realizeOnModule(note, device - playerDeviceModuleFirst);
    else
        realizeOnChain(note, device - playerDeviceChainFirst);
}

void Player::realizeTempo(const RBNote& note)
{
    // Both bounds are exclusive: 4 and 1000 leave the tempo as it is, and so does a NaN, which
    // fails either comparison.
    if (note.tempo() > 4.0 && note.tempo() < 1000.0)
        changeScoreTempo(static_cast<float>(note.tempo()));
}

// The channel is sent on with its bank still in it, next to the bank itself; only the table row
// leaves the bank out.
void Player::realizeOnMidi(const RBNote& note, int32_t bank)
{
    const int32_t channel = note.midiChan();
    const int32_t row = playerRowOf(channel);
    switch (note.noteType()) {
    case RBNote::noteOnType:
    case RBNote::noteOffType: {
        const int32_t slot = midiSlotOf(note.keyNum());
        if (slot < 0 || row < 0)
            return;
        const bool on = note.noteType() == RBNote::noteOnType;
        // The table is written before the message goes out. A zero marks a silent slot, which the
        // silencing methods skip.
        m_tables->midi[static_cast<std::size_t>(row)][static_cast<std::size_t>(slot)] = on ? note.keyNum() : 0;
        midiMessage3(on ? 0x90 : 0x80, note.keyNum(), note.velocity(), channel, bank);
        return;
    }
    case RBNote::bankChangeType:
        // Bank select takes two controllers, 0 for the high part and 32 for the low. The event's
        // value goes into the high part and the low part is set to 0.
        midiMessage3(0xB0, 0, note.value1(), channel, bank);
        midiMessage3(0xB0, 32, 0, channel, bank);
        return;
    case RBNote::programChangeType:
        if (note.value1() != playerNoProgram)
            midiMessage2(0xC0, note.value1(), channel, bank);
        return;
    case RBNote::controllerType: midiMessage3(0xB0, note.value1(), note.value2(), channel, bank); return;
    // A bend is a 14-bit value sent low seven bits first: 8192, the centre, goes out as 0 and 64.
    case RBNote::pitchBendType: midiMessage3(0xE0, note.value1() & 0x7F, (note.value1() >> 7) & 0x7F, channel, bank); return;
    case RBNote::pauseHookType: doPauseHook(note); return;
    case RBNote::tempoChangeType: realizeTempo(note); return;
    case RBNote::networkMessageType: sendNetMessage(note, m_playScore); return;
    default: return;
    }
}

// Works in two passes. Notes and the events that need no sampler come first, and only then is a
// null modules pointer a reason to stop, so pauses, tempo changes and network messages work
// without a sampler.
void Player::realizeOnModule(const RBNote& note, int32_t module)
{
    SamplerModules* modules = m_devices.modules;
    const int32_t channel = note.midiChan();
    switch (note.noteType()) {
    case RBNote::noteOnType:
    case RBNote::noteOffType: {
        const int32_t slot = moduleSlotOf(note.keyNum());
        const int32_t row = playerRowOf(channel);
        if (slot < 0 || row < 0)
            return;
        const PlayerPitch pitch = playerPitchOf(note.keyNum());
        const bool on = note.noteType() == RBNote::noteOnType;
        // The slot is kept up to date even where no sampler is there to play the note.
        m_tables->modules[static_cast<std::size_t>(module)][static_cast<std::size_t>(row)][static_cast<std::size_t>(slot)] =
            on ? note.keyNum() : 0;
        if (modules == nullptr)
            return;
        // The fraction goes along with the note-off as well, so that the release names the same
        // pitch as the strike.
        if (on)
            modules->turnChannelNoteOnFracInModule(pitch.key, note.velocity(), channel, pitch.fraction, module);
        else
            modules->turnChannelNoteOffFracInModule(pitch.key, channel, pitch.fraction, module);
        return;
    }
    case RBNote::pauseHookType: doPauseHook(note); return;
    case RBNote::tempoChangeType: realizeTempo(note); return;
    case RBNote::networkMessageType: sendNetMessage(note, m_playScore); return;
    default: break;
    }
    if (modules == nullptr)
        return;
    switch (note.noteType()) {
    case RBNote::bankChangeType: modules->changeBankForChannelInModule(note.value1(), channel, module); return;
    case RBNote::programChangeType:
        if (note.value1() != playerNoProgram)
            modules->changePatchInModule(note.value1(), channel, module);
        return;
    case RBNote::controllerType:
        // Volume (7), pan (10) and the sustain pedal have calls of their own; other controllers
        // pass through with their number.
        switch (note.value1()) {
        case 7: modules->changeVolumeInModule(note.value2(), channel, module); return;
        case 10: modules->changePanLocationInModule(note.value2(), channel, module); return;
        case playerSustainPedal: modules->changePedalInModule(note.value2(), channel, module); return;
        default: modules->changeControllerInModule(note.value1(), note.value2(), channel, module); return;
        }
    case RBNote::pitchBendType: modules->changePitchBendRawInModule(note.value1(), channel, module); return;
    default: return;
    }
}

void Player::realizeOnChain(const RBNote& note, int32_t chainIndex)
{
    InstrumentChain* chain = m_devices.chains[static_cast<std::size_t>(chainIndex)];
    // The range test relies on the note types being numbered in one run from noteOnType to
    // networkMessageType. With no chain the event is dropped before the table is touched.
    if (chain == nullptr || note.noteType() < RBNote::noteOnType || note.noteType() > RBNote::networkMessageType)
        return;
    const int32_t channel = note.midiChan();
    switch (note.noteType()) {
    case RBNote::noteOnType:
    case RBNote::noteOffType: {
        const int32_t slot = chainSlotOf(note.keyNum());
        const int32_t row = playerRowOf(channel);
        if (slot < 0 || row < 0)
            return;
        const PlayerPitch pitch = playerPitchOf(note.keyNum());
        const bool on = note.noteType() == RBNote::noteOnType;
        // Written only when the chain exists, so an entry here stands for a note that was handed
        // to a chain.
        m_tables->chains[static_cast<std::size_t>(chainIndex)][static_cast<std::size_t>(row)][static_cast<std::size_t>(slot)] =
            on ? note.keyNum() : 0;
        if (on)
            chain->auTurnChannelNoteOnFrac(pitch.key, note.velocity(), channel, pitch.fraction);
        else
            chain->auTurnChannelNoteOffFrac(pitch.key, channel, pitch.fraction);
        return;
    }
    case RBNote::bankChangeType: chain->auChangeBankForChannel(note.value1(), channel); return;
    case RBNote::programChangeType:
        if (note.value1() != playerNoProgram)
            chain->auChangePatch(note.value1(), channel);
        return;
    case RBNote::controllerType:
        switch (note.value1()) {
        case 7: chain->auChangeVolume(note.value2(), channel); return;
        case 10: chain->auChangePanLocation(note.value2(), channel); return;
        case playerSustainPedal: chain->auChangePedal(note.value2(), channel); return;
        default: chain->auChangeController(note.value1(), note.value2(), channel); return;
        }
    case RBNote::pitchBendType: chain->auChangePitchBend(note.value1(), channel); return;
    case RBNote::pauseHookType: doPauseHook(note); return;
    case RBNote::tempoChangeType: realizeTempo(note); return;
    case RBNote::networkMessageType: sendNetMessage(note, m_playScore); return;
    default: return;
    }
}

// Needs no score for staff -1, which goes to channel 1. Any other staff needs one to find its
// network channel.
void Player::sendNetMessage(const RBNote& note, const ScoreView* score)
{
    if (m_devices.network == nullptr || !note.hasNetworkMessage())
        return;
    const int32_t staff = note.staffID();
    if (staff == -1) {
        m_devices.network->setNetMessageOnChannel(note.message(), 1);
        return;
    }
    // The staff number is checked before it reaches the routing lookup.
    if (staff < 0 || staff >= static_cast<int32_t>(ScoreDocumentFields::staves) || score == nullptr)
        return;
    const int32_t channel = StaffRouting::networkChannelOnStaff(*score, staff);
    // Channel 0 means the staff has no network channel, and the message is dropped.
    if (channel != 0)
        m_devices.network->setNetMessageOnChannel(note.message(), channel);
}

// Releases what the playing score's staves hold, each on its own device and channel. Staves that
// share a module or chain channel find the row already emptied by the first of them.
void Player::sendAllNotesOff()
{
    const ScoreView* playing = m_playback.playingScore ? m_playback.playingScore() : m_playScore;
    if (playing == nullptr)
        return;
    // The counter is itself the last staff visited, hence the inclusive comparison.
    for (int32_t staff = 0; staff <= playing->globalStaffCounter(); ++staff) {
        int32_t device = StaffRouting::outputDeviceOnStaff(*playing, staff);
        // 13 is the last chain; the devices above it have no table of sounding keys.
        if (device > 13)
            continue;
        const int32_t channel = StaffRouting::channelOnStaff(*playing, staff);
        const int32_t bank = StaffRouting::getBankAt(*playing, staff);
        if (channel < 1 || channel > 16)
            continue;
        // The row is shared by the banks, so the keys in it are sent off on this staff's own bank.
        auto& midiRow = m_tables->midi[static_cast<std::size_t>(channel)];
        if (device == playerDeviceMidi) {
            // The MIDI table is left as it is: a note whose note-off never
            // came is sent off again at the next stop too.
            for (const int32_t key : midiRow)
                if (key != 0)
                    midiMessage3(0x80, key, 0, channel, bank);
            // Notes released under a held pedal would ring on, so the pedal is lifted as well.
            midiMessage3(0xB0, playerSustainPedal, 0, channel, bank);
            continue;
        }
        if (device == 1)
            device = playerDeviceModuleFirst;
        if (device < playerDeviceChainFirst) {
            const int32_t module = device - playerDeviceModuleFirst;
            auto& row = m_tables->modules[static_cast<std::size_t>(module)][static_cast<std::size_t>(channel)];
            for (int32_t& keyNum : row) {
                if (keyNum == 0)
                    continue;
                // The pitch is read before the slot is zeroed, since keyNum refers to the table
                // entry itself.
                const PlayerPitch pitch = playerPitchOf(keyNum);
                keyNum = 0;
                if (m_devices.modules != nullptr)
                    m_devices.modules->turnChannelNoteOffFracInModule(pitch.key, channel, pitch.fraction, module);
            }
            if (m_devices.modules != nullptr)
                m_devices.modules->changePedalInModule(0, channel, module);
            continue;
        }
        const int32_t chainIndex = device - playerDeviceChainFirst;
        InstrumentChain* chain = m_devices.chains[static_cast<std::size_t>(chainIndex)];
        if (chain == nullptr)
            continue;
        for (int32_t& keyNum : m_tables->chains[static_cast<std::size_t>(chainIndex)][static_cast<std::size_t>(channel)]) {
            if (keyNum == 0)
                continue;
            const PlayerPitch pitch = playerPitchOf(keyNum);
            keyNum = 0;
            chain->auTurnChannelNoteOffFrac(pitch.key, channel, pitch.fraction);
        }
        chain->auChangePedal(0, channel);
    }
}

// Goes by channel instead of by staff, so it needs no score and also reaches notes on devices that
// no staff is routed to now.
void Player::sendNotesOff()
{
    systemLog("sendNotesOff: every output silenced");
    // Every port the banks reach, once.
    std::array<int32_t, 8> ports {};
    // The array holds banks, the first one found for each port, because messages are addressed by
    // bank. With bank ports 0, 0, 1 and the rest -1 it becomes 0, 2 and portCount is 2.
    std::size_t portCount = 0;
    const std::array<int32_t, 8>& bankPorts = m_midiBanks.bankArray();
    for (int32_t bank = 0; bank < static_cast<int32_t>(bankPorts.size()); ++bank) {
        const int32_t port = bankPorts[static_cast<std::size_t>(bank)];
        // A negative port counts as seen, which leaves its bank out.
        bool seen = port < 0;
        for (std::size_t index = 0; index < portCount && !seen; ++index)
            seen = bankPorts[static_cast<std::size_t>(ports[index])] == port;
        if (!seen)
            ports[portCount++] = bank;
    }
    for (int32_t channel = 1; channel <= 16; ++channel) {
        auto& midiRow = m_tables->midi[static_cast<std::size_t>(channel)];
        for (std::size_t index = 0; index < portCount; ++index) {
            const int32_t bank = ports[index];
            // The row does not tell which bank a key was struck on, so its note-off goes to every
            // port collected.
            for (const int32_t key : midiRow)
                if (key != 0)
                    midiMessage3(0x80, key, 0, channel, bank);
            midiMessage3(0xB0, playerSustainPedal, 0, channel, bank);
            midiMessage3(0xB0, playerAllNotesOff, 0, channel, bank);
        }
        // Cleared only after the port loop, as each port needs the same keys.
        midiRow.fill(0);
        for (int32_t module = 0; module < PerformanceDevices::moduleCount; ++module) {
            auto& row = m_tables->modules[static_cast<std::size_t>(module)][static_cast<std::size_t>(channel)];
            for (int32_t& keyNum : row) {
                if (keyNum != 0 && m_devices.modules != nullptr) {
                    const PlayerPitch pitch = playerPitchOf(keyNum);
                    m_devices.modules->turnChannelNoteOffFracInModule(pitch.key, channel, pitch.fraction, module);
                }
                // Cleared outside the test, so the table ends empty even with no sampler.
                keyNum = 0;
            }
            if (m_devices.modules != nullptr) {
                m_devices.modules->changePedalInModule(0, channel, module);
                // All-notes-off follows the single releases and catches notes the table does not
                // list.
                m_devices.modules->changeControllerInModule(playerAllNotesOff, 0, channel, module);
            }
        }
        for (int32_t chainIndex = 0; chainIndex < PerformanceDevices::chainCount; ++chainIndex) {
            InstrumentChain* chain = m_devices.chains[static_cast<std::size_t>(chainIndex)];
            auto& row = m_tables->chains[static_cast<std::size_t>(chainIndex)][static_cast<std::size_t>(channel)];
            for (int32_t& keyNum : row) {
                if (keyNum != 0 && chain != nullptr) {
                    const PlayerPitch pitch = playerPitchOf(keyNum);
                    chain->auTurnChannelNoteOffFrac(pitch.key, channel, pitch.fraction);
                }
                keyNum = 0;
            }
            if (chain != nullptr) {
                chain->auChangePedal(0, channel);
                chain->auChangeController(playerAllNotesOff, 0, channel);
            }
        }
    }
}

}  // namespace tessarel
