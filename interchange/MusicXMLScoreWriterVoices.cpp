// The content of one measure of one part: the cross-staff voice, then the
// part's voices joined by backup and forward, with clef and staff-kind changes
// at their time and hairpins as wedge directions.
#include "interchange/MusicXMLScoreWriter.h"
#include "interchange/MusicXMLScoreWriterParts.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "document/score/ScoreView.h"
#include "model/beams/LMTuplet.h"
#include "model/beams/LMBeam.h"
#include "model/beams/NoteGroup.h"
#include "model/core/Utilities.h"
#include "model/lines/LMGraphics.h"
#include "model/lines/LMSmartSlur.h"
#include "model/measures/ClefPoint.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/pages/MSpine.h"
#include "model/signs/LMDynamics.h"
#include "model/staves/LMStaff.h"
#include "model/text/LMText.h"

namespace tessarel {

namespace {

// Text with this code is passed over in the voice loop of writeNotesMultiStaffTo, so it gets no
// entry among the notes.
constexpr int32_t titleTextCode = 101;
// Gaps and overlaps of this many divisions or fewer are rounding, not time.
constexpr int32_t divisionSlack = 2;

// Converts quarters to whole divisions, the unit of the duration elements. Rounding happens here,
// once per forward or backup, so callers keep their running times as floats and don't add up
// rounded values.
int32_t divisionsOf(float quarters)
{
    return iRound(quarters * static_cast<float>(MusicXMLScoreWriter::divisionsPerQuarter));
}

// The time in quarters a note, chord or rest takes in a measure whose beat
// holds beatMultiplier quarters.
float xmlDurationOf(const LMImage& image, float beatMultiplier)
{
    // A chord passes this cast too, since LMChord is a kind of LMNote, and noteTimeOf then handles
    // its members and tremolos.
    if (const auto* note = dynamic_cast<const LMNote*>(&image))
        return MusicXMLScoreWriter::noteTimeOf(*note, beatMultiplier);
    if (const auto* rest = dynamic_cast<const LMRest*>(&image))
        return rest->getXMLNoteDuration();
    // Objects such as text, dynamics or hairpins take no time, so they can't push the running end
    // of a voice forward.
    return 0.0f;
}

// The pointer is borrowed from the note or rest, which keeps the beam alive; null means unbeamed
// or another kind of object.
const NoteGroup* beamOf(const LMImage& image)
{
    if (const auto* note = dynamic_cast<const LMNote*>(&image))
        return note->beam().get();
    if (const auto* rest = dynamic_cast<const LMRest*>(&image))
        return rest->beam().get();
    return nullptr;
}

const NoteGroup* tupletOf(const LMImage& image)
{
    if (const auto* note = dynamic_cast<const LMNote*>(&image))
        return note->tupletImage().get();
    if (const auto* rest = dynamic_cast<const LMRest*>(&image))
        return rest->tupletImage().get();
    return nullptr;
}

int32_t staffOf(const LMImage* image)
{
    // -1 stands for a null image or one without a staff. It equals no staff number, so in
    // generateCrossStaffArray a beam or slur member without a staff counts as lying on another
    // staff.
    return image != nullptr && image->staffAssoc() != nullptr ? image->staffAssoc()->gStaffNum() : -1;
}

// Compares addresses, not musical content: two equal notes are still two entries. The search is
// linear, which suits the short lists of one measure.
bool listHolds(const std::vector<LMImage*>& list, const LMImage* image)
{
    return std::find(list.begin(), list.end(), image) != list.end();
}

// Appends the members of the measure that the list does not hold yet.
template <typename Members>
void appendMembersOfMeasure(const Members& members, int32_t measure, std::vector<LMImage*>& list)
{
    // Beams, slurs and tuplets can reach into other measures, so the measure test keeps those
    // members out. The search for duplicates matters because one note can come in through its
    // beam, its slur and its tuplet, and a note listed twice would be written twice.
    for (auto* member : members)
        if (member != nullptr && member->measureNum() == measure && !listHolds(list, member))
            list.push_back(member);
}

// Splits a voice's measure into lanes of notes that do not overlap: a voice
// the import gave two voices of the file (a note crossing from the other
// staff under a held note) writes each as a voice of its own, and its notes
// keep their values. Each object gets the lane of its note: a note or rest
// the first lane it fits after, a grace note or any other object the lane
// of the note that follows it (the first lane after the last note).
std::vector<std::size_t> lanesOf(
    const Measure::ImageList& images, const std::vector<LMImage*>& crossStaff, float beatMultiplier)
{
    // Lane 0 is the default, and it is what objects after the last note keep, because no later
    // note picks them up from the waiting list.
    std::vector<std::size_t> lanes(images.size(), 0);
    std::vector<float> ends;
    std::vector<std::size_t> waiting;
    for (std::size_t index = 0; index < images.size(); ++index) {
        const LMImage& image = *images[index];
        const int32_t code = image.routineCode();
        if (!isAnyNoteOrRest(code) || isAGraceImage(code) || listHolds(crossStaff, &image)) {
            waiting.push_back(index);
            continue;
        }
        const float start = image.beatPos() * beatMultiplier;
        // The same two divisions as divisionSlack, here in quarters, so a note that starts a
        // rounding error before the previous one ends does not open a new lane.
        const float slack = 2.0f / static_cast<float>(MusicXMLScoreWriter::divisionsPerQuarter);
        std::size_t lane = 0;
        // Takes the first lane that is free at the start. With a half note at 0 and quarters at 1
        // and 2, the half ends lane 0 at 2; the quarter at 1 finds 2 > 1 and opens lane 1; the
        // quarter at 2 fits lane 0 again.
        while (lane < ends.size() && ends[lane] > start + slack)
            ++lane;
        // The 0 is a placeholder that makes room for the lane; the next statement overwrites it
        // with the real end.
        if (lane == ends.size())
            ends.push_back(0.0f);
        ends[lane] = start + xmlDurationOf(image, beatMultiplier);
        lanes[index] = lane;
        for (const std::size_t before : waiting)
            lanes[before] = lane;
        waiting.clear();
    }
    return lanes;
}

}  // namespace

// Picks the writer by the object's real type; anything that is neither note nor rest is ignored
// without output. The octave shift in m_state must be set before this call, which is why the
// part's notes come here through writePartNoteOrRest.
void MusicXMLScoreWriter::writeNoteOrRest(const LMImage& image, float measureX, int32_t voiceNumber, int32_t firstStaff)
{
    if (const auto* note = dynamic_cast<const LMNote*>(&image))
        note->writeXML(measureX, voiceNumber, firstStaff, m_state);
    else if (const auto* rest = dynamic_cast<const LMRest*>(&image))
        rest->writeXMLTo(measureX, voiceNumber, firstStaff, m_state);
}

namespace {

// The octaves a line moves the sound of the notes under it: up for 8va and
// 15ma, down for 8vb and 15mb; 0 for any other object.
int32_t octavesOfLine(const LMImage& image)
{
    const auto* line = dynamic_cast<const LMGraphics*>(&image);
    if (line == nullptr)
        return 0;
    // Some octave lines have a routine code of their own, others are general lines told apart by
    // their line type. The result is signed: type 22 gives 2, two octaves up, and type 23 gives
    // -2. A plain line gives 0 and is not exported as an octave shift.
    switch (line->routineCode()) {
    case LMGraphics::octavaCode: return 1;
    case LMGraphics::octavaBassoCode: return -1;
    case LMGraphics::lineCode:
        switch (line->lineType()) {
        case 20: return 1;
        case 21: return -1;
        case 22: return 2;
        case 23: return -2;
        default: return 0;
        }
    default: return 0;
    }
}

}  // namespace

// Tells a long that is stored under the double whole note's code from a real breve by the length
// it holds. The result is the number of dots, 0 to 3, or -1 when the note is no long, is in a
// tuplet, or is a chord without members. Callers must therefore test for >= 0, since 0 is an
// undotted long.
int32_t MusicXMLScoreWriter::longDotsOf(const LMNote& note)
{
    // A chord is as long as its members, which all hold its length.
    const LMNote* member = &note;
    if (const auto* chord = dynamic_cast<const LMChord*>(&note))
        member = chord->noteList().empty() ? nullptr : chord->noteList().front().get();
    if (member == nullptr || member->routineCode() != RoutineCode::DoubleWholeNote || member->tupletImage() != nullptr)
        return -1;
    // Inside a chord the chord holds the length, so a member is measured by its chord.
    const LMNote* holder = member->chord() != nullptr ? member->chord() : member;
    constexpr float longQuarters = 16.0f;
    // An undotted long is 16 quarters, and each try multiplies that by the factor for its dots.
    // The comparison is exact, so it relies on the candidate being rounded by durRound.
    for (int32_t dots = 0; dots <= 3; ++dots)
        if (holder->noteDuration() == durRound(longQuarters * multForDots(dots)))
            return dots;
    return -1;
}

// The time in quarters by which the writer advances after a note. It is the written value except
// for two cases: a long takes the length it holds, and the notes of a fingered tremolo take half
// of what is written, since the pair shares the time of one.
float MusicXMLScoreWriter::noteTimeOf(const LMNote& note, float beatMultiplier)
{
    const float written = note.getXMLNoteDuration();
    if (isAnyGraceNote(note.routineCode()))
        return written;
    const LMNote* holder = note.chord() != nullptr ? note.chord() : &note;
    // The breve's value with its ratio gives half a long or less: the length
    // the note holds is the long's.
    if (longDotsOf(note) >= 0)
        return holder->noteDuration();
    // Either note of a tremolo pair leads to the same start note, so both go through the same test
    // below and get the same answer. Without a pair, or with the two notes in different measures,
    // the written value stands.
    const LMNote* start = holder->startsTremoloBeam() && holder->tremoloBeamTo() ? holder
        : holder->endsTremoloBeam()                                              ? holder->tremoloBeamFrom()
                                                                                 : nullptr;
    const LMNote* end = start != nullptr ? start->tremoloBeamTo().get() : nullptr;
    if (end == nullptr || end->measureNum() != start->measureNum())
        return written;
    // A tremolo beam between notes that keep their values joins notes a whole
    // value apart; a fingered tremolo's second note starts halfway.
    const float apart = (end->beatPos() - start->beatPos()) * beatMultiplier;
    // Two half notes are written as 2 quarters. If the second starts 1 quarter after the first,
    // that is half the value and each takes 1, so the pair fills 2 quarters. If it starts 2
    // quarters later, both keep 2. The small tolerance absorbs float error in the positions.
    const float half = written * 0.5f;
    return std::fabs(apart - half) < 1.0f / 512.0f ? half : written;
}

// Must run before the part's notes are written, because writePartNoteOrRest finds its lines in
// this list. It scans the part's voices through the whole score, since a line can cover notes in
// measures after the one that stores it. Running it again drops the open and closed marks, so it
// must not be repeated while a part is being written.
void MusicXMLScoreWriter::collectOctaveLines(PartState& part) const
{
    part.octaveLines.clear();
    const MeasureMaster& store = m_score.measureMaster();
    const int32_t vps = ScoreView::voicesPerStaff;
    for (int32_t voice = part.firstStaff * vps; voice < (part.lastStaff + 1) * vps; ++voice)
        for (int32_t m = 0; m < store.measureCount(); ++m) {
            const Measure* measure = store.measureAt(voice, m);
            if (measure == nullptr)
                continue;
            for (const std::shared_ptr<LMImage>& image : measure->noteList()) {
                const int32_t octaves = octavesOfLine(*image);
                if (octaves == 0)
                    continue;
                // The cast needs no check: a result other than 0 comes from octavesOfLine only
                // after its own dynamic_cast to LMGraphics has succeeded.
                const auto& line = static_cast<const LMGraphics&>(*image);
                PartState::OctaveLine entry;
                // A line without a staff of its own belongs to the staff its voice lies on.
                entry.staff = line.staffAssoc() != nullptr ? line.staffAssoc()->gStaffNum() : voice / vps;
                entry.startMeasure = line.measureNum();
                entry.startBeat = line.beatPos();
                entry.endMeasure = line.measureNum2();
                entry.endBeat = line.beatPos2();
                // A line drawn from right to left covers the same notes.
                if (entry.endMeasure < entry.startMeasure
                    || (entry.endMeasure == entry.startMeasure && entry.endBeat < entry.startBeat)) {
                    // Measure and beat are swapped together. A line from measure 5, beat 1 back to
                    // measure 4, beat 3 becomes one from 4, 3 to 5, 1; covers() would match
                    // nothing if the start came after the end.
                    std::swap(entry.startMeasure, entry.endMeasure);
                    std::swap(entry.startBeat, entry.endBeat);
                }
                entry.octaves = octaves;
                part.octaveLines.push_back(entry);
            }
        }
    // Lines were gathered voice by voice; sorting by start makes the earlier line open first when
    // a note brings in two. The sort is stable, so lines with one start stay in voice order.
    std::stable_sort(part.octaveLines.begin(), part.octaveLines.end(),
        [](const PartState::OctaveLine& a, const PartState::OctaveLine& b) {
            return a.startMeasure != b.startMeasure ? a.startMeasure < b.startMeasure : a.startBeat < b.startBeat;
        });
}

void MusicXMLScoreWriter::writeOctaveShift(int32_t staffInPart, int32_t octaves, int32_t number, bool start)
{
    // MusicXML names the way the notes are drawn: an 8va line draws them down
    // from where they sound.
    const int32_t size = (octaves < 0 ? -octaves : octaves) * 7 + 1;
    const char* type = !start ? "stop" : octaves > 0 ? "down" : "up";
    XmlWriter& xml = m_state.xml();
    if (start)
        xml.openElement("direction", {{"placement", octaves > 0 ? "above" : "below"}});
    else
        xml.openElement("direction");
    xml.openElement("direction-type");
    xml.emptyElement("octave-shift",
        {{"number", std::to_string(number)}, {"size", std::to_string(size)}, {"type", type}});
    xml.closeElement("direction-type");
    xml.textElement("staff", std::to_string(staffInPart));
    xml.closeElement("direction");
}

// Writes one note or rest with the octave lines around it: stops of lines already passed, starts
// of lines that now cover the note, the note itself with its shift, then stops of lines that end
// with it. Starts must come before the note and stops after it, because readers apply them in
// stream order. A rest can close a passed line but opens none.
void MusicXMLScoreWriter::writePartNoteOrRest(
    PartState& part, const LMImage& image, float measureX, int32_t voiceNumber, float beatMultiplier)
{
    const int32_t staff = staffOf(&image);
    const int32_t m = image.measureNum();
    const float beat = image.beatPos();
    const bool note = isAnyNote(image.routineCode());
    const auto closing = [&](PartState::OctaveLine& line) {
        writeOctaveShift(line.staff - part.firstStaff + 1, line.octaves, line.number, false);
        line.open = false;
        // Voices of a measure are written one after the other, so the stream comes back to times
        // it has passed. Without this mark a second voice under the same line would open it again.
        line.closed = true;
    };
    int32_t shift = 0;
    for (PartState::OctaveLine& line : part.octaveLines) {
        if (line.staff != staff || line.closed)
            continue;
        const bool covered = line.covers(m, beat);
        // A line the stream has passed without its stop ends here.
        if (line.open && !covered && (m > line.endMeasure || (m == line.endMeasure && beat > line.endBeat)))
            closing(line);
        if (note && covered && !line.open) {
            int32_t number = 1;
            for (bool taken = true; taken && number < 6; ) {
                taken = std::any_of(part.octaveLines.begin(), part.octaveLines.end(),
                    [number](const PartState::OctaveLine& other) { return other.open && other.number == number; });
                if (taken)
                    ++number;
            }
            line.number = number;
            line.open = true;
            writeOctaveShift(line.staff - part.firstStaff + 1, line.octaves, line.number, true);
        }
    }
    // Every line over the note moves it, also one whose stop an earlier voice wrote.
    for (const PartState::OctaveLine& line : part.octaveLines)
        if (note && line.staff == staff && line.covers(m, beat))
            shift += line.octaves;
    // The shift reaches the note's writer through the shared state and is set back to 0 right
    // after, so that it does not leak into whatever is written next. Overlapping lines add up: 1
    // and -1 give 0.
    m_state.setOctaveShift(shift);
    writeNoteOrRest(image, measureX, voiceNumber, part.firstStaff);
    m_state.setOctaveShift(0);
    // Rests and grace notes stop here: a grace note takes no time and must not end a line before
    // the note it leads to.
    if (!note || isAGraceImage(image.routineCode()))
        return;
    // The duration is in quarters and the line's end in beats, hence the division. For a line
    // ending at beat 3, a one-beat note at 2 reaches 3 and leaves it open, since a note at 3 is
    // still covered; that note reaches 4 and the stop follows it.
    const float end = beat + xmlDurationOf(image, beatMultiplier) / beatMultiplier;
    for (PartState::OctaveLine& line : part.octaveLines)
        if (line.open && line.staff == staff && (m > line.endMeasure || (m == line.endMeasure && end > line.endBeat)))
            closing(line);
}

// Writes the stops still owed for lines whose end the notes did not pass, such as one that ends
// beyond the last note on its staff. Each octave-shift start needs a stop with the same number.
void MusicXMLScoreWriter::closeOctaveLines(PartState& part)
{
    for (PartState::OctaveLine& line : part.octaveLines)
        if (line.open) {
            writeOctaveShift(line.staff - part.firstStaff + 1, line.octaves, line.number, false);
            line.open = false;
            line.closed = true;
        }
}

// Brings the stream from written to position, both in quarters. Differences of up to divisionSlack
// are dropped, so the file has no tiny forwards and backups. A backup means the next note sounds
// against music already written, so it also counts up the voice number. The function does not
// change written; the caller sets it after writing the note.
void MusicXMLScoreWriter::moveTo(float position, float& written, int32_t& voiceNumber)
{
    XmlWriter& xml = m_state.xml();
    const int32_t ahead = divisionsOf(position - written);
    const int32_t behind = divisionsOf(written - position);
    if (position > written && ahead > divisionSlack) {
        xml.openElement("forward");
        xml.textElement("duration", std::to_string(ahead));
        xml.textElement("voice", std::to_string(voiceNumber));
        xml.closeElement("forward");
    } else if (written > position && behind > divisionSlack) {
        xml.openElement("backup");
        xml.textElement("duration", std::to_string(behind));
        xml.closeElement("backup");
        ++voiceNumber;
    }
}

// Writes at most one change per call and moves the counter on, so the same change is not written
// again when later voices pass this time. An index outside the lists is ignored.
void MusicXMLScoreWriter::writeStaffKindChange(
    PartState& part, int32_t listIndex, int32_t measure, float position, bool numbered)
{
    if (listIndex < 0 || static_cast<std::size_t>(listIndex) >= PartState::slots)
        return;
    const auto& list = part.masterStaffTypeArray[static_cast<std::size_t>(listIndex)];
    if (part.staffTypeCounter >= list.size())
        return;
    const PartState::StaffKindChange& change = list[part.staffTypeCounter];
    if (change.measure > measure || change.position < position)
        return;
    ++part.staffTypeCounter;
    XmlWriter& xml = m_state.xml();
    xml.openElement("attributes");
    // MusicXML numbers staves from 1, while the lists count from 0.
    if (numbered)
        xml.openElement("staff-details", {{"number", std::to_string(listIndex + 1)}});
    else
        xml.openElement("staff-details");
    xml.textElement("staff-lines", std::to_string(staffLinesFromCode(change.kind)));
    xml.closeElement("staff-details");
    xml.closeElement("attributes");
}

// Position is in beats, not quarters, because clef points hold beats. The counters live in the
// measure's state and only move forward, so a change is written once although later voices go back
// to the start of the measure. Staves with a counter of -1 or no clef data are skipped.
void MusicXMLScoreWriter::checkForClefsTo(PartState& part, MeasureState& state, float position)
{
    XmlWriter& xml = m_state.xml();
    for (std::size_t s = 0; s < PartState::slots; ++s) {
        if (state.cDataCounter[s] == -1 || !state.cData[s])
            continue;
        const auto& points = state.cData[s]->clefPointList();
        while (static_cast<std::size_t>(state.cDataCounter[s]) < points.size()
            && position >= points[static_cast<std::size_t>(state.cDataCounter[s])]->beatPos()) {
            const int32_t clef = points[static_cast<std::size_t>(state.cDataCounter[s])]->cType();
            // A point that repeats the clef in force is passed without output. The clef is
            // remembered in the part, not the measure, so the comparison also works across
            // barlines.
            if (clef != part.clefs[s]) {
                xml.openElement("attributes");
                writeClefTo(clef, static_cast<int32_t>(s) + 1);
                xml.closeElement("attributes");
                part.clefs[s] = clef;
            }
            // Counts on whether or not the clef was written; otherwise a repeated clef would hold
            // the loop forever.
            ++state.cDataCounter[s];
        }
    }
}

// Sets the counters of the part's own staves to 0 and leaves the rest at -1, which is how
// checkForClefsTo knows which staves exist.
void MusicXMLScoreWriter::buildCData(MeasureState& state, const MeasureInfo& info, const PartState& part) const
{
    const int32_t staves = part.lastStaff - part.firstStaff + 1;
    for (int32_t s = 0; s < staves && static_cast<std::size_t>(s) < PartState::slots; ++s) {
        state.cData[static_cast<std::size_t>(s)] = info.getClefDataOn(part.firstStaff + s);
        state.cDataCounter[static_cast<std::size_t>(s)] = 0;
    }
}

// Collects the diminuendos that begin in this measure but are stored in a later one, because they
// were drawn from right to left: their second end lies here. For measure 4 it looks in 5, 6 and 7
// of the same voice. The list is replaced on each call, so it serves one voice of one measure.
void MusicXMLScoreWriter::findDecresEndingIn(int32_t measure, int32_t voice)
{
    m_dimArray.clear();
    const MeasureMaster& store = m_score.measureMaster();
    for (int32_t later = measure + 1; later <= measure + 3 && later < store.measureCount(); ++later) {
        const Measure* stored = store.measureAt(voice, later);
        if (stored == nullptr)
            continue;
        for (const std::shared_ptr<LMImage>& image : stored->noteList())
            if (image->routineCode() == LMGraphics::hairpinCode)
                if (const auto* hairpin = dynamic_cast<const LMGraphics*>(image.get());
                    hairpin != nullptr && hairpin->measureNum2() == measure)
                    m_dimArray.push_back(hairpin);
    }
}

// Gathers what is written first as the cross-staff voice, in four steps: beams and slurs with a
// member on another staff, the whole tuplets of those notes, other notes that fill the gaps
// between them, and the rest of the owning voice. Whatever lands in the list is skipped by the
// voice loop later. A part with one staff gets an empty list.
void MusicXMLScoreWriter::generateCrossStaffArray(const PartState& part, int32_t m, std::vector<LMImage*>& list) const
{
    list.clear();
    if (part.firstStaff == part.lastStaff)
        return;
    const MeasureMaster& store = m_score.measureMaster();
    const int32_t vps = ScoreView::voicesPerStaff;
    for (int32_t voice = part.firstStaff * vps; voice < (part.lastStaff + 1) * vps; ++voice) {
        const Measure* measure = store.measureAt(voice, m);
        if (measure == nullptr)
            continue;
        const int32_t staff = voice / vps;
        for (const std::shared_ptr<LMImage>& image : measure->noteList()) {
            const int32_t code = image->routineCode();
            if (!isANoteOrRest(code))
                continue;
            if (const NoteGroup* beam = beamOf(*image)) {
                const auto& members = beam->noteList();
                if (std::any_of(members.begin(), members.end(),
                        [staff](const LMImage* member) { return staffOf(member) != staff; }))
                    appendMembersOfMeasure(members, m, list);
            }
            if (isANote(code))
                if (const auto* note = dynamic_cast<const LMNote*>(image.get());
                    note != nullptr && note->hasSlur() && note->slurObject()) {
                    const auto& members = note->slurObject()->noteList();
                    if (std::any_of(members.begin(), members.end(),
                            [staff](const LMNote* member) { return staffOf(member) != staff; }))
                        appendMembersOfMeasure(members, m, list);
                }
        }
    }
    // A tuplet goes whole with any of its notes; what it adds is looked at too.
    for (std::size_t k = 0; k < list.size(); ++k)
        if (const NoteGroup* tuplet = tupletOf(*list[k]))
            appendMembersOfMeasure(tuplet->noteList(), m, list);
    std::stable_sort(list.begin(), list.end(),
        [](const LMImage* a, const LMImage* b) { return a->beatPos() < b->beatPos(); });

    const MeasureInfo* info = m_score.measureInfo(m);
    const float multiplier = info != nullptr ? info->beatMultiplier() : 1.0f;
    // The crossing notes are of one voice of the file, which the voice of
    // their first note holds on: the gaps and the end are filled from it
    // first, so that the cross-staff voice stays the file's voice.
    const auto owning = std::find_if(list.begin(), list.end(),
        [](const LMImage* image) { return isAnyNoteOrRest(image->routineCode()); });
    // The list is sorted by now, so this is the voice of the earliest crossing note. It stays -1
    // when the list has no note or rest, and then nothing is added below.
    const int32_t owner = owning != list.end() ? (*owning)->voiceNum() : -1;
    float reached = 0.0f;
    for (std::size_t k = 0; k < list.size(); ++k) {
        if (!isAnyNoteOrRest(list[k]->routineCode()))
            continue;
        // Take a crossing note at beat 2 with nothing before it: the gap runs from 0 to 2. If the
        // owner holds quarters at 0 and 1 in a quarter beat, fillGap inserts both and returns 2,
        // the new index of the same crossing note, and reached goes on from that note's end.
        // Rounding keeps float noise from looking like a gap.
        if (durRound(list[k]->beatPos() - reached) > 0.0f)
            k = fillGap(part, m, list, reached, list[k]->beatPos(), multiplier, k, owner);
        reached = durRound(list[k]->beatPos() + xmlDurationOf(*list[k], multiplier) / multiplier);
    }
    // What the owning voice holds after the crossing notes goes on in their
    // voice, as the file wrote it, instead of as a voice of its own.
    const Measure* held = owner >= 0 ? store.measureAt(owner, m) : nullptr;
    if (held == nullptr)
        return;
    // Continues from the end of the crossing notes: with reached at 2, the owner's notes at 2 and
    // 3 are appended, while one that starts at 1 would overlap and stays in its own voice.
    for (const std::shared_ptr<LMImage>& image : held->noteList()) {
        const int32_t code = image->routineCode();
        if (!isAnyNoteOrRest(code) || isAGraceImage(code) || listHolds(list, image.get())
            || durRound(image->beatPos() - reached) < 0.0f)
            continue;
        list.push_back(image.get());
        reached = durRound(image->beatPos() + xmlDurationOf(*image, multiplier) / multiplier);
    }
}

// Inserts notes and rests of the part in front of the element at index, chaining them from
// gapStart towards gapEnd, the owner's voice first. The returned index again points at that
// element, and the caller must go on from it. The gap may stay open in part or whole; moveTo then
// bridges it with a forward.
std::size_t MusicXMLScoreWriter::fillGap(const PartState& part, int32_t m, std::vector<LMImage*>& list,
    float gapStart, float gapEnd, float beatMultiplier, std::size_t index, int32_t owner) const
{
    const MeasureMaster& store = m_score.measureMaster();
    const int32_t vps = ScoreView::voicesPerStaff;
    std::vector<int32_t> voices;
    if (owner >= part.firstStaff * vps && owner < (part.lastStaff + 1) * vps)
        voices.push_back(owner);
    for (int32_t voice = part.firstStaff * vps; voice < (part.lastStaff + 1) * vps; ++voice)
        if (voice != owner)
            voices.push_back(voice);
    for (const int32_t voice : voices) {
        const Measure* measure = store.measureAt(voice, m);
        if (measure == nullptr)
            continue;
        for (const std::shared_ptr<LMImage>& image : measure->noteList()) {
            // A candidate has to start exactly where the filling has got to.
            if (isAnyNoteOrRest(image->routineCode()) && image->beatPos() == gapStart) {
                const float end = image->beatPos() + xmlDurationOf(*image, beatMultiplier) / beatMultiplier;
                // Something that runs past the gap would overlap the crossing note: in a gap from
                // 0 to 2, a note from 0 to 2 fits and one from 0 to 3 does not.
                if (end <= gapEnd && !listHolds(list, image.get())) {
                    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), image.get());
                    ++index;
                    gapStart = end;
                }
            }
            if (gapStart >= gapEnd)
                return index;
        }
    }
    return index;
}

