/*
 * Builds a performance as a list of parts: part 0 takes the tempo changes, part voice + 1 the
 * events of a voice. initializeScore has to run first, then setupVoice for each voice in ascending
 * order from 0, because parts are found by position and events for a part that does not exist are
 * dropped. Notes are routed by the score passed in, program and bank changes by the main score
 * service. The activity code is asked again at each use, so it must not change during a build, and
 * an export ends with sortScore.
 */
#include "document/playback/Player.h"

#include "document/score/ScoreView.h"
#include "document/playback/StaffRouting.h"
#include "model/core/ArchiveContext.h"
#include "model/notes/LMNote.h"
#include "model/staves/LMStaff.h"
#include "playback/PerformanceVoice.h"

namespace tessarel {

namespace {

constexpr int32_t playerStaves = 80;

// Key number and tag of a note on a device that plays fine pitches: the
// accidental's quarter and three-quarter tones as 1/200 semitone steps in the
// low byte, then the note's own tuning in cents on top.
struct PlayerFineKey {
    int32_t tag = 0;
    // Either a plain key, 0-127, or a fine one packed as key * 256 + step, with the step in 1/200
    // semitones.
    int32_t keyNum = 0;
};

PlayerFineKey playerFineKey(int32_t key, int32_t accidental, int32_t cents)
{
    PlayerFineKey fine {key, key};
    // A lowered note is written as the key below plus an upward step, since the step cannot be
    // negative: key 60 with step 100 becomes 59 * 256 + 100 = 15204, halfway between 59 and 60.
    const auto below = [key](int32_t step) { return PlayerFineKey {key - 1, (key - 1) * 256 + step}; };
    const auto at = [key](int32_t step) { return PlayerFineKey {key, key * 256 + step}; };
    switch (accidental) {
    case 4:
    case 6: fine = below(100); break;
    case 5:
    case 7: fine = at(100); break;
    case 10:
    case 18: fine = below(50); break;
    case 11:
    case 12:
    case 16:
    case 19:
    case 20:
    case 24: fine = below(150); break;
    case 13:
    case 14:
    case 17:
    case 21:
    case 22:
    case 25: fine = at(50); break;
    case 15:
    case 23: fine = at(150); break;
    default: break;
    }
    if (cents == 0)
        return fine;
    // The tuning moves the fine step (2 a cent); whole semitones carry into
    // the key, so the step stays within 0-199 whatever the tuning.
    const bool plain = fine.keyNum < 128;
    int32_t whole = plain ? fine.keyNum : fine.keyNum >> 8;
    int32_t step = (plain ? 0 : fine.keyNum & 0xFF) + 2 * cents;
    // Integer division rounds towards zero, so a negative step needs its own formula to round
    // down. Key 60 tuned by -30 cents has step -60: carry -1, key 59, step 140, packed as 15244.
    const int32_t carry = step >= 0 ? step / 200 : -((199 - step) / 200);
    whole += carry;
    step -= carry * 200;
    // A plain key's tag follows the key below when the tuning lowers it.
    const int32_t tag = plain && carry != 0 ? whole : fine.tag;
    return {tag, whole * 256 + step};
}

}  // namespace

int Player::activity() const
{
    return m_services.activity ? m_services.activity() : Activity::Idle;
}

void Player::initializeScore(float tempo, const std::string& title)
{
    // Values meant to match no real meter or key, so the first one added to the new performance
    // counts as a change.
    m_prevNum = -1;
    m_prevDenom = -1;
    m_prevKeySig = -100;
    m_scheduler = std::make_unique<Scheduler>(m_display.timers);
    // The scheduler has just been replaced, so the new one must be given its display again.
    m_scheduler->setDisplay(schedulerTarget());
    m_precision = 0;
    releaseSoundfilePlayers();
    resetChannelCounter();
    auto part0 = std::make_shared<RBPart>();
    auto partInfo = std::make_shared<RBNote>(0.0);
    partInfo->setNoteType(RBNote::informationType);
    partInfo->setTempo(tempo);
    auto scoreInfo = std::make_shared<RBNote>(0.0);
    scoreInfo->setNoteType(RBNote::informationType);
    scoreInfo->setTempo(tempo);
    scoreInfo->setMessage(title);
    m_score = std::make_shared<RBScore>();
    m_score->setInfoNote(std::move(scoreInfo));
    part0->setInfoNote(std::move(partInfo));
    m_score->addPart(part0);
}

// The part is appended, not placed by voice number: skipping a voice or setting one up twice would
// shift the parts of the voices after it.
void Player::setupVoice(int32_t voice, const ScoreView& score)
{
    const int32_t staff = voice / ScoreView::voicesPerStaff;
    auto part = std::make_shared<RBPart>();
    auto info = std::make_shared<RBNote>(0.0);
    info->setNoteType(RBNote::informationType);
    info->setMidiChan(static_cast<int16_t>(StaffRouting::getChannelOfGStaff(score, staff)));
    info->setStaffID(static_cast<int16_t>(staff));
    info->setMessage(StaffRouting::getStaffLabelFromVoice(score, voice));
    part->setInfoNote(std::move(info));
    m_score->addPart(part);
}

RBPart* Player::partOfVoice(int32_t voice) const
{
    // With part 0 and three voice parts the count is 4, so voice 2 finds part 3 and voice 3 finds
    // none.
    if (voice < 0 || static_cast<std::size_t>(voice) + 1 >= m_score->partCount())
        return nullptr;
    return m_score->parts()[static_cast<std::size_t>(voice) + 1].get();
}

void Player::addANoteAtInVoiceInScore(
    const LMImage& note, int32_t key, int32_t velocity, float duration, float time, int32_t voice, const ScoreView& score)
{
    RBPart* part = partOfVoice(voice);
    // Keys a transposition took out of the MIDI range make no event.
    if (part == nullptr || key < 0 || key > 127)
        return;
    // The staff the note is attached to wins over the voice's own, so a note written across staves
    // sounds on the other staff's channel while its events stay in its voice's part.
    int32_t staff = note.staffAssoc() != nullptr ? note.staffAssoc()->gStaffNum() : voice / ScoreView::voicesPerStaff;
    if (staff >= playerStaves || staff < 0)
        staff = 0;
    const int32_t channel = StaffRouting::channelOnStaff(score, staff);
    const int32_t device = StaffRouting::outputDeviceOnStaff(score, staff);
    PlayerFineKey pitch {key, key};
    if (device == 0) {
        // An extended note on a MIDI staff is its Max message, not a note.
        if (const auto* extended = dynamic_cast<const LMNote*>(&note); extended != nullptr
            && extended->isExtendedNote() && activity() != Activity::SavingScore && m_shouldPlayMax) {
            addMaxExtendedNoteInVoiceAt(*extended, voice, time);
            return;
        }
    } else if ((device >= 1 && device <= 13) || device == 16) {
        // An export keeps the plain key; otherwise accidental and tuning are folded into the key
        // number. A source that is not an LMNote, such as a lute character, keeps its plain key
        // too.
        if (activity() != Activity::SavingScore)
            if (const auto* tuned = dynamic_cast<const LMNote*>(&note))
                pitch = playerFineKey(key, tuned->accidental(), tuned->tuningValue());
    } else {
        return;
    }
    // Note-on and note-off share tag, key, channel and staff, so the off can be matched to its on.
    const auto add = [&](int32_t type, double at, int32_t loud) {
        auto event = std::make_shared<RBNote>(at);
        event->setNoteType(type);
        event->setNoteTag(static_cast<int16_t>(pitch.tag));
        event->setKeyNum(static_cast<int16_t>(pitch.keyNum));
        event->setVelocity(static_cast<int16_t>(loud));
        event->setMidiChan(static_cast<int16_t>(channel));
        event->setStaffID(static_cast<int16_t>(staff));
        part->addNote(std::move(event));
    };
    // Tuning can carry a key out of range after the check above. Key 127 with step 199 packs to
    // 32711 and still fits the 16-bit key number; key 128 would start at 32768 and overflow it.
    if (pitch.keyNum >= 128 && ((pitch.keyNum >> 8) < 0 || (pitch.keyNum >> 8) > 127))
        return;
    if (pitch.keyNum < 0)
        return;
    add(RBNote::noteOnType, static_cast<double>(time), velocity);
    add(RBNote::noteOffType, static_cast<double>(time) + static_cast<double>(duration), 0);
}

std::shared_ptr<RBNote> Player::addChannelEvent(int32_t type, int32_t voice, float time)
{
    RBPart* part = partOfVoice(voice);
    if (part == nullptr)
        return nullptr;
    // Voice 240 is the first one past 80 staves of three voices; from there on events use staff
    // 0's routing.
    const int32_t staff = voice >= 240 ? 0 : voice / ScoreView::voicesPerStaff;
    const ScoreView* main = m_services.mainScore ? m_services.mainScore() : nullptr;
    int32_t channel = 1;
    if (main != nullptr)
        channel = StaffRouting::outputDeviceOnStaff(*main, staff) == 0 ? StaffRouting::getChannelOfGStaff(*main, staff)
                                                                   : StaffRouting::channelOnStaff(*main, staff);
    auto event = std::make_shared<RBNote>(static_cast<double>(time));
    event->setNoteType(type);
    event->setMidiChan(static_cast<int16_t>(channel));
    event->setStaffID(static_cast<int16_t>(staff));
    part->addNote(event);
    // The event is returned after it has been added, because the callers fill in its value through
    // this shared pointer.
    return event;
}

// Only devices 2 to 7 can refuse, and only when the service is set and answers no. Without a main
// score or that service, changes go through.
bool Player::programChangeRefused(int32_t voice) const
{
    const ScoreView* main = m_services.mainScore ? m_services.mainScore() : nullptr;
    if (main == nullptr)
        return false;
    const int32_t device = StaffRouting::outputDeviceOnStaff(*main, voice >= 240 ? 0 : voice / ScoreView::voicesPerStaff);
    const bool sampler = device >= 2 && device <= 7;
    return sampler && m_services.samplerAllowsProgramChanges && !m_services.samplerAllowsProgramChanges();
}

void Player::sendPatchChangeInVoiceAt(int32_t program, int32_t voice, float time)
{
    if (programChangeRefused(voice))
        return;
    if (std::shared_ptr<RBNote> event = addChannelEvent(RBNote::programChangeType, voice, time))
        event->setValue1(static_cast<int16_t>(PerformanceVoice::programValue(program, activity())));
}

void Player::sendBankChangeInVoiceAt(int32_t bank, int32_t voice, float time)
{
    if (programChangeRefused(voice))
        return;
    if (std::shared_ptr<RBNote> event = addChannelEvent(RBNote::bankChangeType, voice, time))
        event->setValue1(static_cast<int16_t>(PerformanceVoice::bankValue(bank, activity())));
}

void Player::addNetMessageInVoiceAt(const std::string& text, int32_t voice, float beat)
{
    if (activity() == Activity::SavingScore)
        return;
    RBPart* part = partOfVoice(voice == -1 ? 0 : voice);
    if (part == nullptr)
        return;
    const std::string separator = ";\n";
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::string::npos)
            end = text.size();
        // Empty pieces make no event: "a;\n;\nb" gives two messages, "a" and "b". Text after the
        // last separator is sent as well.
        if (end > start) {
            auto event = std::make_shared<RBNote>(static_cast<double>(beat));
            event->setNoteType(RBNote::networkMessageType);
            event->setMessage(text.substr(start, end - start));
            // Channels wrap after 16 staves: staff 15 uses channel 16 and staff 16 uses channel 1
            // again.
            event->setMidiChan(static_cast<int16_t>(voice == -1 ? 1 : (voice / ScoreView::voicesPerStaff) % 16 + 1));
            event->setStaffID(static_cast<int16_t>(voice == -1 ? -1 : voice / ScoreView::voicesPerStaff));
            part->addNote(std::move(event));
        }
        start = end + separator.size();
    }
}

void Player::addTempoChangeAt(float tempo, float time)
{
    if (m_score->partCount() == 0)
        return;
    auto event = std::make_shared<RBNote>(static_cast<double>(time));
    event->setNoteType(RBNote::tempoChangeType);
    event->setTempo(static_cast<double>(tempo));
    event->setStaffID(0);
    m_score->parts().front()->addNote(std::move(event));
}

void Player::trashScore(RBScore& score)
{
    // The score given may be the player's own, so it is emptied before m_score is replaced, which
    // could destroy it. Until initializeScore runs again there are no parts, and the adders here
    // add nothing.
    score.releaseNotes();
    score.removeAllParts();
    m_score = std::make_shared<RBScore>();
}

void Player::sortScore()
{
    if (activity() != Activity::SavingScore)
        return;
    // Each note appends its off right after its on, so an off at 3.5 can stand before the next
    // note's on at 2.5; sorting puts the part in order.
    for (const std::shared_ptr<RBPart>& part : m_score->parts())
        if (!part->isEmpty())
            part->sort();
}

}  // namespace tessarel
