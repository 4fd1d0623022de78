// A measure's searches, re-placing passes, accidental check, renumbering and
// release.
#include "model/measures/Measure.h"
#include "model/staves/LMStaff.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_set>

#include "model/beams/BeamMember.h"
#include "model/beams/LMBeam.h"
#include "model/core/ArchiveContext.h"
#include "model/core/ArchivedLists.h"
#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/measures/MeasureInfo.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "platform/SystemLog.h"
#include "platform/archive/ArchivedArray.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "settings/Preferences.h"

namespace tessarel {

namespace {

// Starting value of the nearest-note searches. The comparison is strict, so a note 1000 beats or
// more back is not found.
constexpr float distanceLimit = 1000.0f;
// Accidental value that rule 1 treats like 0, and that makes nearestAnswer return 2 when the
// nearest note carries it.
constexpr int32_t accidentalFollowsKey = 3;

bool isNoteOrTolvek(const LMImage& image)
{
    return isANoteOrTolvek(image.routineCode());
}

bool isAnyNoteImage(const LMImage& image)
{
    return isAnyNote(image.routineCode());
}

// Only a tie coming in counts: the first note of a tied pair is still untied here, and so is an
// object that is no LMNote.
bool isUntied(const LMImage& image)
{
    const auto* note = dynamic_cast<const LMNote*>(&image);
    return note == nullptr || note->tiedFrom() == nullptr;
}

// The first note of the tie chain reaching the note; a chain that runs back into
// itself (only a damaged file makes one) stops where it closes.
const LMNote& firstOfTieChain(const LMNote& note)
{
    const LMNote* current = &note;
    // Seeded with the starting note, so a loop back to it ends too: with A tied from B and B tied
    // from A, the walk from A returns B.
    std::unordered_set<const LMNote*> seen {current};
    while (current->tiedFrom() != nullptr && seen.insert(current->tiedFrom()).second)
        current = current->tiedFrom();
    return *current;
}

}  // namespace

// Goes by list order, not by beat. The "next" searches built on it give the nearest note in time
// only while m_noteList is ordered by beat. No match gives nullptr.
std::shared_ptr<LMImage> Measure::firstWhere(const std::function<bool(const LMImage&)>& test) const
{
    for (const auto& entry : m_noteList) {
        if (test(*entry))
            return entry;
    }
    return nullptr;
}

// Walks from the back, so with a list in beat order noteBefore gets the latest entry that passes
// its test.
std::shared_ptr<LMImage> Measure::lastWhere(const std::function<bool(const LMImage&)>& test) const
{
    for (auto entry = m_noteList.rbegin(); entry != m_noteList.rend(); ++entry) {
        if (test(**entry))
            return *entry;
    }
    return nullptr;
}

// ---- Searches -------------------------------------------------------------------------------

std::shared_ptr<LMImage> Measure::nextNoteAfter(float beat) const
{
    // Strictly later: a note standing exactly at beat is passed over, while nextNoteOnOrAfter
    // accepts it.
    return firstWhere([beat](const LMImage& image) { return isNoteOrTolvek(image) && image.beatPos() > beat; });
}

std::shared_ptr<LMImage> Measure::nextNoteOnOrAfter(float beat) const
{
    return firstWhere([beat](const LMImage& image) { return isNoteOrTolvek(image) && image.beatPos() >= beat; });
}

std::shared_ptr<LMImage> Measure::nextUntiedNoteAfter(float beat) const
{
    return firstWhere([beat](const LMImage& image) {
        return isNoteOrTolvek(image) && image.beatPos() > beat && isUntied(image);
    });
}

std::shared_ptr<LMImage> Measure::nextNoteOrRestAfter(float beat) const
{
    return firstWhere(
        [beat](const LMImage& image) { return isAnyNoteOrRest(image.routineCode()) && image.beatPos() > beat; });
}

std::shared_ptr<LMImage> Measure::nextNoteIncludingGraphicNotesAfter(float beat) const
{
    return firstWhere([beat](const LMImage& image) { return isAnyNoteImage(image) && image.beatPos() > beat; });
}

std::shared_ptr<LMImage> Measure::noteBefore(float beat) const
{
    return lastWhere([beat](const LMImage& image) { return isNoteOrTolvek(image) && image.beatPos() < beat; });
}

std::shared_ptr<LMImage> Measure::firstNoteInMeasure() const
{
    return firstWhere(isNoteOrTolvek);
}

std::shared_ptr<LMImage> Measure::firstUntiedNoteInMeasure() const
{
    return firstWhere([](const LMImage& image) { return isNoteOrTolvek(image) && isUntied(image); });
}

std::shared_ptr<LMImage> Measure::lastNoteInMeasure() const
{
    return lastWhere(isNoteOrTolvek);
}

std::shared_ptr<LMImage> Measure::firstNoteInMeasureIncludingGraphicNotes() const
{
    return firstWhere(isAnyNoteImage);
}

std::shared_ptr<LMImage> Measure::searchForNote(float beat) const
{
    // Beats are compared for exact equality, so the caller has to pass a beat taken from an entry,
    // not a recomputed one that may differ in the last bits. The whole list is scanned, whatever
    // its order.
    return firstWhere([beat](const LMImage& image) { return isAnyNoteImage(image) && image.beatPos() == beat; });
}

std::shared_ptr<LMImage> Measure::findNoteAt(float beat) const
{
    for (const auto& entry : m_noteList) {
        // Stops at the first later entry, which is right only in a list ordered by beat: with
        // entries at 0, 1 and 2, a search for 1.5 ends at 2 with nullptr.
        if (entry->beatPos() > beat)
            return nullptr;
        if (isAnyNoteImage(*entry) && entry->beatPos() == beat)
            return entry;
    }
    return nullptr;
}

std::shared_ptr<LMImage> Measure::cypherBefore(float beat, int32_t steps) const
{
    return lastWhere([beat, steps](const LMImage& image) {
        return image.routineCode() == RoutineCode::Cypher && image.beatPos() < beat && image.steps() == steps;
    });
}

std::shared_ptr<LMImage> Measure::lastCypherInMeasureWithSteps(int32_t steps) const
{
    return lastWhere(
        [steps](const LMImage& image) { return image.routineCode() == RoutineCode::Cypher && image.steps() == steps; });
}

float Measure::nextBeatPositionAfter(float beat) const
{
    const auto found = nextNoteAfter(beat);
    // -1 stands for no such note, here and in the three beat queries below; callers must test for
    // it before using the result as a beat.
    return found ? found->beatPos() : -1.0f;
}

float Measure::firstBeatInMeasure() const
{
    const auto found = firstNoteInMeasure();
    return found ? found->beatPos() : -1.0f;
}

float Measure::nextBeatPositionIncludingGraphicNotesAfter(float beat) const
{
    const auto found = nextNoteIncludingGraphicNotesAfter(beat);
    return found ? found->beatPos() : -1.0f;
}

float Measure::firstBeatIncludingGraphicNotesInMeasure() const
{
    const auto found = firstNoteInMeasureIncludingGraphicNotes();
    return found ? found->beatPos() : -1.0f;
}

int32_t Measure::noteCount() const
{
    // Counts list entries, so a chord counts once however many members its own list holds.
    return static_cast<int32_t>(
        std::count_if(m_noteList.begin(), m_noteList.end(), [](const auto& entry) { return isAnyNoteImage(*entry); }));
}

// ---- Re-placing -----------------------------------------------------------------------------

namespace {

bool measureQueriesIsLumoraStaff(const LMImage& entry)
{
    const auto* staff = dynamic_cast<const LMStaff*>(&entry);
    return staff != nullptr && staff->isLumoraStaff();
}

}  // namespace

void Measure::resetImages()
{
    if (m_hidden)
        return;
    // Objects read from Lumora files hang on the Lumora staves of the same
    // measure: the staves move first, whatever their place in time.
    for (const bool staves : {true, false}) {
        // The first pass handles just the Lumora staves, the second everything else, so each entry
        // is placed once.
        for (const auto& entry : m_noteList) {
            if (measureQueriesIsLumoraStaff(*entry) != staves)
                continue;
            entry->adjustToStaff();
            entry->adjustToSpine();
            // Comes after both adjustments, so the info's rectangle is widened by the entry's new
            // place and not by its old one.
            widenInfoRect(*entry);
        }
    }
}

void Measure::adjustImagesToStaffOnly()
{
    if (m_hidden)
        return;
    for (const bool staves : {true, false}) {
        for (const auto& entry : m_noteList) {
            if (measureQueriesIsLumoraStaff(*entry) != staves)
                continue;
            // Uses the same staves-first order as resetImages, but leaves out slurs and the spine
            // step.
            entry->adjustToStaffWithoutSlurs();
            widenInfoRect(*entry);
        }
    }
}

void Measure::adjustImagesToSpine()
{
    if (m_hidden)
        return;
    for (const auto& entry : m_noteList)
        entry->adjustToSpine();
}

void Measure::placeImagesOnSpine()
{
    if (m_hidden)
        return;
    for (const auto& entry : m_noteList)
        entry->placeOnSpine();
}

void Measure::setToStaff(LMStaff* staff)
{
    // Every entry goes to the given staff, whichever one it belonged to before, and a hidden
    // measure is changed too.
    for (const auto& entry : m_noteList)
        entry->setStaffAssoc(staff);
}

void Measure::adjustSplitCresc()
{
    if (m_hidden)
        return;
    for (const auto& entry : m_noteList) {
        if (entry->isSplitCresc() || entry->isSplitTrill() || entry->isSplitLine() || entry->isSplitOctava()
            || entry->isSplitPedal())
            entry->adjustToSpine();
    }
}

void Measure::changeImagesTo(const LMStaff* staff, float pointSize)
{
    for (const auto& entry : m_noteList) {
        const int32_t code = entry->routineCode();
        // Grace notes are skipped because the size set here is absolute and would make them as
        // large as normal notes. changeImagesBy multiplies instead, so it includes them and their
        // proportion holds.
        if (entry->staffAssoc() != staff || isTextOrLyric(code) || isAGraceNote(code))
            continue;
        entry->setPointSize(pointSize);
        entry->adjust();
    }
}

void Measure::changeImagesBy(const LMStaff* staff, float factor)
{
    for (const auto& entry : m_noteList) {
        if (entry->staffAssoc() != staff || isTextOrLyric(entry->routineCode()))
            continue;
        entry->setPointSize(entry->pointSize() * factor);
        entry->adjust();
    }
}

std::shared_ptr<LMImage> Measure::nextNoteEndingAfter(float beat, float quartersPerBeat, const LMStaff* staff) const
{
    const float from = durRound(beat);
    // A note's end is its beat plus its duration converted to beats: duration 2 at beat 1 with 0.5
    // quarters per beat ends at 1 + 4 = 5. Both sides are rounded alike, and a note ending exactly
    // at the given beat does not count. quartersPerBeat must not be 0.
    return firstWhere([from, quartersPerBeat, staff](const LMImage& image) {
        const auto* note = dynamic_cast<const LMNote*>(&image);
        if (note == nullptr || !isANoteOrRest(image.routineCode()) || image.staffAssoc() != staff)
            return false;
        return durRound(note->noteDuration() / quartersPerBeat + image.beatPos()) > from;
    });
}

float Measure::calcIntersection(float x1, float x2, float y1, float y2, float x)
{
    // Height at x on the straight line through both points: from (0, 10) to (4, 18), x = 1 gives
    // 12. An x outside the points extends the line; x1 and x2 must differ.
    return y1 + (x - x1) * (y2 - y1) / (x2 - x1);
}

// ---- Accidentals and ties --------------------------------------------------------------------

int32_t Measure::checkAccidental(LMNote& note) const
{
    // Stands in for the preferences while no score is linked.
    static const Preferences defaults;
    // Rule 1 looks at the note's own accidental alone, and 2 or above gives 1 at once. Any lower
    // rule compares with the nearest earlier note on the same staff and line. decidesByNearest
    // repeats these conditions, so both must change together.
    const int32_t rule = (m_score != nullptr ? m_score->preferences() : defaults).accidentalRule();
    const int32_t accidental = note.accidental();
    if (rule == 1)
        return accidental == 0 || accidental == accidentalFollowsKey ? 0 : 1;
    if (rule >= 2)
        return 1;
    // The same answer as for a note with nothing earlier on its line.
    if (m_noteList.empty())
        return 2;

    const float beat = note.beatPos();
    const int32_t line = note.totalSteps();
    const LMStaff* staff = note.staffAssoc();
    LMNote* nearest = nullptr;
    float best = distanceLimit;
    auto consider = [&](LMNote& candidate) {
        // Notes at the same beat are left out, so members of one chord do not decide for each
        // other.
        if (&candidate == &note || candidate.staffAssoc() != staff || !(candidate.beatPos() < beat))
            return;
        const float distance = beat - candidate.beatPos();
        // Strictly nearer, so among notes at equal distance the first one listed stays.
        if (distance < best && candidate.totalSteps() == line) {
            best = distance;
            nearest = &candidate;
        }
    };
    for (const auto& entry : m_noteList) {
        if (!isAnyNoteImage(*entry))
            continue;
        // Members are considered one by one because each has its own line and accidental; the
        // chord object itself is not a candidate.
        if (entry->routineCode() == LMNote::chordCode) {
            if (const auto* chord = dynamic_cast<const LMChord*>(entry.get())) {
                for (const auto& member : chord->noteList())
                    consider(*member);
            }
        } else {
            // Every object of a note's code is a note: no type query per entry,
            // which a select-all deciding each note against its measure would
            // pay for every pair.
            consider(static_cast<LMNote&>(*entry));
        }
    }
    return nearestAnswer(note, nearest);
}

bool Measure::decidesByNearest() const
{
    static const Preferences defaults;
    const int32_t rule = (m_score != nullptr ? m_score->preferences() : defaults).accidentalRule();
    // True exactly when checkAccidental would reach its search, so a caller may then pair
    // nearestOnLines with nearestAnswer for many notes at once.
    return rule != 1 && rule < 2 && !m_noteList.empty();
}

int32_t Measure::nearestAnswer(const LMNote& note, const LMNote* nearest)
{
    // With nothing earlier to compare with, or with a nearest note whose accidental is 3, the
    // answer is 2 whatever the note carries.
    if (nearest == nullptr || nearest->accidental() == accidentalFollowsKey)
        return 2;
    if (nearest->accidental() != note.accidental())
        return 1;
    // Equal accidentals give 0, unless the nearest note is held over by a tie from another
    // measure, which gives 3. With a nearest accidental of 1, a note with 1 gets 0 or 3 and a note
    // with 2 gets 1.
    return checkTiedFrom(*nearest) ? 3 : 0;
}

// Writes one result per note at the same index, nullptr where none is found, so nearest needs at
// least as many slots as notes. Only the notes passed in are candidates, not m_noteList, so chord
// members have to be listed themselves.
void Measure::nearestOnLines(std::span<LMNote* const> notes, std::span<const LMNote*> nearest) const
{
    // As checkAccidental's search: the nearest earlier beat wins, the first
    // listed among equals.
    constexpr std::size_t few = 32;
    struct Place {
        float beat;
        int32_t line;
        const LMStaff* staff;
    };
    std::array<Place, few> fewPlaces;
    std::vector<Place> manyPlaces;
    Place* places = fewPlaces.data();
    // Up to 32 notes fit the array on the stack; from 33 on the vector takes over. It is sized
    // once, so places stays valid.
    if (notes.size() > few) {
        manyPlaces.resize(notes.size());
        places = manyPlaces.data();
    }
    // Beat, line and staff are read once per note here, since the search below compares every note
    // with every other.
    for (std::size_t i = 0; i < notes.size(); ++i)
        places[i] = {notes[i]->beatPos(), notes[i]->totalSteps(), notes[i]->staffAssoc()};
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const Place& at = places[i];
        const LMNote* found = nullptr;
        float best = distanceLimit;
        for (std::size_t j = 0; j < notes.size(); ++j) {
            const Place& candidate = places[j];
            // Most candidates stand on other lines: asked first.
            if (candidate.line != at.line || notes[j] == notes[i] || candidate.staff != at.staff
                || !(candidate.beat < at.beat))
                continue;
            const float distance = at.beat - candidate.beat;
            // For a note at beat 2 with others on its line at 0, 1 and 1, best goes from 1000 to 2
            // to 1, and the second note at beat 1 no longer replaces the first.
            if (distance < best) {
                best = distance;
                found = notes[j];
            }
        }
        nearest[i] = found;
    }
}

