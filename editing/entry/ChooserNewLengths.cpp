// New lengths of notes and rests that already stand in the score: the written
// value, dots and tuplet that sound a length, found as entry finds them.
#include "editing/entry/Chooser.h"

#include "model/beams/BeamMember.h"
#include "model/beams/LMBeam.h"
#include "model/core/Utilities.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"

namespace tessarel {

namespace {

// A beamed object's beam follows its new length.
void chooserNewLengthsRebeam(LMImage& image)
{
    const BeamMember member(&image);
    if (member.isUsable() && member.isBeamed() && member.beam()) {
        member.beam()->recalcBeam();
        member.beam()->adjustAllStems();
    }
}

// The dots that make the length from the code's value under the tuplet.
int32_t chooserNewLengthsDots(float length, float value, const Chooser::NoteData& data)
{
    const int32_t tuplet = data.tupletValue >= 1 ? data.tupletValue : 1;
    const int32_t inTime = data.inTimeOf >= 1 ? data.inTimeOf : 1;
    return calcDots(length, static_cast<float>(inTime) * value / static_cast<float>(tuplet));
}

}  // namespace

LMNote& Chooser::alterNoteTo(LMNote& note, float duration)
{
    NoteData data;
    data.duration = duration;
    data.tupletValue = note.tuplet();
    data.inTimeOf = note.inTimeOf();
    const int32_t code = calcNoteTypeFromData(data);
    // A chord keeps the chord's code; a length no written value reaches keeps
    // the value it had, as the drawing has nothing else to show.
    if (code != 0 && !isAChord(note.routineCode()))
        note.setRoutineCode(code);
    note.setQVDuration(duration);
    note.setTupletValue(data.tupletValue);
    note.setInTimeOf(data.inTimeOf);
    if (code != 0)
        note.setDotted(chooserNewLengthsDots(duration, durTable[static_cast<std::size_t>(code - 64)], data));
    if (auto* chord = dynamic_cast<LMChord*>(note.chord()))
        chord->setQVDuration(duration);
    chooserNewLengthsRebeam(note);
    return note;
}

LMRest& Chooser::alterRestTo(LMRest& rest, float duration, const Score& score)
{
    NoteData data;
    data.duration = duration;
    data.tupletValue = rest.tuplet();
    data.inTimeOf = rest.inTimeOf();
    data.measureNum = rest.measureNum();
    const int32_t code = calcRestTypeFromData(data, score);
    if (code != 0)
        rest.setRoutineCode(code);
    rest.setQVDuration(duration);
    rest.setTupletValue(data.tupletValue);
    rest.setInTimeOf(data.inTimeOf);
    if (code != 0)
        rest.setDotted(chooserNewLengthsDots(duration, durRestTable[static_cast<std::size_t>(code - 80)], data));
    chooserNewLengthsRebeam(rest);
    return rest;
}

}  // namespace tessarel
