/*
 * Collects the notes and actions of a score's chosen voices as timed events and cuts the sounding
 * ones into slices that follow one another. collect clears the previous run, walks each voice
 * measure by measure and files what it finds through newInsertASData; action events go to a list
 * of their own, the others to m_asArray. buildFinalArray then splits overlapping notes at each
 * start and end and leaves the result in m_finalArray. parseScore adds the text step and clears
 * up. Between collecting and clearing, m_export points into the score, so the score must stay
 * alive and unchanged.
 */
#include "interchange/AntescofoConverter.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <queue>

#include "document/score/ScoreView.h"
#include "document/playback/StaffRouting.h"
#include "model/beams/LMTremoloBeam.h"
#include "model/core/Utilities.h"
#include "model/lines/LMImportBPF.h"
#include "model/signs/LMFermata.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/GFWDData.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "model/text/LMFwdText.h"

namespace tessarel {

namespace {

// Shorter than this a note is a slip of the mouse, not a sound.
constexpr float antescofoShortestNote = 0.000011f;
constexpr int32_t antescofoHookCode = RoutineCode::LateOrnamentD;
constexpr int32_t antescofoTrillSign = RoutineCode::Trill;

std::optional<std::string> antescofoDataOf(const LMNote& note)
{
    if (!note.hasAntescofoData() || note.antescofoData().empty())
        return std::nullopt;
    return note.antescofoData();
}

// The fermata slot can hold other signs too: collectNote looks for the trill sign through the same
// code. 0 stands for no sign.
int32_t antescofoSignCode(const LMNote& note)
{
    const auto& sign = note.fermata();
    return sign ? sign->routineCode() : 0;
}

// The held fermatas; the plain sign at the family's first code does not stop
// the tempo.
bool antescofoHoldsTempo(const LMNote& note)
{
    const int32_t code = antescofoSignCode(note);
    return code >= RoutineCode::FirstFermata + 1 && code <= RoutineCode::FirstFermata + 7;
}

// Slices meet on a grid of ten-thousandths of a beat.
float antescofoMarker(float time)
{
    // Starts and ends come from different sums, so two that mean the same instant can differ in
    // the last bits. On the grid 1.33333 and 1.33334 both become 1.3333, and exact comparison of
    // markers works.
    return rbRound(time * 10000.0f) / 10000.0f;
}

}  // namespace

// What one object leaves for the next within a collect: grace notes are placed at end, hooks at
// start, and a trill sign waits in trillPending until a note takes it up.
struct AntescofoConverter::Running {
    float start = 0.0f;
    float end = 0.0f;
    bool trillPending = false;
};

AntescofoConverter::AntescofoConverter() = default;

void AntescofoConverter::clearExport()
{
    for (const auto& event : m_asArray)
        event->releaseReferences();
    for (const auto& event : m_finalArray)
        event->releaseReferences();
    m_asArray.clear();
    m_finalArray.clear();
    // An empty list is in order. m_partners holds bare pointers to events, so it is emptied
    // together with the lists that own them.
    m_asArraySorted = true;
    m_partners.clear();
    m_markers.clear();
    m_export.clear();
}

void AntescofoConverter::collect(const ScoreView& score)
{
    clearExport();
    m_export.tempScore = &score;
    m_asArray.reserve(8);
    m_finalArray.reserve(8);
    Running running;
    const int32_t voices = score.measureMaster().voiceCount();
    for (int32_t voice = 0; voice < voices; ++voice)
        if (score.voiceContainsNotes(voice) && shouldIncludeVoice(voice))
            collectVoice(score, voice, running);
    buildFinalArray();
}

void AntescofoConverter::parseScore(const ScoreView& score, std::string& text)
{
    collect(score);
    generateASFile(text);
    clearExport();
}

bool AntescofoConverter::shouldIncludeVoice(int32_t voice) const
{
    const int32_t p = Score::voicesPerStaff;
    // Staff s owns the voices from s * p up to but not including (s + 1) * p: with p = 4, staff 2
    // holds voices 8 to 11.
    const auto holds = [&](int32_t staff) { return staff * p <= voice && voice < (staff + 1) * p; };
    switch (m_options.asExtractFrom) {
    case AntescofoOptions::FirstStaffOfPage: {
        const LMStaff* top = m_export.tempScore != nullptr ? m_export.tempScore->topStaffOnPage(0) : nullptr;
        return holds(top != nullptr ? top->gStaffNum() : 0);
    }
    // The option counts staves from 1, the score from 0.
    case AntescofoOptions::OneStaff: return holds(m_options.asWhichStaff - 1);
    case AntescofoOptions::TopStaves: {
        const System* system = m_export.tempScore != nullptr ? m_export.tempScore->findSystemFromMeasure(0) : nullptr;
        if (system == nullptr)
            return false;
        for (int32_t i = 0; i < m_options.asTopStaves && i < system->staffCount(); ++i)
            if (const LMStaff* staff = system->staffAt(i); staff != nullptr && holds(staff->gStaffNum()))
                return true;
        return false;
    }
    case AntescofoOptions::AllVoices: return true;
    default: return false;
    }
}

void AntescofoConverter::collectVoice(const ScoreView& score, int32_t voice, Running& running)
{
    const MeasureMaster& store = score.measureMaster();
    const int32_t transposition = StaffRouting::playbackTransAt(score, voice / Score::voicesPerStaff) * 100;
    for (int32_t m = 0; m < store.measureCount(); ++m) {
        const Measure* measure = store.measureAt(voice, m);
        if (measure == nullptr)
            continue;
        for (const std::shared_ptr<LMImage>& image : measure->noteList())
            if (image)
                collectObject(score, m, *image, transposition, running);
    }
}

// Routes one object by its routine code. The test for hooks, actions and functions is a second
// chain of its own, run for each object after the note and rest chain.
void AntescofoConverter::collectObject(
    const ScoreView& score, int32_t measure, const LMImage& image, int32_t transposition, Running& running)
{
    const int32_t code = image.routineCode();
    const auto startOf = [&] { return durRound(score.calcDurFromToInScore(0, 0.0f, measure, image.beatPos())); };
    if (isAnyGraceNote(code)) {
        const auto* grace = dynamic_cast<const LMNote*>(&image);
        if (grace != nullptr && !grace->isMuted()) {
            if (const auto* chord = dynamic_cast<const LMChord*>(grace)) {
                // Grace notes take no time: they stand at the end of the last timed object with
                // duration 0. The first member present opens the chord event and the later ones
                // join it; a flag decides, since the first slot may be empty.
                bool first = true;
                for (const auto& member : chord->noteList()) {
                    if (!member)
                        continue;
                    newInsertASData(first ? AntescofoType::GraceChordKind : AntescofoType::GraceMemberKind,
                        member->antescofoPitch() + transposition, false, antescofoDataOf(*member), running.end, 0.0f,
                        0.0f, 0, false, 1, 1);
                    first = false;
                }
            } else {
                newInsertASData(AntescofoType::GraceNoteKind, grace->antescofoPitch() + transposition, false,
                    antescofoDataOf(*grace), running.end, 0.0f, 0.0f, 0, false, 1, 1);
            }
        }
    } else if (isAnyNoteOrRest(code)) {
        running.start = startOf();
        const auto* note = dynamic_cast<const LMNote*>(&image);
        // The order matters: a chord is a note too, so the tremolo beam is tested before the chord
        // and the chord before the single note.
        if (note != nullptr && note->tremoloBeam() && note->startsTremoloBeam()) {
            collectTremoloBeam(score, *note, running.start, transposition, running);
        } else if (const auto* chord = dynamic_cast<const LMChord*>(&image); chord != nullptr && isAChord(code)) {
            collectChord(score, *chord, running.start, transposition, running);
        } else if (note != nullptr && isAnyNote(code)) {
            collectNote(score, *note, running.start, transposition, running);
        } else if (const auto* rest = dynamic_cast<const LMRest*>(&image); rest != nullptr && isAnyRest(code)) {
            running.end = durRound(running.start + durRound(rest->noteDuration()));
        }
    }
    if (code == antescofoHookCode) {
        newInsertASData(AntescofoType::HookKind, 0, false, std::nullopt, running.start, 0.0f, 0.0f, 0, false, 1, 1);
    } else if (code >= LMFwdText::fwdTextCode && code <= LMFwdText::killFwdTextCode) {
        if (const auto* action = dynamic_cast<const LMFwdText*>(&image)) {
            running.start = startOf();
            running.end = running.start;
            // The kind is found by the distance from the first code: fwdTextCode + 1 gives FwdKind
            // + 1. Both ranges must keep the same order.
            newInsertASData(AntescofoType::FwdKind + (code - LMFwdText::fwdTextCode), 0, false, action->string(),
                running.start, 0.0f, action->y1(), 0, false, 1, 1);
        }
    } else if (code == LMImportBPF::bpfCode && m_options.asShouldIncludeBPF) {
        // A played function becomes one plain action per layer, sampled at the
        // chosen resolution; the top layer is filed first.
        const auto* function = dynamic_cast<const LMImportBPF*>(&image);
        if (function != nullptr && function->shouldPlayBPF()) {
            running.start = startOf();
            running.end = running.start;
            // insertFWDData puts a newcomer ahead of an entry of equal start and height, so layers
            // filed as 2, 1, 0 end up listed as 0, 1, 2.
            for (int32_t layer = function->numLayers() - 1; layer >= 0; --layer)
                newInsertASData(AntescofoType::FwdKind, 0, false,
                    function->generateGFWDAtResolutionInLayer(m_options.asBPFBeatResolution, layer), running.start,
                    0.0f, function->y1(), 0, false, 1, 1);
        }
    }
}

// Files the whole beam from its first note as one trill event: the note's or chord's pitches, with
// the partner's pitches as trill values. The partner adds no plain note when its turn comes, as
// collectNote and the plain branch of collectChord pass over notes that end a tremolo beam.
void AntescofoConverter::collectTremoloBeam(
    const ScoreView& score, const LMNote& note, float start, int32_t transposition, Running& running)
{
    (void)score;
    const float length = durRound(note.fullDuration());
    const std::optional<std::string> message = antescofoDataOf(note);
    // The partner: the beam's end note, or the chord that holds it.
    const LMNote* partner = dynamic_cast<const LMNote*>(note.tremoloBeam()->endNote());
    // A partner inside a chord is replaced by that chord, so that the other members take part too,
    // not just the beam's end note.
    if (partner != nullptr && partner->chord() != nullptr && partner->chord() != partner)
        partner = partner->chord();
    const auto* partnerChord = dynamic_cast<const LMChord*>(partner);
    std::vector<int32_t> partnerPitches;
    if (partnerChord != nullptr) {
        for (const auto& member : partnerChord->noteList())
            if (member)
                partnerPitches.push_back(member->antescofoPitch());
    } else if (partner != nullptr) {
        partnerPitches.push_back(partner->antescofoPitch());
    }
    const int32_t firstPartner = partnerPitches.empty() ? 0 : partnerPitches.front();
    const auto* chord = dynamic_cast<const LMChord*>(&note);
    if (chord == nullptr && note.chord() != nullptr)
        chord = dynamic_cast<const LMChord*>(note.chord());
    if (chord != nullptr && !chord->noteList().empty() && chord->noteList().front()) {
        const LMNote& first = *chord->noteList().front();
        // The first partner goes with the trill itself, the rest are joined below. Chord 6000,
        // 6400 against 6700, 7100 without transposition becomes one event with pitches 6000, 6400
        // and trill values 6700, 7100.
        newInsertASData(AntescofoType::TrillKind, first.antescofoPitch() + transposition, false, message, start, length,
            0.0f, firstPartner, false, first.tuplet(), first.inTimeOf());
        for (std::size_t i = 1; i < chord->noteList().size(); ++i)
            if (const auto& member = chord->noteList()[i])
                newInsertASData(AntescofoType::TrillMemberKind, member->antescofoPitch() + transposition, false, message,
                    start, length, 0.0f, 0, false, first.tuplet(), first.inTimeOf());
        for (std::size_t i = 1; i < partnerPitches.size(); ++i)
            newInsertASData(AntescofoType::TremoloPartnerKind, 0, false, message, start, length, 0.0f,
                partnerPitches[i], false, first.tuplet(), first.inTimeOf());
    } else {
        newInsertASData(AntescofoType::TrillKind, note.antescofoPitch() + transposition, false, message, start, length,
            0.0f, firstPartner, false, note.tuplet(), note.inTimeOf());
        for (std::size_t i = 1; i < partnerPitches.size(); ++i)
            newInsertASData(AntescofoType::TremoloPartnerKind, 0, false, message, start, length, 0.0f,
                partnerPitches[i], false, 1, 1);
    }
    running.end = durRound(start + length);
}

// Lists each group note for the action writer, while only the main note also files the event that
// places the group in time.
void AntescofoConverter::fileGroupNote(const LMNote& note, float start)
{
    // The group's name travels with its data: the action writer gathers the
    // group's notes by it.
    if (note.isMainGFWDNote()) {
        std::optional<std::string> name;
        if (note.gfwdData())
            name = note.gfwdData()->gfwdName();
        newInsertASData(AntescofoType::NoteGroupKind, 0, false, name, start, 0.0f, note.y1(), 0, false, 1, 1);
    }
    m_export.gfwdNoteArray.push_back(&note);
}

void AntescofoConverter::collectChord(
    const ScoreView& score, const LMChord& chord, float start, int32_t transposition, Running& running)
{
    const bool fermata = antescofoHoldsTempo(chord);
    // The first member of each sort opens the event and sets the flag; later ones are filed as
    // member kinds, which newInsertASData adds to that event.
    bool glissFiled = false;
    bool trillFiled = false;
    float length = 0.0f;
    for (const auto& member : chord.noteList()) {
        if (!member)
            continue;
        const float d = durRound(member->fullDuration());
        const std::optional<std::string> message = antescofoDataOf(*member);
        if (isAnyNote(member->routineCode()) && member->isGFWDNote())
            fileGroupNote(*member, start);
        const bool strokes = member->tremolo() != 0 || chord.tremolo() != 0;
        const auto& target = member->glissTo();
        if (member->startsGliss() && target && target->keyNote() != member->keyNote()) {
            // The length reaches to the target, whatever the member's own duration: a one-beat
            // note whose target starts 3 beats on gives 3.
            length = durRound(score.calcDurFromToInScore(
                chord.measureNum(), chord.beatPos(), target->measureNum(), target->beatPos()));
            newInsertASData(glissFiled ? AntescofoType::GlissMemberKind : AntescofoType::MultiKind,
                member->antescofoPitch() + transposition, fermata, message, start, length, 0.0f,
                target->antescofoPitch() + transposition, strokes, member->tuplet(), member->inTimeOf());
            glissFiled = true;
        } else if (strokes) {
            length = d;
            // Tremolo strokes are a trill with itself: the pitch is also passed as partner, so
            // members 6000 and 6400 give both the pitches and the trill values 6000, 6400.
            const int32_t pitch = member->antescofoPitch() + transposition;
            newInsertASData(trillFiled ? AntescofoType::TrillMemberKind : AntescofoType::TrillKind, pitch, fermata,
                message, start, length, 0.0f, pitch, false, member->tuplet(), member->inTimeOf());
            trillFiled = true;
        } else {
            length = d;
            // Members that reach this point are filed one by one as plain notes at the same start;
            // appendSlice brings them together again.
            if (d > antescofoShortestNote && !member->isMuted() && !member->endsTie() && !chord.endsTremoloBeam())
                newInsertASData(AntescofoType::NoteKind, member->antescofoPitch() + transposition, fermata, message,
                    start, d, 0.0f, 0, false, member->tuplet(), member->inTimeOf());
        }
    }
    running.end = durRound(start + length);
}

void AntescofoConverter::collectNote(
    const ScoreView& score, const LMNote& note, float start, int32_t transposition, Running& running)
{
    const float d = durRound(note.fullDuration());
    if (note.isGFWDNote()) {
        fileGroupNote(note, start);
        return;
    }
    if (!(d > antescofoShortestNote) || note.isMuted() || note.endsTie() || note.endsTremoloBeam())
        return;
    const bool fermata = antescofoHoldsTempo(note);
    if (antescofoSignCode(note) == antescofoTrillSign)
        running.trillPending = true;
    const std::optional<std::string> message = antescofoDataOf(note);
    const int32_t pitch = note.antescofoPitch() + transposition;
    const auto& target = note.glissTo();
    if (note.startsGliss() && target && target->keyNote() != note.keyNote()) {
        const float length = durRound(
            score.calcDurFromToInScore(note.measureNum(), note.beatPos(), target->measureNum(), target->beatPos()));
        newInsertASData(AntescofoType::MultiKind, pitch, fermata, message, start, length, 0.0f,
            target->antescofoPitch() + transposition, note.tremolo() != 0, note.tuplet(), note.inTimeOf());
        running.end = durRound(start + length);
    } else if (note.tremolo() != 0) {
        newInsertASData(AntescofoType::TrillKind, pitch, fermata, message, start, d, 0.0f, pitch, false, note.tuplet(),
            note.inTimeOf());
    } else if (running.trillPending) {
        newInsertASData(AntescofoType::TrillKind, pitch, fermata, message, start, d, 0.0f,
            note.calculateTrillInterval(), false, note.tuplet(), note.inTimeOf());
        running.trillPending = false;
    } else {
        newInsertASData(AntescofoType::NoteKind, pitch, fermata, message, start, d, 0.0f, 0, false, note.tuplet(),
            note.inTimeOf());
        running.end = durRound(start + d);
        running.trillPending = false;
    }
}

// Holds as long as the action kinds are numbered from FwdKind to NoteGroupKind with no other kind
// between them.
bool AntescofoConverter::isFwdType(const AntescofoType& event)
{
    return event.asType() >= AntescofoType::FwdKind && event.asType() <= AntescofoType::NoteGroupKind;
}

bool AntescofoConverter::isNoteRest(const AntescofoType& event)
{
    return event.asType() == AntescofoType::NoteKind || event.asType() == AntescofoType::RestKind;
}

// Builds one event and decides where it goes: a member kind is added to its leader at the same
// start, an action goes to insertFWDData, anything else is appended to m_asArray. A member that
// finds no leader is filed on its own.
void AntescofoConverter::newInsertASData(int32_t kind, int32_t pitch, bool fermata, std::optional<std::string> message,
    float start, float duration, float yPos, int32_t partner, bool multiTrill, int32_t tuplet, int32_t inTimeOf)
{
    auto event = std::make_shared<AntescofoType>();
    event->setASType(kind);
    const bool sounding = kind == AntescofoType::NoteKind || kind == AntescofoType::MultiKind
        || kind == AntescofoType::TrillKind || kind == AntescofoType::GraceNoteKind
        || kind == AntescofoType::GraceChordKind;
    if (sounding)
        event->addPitch(pitch);
    event->setDuration(durRound(duration));
    // The rounded start is also the key in m_partners, so members and leader must pass through the
    // same rounding to meet.
    event->setStartPos(durRound(start));
    event->setMultiTrill(multiTrill);
    event->setHasFermata(fermata);
    event->setYPos(yPos);
    event->setTupletValue(tuplet);
    event->setInTimeOf(inTimeOf);
    if (message)
        event->setMessage(std::move(message));
    if (kind == AntescofoType::MultiKind || kind == AntescofoType::TrillKind)
        event->addTrillInterval(partner);

    int32_t partnerKind = AntescofoType::NewKind;
    switch (kind) {
    case AntescofoType::GraceMemberKind: partnerKind = AntescofoType::GraceChordKind; break;
    case AntescofoType::GlissMemberKind: partnerKind = AntescofoType::MultiKind; break;
    case AntescofoType::TrillMemberKind:
    case AntescofoType::TremoloPartnerKind: partnerKind = AntescofoType::TrillKind; break;
    default: break;
    }
    if (partnerKind != AntescofoType::NewKind) {
        const auto found = m_partners.find({event->startPos(), partnerKind});
        if (found != m_partners.end()) {
            AntescofoType& into = *found->second;
            switch (kind) {
            case AntescofoType::GraceMemberKind: into.addPitch(pitch); break;
            case AntescofoType::GlissMemberKind:
                into.addPitch(pitch);
                into.addTrillInterval(partner);
                break;
            case AntescofoType::TrillMemberKind:
                into.addPitch(pitch);
                // 0 means no partner here: members from a tremolo beam pass 0, since the partner
                // pitches come in separately, while stroked chord members pass their own pitch.
                if (partner != 0)
                    into.addTrillInterval(partner);
                break;
            default: into.addTrillInterval(partner); break;
            }
            return;
        }
    }
    if (isFwdType(*event)) {
        insertFWDData(std::move(event));
        return;
    }
    // Only the latest event of a kind at a start is remembered. The bare pointer stays good while
    // m_asArray grows, because the vector moves the shared pointers and not the events.
    m_partners[{event->startPos(), kind}] = event.get();
    // A later voice that starts again at 0 after one that reached beat 16 clears the flag, and
    // sortASArray then has work to do.
    if (!m_asArray.empty() && m_asArray.back()->startPos() > event->startPos())
        m_asArraySorted = false;
    m_asArray.push_back(std::move(event));
}

void AntescofoConverter::insertFWDData(std::shared_ptr<AntescofoType> event)
{
    auto& list = m_export.gfwdArray;
    // Keeps the actions by start, and at one start from the greatest yPos down, newest first among
    // equals: 5 added to 10 gives 10, 5, and another 10 goes in front of both.
    const auto place = std::find_if(list.begin(), list.end(), [&](const std::shared_ptr<AntescofoType>& entry) {
        return entry->startPos() > event->startPos()
            || (entry->startPos() == event->startPos() && entry->yPos() <= event->yPos());
    });
    list.insert(place, std::move(event));
}

void AntescofoConverter::sortASArray()
{
    // Voices are filed one after another: a stable sort by start is the
    // list a sorted insertion of each would give, without moving the list
    // once per event.
    if (m_asArraySorted)
        return;
    std::stable_sort(m_asArray.begin(), m_asArray.end(),
        [](const auto& a, const auto& b) { return a->startPos() < b->startPos(); });
    m_asArraySorted = true;
}

const AntescofoConverter::Events& AntescofoConverter::asArray()
{
    sortASArray();
    return m_asArray;
}

std::optional<float> AntescofoConverter::findNextMarkerAfter(float t) const
{
    // Strictly later than t: with markers 0, 1 and 2.5, t = 1 answers 2.5 and t = 2.5 answers
    // none. The search needs m_markers sorted, as buildFinalArray leaves it.
    const auto next = std::upper_bound(m_markers.begin(), m_markers.end(), t);
    if (next == m_markers.end())
        return std::nullopt;
    return *next;
}

void AntescofoConverter::collectAllNotesBetween(float from, float to)
{
    // Scans the whole list for events that span the entire slice: one from 0 to 2 counts for 1 to
    // 2 but not for 1 to 3.
    std::vector<const AntescofoType*> covering;
    for (const auto& event : m_asArray)
        if (antescofoMarker(event->startPos()) <= from && to <= antescofoMarker(event->endPos()))
            covering.push_back(event.get());
    appendSlice(from, to, covering);
}

// Merges the events sounding through one stretch into a single new event and appends it. The
// covering events are only read, so a long note can take part in several slices. Where values
// conflict, the order of covering decides.
void AntescofoConverter::appendSlice(float from, float to, const std::vector<const AntescofoType*>& covering)
{
    auto slice = std::make_shared<AntescofoType>();
    slice->setASType(AntescofoType::NoteKind);
    slice->setStartPos(from);
    slice->setDuration(to - from);
    for (const AntescofoType* event : covering) {
        slice->addPitch(event->getPitchAt(0));
        const bool carrier = event->asType() == AntescofoType::MultiKind || event->asType() == AntescofoType::TrillKind;
        if (carrier)
            for (int32_t i = 1; i < event->pitchCount(); ++i)
                slice->addPitch(event->getPitchAt(i));
        // Fermata, height and multi-trill flag come from the last covering event, the message from
        // the last that has one.
        slice->setHasFermata(event->hasFermata());
        slice->setYPos(event->yPos());
        slice->setMultiTrill(event->multiTrill());
        // The first ratio other than 1:1 is kept; later ones do not replace it.
        if (slice->tupletValue() == 1 && slice->inTimeOf() == 1
            && (event->tupletValue() != 1 || event->inTimeOf() != 1)) {
            slice->setTupletValue(event->tupletValue());
            slice->setInTimeOf(event->inTimeOf());
        }
        if (event->message())
            slice->setMessage(event->message());
        if (carrier) {
            slice->setASType(event->asType());
            for (const int32_t partner : event->trillList())
                slice->addTrillInterval(partner);
        }
    }
    // Nothing sounding means no pitch and no slice: a silence stays as a gap between events.
    if (slice->pitchCount() > 0)
        m_finalArray.push_back(std::move(slice));
}

// Leaves m_asArray with the notes, glissandi and trills, and m_finalArray with the slices cut from
// them plus the events that are not cut. A note 6000 from 0 to 2 and a note 6400 from 1 to 2 give
// markers 0, 1, 2 and the slices 0 to 1 with 6000 and 1 to 2 with both pitches.
void AntescofoConverter::buildFinalArray()
{
    sortASArray();
    Events sounding;
    sounding.reserve(m_asArray.size());
    for (auto& event : m_asArray) {
        const int32_t kind = event->asType();
        if (kind == AntescofoType::NoteKind || kind == AntescofoType::MultiKind || kind == AntescofoType::TrillKind)
            sounding.push_back(std::move(event));
        else
            m_finalArray.push_back(std::move(event));
    }
    m_asArray = std::move(sounding);
    m_partners.clear();

    m_markers.clear();
    m_markers.reserve(m_asArray.size() * 2);
    for (const auto& event : m_asArray) {
        m_markers.push_back(antescofoMarker(event->startPos()));
        m_markers.push_back(antescofoMarker(event->endPos()));
    }
    std::sort(m_markers.begin(), m_markers.end());
    // unique removes neighbours only, so the sort comes first; equal instants are exactly equal
    // because of the grid.
    m_markers.erase(std::unique(m_markers.begin(), m_markers.end()), m_markers.end());

    // One sweep over the markers: the events sounding through a slice are
    // those started at or before it and ending after it, kept in list order.
    std::set<std::size_t> active;
    using Ending = std::pair<float, std::size_t>;
    std::priority_queue<Ending, std::vector<Ending>, std::greater<>> endings;
    std::vector<const AntescofoType*> covering;
    std::size_t next = 0;
    for (std::size_t k = 0; k + 1 < m_markers.size(); ++k) {
        const float from = m_markers[k];
        const float to = m_markers[k + 1];
        // Relies on m_asArray being sorted by start: the scan stops at the first later event, and
        // next never goes back.
        while (next < m_asArray.size() && antescofoMarker(m_asArray[next]->startPos()) <= from) {
            const float end = antescofoMarker(m_asArray[next]->endPos());
            // An event whose end falls on the same grid point as its start would cover no slice
            // and is left out.
            if (end > from) {
                active.insert(next);
                endings.emplace(end, next);
            }
            ++next;
        }
        // An ending equal to from counts as over: a note from 0 to 1 is not part of the slice 1 to
        // 2.
        while (!endings.empty() && endings.top().first <= from) {
            active.erase(endings.top().second);
            endings.pop();
        }
        covering.clear();
        for (const std::size_t index : active)
            covering.push_back(m_asArray[index].get());
        // No test against to is needed: each end is itself a marker, so an event still active at
        // from lasts at least until the next one.
        appendSlice(from, to, covering);
    }
    // On a tie the order of filing stays: the events kept whole were added before the slices and
    // remain ahead of them.
    std::stable_sort(m_finalArray.begin(), m_finalArray.end(),
        [](const auto& a, const auto& b) { return a->compareWithObject(*b) < 0; });
}

}  // namespace tessarel