bool Measure::checkTiedFrom(const LMNote& note)
{
    if (note.tiedFrom() == nullptr)
        return false;
    // Ties run forward in time, so the chain began in another measure as soon as
    // an earlier note of it lies in one: only this measure's part of the chain is
    // walked, which keeps tying long runs of repeated notes linear. A walk longer
    // than a measure holds is a damaged chain and takes the guarded walk.
    constexpr int32_t longestWalk = 1024;
    const LMNote* current = &note;
    for (int32_t step = 0; step < longestWalk; ++step) {
        const LMNote* previous = current->tiedFrom();
        if (previous == nullptr)
            return false;
        // A note in measure 5 tied from measure 4 is answered at the first step. A chain that ends
        // while still in this measure gives false above.
        if (previous->measureNum() != note.measureNum())
            return true;
        current = previous;
    }
    // Reached only after 1024 links without leaving the measure. firstOfTieChain remembers the
    // notes it has seen, so this ends even when the chain is a loop.
    return firstOfTieChain(note).measureNum() != note.measureNum();
}

// ---- Renumbering, release and linking ----------------------------------------------------------

void Measure::changeMNumTo(int32_t measure)
{
    // The number is kept in the measure and in every entry. checkTiedFrom compares the entries'
    // numbers, so a partial change would make ties within the measure look like ties from another.
    m_measureNum = measure;
    for (const auto& entry : m_noteList)
        entry->setMeasureNum(measure);
}

