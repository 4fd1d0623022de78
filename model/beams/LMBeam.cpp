// Beam groups: members in time order, beam counts and the runs built from them.
#include "model/beams/LMBeam.h"

#include <algorithm>
#include <cmath>

#include "model/beams/BeamMember.h"
#include "model/beams/LMSubBeam.h"
#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/measures/MeasureInfo.h"
#include "model/notes/Durations.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMRest.h"
#include "platform/SystemLog.h"
#include "platform/graphics/MusicFontIndex.h"

namespace tessarel {

namespace {

// Folds measure and beat into one sortable number: beat 1.5 of measure 2 gives 1.5 + 32 x 2 =
// 65.5. The order holds only while beat positions inside a measure stay below 32.
float timeKey(const LMImage& member)
{
    return member.beatPos() + LMBeam::measureSpan * static_cast<float>(member.measureNum());
}

// Both ranges are ten codes wide and end in the code of a chord (173 and 393), whose value
// durFromGraceNote has to fetch from the chord itself.
bool isGraceNoteCode(int32_t code)
{
    return (code >= 164 && code <= 173) || (code >= 384 && code <= 393);
}

bool isGraceRestCode(int32_t code)
{
    return code >= RoutineCode::FirstGraceRest && code <= 316;
}

}  // namespace

LMBeam::LMBeam() : m_musicFont(MusicFontIndex::Default)
{
    setRoutineCode(beamGroupCode);
    members().reserve(2);
    m_subBeams.reserve(1);
    // The saved ids are made only when the group is saved or read: a group
    // made by an edit has no room for them until then.
}

// The members' links keep a group alive, so by the time it is destroyed none of
// them still belongs to it (and some may be gone): it touches none.
LMBeam::~LMBeam() = default;

void LMBeam::tearDown()
{
    // Members may hold the only links to this group.
    const std::shared_ptr<LMBeam> keep = self();
    // Only members that still belong to this group lose their links: a copy made
    // for undo must not unbeam the live notes it was copied from.
    const std::vector<LMImage*> list = noteList();
    // The loop runs over a copy because unlinking a member can set off changes to the group while
    // its list is still being walked.
    for (LMImage* member : list) {
        if (member == nullptr)
            continue;
        const BeamMember view(member);
        // The list may name members that belong to another group, as a copy's does, so the
        // member's own link decides and not its presence in the list.
        if (view.beam().get() != this)
            continue;
        view.setIsBeamed(false);
        view.setIsFirstNote(false);
        // A chord passed the group on to its notes.
        if (LMChord* chord = view.chord(); chord != nullptr) {
            for (const auto& note : chord->noteList()) {
                if (note && note->beam().get() == this) {
                    note->setIsBeamed(false);
                    note->setBeam(nullptr);
                }
            }
        }
        // Last: the link may be what keeps this group alive.
        view.setBeam(nullptr);
    }
    clearMembers();
    m_subBeams.clear();
    m_saveNotes.clear();
}

// Goes through the weak pointer so that a group no shared pointer owns yet, or one already being
// destroyed, gives nullptr instead of throwing as shared_from_this would.
std::shared_ptr<LMBeam> LMBeam::self()
{
    const std::weak_ptr<LMImage> weak = weak_from_this();
    return std::static_pointer_cast<LMBeam>(weak.lock());
}

void LMBeam::setSubBeams(std::vector<std::shared_ptr<LMSubBeam>> runs)
{
    m_subBeams = std::move(runs);
}

// Replaces the list and the two end members only. The members' links and the runs stay as they
// were, so the caller has to bring them into line. The list must already be in time order, since
// nothing sorts it here.
void LMBeam::setNoteList(std::vector<LMImage*> list)
{
    members() = std::move(list);
    setStartMember(noteList().empty() ? nullptr : noteList().front());
    setEndMember(noteList().empty() ? nullptr : noteList().back());
}

int32_t LMBeam::indexOf(const LMImage* member) const
{
    const auto& list = noteList();
    const auto found = std::find(list.begin(), list.end(), member);
    return found == list.end() ? -1 : static_cast<int32_t>(found - list.begin());
}

// ---- Building and membership ---------------------------------------------------------------

void LMBeam::insertNoteInList(LMImage* member)
{
    if (member == nullptr)
        return;
    const float key = timeKey(*member);
    auto& list = members();
    // Looks for the first member strictly later than the new one, so a member with an equal key
    // goes in after those already there. There is no check for duplicates: inserting the same
    // member twice lists it twice.
    const auto at =
        std::find_if(list.begin(), list.end(), [key](const LMImage* existing) { return timeKey(*existing) > key; });
    list.insert(at, member);
}

// The group must already be owned by a shared pointer, or self() is null and the members get an
// empty link. With markFirst false their first-note flags stay untouched.
void LMBeam::linkMembers(bool markFirst)
{
    const std::shared_ptr<LMBeam> group = self();
    for (LMImage* member : noteList()) {
        const BeamMember view(member);
        view.setIsBeamed(true);
        view.setBeam(group);
        if (markFirst)
            view.setIsFirstNote(member == noteList().front());
    }
}

void LMBeam::addNoteToBeam(LMImage* member)
{
    // Members may hold the only links to this group.
    const std::shared_ptr<LMBeam> keep = self();
    // The old area has to be marked before the membership changes, because it is measured from the
    // current members; drawBeamGroup marks the new one at the end.
    undrawBeamGroup();
    removeBeam();
    removeSubBeams();
    insertNoteInList(member);
    setStartMember(noteList().empty() ? nullptr : noteList().front());
    setEndMember(noteList().empty() ? nullptr : noteList().back());
    linkMembers(true);
    const std::vector<LMImage*> list = noteList();
    // Stems are set before the runs are built, because buildBeamsFromNoteList takes the side of
    // every run from the first member's stem direction.
    smartBeam(list);
    buildBeamsFromNoteList();
    drawBeamGroup();
}

// Puts a member back without marking any area for drawing. A note that belongs to a chord is
// represented by the chord, and a note that falls on a listed chord joins that chord, so neither
// adds a second entry for the same moment.
void LMBeam::addNoteInRedo(LMImage* member)
{
    if (member == nullptr)
        return;
    BeamMember view(member);
    if (view.note() != nullptr && view.note()->chord() != nullptr) {
        // The chord may have lost this note when the edit was undone, so it gets the note back
        // before it stands in for it as the member.
        auto* chord = static_cast<LMChord*>(view.note()->chord());
        if (!chord->hasMember(*view.note()))
            chord->addNoteToChord(std::static_pointer_cast<LMNote>(view.note()->shared_from_this()));
        member = chord;
    }
    bool found = false;
    for (LMImage* existing : noteList()) {
        if (existing == member) {
            found = true;
            break;
        }
        // Same beat, measure and voice means the same moment. The beats are compared exactly,
        // without a tolerance.
        if (existing->beatPos() == member->beatPos() && existing->measureNum() == member->measureNum() &&
            existing->voiceNum() == member->voiceNum()) {
            auto* chord = dynamic_cast<LMChord*>(existing);
            auto* note = dynamic_cast<LMNote*>(member);
            if (chord != nullptr && isAChord(chord->routineCode()) && note != nullptr) {
                chord->addNoteToChord(std::static_pointer_cast<LMNote>(note->shared_from_this()));
                chord->recalcChord();
                found = true;
                break;
            }
            // Reached when the entry at this moment is no chord or the new member is no single
            // note. The search goes on, and unless a later entry matches, the member is inserted
            // as one of its own.
            systemLog("BUILD A new CHORD - shouldn't happen");
        }
    }
    const std::shared_ptr<LMBeam> keep = self();
    removeBeam();
    removeSubBeams();
    if (!found)
        insertNoteInList(member);
    setStartMember(noteList().empty() ? nullptr : noteList().front());
    setEndMember(noteList().empty() ? nullptr : noteList().back());
    linkMembers(true);
    // With a single member there is nothing to beam: it keeps its link and both ends point to it,
    // but no runs are built.
    if (noteList().size() > 1) {
        const std::vector<LMImage*> list = noteList();
        smartBeam(list);
        buildBeamsFromNoteList();
    }
}

void LMBeam::removeImageFromBeam(LMImage* member)
{
    // Members may hold the only links to this group.
    const std::shared_ptr<LMBeam> keep = self();
    auto& list = members();
    const auto at = std::find(list.begin(), list.end(), member);
    if (at != list.end())
        list.erase(at);
    // Records the group on the member even when it was not found in the list. Its beam link and
    // first-note flag are not changed by this method directly.
    if (member != nullptr)
        BeamMember(member).setWasInBeam(self());
    // The runs hold plain pointers to their end members, perhaps to the one just removed, and
    // buildBeamsFromNoteList appends to whatever runs it finds.
    m_subBeams.clear();
    // One member cannot carry a beam, so it is unlinked and the ends are cleared. It does stay in
    // the member list, unlike in keepOnlyMembers, where tearDown empties the list.
    if (list.size() < 2) {
        removeBeam();
        setStartMember(nullptr);
        setEndMember(nullptr);
        return;
    }
    setStartMember(list.front());
    BeamMember(list.front()).setIsFirstNote(true);
    setEndMember(list.back());
    buildBeamsFromNoteList();
    adjustAllStems();
}

void LMBeam::keepOnlyMembers(std::vector<LMImage*> staying)
{
    // Members may hold the only links to this group.
    const std::shared_ptr<LMBeam> keep = self();
    if (staying.size() < 2) {
        // tearDown unlinks only what still lists the group: the one left.
        members() = std::move(staying);
        // tearDown clears the list, so the survivor is copied first; its stem can be recalculated
        // only after it no longer counts as beamed.
        const std::vector<LMImage*> left = noteList();
        tearDown();
        for (LMImage* member : left) {
            const BeamMember view(member);
            // The chord is asked for first and the other kinds only when there is none, so one
            // kind of recalculation runs for each member.
            if (LMChord* chord = view.chord()) {
                chord->recalcStem();
                chord->recalcChord();
            } else if (view.note() != nullptr) {
                view.note()->recalcStem();
            } else if (view.rest() != nullptr) {
                view.rest()->recalcStem();
            }
        }
        return;
    }
    // The new list is taken as given and must be in time order. Members missing from it are not
    // touched, which is how they keep their links for an undo.
    members() = std::move(staying);
    m_subBeams.clear();
    for (LMImage* member : noteList())
        BeamMember(member).setIsFirstNote(member == noteList().front());
    setStartMember(noteList().front());
    setEndMember(noteList().back());
    buildBeamsFromNoteList();
    adjustAllStems();
}

void LMBeam::replaceNoteWith(const LMImage* oldNote, LMImage* newNote)
{
    NoteGroup::replaceNote(oldNote, newNote);
    for (const auto& run : m_subBeams) {
        if (run->startNote() == oldNote)
            run->setStartNote(newNote);
        if (run->endNote() == oldNote)
            run->setEndNote(newNote);
    }
}

void LMBeam::forgetMember(const LMImage* member)
{
    NoteGroup::forgetMember(member);
    // A run goes as a whole when either end is the member. Runs that merely pass over it stay, so
    // until the next rebuild the runs may not cover the whole group.
    std::erase_if(m_subBeams,
        [member](const auto& run) { return run->startNote() == member || run->endNote() == member; });
}

// Unlike tearDown, this does not check that a member's link points to this group, and it does not
// visit the notes of a chord itself. Call it only on a group whose members really belong to it.
void LMBeam::removeBeam()
{
    // Members may hold the only links to this group.
    const std::shared_ptr<LMBeam> keep = self();
    for (LMImage* member : noteList()) {
        const BeamMember view(member);
        view.setBeam(nullptr);
        view.setIsBeamed(false);
        view.setIsFirstNote(false);
    }
}

void LMBeam::removeSubBeams()
{
    m_subBeams.clear();
    setStartMember(nullptr);
    setEndMember(nullptr);
}

// Clears the ends but keeps the runs. A rebuild after this needs the runs cleared first, as
// recalcBeam does, or the new ones are added behind the old.
void LMBeam::softRemoveSubBeams()
{
    setStartMember(nullptr);
    setEndMember(nullptr);
}

void LMBeam::recalcBeam()
{
    m_subBeams.clear();
    setStartMember(noteList().empty() ? nullptr : noteList().front());
    setEndMember(noteList().empty() ? nullptr : noteList().back());
    buildBeamsFromNoteList();
}

// Closes the open run at the member and opens the next one at that same member, so neighbouring
// runs share it. The returned run is not in the list yet: it gets there when it is closed by
// another call or at the end of buildBeamsFromNoteList.
std::shared_ptr<LMSubBeam> LMBeam::setSubBeam(
    const std::shared_ptr<LMSubBeam>& run, LMImage* member, int32_t direction, int32_t count)
{
    run->setEndNote(member);
    m_subBeams.push_back(run);
    auto next = std::make_shared<LMSubBeam>();
    next->setMasterBeam(this);
    next->setStartNote(member);
    next->setNumBeams(count);
    next->setBeamDirection(direction);
    return next;
}

// Walks the gaps between neighbours and starts a new run wherever the beam count changes. It
// appends to m_subBeams without clearing it, so callers empty the list first. An empty group gets
// no runs.
void LMBeam::buildBeamsFromNoteList()
{
    const auto& list = noteList();
    if (list.empty())
        return;
    if (startNote() == nullptr)
        setStartMember(list.front());
    if (endNote() == nullptr)
        setEndMember(list.back());
    const std::size_t k = list.size() - 1;
    std::vector<BeamMember> views;
    views.reserve(list.size());
    for (LMImage* member : list)
        views.emplace_back(member);
    // Beams lie on the opposite sign of the stem direction; adjustBeamStructure relies on the same
    // rule when it checks that the two add up to 0.
    const int32_t dir = -views[0].direction();
    // A lone member is measured against itself, which gives a distance of 0.
    LMImage* second = list.size() > 1 ? list[1] : list[0];
    int32_t c = calcNumBeams(second, list[0], multiplierOf(*list[0]));
    auto d = std::make_shared<LMSubBeam>();
    d->setMasterBeam(this);
    d->setStartNote(list[0]);
    d->setNumBeams(c);
    d->setBeamDirection(dir);
    if (list.size() >= 2 &&
        (views[0].tuplet() != views[1].tuplet() || views[0].tuplet2() != views[1].tuplet2())) {
        // When the first two members differ in tuplet, the first keeps its own count as a
        // one-member run, and only a single beam leads on to the second.
        d = setSubBeam(d, list[0], dir, 1);
        c = 1;
    }
    for (std::size_t i = 1; i + 1 <= k; ++i) {
        const float multiplier = multiplierOf(*list[i]);
        const int32_t w = calcNumBeams(list[i + 1], list[i], multiplier);
        if (w != c) {
            // A smaller count belongs to member i itself, so the fuller run must already end at i
            // - 1; a larger one starts at i. Beats 0, 0.25, 0.5 and 1 at multiplier 1 have gap
            // counts 2, 2, 1: at i = 2 the first run closes on member 1 with two beams, and a
            // one-beam run goes from member 1 to the end.
            d = setSubBeam(d, w < c ? list[i - 1] : list[i], dir, w);
            c = w;
        } else if (multiplier * beatFraction(*list[i]) == 0.5f && i >= 4) {
            // Breaks the inner beams at the half beat. With eight members 0.125 apart from beat 0,
            // member 4 stands at 0.5: members 0 to 3 keep three beams, one beam joins 3 to 4, and
            // three start again at 4.
            d = setSubBeam(d, list[i - 1], dir, 1);
            d = setSubBeam(d, list[i], dir, c);
        } else if (views[i].tuplet() != views[i + 1].tuplet() || views[i].tuplet2() != views[i + 1].tuplet2()) {
            // At a tuplet border only one beam crosses from i to i + 1. Resetting c lets the next
            // step open a fuller run where the count rises again.
            d = setSubBeam(d, list[i], dir, 1);
            c = 1;
        }
    }
    if (k >= 1) {
        // The last member has no gap after it, so its own type counts. Beats 0 and 0.75 with a
        // two-beam last member give c = 1 and l = 2: a one-beam run over both, then a two-beam run
        // that starts and ends on the last member, a partial beam.
        const int32_t l = calcLastNote(list[k]);
        if (l != c)
            d = setSubBeam(d, l > c ? list[k] : list[k - 1], dir, l);
    }
    d->setEndNote(list[k]);
    m_subBeams.push_back(d);
    setMeasureNum(startNote()->measureNum());
}

// Sets the stems again for those objects that link to this group, in the order given, and then
// turns the runs if the stems changed side. The list of runs and their counts stay as they are.
void LMBeam::adjustBeamStructure(std::span<LMImage* const> objects)
{
    std::vector<LMImage*> gathered;
    for (LMImage* object : objects) {
        if (object == nullptr || !isAnyNote(object->routineCode()))
            continue;
        if (BeamMember(object).beam().get() == this)
            gathered.push_back(object);
    }
    if (gathered.empty())
        return;
    smartBeam(gathered);
    const int32_t first = BeamMember(gathered.front()).direction();
    // Only the first run is compared, since buildBeamsFromNoteList gives all runs the same
    // direction; when it does not oppose the stems, every run is set.
    if (!m_subBeams.empty() && first + m_subBeams.front()->direction() != 0) {
        for (const auto& run : m_subBeams)
            run->setBeamDirection(-first);
    }
}

void LMBeam::recalcBeamStructure(std::span<LMImage* const> objects)
{
    adjustBeamStructure(objects);
}

// ---- Beam counts ---------------------------------------------------------------------------------

float LMBeam::multiplierOf(const LMImage& member) const
{
    const Score* owner = score() != nullptr ? score() : member.score();
    if (owner == nullptr)
        return 1.0f;
    const MeasureInfo* info = owner->measureInfo(member.measureNum());
    return info != nullptr ? info->beatMultiplier() : 1.0f;
}

// Each threshold is a lower bound, so lengthened values keep the count of their base: 0.375 gives
// two beams like 0.25, and 0.75 gives one like 0.5. Anything under 0.03125, zero and negative
// distances included, gives 0.
int32_t LMBeam::beamsFromDuration(float duration)
{
    if (duration >= 0.5f)
        return 1;
    if (duration >= 0.25f)
        return 2;
    if (duration >= 0.125f)
        return 3;
    if (duration >= 0.0625f)
        return 4;
    if (duration >= 0.03125f)
        return 5;
    return 0;
}

int32_t LMBeam::numBeamsFromType(const LMImage& member)
{
    switch (member.routineCode()) {
    case 69:
    case 85:
    case 369:
        return 2;
    case 70:
    case 86:
    case 370:
        return 3;
    case 71:
    case 87:
    case 371:
        return 4;
    case 72:
    case 88:
    case 372:
        return 5;
    case 73:
    case 373:
        // A chord's own code does not tell its value, so the main note is asked; a chord without
        // one counts as one beam.
        if (const auto* chord = dynamic_cast<const LMChord*>(&member); chord != nullptr && chord->mainNote())
            return numBeamsFromType(*chord->mainNote());
        return 1;
    default:
        return 1;
    }
}

float LMBeam::durFromGraceNote(const LMImage& member)
{
    // Brings the three code ranges to one value index: 169, 389 and a chord's note type 69 all
    // become 5.
    int32_t code = member.routineCode();
    if (code == 173 || code == 393) {
        if (const auto* chord = dynamic_cast<const LMChord*>(&member); chord != nullptr)
            code = chord->qVNoteType();
    }
    const int32_t value = code >= 384 ? code - 384 : code >= 164 ? code - 164 : code - 64;
    return undottedDuration(value);
}

float LMBeam::durFromGraceRest(const LMImage& member)
{
    return undottedDuration(member.routineCode() - 309);
}

float LMBeam::beatFraction(const LMImage& member)
{
    const float position = member.beatPos();
    return position - std::trunc(position);
}

// Normally the count follows from the distance to the next member and not from the member's own
// type, so the time up to the next member decides. Grace members and tuplets are the exceptions
// and use their own value.
int32_t LMBeam::calcNumBeams(LMImage* next, LMImage* member, float multiplier) const
{
    const int32_t code = member->routineCode();
    if (isGraceNoteCode(code))
        return beamsFromDuration(durFromGraceNote(*member));
    if (isGraceRestCode(code))
        return beamsFromDuration(durFromGraceRest(*member));
    float distance = 0.0f;
    if (next->measureNum() == member->measureNum()) {
        distance = (next->beatPos() - member->beatPos()) * multiplier;
    } else {
        const Score* owner = score() != nullptr ? score() : member->score();
        const MeasureInfo* info = owner != nullptr ? owner->measureInfo(member->measureNum()) : nullptr;
        const float beats = info != nullptr ? static_cast<float>(info->numBeats()) : 0.0f;
        // Adds what is left of this measure to the next member's position, each with its own
        // measure's multiplier. In four beats, 3.5 followed by 0.25 gives 0.5 + 0.25 = 0.75, so
        // one beam. The next member is taken to stand in the measure directly after.
        distance = (beats - member->beatPos()) * multiplier + next->beatPos() * multiplierOf(*next);
    }
    // Distances inside a tuplet are squeezed and would mislead: three eighths in the time of two
    // stand about 0.333 apart, which beamsFromDuration would read as two beams.
    if (BeamMember(member).tuplet() != 1)
        return numBeamsFromType(*member);
    return beamsFromDuration(distance);
}

int32_t LMBeam::calcLastNote(LMImage* member) const
{
    const int32_t code = member->routineCode();
    if (isGraceNoteCode(code))
        return beamsFromDuration(durFromGraceNote(*member));
    if (isGraceRestCode(code))
        return beamsFromDuration(durFromGraceRest(*member));
    return numBeamsFromType(*member);
}

float LMBeam::finalDuration() const
{
    if (noteList().empty())
        return 0.0f;
    const LMImage* last = noteList().back();
    const BeamMember view(const_cast<LMImage*>(last));
    if (last->routineCode() != 73)
        return view.noteDuration();
    // For a last member with code 73 the value is read back from the beam count of the last run,
    // so the runs must be up to date. Two beams give 0.25; in a tuplet of 3 in the time of 2 that
    // becomes about 0.167 before rounding.
    float value = 0.5f;
    switch (m_subBeams.empty() ? 1 : m_subBeams.back()->numBeams()) {
    case 2: value = 0.25f; break;
    case 3: value = 0.125f; break;
    case 4: value = 0.0625f; break;
    case 5: value = 0.03125f; break;
    default: break;
    }
    if (view.dotted() > 0)
        value *= multForDots(view.dotted());
    const BeamMember end(endNote());
    // The tuplet figures come from the end member, so that must be set and match the list. The
    // lower limit of 1 keeps a tuplet number of 0 from dividing by zero.
    value *= static_cast<float>(end.inTimeOf()) / static_cast<float>(std::max(end.tuplet(), 1));
    value *= static_cast<float>(end.inTimeOf2()) / static_cast<float>(std::max(end.tuplet2(), 1));
    return durRound(value);
}

// Gives how far a lies after b, in beats without the beat multiplier; grace members take no time
// and give 0. Across a barline a is taken to be in the next measure: b at 3.5 of four beats and a
// at 0.5 give 1.
float LMBeam::realBeatDifference(const LMImage& a, const LMImage& b) const
{
    if (isGraceNoteCode(a.routineCode()) || isGraceNoteCode(b.routineCode()) || isGraceRestCode(a.routineCode()) ||
        isGraceRestCode(b.routineCode()))
        return 0.0f;
    if (a.measureNum() == b.measureNum())
        return durRound(a.beatPos() - b.beatPos());
    const Score* owner = score() != nullptr ? score() : b.score();
    const MeasureInfo* info = owner != nullptr ? owner->measureInfo(b.measureNum()) : nullptr;
    const float beats = info != nullptr ? static_cast<float>(info->numBeats()) : 0.0f;
    return durRound(beats - b.beatPos() + a.beatPos());
}

// ---- Run queries ----------------------------------------------------------------------------------

int32_t LMBeam::calcMinBeams() const
{
    // A start value above any count the beam-count methods return, so it also tells that no run
    // lowered it; the answer is then 1.
    int32_t smallest = 12;
    for (const auto& run : m_subBeams)
        smallest = std::min(smallest, run->numBeams());
    return m_subBeams.empty() || smallest == 12 ? 1 : smallest;
}

// Walks members and runs side by side. A member shared by two runs belongs to the earlier one
// unless the next has more beams: with one beam over members 0 to 1 and two over 1 to 2, asking
// for member 1 gives the second run.
LMSubBeam* LMBeam::findSubBeamWith(const LMImage* member) const
{
    std::size_t run = 0;
    for (const LMImage* entry : noteList()) {
        if (run >= m_subBeams.size())
            return nullptr;
        LMSubBeam* current = m_subBeams[run].get();
        if (entry == member) {
            if (current->endNote() == member && run + 1 < m_subBeams.size() &&
                m_subBeams[run + 1]->numBeams() > current->numBeams())
                return m_subBeams[run + 1].get();
            return current;
        }
        // A run stays current until its end member has been passed; partial runs
        // on the next member are skipped over with it.
        while (run < m_subBeams.size() && m_subBeams[run]->endNote() == entry)
            ++run;
    }
    return nullptr;
}

int32_t LMBeam::findMaxBeamsAround(const LMImage* member) const
{
    std::size_t run = 0;
    for (const LMImage* entry : noteList()) {
        if (run >= m_subBeams.size())
            return 1;
        const LMSubBeam* current = m_subBeams[run].get();
        if (entry == member) {
            // Only the run after the current one is compared, which is enough to see a partial
            // beam that follows on the same member.
            if (current->endNote() == member && run + 1 < m_subBeams.size())
                return std::max(current->numBeams(), m_subBeams[run + 1]->numBeams());
            return current->numBeams();
        }
        while (run < m_subBeams.size() && m_subBeams[run]->endNote() == entry)
            ++run;
    }
    return 1;
}

// Compares times instead of pointers, so it also answers for an object that is not in the group.
// It gives the first run ending at or after that time, which relies on the runs being in time
// order, and nullptr past the last one.
LMSubBeam* LMBeam::locatedSubBeamWith(const LMImage* member) const
{
    if (member == nullptr)
        return nullptr;
    const float key = timeKey(*member);
    for (const auto& run : m_subBeams)
        if (run->endNote() != nullptr && timeKey(*run->endNote()) >= key)
            return run.get();
    return nullptr;
}

LMSubBeam* LMBeam::findShortBeamWith(const LMImage* member) const
{
    for (const auto& run : m_subBeams)
        if (run->startNote() == member && run->endNote() == member)
            return run.get();
    return nullptr;
}

// Finds the first run of two or more members that has the member at one of its ends. A member
// inside a run, touching neither end, gives nullptr.
LMSubBeam* LMBeam::findNonShortBeamWith(const LMImage* member) const
{
    for (const auto& run : m_subBeams)
        if ((run->endNote() == member && run->startNote() != member) ||
            (run->startNote() == member && run->endNote() != member))
            return run.get();
    return nullptr;
}

LMSubBeam* LMBeam::findSubBeamEnding(const LMImage* member) const
{
    for (const auto& run : m_subBeams)
        if (run->endNote() == member)
            return run.get();
    return nullptr;
}

bool LMBeam::lastBeamIsShortBeam() const
{
    return !m_subBeams.empty() && m_subBeams.back()->isShortBeam();
}

LMSubBeam* LMBeam::lastSubBeam() const
{
    return m_subBeams.empty() ? nullptr : m_subBeams.back().get();
}

int32_t LMBeam::startDirection() const
{
    return m_subBeams.empty() ? 0 : m_subBeams.front()->direction();
}

// True points the partial beam towards the next member, false towards the previous one. The
// group's ends have only one side to go; inside, a shared tuplet decides first and the position in
// the beat after that.
bool LMBeam::decideOnShortBeamDirectionFor(const LMImage* member) const
{
    if (member == startNote())
        return true;
    if (member == endNote())
        return false;
    const int32_t at = indexOf(member);
    const int32_t count = static_cast<int32_t>(noteList().size());
    const bool inside = at > 0 && at < count - 1;
    LMImage* prev = inside ? noteList()[static_cast<std::size_t>(at - 1)] : nullptr;
    LMImage* next = inside ? noteList()[static_cast<std::size_t>(at + 1)] : nullptr;
    const BeamMember x(const_cast<LMImage*>(member));
    if (x.tuplet2() != 1) {
        if (prev != nullptr && BeamMember(prev).tuplet2() == x.tuplet2())
            return false;
        if (next != nullptr && BeamMember(next).tuplet2() == x.tuplet2())
            return true;
    }
    if (x.tuplet() != 1) {
        // A missing neighbour counts as 0, which cannot equal the member's number. When both
        // neighbours match, or neither does, the tuplet settles nothing and the beat decides.
        const int32_t prevTuplet = prev != nullptr ? BeamMember(prev).tuplet() : 0;
        const int32_t nextTuplet = next != nullptr ? BeamMember(next).tuplet() : 0;
        if (prevTuplet == x.tuplet() && nextTuplet != x.tuplet())
            return false;
        if (nextTuplet == x.tuplet() && prevTuplet != x.tuplet())
            return true;
    }
    const float b = member->beatPos();
    const float d = x.noteDuration();
    const Score* owner = score() != nullptr ? score() : member->score();
    const MeasureInfo* info = owner != nullptr ? owner->measureInfo(member->measureNum()) : nullptr;
    const float beat = info != nullptr ? info->realBeat(1.0f) : 1.0f;
    // A short member on a beat, or on a half beat, leans forward into it. With a beat of 1 and a
    // duration of 0.25, position 1.5 gives true (0.5 > 0.25), while 1.75 is on neither and gives
    // false.
    if (b == std::trunc(b) && beat > d)
        return true;
    return b * 2.0f == std::trunc(b * 2.0f) && beat * 0.5f > d;
}

// ---- Feathers -----------------------------------------------------------------------------------------

bool LMBeam::createFeatherStartingAt(int32_t type, LMImage* member)
{
    if (member == nullptr)
        return false;
    if (const LMNote* note = BeamMember(member).note(); note != nullptr && note->chord() != nullptr)
        member = note->chord();
    // A run that already starts here just takes the type. One-member runs are passed over, because
    // a feather needs a stretch to spread along.
    for (const auto& run : m_subBeams) {
        if (run->startNote() == member && run->endNote() != member) {
            run->setFeatherType(type);
            return true;
        }
    }
    if (indexOf(member) < 0)
        return false;
    LMSubBeam* found = findSubBeamWith(member);
    const auto at = std::find_if(
        m_subBeams.begin(), m_subBeams.end(), [found](const std::shared_ptr<LMSubBeam>& run) { return run.get() == found; });
    if (found == nullptr || at == m_subBeams.end())
        return false;
    // The old end has to be read before the run is cut at the member, since the new run takes it
    // over. Both parts keep the same beam count and share the member.
    LMImage* end = found->endNote();
    found->setEndNote(member);
    auto split = std::make_shared<LMSubBeam>();
    split->setMasterBeam(this);
    split->setStartNote(member);
    split->setNumBeams(found->numBeams());
    split->setBeamDirection(-BeamMember(member).direction());
    split->setEndNote(end);
    split->setFeatherType(type);
    // The new run goes directly behind the one it was cut from, because the run queries walk the
    // list in time order.
    m_subBeams.insert(at + 1, split);
    return true;
}

void LMBeam::clearFeatherBeams()
{
    for (const auto& run : m_subBeams)
        if (run->featherType() != 0)
            run->clearFeatherBeams();
}

}  // namespace tessarel
