// Player: single notes sounded at once (screen, keyboard and MIDI input,
// percussion), and the table of the MIDI banks' output ports.
#include "document/playback/Player.h"

#include "devices/MIDIController.h"
#include "document/score/ScoreView.h"
#include "document/playback/StaffRouting.h"
#include "model/notes/LMNote.h"
#include "model/staves/LMStaff.h"
#include "platform/SystemLog.h"

#include <string>
#include "platform/TimerService.h"

#include <algorithm>

namespace tessarel {

namespace {

// Device numbers as this code sorts them: 0 is MIDI, 2 to 7 and 14 and 15 are modules, 8 to 13 are
// chains and 16 is the outside sampler. Numbers above 16 sound nothing here.
constexpr int32_t immediateMidiDevice = 0;
constexpr int32_t immediateFirstModule = 2;
constexpr int32_t immediateFirstChain = 8;
constexpr int32_t immediateLastChain = 13;
constexpr int32_t immediateOutsideSampler = 16;
constexpr int32_t immediateNoteIdLimit = 32001;
constexpr int32_t immediatePercussionVelocity = 100;
constexpr double immediatePercussionSeconds = 0.5;
// Bounds the staff index in immediateTarget, which runs from 0 to 79.
constexpr int32_t immediateStaves = 80;

} // namespace

// The player as the MIDI client and the timers reach it; it unlinks itself
// from the client when the player goes, and a timer that fires later finds
// it gone.
class Player::ImmediateReceiver : public MidiNoteReceiver {
public:
    explicit ImmediateReceiver(Player& player) : m_player(player) {}
    ~ImmediateReceiver() override { unlink(); }
    ImmediateReceiver(const ImmediateReceiver&) = delete;
    ImmediateReceiver& operator=(const ImmediateReceiver&) = delete;