void Measure::clearConnections(LMImage* image)
{
    // Gives null for a null image as well as for an object that is no note, so both are ignored.
    auto* note = dynamic_cast<LMNote*>(image);
    if (note == nullptr)
        return;
    // Ties, glissandos and tremolo beams are each cut on both notes, links and flags together. The
    // partner may live on in another measure, and the backward link is a plain pointer that would
    // otherwise keep pointing to a freed note.
    if (const std::shared_ptr<LMNote> next = note->tiedTo()) {
        next->setTiedFrom(nullptr);
        next->setEndsTie(false);
        note->setTiedTo(nullptr);
        note->setStartsTie(false);
    }
    // In a chain A, B, C, clearing B leaves A without a tie onward and C without one coming in; A
    // and C are not joined.
    if (LMNote* previous = note->tiedFrom()) {
        previous->setTiedTo(nullptr);
        previous->setStartsTie(false);
        note->setTiedFrom(nullptr);
        note->setEndsTie(false);
    }
    if (const std::shared_ptr<LMNote> next = note->glissTo()) {
        next->setGlissFrom(nullptr);
        next->setEndsGliss(false);
        note->setGlissTo(nullptr);
        note->setStartsGliss(false);
    }
    if (LMNote* previous = note->glissFrom()) {
        previous->setGlissTo(nullptr);
        previous->setStartsGliss(false);
        note->setGlissFrom(nullptr);
        note->setEndsGliss(false);
    }
    if (const std::shared_ptr<LMNote> next = note->tremoloBeamTo()) {
        next->setTremoloBeamFrom(nullptr);
        next->setEndsTremoloBeam(false);
        note->setTremoloBeamTo(nullptr);
        note->setStartsTremoloBeam(false);
    }
    if (LMNote* previous = note->tremoloBeamFrom()) {
        previous->setTremoloBeamTo(nullptr);
        previous->setStartsTremoloBeam(false);
        note->setTremoloBeamFrom(nullptr);
        note->setEndsTremoloBeam(false);
    }
}

