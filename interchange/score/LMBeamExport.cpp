// The beam group in exports: MusicXML beam elements of each member, the
// secondary-beam groups the GMN writers open and close, and Lumora beam records.
#include "model/beams/LMBeam.h"

#include <algorithm>
#include <string>

#include "interchange/LumoraRecordWriter.h"
#include "interchange/MusicXMLWriterState.h"
#include "model/beams/BeamMember.h"
#include "model/beams/LMSubBeam.h"
#include "model/notes/LMChord.h"

namespace tessarel {

namespace {

// Direction 1 means forward; every other value gives a backward hook.
const char* hookOf(const LMSubBeam& run)
{
    return run.shortBeamDirection() == 1 ? "forward hook" : "backward hook";
}

// True for a run that begins and ends on the same member. Such a run has no second member to draw
// a beam to, so its surplus beams become hooks.
bool partialOn(const LMSubBeam& run, const LMImage* member)
{
    return run.startNote() == member && run.endNote() == member;
}

// The whole group's line from its start to its end member, with the first run's
// direction and the given count.
LumoraBeamRecord groupBeamRecord(
    const LumoraRecordWriter& out, int16_t type, const LMImage& start, const LMImage& end, const LMSubBeam& first,
    int32_t count)
{
    // The direction comes from the first run alone, whatever the later runs hold; the ends are
    // taken from the x1 and y2 of the two members.
    return lumoraBeamBetween(type, lumoraGridX(out, start.x1()), lumoraY(out, start.y2()), lumoraGridX(out, end.x1()),
        lumoraY(out, end.y2()), first.direction(), count);
}

}  // namespace

// Returns one MusicXML beam value per level, with level 1 at index 0. The result is empty for a
// null member, a group without runs, or a member for which no run is found.
std::vector<std::string> LMBeam::beamValuesAt(const LMImage* member) const
{
    std::vector<std::string> values;
    if (member == nullptr || m_subBeams.empty())
        return values;
    const LMSubBeam* run = nullptr;
    enum class Place { Start, Middle, End } place = Place::Middle;
    // The outer members take the first and last run directly, without a search. The start is
    // tested first, so a member that is both start and end counts as the start.
    if (member == startNote()) {
        run = m_subBeams.front().get();
        place = Place::Start;
    } else if (member == endNote()) {
        run = m_subBeams.back().get();
        place = Place::End;
    } else {
        // Inner members are looked up by run. One that is first or last in the note list without
        // being the group's start or end note is still treated as an outer edge.
        run = findSubBeamWith(member);
        const int32_t at = indexOf(member);
        if (at == 0)
            place = Place::Start;
        else if (at == static_cast<int32_t>(noteList().size()) - 1)
            place = Place::End;
    }
    if (run == nullptr)
        return values;
    const bool partial = partialOn(*run, member);
    const int32_t count = run->numBeams();
    const std::size_t runs = m_subBeams.size();
    switch (place) {
    case Place::Start: {
        // Null when the group has a single run; every level then begins normally.
        const LMSubBeam* next = runs > 1 ? m_subBeams[1].get() : nullptr;
        // A one-member run hooks only the levels its neighbour lacks. With 2 beams here and 1 in
        // the next run the values are "begin" and a hook; with 2 in both they are "begin",
        // "begin".
        for (int32_t b = 1; b <= count; ++b)
            values.emplace_back(partial && next != nullptr && next->numBeams() < b ? hookOf(*run) : "begin");
        break;
    }
    case Place::End: {
        // Mirrors the start case against the run before the last. A one-member last run of 2 beams
        // after a run of 1 gives "end" and then a hook.
        const LMSubBeam* prev = runs > 1 ? m_subBeams[runs - 2].get() : nullptr;
        for (int32_t b = 1; b <= count; ++b)
            values.emplace_back(partial && prev != nullptr && prev->numBeams() < b ? hookOf(*run) : "end");
        break;
    }
    case Place::Middle: {
        // The run's index is needed to reach the neighbouring runs, whose beam counts decide which
        // levels go on, stop or start here.
        const auto found = std::find_if(m_subBeams.begin(), m_subBeams.end(),
            [run](const std::shared_ptr<LMSubBeam>& entry) { return entry.get() == run; });
        const auto e = static_cast<std::size_t>(found - m_subBeams.begin());
        // The member opens its run, so levels are compared with the previous run. The loop goes up
        // to the larger count, since levels found only in the previous run must be ended. With p =
        // 1 and count = 2 the values are "continue", "begin"; with p = 2 and count = 1 they are
        // "continue", "end"; a one-member run of 2 after 1 gives "continue" and a hook.
        if (run->startNote() == member && e > 0) {
            const int32_t p = m_subBeams[e - 1]->numBeams();
            for (int32_t b = 1; b <= std::max(p, count); ++b) {
                if (partial && b > p)
                    values.emplace_back(hookOf(*run));
                else if (p >= b && count >= b)
                    values.emplace_back("continue");
                else
                    values.emplace_back(p >= b ? "end" : "begin");
            }
        } else if (run->endNote() == member && e + 1 < runs) {
            // The member closes its run, so levels are compared with the next run: count = 2 and q
            // = 1 give "continue", "end", while count = 1 and q = 2 give "continue", "begin". A
            // one-member run gets here only as the first run, because the branch above takes the
            // others.
            const int32_t q = m_subBeams[e + 1]->numBeams();
            for (int32_t b = 1; b <= std::max(q, count); ++b) {
                if (partial && b > q)
                    values.emplace_back(hookOf(*run));
                else if (q >= b && count >= b)
                    values.emplace_back("continue");
                else
                    values.emplace_back(count >= b ? "end" : "begin");
            }
        } else {
            // Inside a run, or at a run edge with no neighbour on that side, every level passes
            // through.
            for (int32_t b = 1; b <= count; ++b)
                values.emplace_back("continue");
        }
        break;
    }
    }
    return values;
}

void LMBeam::writeBeamAtTo(const LMImage* member, MusicXMLWriterState& state) const
{
    // A chord's first note writes for the whole chord.
    if (const auto* note = dynamic_cast<const LMNote*>(member); note != nullptr && note->chord() != nullptr) {
        const auto* chord = static_cast<const LMChord*>(note->chord());
        // The other notes of the chord write no beam elements, otherwise the chord would carry
        // them once per note.
        if (chord->noteList().empty() || chord->noteList().front().get() != note)
            return;
        // Members are matched by pointer, so the chord must stand in for its note before the runs
        // are searched.
        member = chord;
    }
    const std::vector<std::string> values = beamValuesAt(member);
    // MusicXML numbers beams from 1, hence the index plus one. An empty list writes nothing.
    for (std::size_t b = 0; b < values.size(); ++b)
        state.xml().textElement("beam", values[b], {{"number", std::to_string(b + 1)}});
}

bool LMBeam::checkStartsBeamGroup(const LMImage* member) const
{
    // With one run there is no secondary grouping to mark, whatever its beam count.
    if (m_subBeams.size() <= 1)
        return false;
    // Runs of a single beam are skipped, since they add nothing to the primary beam.
    return std::any_of(m_subBeams.begin(), m_subBeams.end(), [member](const std::shared_ptr<LMSubBeam>& run) {
        return run->numBeams() > 1 && run->startNote() == member;
    });
}

bool LMBeam::checkEndsBeamGroup(const LMImage* member) const
{
    return countEndsBeamGroup(member) > 0;
}

// Gives a count because several runs may end on the same member, and each one that has more than
// one beam needs its own close. It applies the same conditions as checkStartsBeamGroup, which
// keeps opens and closes matched.
int32_t LMBeam::countEndsBeamGroup(const LMImage* member) const
{
    if (m_subBeams.size() <= 1)
        return 0;
    return static_cast<int32_t>(std::count_if(m_subBeams.begin(), m_subBeams.end(),
        [member](const std::shared_ptr<LMSubBeam>& run) { return run->numBeams() > 1 && run->endNote() == member; }));
}

// ---- Lumora ---------------------------------------------------------------------------------

void LMBeam::writeLMImage(LumoraRecordWriter& out) const
{
    // One run fits in a single record with its full beam count. With more, the master record comes
    // first and each run then writes itself.
    if (m_subBeams.size() < 2) {
        lMSingleBeam(out);
        return;
    }
    lMMasterBeam(out);
    for (const auto& run : m_subBeams)
        run->writeLMImage(out);
}

void LMBeam::writeLMGBeam(LumoraRecordWriter& out) const
{
    // Grace groups have no master record: several runs are written as separate grace beams.
    if (m_subBeams.size() < 2) {
        lMGraceBeam(out);
        return;
    }
    for (const auto& run : m_subBeams)
        run->lMGraceBeam(out);
}

void LMBeam::lMSingleBeam(LumoraRecordWriter& out) const
{
    // A group without both ends or without runs has no line to write; the check also guards the
    // front() below.
    if (startNote() == nullptr || endNote() == nullptr || m_subBeams.empty())
        return;
    const LMSubBeam& first = *m_subBeams.front();
    const LumoraBeamRecord record =
        groupBeamRecord(out, lumoraSingleBeamType, *startNote(), *endNote(), first, first.numBeams());
    writeLMSingleBeam(out, record.x1, record.y1, record.x2, record.y2, record.count, record.directionWord);
}

void LMBeam::lMGraceBeam(LumoraRecordWriter& out) const
{
    if (startNote() == nullptr || endNote() == nullptr || m_subBeams.empty())
        return;
    // Called only with fewer than two runs, so the first run's beam count is that of the whole
    // group.
    const LMSubBeam& first = *m_subBeams.front();
    const LumoraBeamRecord record =
        groupBeamRecord(out, lumoraGraceBeamType, *startNote(), *endNote(), first, first.numBeams());
    writeLMGraceBeam(out, record.x1, record.y1, record.x2, record.y2, record.count, record.directionWord);
}

void LMBeam::lMMasterBeam(LumoraRecordWriter& out) const
{
    // The same check as for the single beam: both ends must be present before they are
    // dereferenced.
    if (startNote() == nullptr || endNote() == nullptr || m_subBeams.empty())
        return;
    // The master record carries one beam; the runs add the others.
    const LumoraBeamRecord record =
        groupBeamRecord(out, lumoraMasterBeamType, *startNote(), *endNote(), *m_subBeams.front(), 1);
    writeLMMasterBeam(out, record.x1, record.y1, record.x2, record.y2, record.count, record.directionWord);
}

}  // namespace tessarel