    // Moves the link to another controller, which may be null. The old one is unlinked first, so
    // that it does not go on calling this receiver.
    void link(MIDIController* controller)
    {
        unlink();
        m_controller = controller;
        if (m_controller != nullptr) {
            // The lifetime token is held weakly: it tells unlink whether the controller still
            // exists without keeping it alive.
            m_controllerAlive = m_controller->lifetime();
            m_controller->setPlayer(this);
        }
    }
    void newPlayNoteOn(int32_t key, int32_t velocity) override { m_player.newPlayNoteOn(key, velocity); }
    void playNoteOff(int32_t key) override { m_player.playNoteOff(key); }
    void passNotes(std::vector<int32_t> keys) override { m_player.passNotes(std::move(keys)); }
    Player& player() { return m_player; }

private:
    // The client may have gone first (a tool's locals): then there is
    // nothing to unlink.
    void unlink()
    {
        if (m_controller != nullptr && !m_controllerAlive.expired())
            m_controller->setPlayer(nullptr);
        m_controller = nullptr;
    }
    // A plain reference, so the receiver must not be used after its player. The timers therefore
    // hold the receiver only through a weak pointer.
    Player& m_player;
    MIDIController* m_controller = nullptr;
    std::weak_ptr<const void> m_controllerAlive;
};

// Where one immediate note sounds: the staff's device (1 counts as 2), its
// channel for the sound library and for MIDI (channel + 16 x bank), its bank
// and transposition.
struct Player::ImmediateTarget {
    // These defaults are what a note gets when there is no score: the first module on channel 1,
    // untransposed.
    int32_t staff = 0;
    int32_t device = immediateFirstModule;
    int32_t channel = 1;
    int32_t midiChannel = 1;
    int32_t bank = 0;
    int32_t transposition = 0;
};

// Makes the receiver on first use and returns the same one afterwards. It is held by a shared
// pointer so that timer callbacks can watch it weakly.
Player::ImmediateReceiver& Player::immediateReceiver()
{
    if (!m_immediateReceiver)
        m_immediateReceiver = std::make_shared<ImmediateReceiver>(*this);
    return *m_immediateReceiver;
}

// Any of these callbacks may be empty, and each is tested before it is called. Without them the
// mode counts as 1, the sound library as on and the velocity as 64.
void Player::setImmediateServices(ImmediateServices services)
{
    m_immediate = std::move(services);
}

void Player::setTimers(TimerService* timers)
{
    // The receiver must exist before a timed note is started: playForSeconds hands the timer a
    // weak pointer to it, and an empty one would make the callback return without ending the note.
    immediateReceiver();
    m_immediateTimers = timers;
}

// The controller is kept in several places, namely here, in the device table, in the bank table
// and in the receiver. They have to change together, or notes would go out through one controller
// and come in from another. Null takes the link away.
void Player::setMidiController(MIDIController* controller)
{
    m_midiController = controller;
    m_devices.midi = controller;
    m_midiBanks.setPorts(controller);
    immediateReceiver().link(controller);
}

// Looks up where a staff sounds, at the moment of the call. A staff number out of range is pulled
// to the nearest valid one, so 95 becomes 79 and -1 becomes 0.
Player::ImmediateTarget Player::immediateTarget(const ScoreView* score, int32_t staff) const
{
    ImmediateTarget target;
    if (score == nullptr)
        return target;
    target.staff = std::clamp(staff, 0, immediateStaves - 1);
    target.device = StaffRouting::outputDeviceOnStaff(*score, target.staff);
    if (target.device == 1)
        target.device = immediateFirstModule;
    // The two channel numbers come from different lookups and are not interchangeable: the modules
    // and chains take this one, MIDI notes take midiChannel together with the bank.
    target.channel = StaffRouting::channelOnStaff(*score, target.staff);
    target.midiChannel = StaffRouting::getChannelOfGStaff(*score, target.staff);
    target.bank = StaffRouting::getBankAt(*score, target.staff);
    target.transposition = StaffRouting::playbackTransAt(*score, target.staff);
    return target;
}

// Gives the key that really sounds. The percussion map is applied first and the transposition is
// added to its result: if the map turns 36 into 38 and the transposition is 2, the key is 40.
// Without a score the key stays as it is.
int32_t Player::immediateKey(const ImmediateTarget& target, const ScoreView* score, int32_t key) const
{
    if (score == nullptr)
        return key;
    return score->fields().percMap.checkPercussionMap(key, target.channel, target.bank) + target.transposition;
}

// Every immediate note passes through here first, to make way for itself. Mode 1 needs nothing,
// mode 3, which startScore sets, stops the running score, and any other mode starts the keyboard
// player if there is one. The result is true on every path.
bool Player::immediateOpening()
{
    const int32_t mode = m_immediate.midiProc ? m_immediate.midiProc() : 1;
    if (mode == 1)
        return true;
    if (mode == 3)
        stopScore();
    else if (m_immediate.startKeyboardPlayer)
        m_immediate.startKeyboardPlayer();
    return true;
}

// Without a callback the sound library counts as switched on.
bool Player::dlsOn() const
{
    return !m_immediate.dlsOn || m_immediate.dlsOn();
}

int32_t Player::immediateVelocity() const
{
    return m_immediate.currentVelocity ? m_immediate.currentVelocity() : 64;
}

namespace {

// Devices 2, 3 and 4 give modules 0, 1 and 2. Device 14 gives 12, which falls back to module 0
// when there are no more than twelve modules.
int32_t immediateModuleOf(int32_t device)
{
    // The audio graph plays the modules past the sixth on module 0.
    const int32_t module = device - immediateFirstModule;
    return module < PerformanceDevices::moduleCount ? module : 0;
}

bool immediateOnModule(int32_t device)
{
    return (device >= immediateFirstModule && device < immediateFirstChain) || device == 14 || device == 15;
}

// Callers subtract immediateFirstChain only after this test has passed, which keeps the index into
// the chains between 0 and 5.
bool immediateOnChain(int32_t device)
{
    return device >= immediateFirstChain && device <= immediateLastChain;
}

} // namespace

// Starts a note that sounds until endHeldNote. The key must already have gone through
// immediateKey. MIDI is dealt with before the dlsOn test, so switching the sound library off does
// not silence MIDI staves.
void Player::startHeldNote(const ImmediateTarget& target, int32_t key, int32_t velocity)
{
    if (target.device == immediateMidiDevice) {
        midiPlayScreenNote(key, velocity, target.midiChannel, target.bank);
        return;
    }
    if (!dlsOn())
        return;
    if (immediateOnModule(target.device) && m_devices.modules != nullptr) {
        m_devices.modules->turnChannelNoteOnFracInModule(key, velocity, target.channel, 0.0f, immediateModuleOf(target.device));
        // The sounding key is remembered, after mapping and transposition, because a later release
        // without a key has nothing else to go by. It is set only when a note was really sent.
        m_lastHeldKey = key;
    } else if (immediateOnChain(target.device)) {
        // Device 10, for example, uses the chain at index 2. A slot may be empty, and then nothing
        // sounds and the last key is left alone.
        InstrumentChain* chain = m_devices.chains[static_cast<std::size_t>(target.device - immediateFirstChain)];
        if (chain != nullptr) {
            chain->auTurnChannelNoteOnFrac(key, velocity, target.channel, 0.0f);
            m_lastHeldKey = key;
        }
    }
}

// Ends either the given key or the last one started. With byKey false the key argument is ignored:
// MIDI leaves the choice to the bank table, the sound library uses m_lastHeldKey.
void Player::endHeldNote(const ImmediateTarget& target, int32_t key, bool byKey)
{
    if (target.device == immediateMidiDevice) {
        if (byKey)
            midiPlayScreenNoteOff(key, target.midiChannel, target.bank);
        else
            midiLastNoteOff(target.midiChannel, target.bank);
        return;
    }
    // A negative key means that no note is waiting to be ended.
    const int32_t ended = byKey ? key : m_lastHeldKey;
    if (!dlsOn() || ended < 0)
        return;
    if (immediateOnModule(target.device) && m_devices.modules != nullptr) {
        m_devices.modules->turnChannelNoteOffFracInModule(ended, target.channel, 0.0f, immediateModuleOf(target.device));
    } else if (immediateOnChain(target.device)) {
        InstrumentChain* chain = m_devices.chains[static_cast<std::size_t>(target.device - immediateFirstChain)];
        if (chain != nullptr)
            chain->auTurnChannelNoteOffFrac(ended, target.channel, 0.0f);
    }
    // Forgetting the key makes a second release without a key do nothing on the modules and
    // chains.
    if (!byKey)
        m_lastHeldKey = -1;
}

// Plays a note and ends it by timer. Only modules and chains are served: for device 0, or one
// above 15, neither test below holds and the method returns before it sounds or schedules
// anything.
void Player::playForSeconds(const ImmediateTarget& target, int32_t key, int32_t velocity, double seconds)
{
    // A note whose end cannot be timed is not started.
    if (m_immediateTimers == nullptr || !dlsOn())
        return;
    const bool module = immediateOnModule(target.device) && m_devices.modules != nullptr;
    InstrumentChain* chain = immediateOnChain(target.device)
        ? m_devices.chains[static_cast<std::size_t>(target.device - immediateFirstChain)]
        : nullptr;
    if (!module && chain == nullptr)
        return;
    if (module)
        m_devices.modules->turnChannelNoteOnFracInModule(key, velocity, target.channel, 0.0f, immediateModuleOf(target.device));
    else
        chain->auTurnChannelNoteOnFrac(key, velocity, target.channel, 0.0f);
    // The callback gets copies of the target, the key and the module choice, so the end goes to
    // the device and channel where the note began, even if the staff has been given another sound
    // in between.
    const std::weak_ptr<ImmediateReceiver> alive = m_immediateReceiver;
    m_immediateTimers->scheduleOnce(seconds, [alive, target, key, module] {
        const std::shared_ptr<ImmediateReceiver> receiver = alive.lock();
        if (!receiver)
            return;
        // The devices are read again when the timer fires, because a module set or chain may have
        // been taken away since. The dlsOn test is not repeated, so a note already sounding is
        // still ended after the library is switched off.
        const PerformanceDevices& devices = receiver->player().m_devices;
        if (module && devices.modules != nullptr) {
            devices.modules->turnChannelNoteOffFracInModule(key, target.channel, 0.0f, immediateModuleOf(target.device));
        } else if (!module) {
            InstrumentChain* ending = devices.chains[static_cast<std::size_t>(target.device - immediateFirstChain)];
            if (ending != nullptr)
                ending->auTurnChannelNoteOffFrac(key, target.channel, 0.0f);
        }
    });
}

// Plays a key on the score's current staff for duration seconds, at the current velocity. MIDI
// staves are left out, as the timed path has no MIDI branch.
void Player::playSingleNoteForInScore(int32_t key, float duration, const ScoreView* score)
{
    immediateOpening();
    const ImmediateTarget target = immediateTarget(score, score != nullptr ? score->gStaffNumber() : 0);
    if (target.device == immediateMidiDevice)
        return;
    playForSeconds(target, immediateKey(target, score, key), immediateVelocity(), static_cast<double>(duration));
}

// Plays a percussion key for half a second at velocity 100. No score is consulted, so the key is
// neither mapped nor transposed. Devices above 13 are refused, which leaves out modules 14 and 15
// although playForSeconds could serve them.
void Player::playPercussionAtOnDevice(int32_t key, int32_t /*value*/, int32_t channel, int32_t device)
{
    immediateOpening();
    if (device == immediateMidiDevice || device > immediateLastChain)
        return;
    ImmediateTarget target;
    target.device = device == 1 ? immediateFirstModule : device;
    target.channel = channel;
    playForSeconds(target, key, immediatePercussionVelocity, immediatePercussionSeconds);
}

void Player::playScreenNote(int32_t key)
{
    immediateOpening();
    const ScoreView* score = m_services.mainScore ? m_services.mainScore() : nullptr;
    const ImmediateTarget target = immediateTarget(score, score != nullptr ? score->gStaffNumber() : 0);
    // The staff is remembered for lastNoteOff, since the current staff may change while the note
    // is held.
    m_lastGNum = target.staff;
    if (target.device >= immediateOutsideSampler)
        return;
    startHeldNote(target, immediateKey(target, score, key), immediateVelocity());
}

// Ends the note begun by playScreenNote. The target is worked out again from the remembered staff,
// so the release follows that staff's device and channel as they are now.
void Player::lastNoteOff()
{
    immediateOpening();
    const ScoreView* score = m_services.mainScore ? m_services.mainScore() : nullptr;
    const ImmediateTarget target = immediateTarget(score, m_lastGNum);
    if (target.device >= immediateOutsideSampler)
        return;
    endHeldNote(target, 0, false);
}

// Plays a note of the score on its own staff, or on staff 0 when it has none, not on the score's
// current staff. Images that are not notes are ignored.
void Player::playScreenNoteInScore(const LMImage& note, const ScoreView& score)
{
    immediateOpening();
    const auto* scoreNote = dynamic_cast<const LMNote*>(&note);
    if (scoreNote == nullptr)
        return;
    const int32_t staff = note.staffAssoc() != nullptr ? note.staffAssoc()->gStaffNum() : 0;
    const ImmediateTarget target = immediateTarget(&score, staff);
    m_lastGNum = target.staff;
    if (target.device == immediateOutsideSampler) {
        // Ids run 1 to 32001 and round again.
        m_outsideNoteId = m_outsideNoteId >= immediateNoteIdLimit ? 1 : m_outsideNoteId + 1;
        // The id stays in m_outsideNoteId after this call, because lastNoteOffInScore names the
        // note to be stopped by it.
        if (m_immediate.conTimbreStartNote)
            m_immediate.conTimbreStartNote(note, m_outsideNoteId, target.staff);
        return;
    }
    if (target.device > immediateOutsideSampler)
        return;
    startHeldNote(target, immediateKey(target, &score, scoreNote->keyNote()), immediateVelocity());
}

// The counterpart of playScreenNoteInScore; it should be given the same score, as the device is
// looked up there again for the remembered staff.
void Player::lastNoteOffInScore(const ScoreView& score)
{
    immediateOpening();
    const ImmediateTarget target = immediateTarget(&score, m_lastGNum);
    if (target.device == immediateOutsideSampler) {
        // Ids start at 1, so 0 means that no note has gone to the outside sampler yet.
        if (m_immediate.conTimbreStopNote && m_outsideNoteId > 0)
            m_immediate.conTimbreStopNote(m_outsideNoteId, m_lastGNum);
        return;
    }
    if (target.device > immediateOutsideSampler)
        return;
    endHeldNote(target, 0, false);
}

void Player::changeNoteInScore(const LMImage& note, const ScoreView& score)
{
    // The release has to come first: starting the new note overwrites the remembered staff, key
    // and id, and the old note could then no longer be found.
    lastNoteOffInScore(score);
    playScreenNoteInScore(note, score);
}

// Takes a key pressed on a MIDI instrument. In mode 2 the raw key and velocity are passed on and
// nothing sounds here. In other modes the key sounds on the main score's current staff with the
// velocity it was struck with.
void Player::newPlayNoteOn(int32_t key, int32_t velocity)
{
    const int32_t mode = m_immediate.midiProc ? m_immediate.midiProc() : 1;
    if (mode == 2) {
        if (m_immediate.passNoteOn)
            m_immediate.passNoteOn(key, velocity);
        return;
    }
    immediateOpening();
    const ScoreView* score = m_services.mainScore ? m_services.mainScore() : nullptr;
    const ImmediateTarget target = immediateTarget(score, score != nullptr ? score->gStaffNumber() : 0);
    m_lastGNum = target.staff;
    if (target.device >= immediateOutsideSampler)
        return;
    startHeldNote(target, immediateKey(target, score, key), velocity);
}

// Ends a key released on a MIDI instrument. It is mapped by the same steps as in newPlayNoteOn, so
// a 36 that sounded as 40 is ended as 40, as long as the current staff and its settings are the
// same.
void Player::playNoteOff(int32_t key)
{
    const int32_t mode = m_immediate.midiProc ? m_immediate.midiProc() : 1;
    if (mode == 2) {
        if (m_immediate.passNoteOff)
            m_immediate.passNoteOff(key);
        return;
    }
    immediateOpening();
    const ScoreView* score = m_services.mainScore ? m_services.mainScore() : nullptr;
    const ImmediateTarget target = immediateTarget(score, score != nullptr ? score->gStaffNumber() : 0);
    m_lastGNum = target.staff;
    if (target.device >= immediateOutsideSampler)
        return;
    endHeldNote(target, immediateKey(target, score, key), true);
}

// Hands a chord on for entry, except in mode 2, where single keys are already passed on by
// newPlayNoteOn.
void Player::passNotes(std::vector<int32_t> keys)
{
    const int32_t mode = m_immediate.midiProc ? m_immediate.midiProc() : 1;
    if (mode == 2 || !m_immediate.enterChord)
        return;
    m_immediate.enterChord(std::move(keys));
}

void Player::midiPlayScreenNote(int32_t key, int32_t velocity, int32_t channel, int32_t bank)
{
    m_midiBanks.playScreenNote(key, velocity, channel, bank);
}

void Player::midiPlayScreenNoteOff(int32_t key, int32_t channel, int32_t bank)
{
    m_midiBanks.playScreenNoteOff(key, channel, bank);
}

void Player::midiLastNoteOff(int32_t channel, int32_t bank)
{
    m_midiBanks.lastNoteOff(channel, bank);
}

int32_t Player::bankPort(int32_t bank) const
{
    return m_midiBanks.bankPort(bank);
}

void Player::clearActiveMidi()
{
    m_midiBanks.clear();
}

void Player::sendMidiPatchTo(int32_t patch, int32_t channel, int32_t port)
{
    systemLog("sendMidiPatchTo(" + std::to_string(patch) + ", " + std::to_string(channel) + ", " +
              std::to_string(port) + "): programs go out with the performance's channel messages");
}

void Player::disposeAllMidiObjects()
{
    systemLog("disposeAllMidiObjects: the MIDI client holds the ports for the program's life");
}

void Player::clearMidiOutputs()
{
    systemLog("clearMidiOutputs: outputs are chosen per message by the bank table");
}

// Rebuilds the bank table from the saved port columns. Columns count from 1 and banks from 0, so a
// port saved with column 3 serves bank 2; 0 or a column past the last bank leaves the port unused.
// If two ports share a column, the higher port is set last.
void Player::readMidiOutPreferences()
{
    // Cleared before the callback is tested, so without saved preferences no old entries remain.
    clearActiveMidi();
    if (!m_immediate.enabledPortAt)
        return;
    // Without a controller there are no destinations, and each port with a valid column then takes
    // the branch that resets its saved column to 0.
    const int32_t destinations = m_midiController != nullptr ? static_cast<int32_t>(m_midiController->driversOut().size()) : 0;
    for (int32_t port = 0; port < static_cast<int32_t>(MIDIController::maxEndpoints); ++port) {
        const int32_t column = m_immediate.enabledPortAt(port);
        if (column <= 0 || column > static_cast<int32_t>(MidiBankOutput::bankCount))
            continue;
        if (port < destinations)
            setBankPort(column - 1, port);
        else if (m_immediate.setPortsAt)
            m_immediate.setPortsAt(port, 0);
    }
}

void Player::loadDrivers()
{
    if (m_midiController == nullptr)
        return;
    m_midiController->getInputSources();
    m_midiController->getOutputSources();
}

void Player::reloadAllPorts()
{
    // The conductor ends first and posts the stop itself: the merged list is
    // never emptied under its running thread.
    const int32_t mode = m_immediate.midiProc ? m_immediate.midiProc() : 1;
    if (mode == 3)
        stopScore();
    // The setting is only stored here; setMidiPortWith is what connects the controller to an
    // input.
    if (m_immediate.midiMatrixSetting)
        m_midiMatrixSetting = m_immediate.midiMatrixSetting();
    loadDrivers();
}

// The source is remembered even when there is no controller to connect.
void Player::setMidiPortWith(int32_t source)
{
    m_midiMatrixSetting = source;
    if (m_midiController != nullptr)
        m_midiController->connectToInputDriverNumber(source);
}

} // namespace tessarel
