// Written values of new lengths, and the beams and tuplets over new notes.
#include "editing/entry/Chooser.h"

#include <cmath>
#include <optional>

#include "model/beams/BeamMember.h"
#include "model/beams/LMBeam.h"
#include "model/beams/LMTuplet.h"
#include "model/beams/TupletMember.h"
#include "model/core/LMImage.h"
#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/measures/MeasureInfo.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"

namespace tessarel {

namespace {

// The tuplet factor of a record, with ratios below 1 counted as 1:1 as the
// durations count them (a zero would divide by nothing).
float chooserWrittenLength(const Chooser::NoteData& data)
{
    // The written length is the sounding length with the tuplet taken out: a duration of 1/3 in a
    // 3:2 tuplet is 3 * (1/3) / 2 = 0.5, an eighth.
    if (data.tupletValue < 1 || data.inTimeOf < 1)
        return data.duration;
    return static_cast<float>(data.tupletValue) * data.duration / static_cast<float>(data.inTimeOf);
}

// Links the objects to a beam, the first marked as its first note: a new one,
// or a dissolved one taken again, which keeps its id.
// A fresh beam takes the score's next id, or `id` when given.
std::shared_ptr<LMBeam> chooserLinkBeam(std::span<LMImage* const> list, Score* score,
    std::shared_ptr<LMBeam> beam = nullptr, std::optional<int32_t> id = std::nullopt)
{
    // The list must not be empty, since front() and back() are read unchecked; the callers test
    // for that. A beam handed in is emptied of its notes and sub-beams first, or the notes
    // inserted below would join the old ones.
    const bool fresh = !beam;
    if (fresh) {
        beam = std::make_shared<LMBeam>();
    } else {
        beam->setNoteList({});
        beam->removeSubBeams();
    }
    beam->setPointSize(list.front()->pointSize());
    beam->setStartNote(list.front());
    beam->setEndNote(list.back());
    beam->setQVScore(score);
    // An id is set on a fresh beam with a score. Without a score even a given id is not used, and
    // a beam taken again skips this step.
    if (fresh && score != nullptr)
        beam->setImageID(id ? *id : score->nextID());
    for (LMImage* object : list) {
        // The link runs both ways: the object points to the beam and the beam's list holds the
        // object. Rests in the list also get their stem switched on.
        const BeamMember member(object);
        member.setIsBeamed(true);
        member.setBeam(beam);
        beam->insertNoteInList(object);
        if (isAnyRest(object->routineCode()) && member.rest() != nullptr)
            member.rest()->setStemOn(true);
    }
    BeamMember(list.front()).setIsFirstNote(true);
    return beam;
}

// An eighth or shorter note or chord: what has a flag of its own.
bool chooserHasFlag(const BeamMember& member)
{
    if (member.note() == nullptr)
        return false;
    // A chord is judged by its main note, whose code replaces the chord's own. Codes 68 to 72
    // stand for 0.5 down to 0.03125 quarters in durTable.
    int32_t code = member.image()->routineCode();
    if (member.chord() != nullptr && member.chord()->mainNote() != nullptr)
        code = member.chord()->mainNote()->routineCode();
    return code >= 68 && code <= 72;
}

// Expects at least one object, because the union starts from the first one's rect.
Rect chooserEraseUnion(std::span<LMImage* const> list)
{
    Rect area = list.front()->getEraseRect();
    for (LMImage* object : list.subspan(1))
        area = area.united(object->getEraseRect());
    return area;
}

// Builds the tuplet at level 1 over a list that must not be empty. Measure, beat, voice and staff
// come from the first object, which is also the one marked to draw the tuplet.
std::shared_ptr<LMTuplet> chooserLinkTuplet(std::span<LMImage* const> list, bool dissolveOld)
{
    LMImage* first = list.front();
    auto tuplet = std::make_shared<LMTuplet>();
    tuplet->setPointSize(first->pointSize());
    tuplet->setStartNote(first);
    tuplet->setEndNote(list.back());
    tuplet->setQVScore(first->score());
    if (first->score() != nullptr)
        tuplet->setImageID(first->score()->nextID());
    for (LMImage* object : list) {
        const TupletMember member(object);
        // An old tuplet is removed when the loop meets the member that draws it. This comes before
        // setTupletImage, which replaces the link by which the old one is found.
        if (dissolveOld) {
            const std::shared_ptr<LMTuplet> old = member.tupletImage(1);
            if (old && member.drawsTuplet(1))
                old->removeTuplet();
        }
        member.setTupletImage(1, tuplet);
        tuplet->insertNoteInList(object);
    }
    // Runs once the list is filled, since the value is worked out from the notes in it.
    tuplet->calcTupletValue();
    tuplet->setVoiceNum(first->voiceNum());
    tuplet->setMeasureNum(first->measureNum());
    tuplet->setBeatPos(first->beatPos());
    tuplet->setStaffAssoc(first->staffAssoc());
    TupletMember(first).setDrawsTuplet(1, true);
    return tuplet;
}

}  // namespace

// ---- Written values ----------------------------------------------------------------------------

void Chooser::checkForTuplet(NoteData& data) const
{
    // An m_tuplet of 0 means that no tuplet is set; the record then gets 1:1, so later divisions
    // have a usable ratio.
    if (m_tuplet != 0) {
        data.tupletValue = m_tuplet;
        data.inTimeOf = m_inTimeOf;
    } else {
        data.tupletValue = 1;
        data.inTimeOf = 1;
    }
}

// May write a tuplet into data. A 1:1 record of 1/3 first gives code 69 (0.25), which does not
// match its length; the search finds 3:2, the written length becomes 0.5 and the code 68.
int32_t Chooser::calcNoteTypeFromData(NoteData& data)
{
    int32_t code = typeFromDur(durRound(chooserWrittenLength(data)));
    // Below the shortest value there is no written value to check against.
    if (code == 0)
        return 0;
    if (data.tupletValue == 1 && checkDurationAgainstTuplet(data, durTable[static_cast<std::size_t>(code - 64)]))
        code = typeFromDur(durRound(chooserWrittenLength(data)));
    return code;
}

// A rest that fills its measure is decided first and by the measure, not by its written value: a
// duration of 3 in a measure of 3 gives 81, and 8 in a measure of 8 gives 80. Other rests follow
// the same two steps as calcNoteTypeFromData.
int32_t Chooser::calcRestTypeFromData(NoteData& data, const Score& score)
{
    const MeasureInfo* info = score.measureInfo(data.measureNum);
    const float full = info != nullptr ? info->fullMeasureDur() : 0.0f;
    if (info != nullptr && data.duration == full && data.duration > 1.0f)
        return full == 8.0f ? 80 : 81;
    int32_t code = restTypeFromDur(durRound(chooserWrittenLength(data)));
    if (code == 0)
        return 0;
    if (data.tupletValue == 1 &&
        checkDurationAgainstTuplet(data, durRestTable[static_cast<std::size_t>(code - 80)]))
        code = restTypeFromDur(durRound(chooserWrittenLength(data)));
    return code;
}

bool Chooser::checkDurationAgainstTuplet(NoteData& data, float base)
{
    const int32_t tuplet = data.tupletValue >= 1 ? data.tupletValue : 1;
    const int32_t inTime = data.inTimeOf >= 1 ? data.inTimeOf : 1;
    const float plain = durRound(static_cast<float>(inTime) * base / static_cast<float>(tuplet));
    if (durRound(data.duration) == plain || durRound(1.5f * data.duration) == plain)
        return false;
    calcTupletFromDur(data, data.duration, base);
    return true;
}

// Tries the written value one step longer than base, hence the factor 2. A duration of 0.2 with
// base 0.125 finds nothing in the time of 2, then 4 * 0.25 / 5 = 0.2 gives 5:4. The first match
// wins, so smaller in-time values come before larger ones, and without a match data is unchanged.
void Chooser::calcTupletFromDur(NoteData& data, float length, float base)
{
    const float wanted = durRound(length);
    for (int32_t inTime : timeOfArray) {
        for (int32_t tuplet = 2; tuplet <= 11; ++tuplet) {
            if (wanted == durRound(static_cast<float>(inTime) * 2.0f * base / static_cast<float>(tuplet))) {
                data.tupletValue = tuplet;
                data.inTimeOf = inTime;
                return;
            }
        }
    }
}

// ---- Beams ----------------------------------------------------------------------------------

std::shared_ptr<LMBeam> Chooser::makeBeamNoDrawInScore(std::span<LMImage* const> list, Score* score)
{
    // The order matters: the notes are linked first, smartBeam then settles the beam over them,
    // and the sub-beams are built last.
    if (list.empty())
        return nullptr;
    auto beam = chooserLinkBeam(list, score);
    beam->smartBeam(list);
    beam->buildBeamsFromNoteList();
    return beam;
}

// With a null beam this makes a new one with the score's next id.
std::shared_ptr<LMBeam> Chooser::makeBeamNoDrawReusing(
    std::span<LMImage* const> list, Score* score, const std::shared_ptr<LMBeam>& beam)
{
    if (list.empty())
        return nullptr;
    auto linked = chooserLinkBeam(list, score, beam);
    linked->smartBeam(list);
    linked->buildBeamsFromNoteList();
    return linked;
}

std::shared_ptr<LMBeam> Chooser::makeBeamNoDrawWithID(std::span<LMImage* const> list, Score* score, int32_t id)
{
    if (list.empty())
        return nullptr;
    auto beam = chooserLinkBeam(list, score, nullptr, id);
    beam->smartBeam(list);
    beam->buildBeamsFromNoteList();
    return beam;
}

// Restores the links alone. The sub-beams that linking removes are not rebuilt here, and smartBeam
// is not run.
void Chooser::linkBeamAgain(std::span<LMImage* const> list, Score* score, const std::shared_ptr<LMBeam>& beam)
{
    if (!list.empty() && beam)
        chooserLinkBeam(list, score, beam);
}

std::shared_ptr<LMBeam> Chooser::makeBeamNoDraw(std::span<LMImage* const> list)
{
    if (list.empty())
        return nullptr;
    return makeBeamNoDrawInScore(list, list.front()->score());
}

std::shared_ptr<LMBeam> Chooser::makeBeam(std::span<LMImage* const> list)
{
    if (list.empty())
        return nullptr;
    Score* score = list.front()->score();
    // Marks the notes' area as it is before beaming; the group's area is marked afterwards. Both
    // are needed, as the beam can change what the notes cover.
    if (score != nullptr)
        score->setNeedsDisplayInRect(chooserEraseUnion(list));
    auto beam = makeBeamNoDrawInScore(list, score);
    if (score != nullptr)
        score->setNeedsDisplayInRect(beam->getGroupEraseRect());
    return beam;
}

std::shared_ptr<LMBeam> Chooser::makeBeamNoAdjust(std::span<LMImage* const> list)
{
    if (list.size() < 2)
        return nullptr;
    auto beam = chooserLinkBeam(list, list.front()->score());
    // Stems of 6 points and more were set by hand or by a copy: the beam
    // follows them instead of choosing its own.
    if (std::fabs(list.front()->height()) < 6.0f)
        beam->smartBeam(list);
    beam->buildBeamsFromNoteList();
    beam->checkForStraightBeam();
    beam->clipAllStems();
    return beam;
}

// Skips smartBeam, since placeBetweenStaves sets the position, from the given height if there is
// one. The sub-beams are built before it runs.
std::shared_ptr<LMBeam> Chooser::makeBeamBetweenStaves(
    std::span<LMImage* const> list, Score* score, std::optional<float> height)
{
    if (list.size() < 2)
        return nullptr;
    auto beam = chooserLinkBeam(list, score);
    beam->buildBeamsFromNoteList();
    beam->placeBetweenStaves(height);
    return beam;
}

// Collects neighbours of the list into runs and beams each run of two or more. If beatGroupOf
// gives 0, 0, 1, 1 for four eighths, two beams result; with 0, 1, 1 the first note stays unbeamed.
// The list has to be in musical order.
std::vector<std::shared_ptr<LMBeam>> Chooser::beamByBeatInScore(std::span<LMImage* const> list, Score& score)
{
    std::vector<std::shared_ptr<LMBeam>> beams;
    std::vector<LMImage*> run;
    int32_t runGroup = -1;
    int32_t runMeasure = -1;
    auto close = [&]() {
        if (run.size() >= 2)
            beams.push_back(makeBeamNoDrawInScore(run, &score));
        run.clear();
    };
    for (LMImage* object : list) {
        const BeamMember member(object);
        const MeasureInfo* info = score.measureInfo(object->measureNum());
        // Only what has a flag of its own joins a beam; anything longer ends the run.
        if (info == nullptr || !chooserHasFlag(member)) {
            close();
            continue;
        }
        const int32_t group = info->beatGroupOf(info->realBeat(object->beatPos()));
        // The measure is compared as well, because the same group number in the next measure would
        // otherwise continue the run.
        if (group != runGroup || object->measureNum() != runMeasure)
            close();
        runGroup = group;
        runMeasure = object->measureNum();
        run.push_back(object);
    }
    // The last run has no following object to end it.
    close();
    return beams;
}

// ---- Tuplets --------------------------------------------------------------------------------

std::shared_ptr<LMTuplet> Chooser::makeTuplet(std::span<LMImage* const> list)
{
    // Accepts a single object and leaves a tuplet the notes already have undissolved, unlike
    // makeTupletNoDraw, which needs two objects and removes the old one.
    if (list.empty())
        return nullptr;
    auto tuplet = chooserLinkTuplet(list, false);
    if (Score* score = list.front()->score())
        score->setNeedsDisplayInRect(tuplet->getExtendedEraseRect());
    return tuplet;
}

std::shared_ptr<LMTuplet> Chooser::makeTupletNoDraw(std::span<LMImage* const> list)
{
    if (list.size() < 2)
        return nullptr;
    return chooserLinkTuplet(list, true);
}

}  // namespace tessarel