// Looks for voices that hold grace notes but no other note or rest, and pairs each grace note with
// a note of another voice of the part. Needs the finished cross-staff list, since grace notes in
// it are written with that voice and must not be written twice.
std::vector<MusicXMLScoreWriter::GraceLead> MusicXMLScoreWriter::graceLeadsIn(
    int32_t firstStaff, int32_t lastStaff, int32_t m, const std::vector<LMImage*>& crossStaff) const
{
    std::vector<GraceLead> leads;
    const MeasureMaster& store = m_score.measureMaster();
    const int32_t vps = ScoreView::voicesPerStaff;
    const int32_t firstVoice = firstStaff * vps;
    const int32_t endVoice = std::min((lastStaff + 1) * vps, store.voiceCount());
    for (int32_t voice = firstVoice; voice < endVoice; ++voice) {
        const Measure* measure = store.measureAt(voice, m);
        if (measure == nullptr)
            continue;
        const Measure::ImageList& images = measure->noteList();
        // A voice with notes or rests of its own leads its grace notes itself.
        if (std::any_of(images.begin(), images.end(), [](const std::shared_ptr<LMImage>& image) {
                return isAnyNoteOrRest(image->routineCode()) && !isAGraceImage(image->routineCode());
            }))
            continue;
        for (const std::shared_ptr<LMImage>& grace : images) {
            if (!isAnyGraceNote(grace->routineCode()) || listHolds(crossStaff, grace.get()))
                continue;
            // The first note at or after the grace note, else the last before
            // it; of notes at one time, that of the part's earlier voice.
            GraceLead lead {grace.get(), nullptr, false};
            std::pair<bool, float> best {};
            for (int32_t other = firstVoice; other < endVoice; ++other) {
                const Measure* held = other != voice ? store.measureAt(other, m) : nullptr;
                if (held == nullptr)
                    continue;
                for (const std::shared_ptr<LMImage>& note : held->noteList()) {
                    const int32_t code = note->routineCode();
                    if (!isAnyNote(code) || isAGraceImage(code))
                        continue;
                    const bool before = note->beatPos() < grace->beatPos();
                    // Pairs compare by their first member, and false sorts before true, so notes
                    // at or after the grace note win over earlier ones. For a grace note at 2 and
                    // notes at 1, 3 and 4 the ranks are (true, -1), (false, 3), (false, 4), and 3
                    // wins. With notes at 0 and 1 alone, the negated beat makes 1 win, as an after
                    // grace.
                    const std::pair<bool, float> rank {before, before ? -note->beatPos() : note->beatPos()};
                    if (lead.note == nullptr || rank < best) {
                        lead.note = note.get();
                        lead.after = before;
                        best = rank;
                    }
                }
            }
            // Without a note to lead to there is no entry, and the grace note is written in its
            // own voice by the normal loop.
            if (lead.note != nullptr)
                leads.push_back(lead);
        }
    }
    return leads;
}