// Has to run before the entries are freed. It cuts the links that reach into other measures but
// keeps the list itself, which releaseReferences empties.
void Measure::preRelease()
{
    for (const auto& entry : m_noteList) {
        entry->preRelease();
        // A group ends with any member freed here: members in other measures must
        // not keep a group that lists freed objects.
        if (const std::shared_ptr<LMBeam> group = BeamMember(entry.get()).beam();
            group && std::find(group->noteList().begin(), group->noteList().end(), entry.get()) !=
                group->noteList().end())
            group->tearDown();
        if (!isAnyNoteImage(*entry))
            continue;
        if (auto* chord = dynamic_cast<LMChord*>(entry.get())) {
            // The links are held by the members, so each of them is cleared in place of the chord.
            for (const auto& member : chord->noteList())
                clearConnections(member.get());
        } else {
            clearConnections(entry.get());
        }
    }
}

void Measure::linkObjects(Score* score, MeasureInfo* info)
{
    // Both are kept as plain pointers, so the measure has to be linked again if its score or info
    // is replaced. Until a score is set, checkAccidental works with default preferences.
    m_score = score;
    m_mInfo = info;
    for (const auto& entry : m_noteList)
        entry->linkObjects(score);
}

void Measure::forEachNote(const std::function<void(LMNote&)>& visit) const
{
    for (const auto& entry : m_noteList) {
        auto* note = dynamic_cast<LMNote*>(entry.get());
        if (note == nullptr)
            continue;
        // The chord object is visited before its members, so a chord with three members gives four
        // calls. The visitor must not add or remove entries of this measure, as that would break
        // the running loop.
        visit(*note);
        if (const auto* chord = dynamic_cast<const LMChord*>(note)) {
            for (const auto& member : chord->noteList())
                visit(*member);
        }
    }
}

void Measure::releaseReferences()
{
    // Cuts no ties and no beam groups, so preRelease has to come first where notes elsewhere are
    // linked to these.
    m_noteList.clear();
    m_mInfo = nullptr;
}

}  // namespace tessarel