// Called twice around a note, with after false before it and true behind it, so the order in the
// file matches the order of playing. The grace notes take the voice number of the note but keep
// their own staff.
void MusicXMLScoreWriter::writeGracesLedTo(
    PartState& part, const MeasureState& state, const LMImage& note, bool after, int32_t voiceNumber)
{
    for (const GraceLead& lead : state.graceLeads)
        if (lead.note == &note && lead.after == after)
            writePartNoteOrRest(part, *lead.grace, state.measureX, voiceNumber, state.beatMultiplier);
}

// Writes the cross-staff voice from the start of the measure and returns the quarters it has
// written, so the caller knows how far to back up. Two clocks run side by side: written in
// quarters for moveTo, reached in beats for the clefs.
float MusicXMLScoreWriter::transferExtraVoiceTo(
    PartState& part, MeasureState& state, const MeasureInfo& info, int32_t measure)
{
    float written = 0.0f;
    float reached = 0.0f;
    int32_t voiceNumber = 1;
    for (const LMImage* image : state.crossStaff) {
        const int32_t code = image->routineCode();
        if (isAGraceImage(code)) {
            // A grace note slurred or beamed across the staves goes with this
            // voice, before the note it leads to; left out, it would be lost.
            if (isAnyGraceNote(code))
                writePartNoteOrRest(part, *image, state.measureX, voiceNumber, state.beatMultiplier);
            continue;
        }
        if (!isAnyNoteOrRest(code))
            continue;
        checkForClefsTo(part, state, reached);
        const float position = image->beatPos() * state.beatMultiplier;
        moveTo(position, written, voiceNumber);
        // This voice runs over both staves of the part, so the kind changes of both lists are
        // looked at.
        for (int32_t list = 0; list < 2; ++list)
            writeStaffKindChange(part, list, measure, position, true);
        writeGracesLedTo(part, state, *image, false, voiceNumber);
        writePartNoteOrRest(part, *image, state.measureX, voiceNumber, state.beatMultiplier);
        writeGracesLedTo(part, state, *image, true, voiceNumber);
        const float duration = xmlDurationOf(*image, state.beatMultiplier);
        written = position + duration;
        reached = image->beatPos() + duration / state.beatMultiplier;
    }
    // Also writes the clef changes after the last crossing note, up to the end of the measure. The
    // counters are then past them, and the voices that follow write none of these again.
    checkForClefsTo(part, state, static_cast<float>(info.numBeats()));
    return written;
}

// Writes one measure of the part. The cross-staff list has to be built before the grace leads,
// which depend on it, and both before any voice, because the loop skips what they contain. The
// clef counters, the written time and the voice number then run on from voice to voice.
void MusicXMLScoreWriter::writeNotesMultiStaffTo(PartState& part, const MeasureInfo& info, int32_t m)
{
    const int32_t vps = ScoreView::voicesPerStaff;
    const int32_t f = part.firstStaff;
    const int32_t l = part.lastStaff;
    MeasureState state;
    state.beatMultiplier = info.beatMultiplier();
    // Positions in beats are found by dividing by this value, so zero or less is replaced by 1.
    if (state.beatMultiplier <= 0.0f)
        state.beatMultiplier = 1.0f;
    const float bm = state.beatMultiplier;
    m_state.setBeatMultiplier(bm);
    if (const MSpine* spine = m_score.spineFromMeasure(m))
        state.measureX = spine->startMeasure();
    buildCData(state, info, part);

    generateCrossStaffArray(part, m, state.crossStaff);
    state.graceLeads = graceLeadsIn(f, l, m, state.crossStaff);
    const auto led = [&state](const LMImage* image) {
        return std::any_of(state.graceLeads.begin(), state.graceLeads.end(),
            [image](const GraceLead& lead) { return lead.grace == image; });
    };
    // When the cross-staff voice has written something, the first voice gets no backup of its own
    // in the lane loop. Its first note goes through moveTo instead: with 4 quarters written and a
    // note at 0, that backs up 4 and makes the voice number 2.
    float written = state.crossStaff.empty() ? 0.0f : transferExtraVoiceTo(part, state, info, m);
    float reached = 0.0f;
    int32_t voiceNumber = 1;
    XmlWriter& xml = m_state.xml();
    const MeasureMaster& store = m_score.measureMaster();
    const int32_t firstVoice = f * vps;
    const int32_t lastVoice = (l + 1) * vps - 1;
    for (int32_t voice = firstVoice; voice <= lastVoice; ++voice) {
        // Done for every voice, also empty ones, so that no diminuendos of the previous voice are
        // left in m_dimArray.
        findDecresEndingIn(m, voice);
        const int32_t staffInPart = voice / vps - f;
        // Each staff of a part numbers its voices from its own floor.
        if (staffInPart == 1 && voiceNumber < 3)
            voiceNumber = 3;
        else if (staffInPart == 2 && voiceNumber < 5)
            voiceNumber = 5;
        const Measure* measure = store.measureAt(voice, m);
        // A voice of grace notes written with the notes they lead to, with no
        // other note or mark, is empty here.
        const auto ledOnly = [&led](const Measure::ImageList& images) {
            const auto writes = [&led](const std::shared_ptr<LMImage>& image) {
                const int32_t code = image->routineCode();
                return (isAnyNoteOrRest(code) && !led(image.get())) || isATextImage(code) || isADynamic(code)
                    || code == LMGraphics::hairpinCode;
            };
            return std::any_of(images.begin(), images.end(),
                       [&led](const std::shared_ptr<LMImage>& image) { return led(image.get()); })
                && std::none_of(images.begin(), images.end(), writes);
        };
        // A staff a system hides keeps its music: the file marks it unprinted
        // there (staff-details), and the notes and rests stay in their time.
        if (measure != nullptr && !measure->noteList().empty() && !ledOnly(measure->noteList())) {
            const Measure::ImageList& images = measure->noteList();
            const std::vector<std::size_t> lanes = lanesOf(images, state.crossStaff, bm);
            const std::size_t laneCount = lanes.empty() ? 1 : *std::max_element(lanes.begin(), lanes.end()) + 1;
            std::size_t pendingDim = 0;
            // Ends the waiting crescendos whose last measure is this one, once the stream has
            // reached their end beat, or regardless of the beat when all is set. The list is a
            // member because a crescendo can start measures before it ends; entries for later
            // measures stay in it.
            const auto endCrescendos = [&](bool all) {
                for (auto it = m_crescArray.begin(); it != m_crescArray.end();) {
                    if ((*it)->measureNum2() == m && (all || reached >= (*it)->beatPos2())) {
                        (*it)->writeCrescEndTo(reached, voiceNumber, f, m_state);
                        it = m_crescArray.erase(it);
                    } else {
                        ++it;
                    }
                }
            };
            for (std::size_t lane = 0; lane < laneCount; ++lane) {
                // Each lane starts a voice of its own at the measure's start.
                if ((voice != firstVoice || lane > 0) && divisionsOf(written) > 0) {
                    xml.openElement("backup");
                    xml.textElement("duration", std::to_string(divisionsOf(written)));
                    xml.closeElement("backup");
                    ++voiceNumber;
                    written = 0.0f;
                    reached = 0.0f;
                }
                for (std::size_t index = 0; index < images.size(); ++index) {
                    const std::shared_ptr<LMImage>& image = images[index];
                    if (listHolds(state.crossStaff, image.get()) || led(image.get()) || lanes[index] != lane)
                        continue;
                    const int32_t code = image->routineCode();
                    if (isAGraceImage(code)) {
                        // A grace note stands before the note it leads to and takes
                        // none of the measure's time; grace rests have no form.
                        if (isAnyGraceNote(code))
                            writePartNoteOrRest(part, *image, state.measureX, voiceNumber, bm);
                    } else if (isAnyNoteOrRest(code)) {
                        // Only the first voice of a staff writes clef changes as it goes. Those
                        // still left are written after the part's last voice.
                        if (voice % vps == 0)
                            checkForClefsTo(part, state, reached);
                        const float position = image->beatPos() * bm;
                        moveTo(position, written, voiceNumber);
                        // The staff number is given only when the part has more than one staff.
                        writeStaffKindChange(part, staffInPart, m, position, f != l);
                        writeGracesLedTo(part, state, *image, false, voiceNumber);
                        writePartNoteOrRest(part, *image, state.measureX, voiceNumber, bm);
                        writeGracesLedTo(part, state, *image, true, voiceNumber);
                        const float duration = xmlDurationOf(*image, bm);
                        written = position + duration;
                        reached = image->beatPos() + duration / bm;
                    } else if (isATextImage(code) && code != titleTextCode) {
                        if (const auto* text = dynamic_cast<const LMText*>(image.get()))
                            text->writeXML(f, reached, m_state);
                    } else if (isADynamic(code)) {
                        if (const auto* dynamic = dynamic_cast<const LMDynamics*>(image.get()))
                            dynamic->writeXMLTo(voiceNumber, f, reached, m_state);
                    } else if (code == LMGraphics::hairpinCode) {
                        if (const auto* hairpin = dynamic_cast<const LMGraphics*>(image.get())) {
                            // Start and end measure tell the cases apart. A hairpin stored in
                            // measure 7 with its second end in 5 is a diminuendo: its start was
                            // written in measure 5, where findDecresEndingIn found it, and here
                            // its end is due. This needs the measures to be written in rising
                            // order.
                            if (hairpin->measureNum() == hairpin->measureNum2()) {
                                hairpin->writeXMLCrescDimTo(reached, voiceNumber, f, m_state);
                            } else if (hairpin->measureNum() < hairpin->measureNum2()) {
                                m_crescArray.push_back(hairpin);
                                hairpin->writeCrescStartTo(reached, voiceNumber, f, m_state);
                            } else {
                                hairpin->writeDimEndTo(reached, voiceNumber, f, m_state);
                            }
                        }
                    }
                    // A hairpin ends, or a diminuendo drawn from this measure
                    // starts, once the stream has reached its point.
                    endCrescendos(false);
                    // At most one diminuendo starts per object passed; those whose point the
                    // stream does not reach are started after the lanes.
                    if (pendingDim < m_dimArray.size() && reached >= m_dimArray[pendingDim]->beatPos2()) {
                        m_dimArray[pendingDim]->writeDimStartTo(reached, voiceNumber, f, m_state);
                        ++pendingDim;
                    }
                }
            }
            // The voice may end before a hairpin's end beat, for instance when its last note is
            // short; the wedge is then closed at the point reached.
            endCrescendos(true);
            for (; pendingDim < m_dimArray.size(); ++pendingDim)
                m_dimArray[pendingDim]->writeDimStartTo(reached, voiceNumber, f, m_state);
        }
        if (voice == lastVoice)
            checkForClefsTo(part, state, static_cast<float>(info.numBeats()));
    }
    state.crossStaff.clear();
}

}  // namespace tessarel
