// Notes built from note data: one note, a note the meter splits into tied
// pieces, and the notes of a typed tied duration.
#include <cmath>
#include <vector>

#include "document/score/ScoreView.h"
#include "editing/entry/Chooser.h"
#include "document/entry/EntryContext.h"
#include "editing/undo/Undoer.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/pages/MSpine.h"
#include "model/pages/System.h"
#include "model/signs/LMArticulation.h"
#include "model/staves/LMStaff.h"
#include "platform/SystemLog.h"
#include "settings/Preferences.h"

namespace tessarel {

namespace {

// A chain piece of no length would never end the chain: the arithmetic of a
// damaged or extreme length gives one, and the chain stops there instead.
bool chooserNotesPieceIsUsable(float piece, float remaining)
{
    // The comparison is false for a NaN piece as well as for zero and negative ones, so those
    // reach the log line too. An infinite piece or remainder passes the comparison but fails
    // isfinite.
    if (piece > 0.0f && std::isfinite(piece) && std::isfinite(remaining))
        return true;
    systemLog("A tied or further piece of no length ended its chain.\n");
    return false;
}

// One dot adds half the value and two dots add three quarters. A count other than 1 or 2,
// including three dots, leaves the length as it is.
float chooserNotesDotFactor(int32_t dots)
{
    return dots == 1 ? 1.5f : dots == 2 ? 1.75f : 1.0f;
}

}  // namespace

// Applies the dots first, then the tuplet ratio. A value of 0.5 with one dot, 3 in the time of 2,
// gives 0.5 x 1.5 x 2 / 3 = 0.5.
float Chooser::soundingLength(const DurData& value)
{
    // Counts below 1 are read as 1, so a plain value with zeros here keeps its length and the
    // division below never meets a zero.
    const int32_t tuplet = value.tuplet >= 1 ? value.tuplet : 1;
    const int32_t inTimeOf = value.inTimeOf >= 1 ? value.inTimeOf : 1;
    return value.duration * chooserNotesDotFactor(value.dots) * static_cast<float>(inTimeOf)
        / static_cast<float>(tuplet);
}

// Expects the voice within its staff, not the score-wide number: fillNote passes data.voice before
// adding the staff's share. Voices other than 1 and 2 get 0.
int32_t Chooser::calcStemForceFrom(int32_t voice)
{
    return voice == 1 ? 1 : voice == 2 ? -1 : 0;
}

// Gives null when no system holds the measure. fillNote passes that null on to the note and
// reports it, and the tie builders then drop the note.
LMStaff* Chooser::findGStaffOfMeasure(int32_t measure, int32_t gStaffNum, const ScoreView& score)
{
    const System* system = score.findSystemFromMeasure(measure);
    return system != nullptr ? system->findStaffObjIfPresentWithGNum(gStaffNum) : nullptr;
}

// A measure without a spine gives 0, which a caller can't tell from a real position.
float Chooser::getXPosFromBeatPosInMeasure(float beat, int32_t measure, const ScoreView& score)
{
    const MSpine* spine = score.spineFromMeasure(measure);
    if (spine == nullptr)
        return 0.0f;
    // Summed as a re-spacing places an object on its beat (staff start plus
    // beat x): going through the measure's start and back rounds otherwise, and
    // a note entered there would stand a hair off the place every later
    // placing gives it, which a move's undo then gives back.
    return spine->staffX1() + spine->getBeatPos(beat);
}

// The way back from a point to a beat, used by the grace note builders for the mouse position. As
// above, 0 also stands for a measure without a spine.
float Chooser::getBeatPosFromXInMeasure(float x, int32_t measure, const ScoreView& score)
{
    const MSpine* spine = score.spineFromMeasure(measure);
    return spine != nullptr ? spine->calBeatPos(x) : 0.0f;
}

// Files a finished note in its measure and tells the undoer what that changed. The state of the
// chord, rests and ties at the beat has to be gathered before addNoteOrChord, because that call
// alters them; the records are written after it, when the outcome is known.
void Chooser::insertNewNote(const std::shared_ptr<LMNote>& note, ScoreView& score)
{
    if (!note)
        return;
    // The lookup takes the score-wide voice number, so the note must already have its voice and
    // measure set, as fillNote does.
    Measure* measure = score.measureMaster().measureAt(note->voiceNum(), note->measureNum());
    if (measure == nullptr)
        return;
    // A note standing alone at the beat becomes a chord with the new one: the
    // record of the new note keeps how it stood, for its undo to give it back.
    std::shared_ptr<LMNote> founder;
    // A Tolvek note skips this search, so both founder and joining stay empty for it and no chord
    // change is recorded below.
    if (!isATolvekNote(note->routineCode()))
        founder = std::dynamic_pointer_cast<LMNote>(measure->checkForChord(note->beatPos()));
    // A chord standing there: the record keeps how it stood, as joining measures it again.
    std::shared_ptr<LMChord> joining;
    if (founder)
        joining = std::dynamic_pointer_cast<LMChord>(founder);
    // From here on at most one of founder and joining is set: founder for a single note about to
    // form a chord, joining for a chord that already stands there.
    if (joining)
        founder = nullptr;
    // The copy must be taken now, since the founder itself is changed once it becomes part of a
    // chord.
    std::shared_ptr<LMImage> before = founder ? founder->copyWithZone() : nullptr;
    // The chord state and the areas are gathered only if the current undo record already holds the
    // new note. Callers that want this must therefore register the note with addNextImage before
    // they come here, as the tie builders do.
    const UndoRecord* record = score.undoer().undoObject();
    UndoRecord::ChordState joinedBefore = joining && record != nullptr && record->holdsImage(*note)
        ? Undoer::chordStateOf(*joining)
        : UndoRecord::ChordState {};
    // A note entered on a rest's beat takes the rest's place; the record keeps
    // the rest, so that undo brings it back and redo takes it out again.
    const bool recorded = record != nullptr && record->holdsImage(*note);
    // Collected before the insertion, as the rests may no longer be in the measure afterwards. The
    // list is handed to addRestsTaken once the note is in.
    const std::vector<Undoer::RestOnBeat> restsAtBeat = score.undoer().restsOnBeatOf(*measure, *note);
    // The ties ending at the heads the new note may shift aside, as they stand.
    const LMNote* standing = founder ? founder.get() : joining.get();
    std::vector<UndoRecord::KeptArea> tiedIn
        = standing != nullptr && recorded ? Undoer::areasTiedInto(*standing) : std::vector<UndoRecord::KeptArea> {};
    // Areas of objects grouped with the standing note, and below those of ties leaving it, go into
    // the same list, so one record covers what a shifted head may disturb.
    if (standing != nullptr && recorded)
        for (UndoRecord::KeptArea& area : Undoer::areasGroupedWith(*standing))
            tiedIn.push_back(std::move(area));
    if (standing != nullptr && recorded)
        for (UndoRecord::KeptArea& area : Undoer::areasTiedOutOf(*standing))
            tiedIn.push_back(std::move(area));
    // The cast gives null when the note went in without forming or joining a chord, and then
    // neither chord record below is written.
    const auto chord = std::dynamic_pointer_cast<LMChord>(measure->addNoteOrChord(note));
    score.undoer().addRestsTaken(*measure, restsAtBeat);
    // Checks that the founder really ended up in the returned chord before recording it; finding a
    // note at the beat earlier is not proof of that.
    if (founder && chord && founder->chord() == chord.get())
        score.undoer().recordChordFormed(note, chord, founder, std::move(before), std::move(tiedIn));
    // Joining counts only if the returned chord is the very one found before the insertion.
    if (joining && chord == joining)
        score.undoer().recordChordJoined(note, joining, std::move(joinedBefore), std::move(tiedIn));
}

// Grace notes take their own way into the measure. Unlike insertNewNote, this gathers no chord,
// rest or tie state for the undoer.
void Chooser::insertNewGraceNote(const std::shared_ptr<LMNote>& note, ScoreView& score)
{
    if (!note)
        return;
    if (Measure* measure = score.measureMaster().measureAt(note->voiceNum(), note->measureNum()))
        measure->insertGraceNoteOrChord(note);
}

// The common body of the note builders: it sets staff, pitch, place, length, stem and playback on
// a note the caller has created. A missing staff does not stop it; the note is still filled and
// the result is false. Callers override size, x, stem or dots afterwards, so what they change must
// be set after this call. It also empties data.articulation.
bool Chooser::fillNote(LMNote& note, NoteData& data, ScoreView& score, const NoteBuild& how)
{
    EntryContext& context = score.entryContext();
    LMStaff* staff = findGStaffOfMeasure(data.measureNum, data.gStaffNum, score);
    const MeasureInfo* info = score.measureInfo(data.measureNum);
    // The clef is the one in force at the beat, so data.beatPos must be right before this call.
    // Without a measure info, or with no clef found, the treble clef is used.
    int32_t clef = info != nullptr ? info->clefOnAt(data.gStaffNum, data.beatPos) : 0;
    if (clef == 0)
        clef = RoutineCode::TrebleClef;
    const int32_t key = info != nullptr ? info->keySigOn(data.gStaffNum) : 0;

    note.setPointSize(score.currentImageSize());
    note.setStaffAssoc(staff);
    note.setClef(clef);
    // Null when nothing is being pasted or the paste image is not a note; the uses of it below
    // check for that.
    const auto* paste = dynamic_cast<const LMNote*>(context.pasteImage().get());
    int32_t steps = 0;
    // A key note of 0 means that no pitch was given, and the height of the mouse decides instead.
    // With a pitch, the staff position comes from the pasted note, which keeps its spelling,
    // unless the accidental is to follow the key or the caller asks for the key alone.
    if (data.keyNote != 0) {
        if (paste != nullptr && context.accidental() != EntryContext::keyAccidental && !how.stepsFromKeyOnly)
            steps = paste->steps();
        else
            steps = countSteps(data.keyNote, clef, key, context);
        note.setSteps(steps);
        note.setY1FromSteps(steps);
    } else {
        // The height goes in first, because countSteps works the staff position out from it.
        note.sety1(static_cast<float>(m_mouseLoc.y));
        note.countSteps();
        steps = note.steps();
    }
    if (paste != nullptr && how.savedIdFromPaste)
        note.setSaveID(paste->saveID());
    note.setLastSteps(steps);
    // Pasting variants switch this off, so a pasted grace or Tolvek note leaves the remembered
    // position of quick key entry alone.
    if (how.keepsQuickKeySteps)
        setLastQKSteps(steps, data.gStaffNum);
    note.setQVScore(&score);
    note.setImageID(score.nextID());
    const float x = getXPosFromBeatPosInMeasure(data.beatPos, data.measureNum, score);
    note.setx1(x);
    note.setx2(x);
    note.setAccidental(context.accidental());
    note.setTupletValue(data.tupletValue);
    note.setInTimeOf(data.inTimeOf);
    note.setBeatPos(data.beatPos);
    note.setQVDuration(data.duration);
    note.setMeasureNum(data.measureNum);
    // Packs staff and voice into one number. Other code here takes it apart again with % for the
    // voice and / for the staff, so the three must change together.
    note.setVoiceNum(data.voice + data.gStaffNum * Score::voicesPerStaff);
    note.setForceDirection(calcStemForceFrom(data.voice));
    note.setHasSlash(data.hasSlash);
    note.setHeadType(data.headType);
    note.setTremolo(data.tremolo);
    note.setTremOffset(data.tremOffset);
    // Needs the staff position, clef and accidental set above. The stem is chosen after the forced
    // direction is in place, and its default length after that.
    note.calcAccidental(key, {});
    note.calcKeyNote(key);
    note.chooseStemDirection();
    note.setDefaultStem();
    // A velocity of 0 means none was given, so the current preference is used.
    note.setNoteVelocity(data.velocity != 0 ? data.velocity : score.preferences().currentVel());
    if (score.preferences().shouldUseFicta())
        note.setFicta(true);
    // The note gets an articulation of its own, because the one in data may still belong to a
    // copied note, as in pasteNote. Emptying data afterwards keeps the same mark from being
    // attached a second time.
    if (data.articulation) {
        const LMArticulation& source = *data.articulation;
        auto copy = LMArticulation::create(source.routineCode());
        copy->setNoteAssoc(&note);
        copy->setQVScore(&score);
        copy->setImageID(score.nextID());
        copy->setPointSize(source.pointSize());
        copy->setBeatPos(note.beatPos());
        copy->setMeasureNum(note.measureNum());
        copy->setVoiceNum(note.voiceNum());
        copy->setXOffset(source.xOffset());
        copy->setRelativePos(source.relativePos());
        copy->setStepsFrom(source.stepsFrom());
        note.addArticulationImage(copy);
        data.articulation.reset();
    }
    // Comes after the velocity set from data and replaces it, so a pasted note sounds like its
    // source.
    if (how.copyPlayback && paste != nullptr && isAnyNote(paste->routineCode())) {
        note.setNoteVelocity(paste->velocity());
        note.setRelDuration(paste->relDur());
    }
    return staff != nullptr;
}

// Builds a note of one written value and returns it; putting it in the measure is left to
// insertNewNote. The staff is not checked here, so a caller that needs one must look at
// staffAssoc.
std::shared_ptr<LMNote> Chooser::insertNoteFromDataInScore(NoteData& data, ScoreView& score)
{
    const int32_t code = calcNoteTypeFromData(data);
    // A length that no written value reaches makes no note.
    if (code == 0)
        return nullptr;
    auto note = LMNote::create(code);
    fillNote(*note, data, score, {});
    // The undotted length under the tuplet, which calcDots compares with the real one. With a
    // table value of 0.5 and 3 in the time of 2 the base is 1/3, and a duration of 0.5 is 1.5
    // times that.
    const float base = static_cast<float>(data.inTimeOf) * durTable[static_cast<std::size_t>(code - 64)]
        / static_cast<float>(data.tupletValue >= 1 ? data.tupletValue : 1);
    note->setDotted(calcDots(data.duration, base));
    note->setQVDuration(data.duration);
    return note;
}

// Returns one note or the first piece of a tied chain. For a chain, the length still owed stays in
// the context's remaining duration, from where createTiedNotesInScore continues. Gives null
// without a measure info or for a length that is zero, negative or not finite.
std::shared_ptr<LMNote> Chooser::createNoteFromDataInScore(NoteData& data, ScoreView& score)
{
    EntryContext& context = score.entryContext();
    std::shared_ptr<LMNote> result;
    const MeasureInfo* info = score.measureInfo(data.measureNum);
    if (info != nullptr && data.duration > 0.0f && std::isfinite(data.duration)) {
        const float start = info->realBeat(data.beatPos);
        const float beatSize = info->getBeatSize();
        const float end = roundCounter(start + data.duration);
        // A note that runs past its measure is split whatever the tests below would say, even with
        // a typed dot.
        bool split = !inSameMeasureInScore(data.measureNum, end, score);
        if (!split) {
            // A typed dot asks for the dotted note the musician reads, across a beat or not.
            if (data.typedDotted || inHalfMeasureInScore(data.measureNum, start, end, score)
                || checkDottedQuarterInScore(data.measureNum, start, end, score))
                split = false;
            else if (crossesSmallBeat(start, end, beatSize) || isComplexDur(start, end, beatSize)
                || isOnSixteenth(start, end, beatSize))
                split = true;
            else if (inSameBeat(start, end, beatSize) || data.duration <= beatSize)
                split = false;
            else
                split = true;
        }
        result = split ? startTieInScore(start, data.duration, beatSize, data, score)
                       : insertNoteFromDataInScore(data, score);
    }
    // Cleared on every path, also when no note was made, so that the next entry does not take its
    // pitch or playback from this one.
    context.setPasteImage(nullptr);
    return result;
}

// Cuts off the first piece, leaves the rest in the context and overwrites data.duration with the
// piece.
std::shared_ptr<LMNote> Chooser::startTieInScore(
    float start, float duration, float beatSize, NoteData& data, ScoreView& score)
{
    EntryContext& context = score.entryContext();
    float piece = remainderOfBeatInScore(start, beatSize, duration, data.measureNum, score);
    // With no usable piece the whole length becomes a single note and nothing is left to tie.
    if (!chooserNotesPieceIsUsable(piece, duration)) {
        context.setRemainingDuration(0.0f);
        piece = duration;
    } else {
        // A remainder of 0 means the piece took the whole length, which may still be one that
        // needs two notes. A length of 1.25 then becomes 1 with 0.25 remaining; a length not in
        // the table stays one note.
        float remaining = duration - piece;
        if (remaining == 0.0f)
            fixComplexDuration(piece, remaining);
        context.setRemainingDuration(remaining);
    }
    data.duration = piece;
    return insertNoteFromDataInScore(data, score);
}

// Changes both arguments together or neither, and acts only when nothing remains yet.
void Chooser::fixComplexDuration(float& piece, float& remaining)
{
    if (remaining != 0.0f)
        return;
    struct Split {
        float piece;
        float first;
        float rest;
    };
    // In each row first and rest add up to piece, so no time is lost: 2 + 0.75 = 2.75. These are
    // sums of powers of two that a float holds exactly, which is why the comparison with == works;
    // a length slightly off through rounding finds no row. A new row must keep to both.
    static constexpr std::array<Split, 10> splits { {
        { 0.3125f, 0.25f, 0.0625f },
        { 0.625f, 0.5f, 0.125f },
        { 1.125f, 1.0f, 0.125f },
        { 1.25f, 1.0f, 0.25f },
        { 1.625f, 1.0f, 0.625f },
        { 1.875f, 1.0f, 0.875f },
        { 2.25f, 2.0f, 0.25f },
        { 2.5f, 2.0f, 0.5f },
        { 2.75f, 2.0f, 0.75f },
        { 3.25f, 3.0f, 0.25f },
    } };
    for (const Split& split : splits) {
        if (piece == split.piece) {
            piece = split.first;
            remaining = split.rest;
            return;
        }
    }
}

// Continues after the first piece that createNoteFromDataInScore made: finds where the next piece
// starts and lets makeTieInScore build the chain. The ways out set the remaining duration back to
// 0, so no leftover length reaches a later entry. Returns the last note of the chain, or null if
// there was nothing to continue.
std::shared_ptr<LMNote> Chooser::createTiedNotesInScore(const std::shared_ptr<LMNote>& note, ScoreView& score)
{
    EntryContext& context = score.entryContext();
    // Written as a negated comparison so that a NaN remainder also counts as nothing left.
    if (!note || !(context.remainingDuration() > 0.0f)) {
        context.setRemainingDuration(0.0f);
        return nullptr;
    }
    int32_t measure = note->measureNum();
    const MeasureInfo* info = score.measureInfo(measure);
    if (info == nullptr) {
        context.setRemainingDuration(0.0f);
        return nullptr;
    }
    const float position = info->realBeat(note->beatPos());
    const float restOfMeasure = remainderOfMeasureInScore(measure, position, score);
    float beat = 0.0f;
    // If the first piece fills its measure, the next one starts at beat 0 of the following
    // measure, and a page is added when the score ends there. With position 3 in a measure of
    // length 4, a note of length 1 reaches the barline; one of 0.5 does not and the chain goes on
    // in the same measure.
    if (note->noteDuration() >= restOfMeasure) {
        ++measure;
        if (measure >= score.measureMaster().measureCount())
            score.addANewPage();
    } else {
        beat = note->beatPos() + info->beatsFromDuration(note->noteDuration());
    }
    // Looked up anew, since the measure number may have moved on and the beat size must be that of
    // the measure where the chain continues.
    const MeasureInfo* next = score.measureInfo(measure);
    if (next == nullptr) {
        context.setRemainingDuration(0.0f);
        return nullptr;
    }
    const float start = next->realBeat(beat);
    auto result = makeTieInScore(start, context.remainingDuration(), next->getBeatSize(), note, measure, score);
    context.setRemainingDuration(0.0f);
    return result;
}

// Makes notes until the context's remaining duration is used up or a piece fails. Returns the last
// note tied, which is the starting note itself if no piece could be made.
std::shared_ptr<LMNote> Chooser::makeTieInScore(
    float start, float remaining, float beatSize, std::shared_ptr<LMNote> before, int32_t measure, ScoreView& score)
{
    (void)remaining;
    EntryContext& context = score.entryContext();
    context.setAccidental(before->accidental());
    // Stays the first note for the whole chain, so fillNote gives the pieces the same accidental,
    // spelling and playback.
    context.setPasteImage(before);
    Undoer& undoer = score.undoer();
    while (context.remainingDuration() > 0.0f) {
        const float left = context.remainingDuration();
        // The rest is taken in one piece if it is at most a beat long and not complex. With a beat
        // size of 1, a simple 0.5 is used whole and the loop ends; 2.5 is first cut at the beat.
        float piece = left;
        if (left > beatSize || isComplexDur(start, start + left, beatSize))
            piece = remainderOfBeatInScore(start, beatSize, left, measure, score);
        if (!chooserNotesPieceIsUsable(piece, left))
            break;
        const MeasureInfo* info = score.measureInfo(measure);
        if (info == nullptr)
            break;
        NoteData data;
        data.keyNote = before->keyNote();
        data.measureNum = measure;
        // start is a length within the measure, while the record wants a beat position, hence the
        // conversion.
        data.beatPos = info->beatsFromDuration(start);
        data.gStaffNum = before->staffAssoc() != nullptr ? before->staffAssoc()->gStaffNum() : 0;
        data.voice = before->voiceNum() % Score::voicesPerStaff;
        data.duration = piece;
        data.hasSlash = before->hasSlash();
        data.headType = before->headType();
        data.tremolo = before->tremolo();
        data.tremOffset = before->tremOffset();
        data.velocity = before->velocity();
        checkForTuplet(data);
        // A piece without a staff is dropped here, before the undoer, the ties or the measure know
        // of it.
        auto note = insertNoteFromDataInScore(data, score);
        if (!note || note->staffAssoc() == nullptr)
            break;
        // Must come before insertNewNote, which keeps the old chord state only for a note the undo
        // record already holds.
        undoer.addNextImage(note);
        before->setTiedTo(note);
        before->setStartsTie(true);
        before->setDottedTie(score.preferences().tieType() != 0);
        note->setTiedFrom(before.get());
        note->setEndsTie(true);
        note->setAccOn(false);
        insertNewNote(note, score);
        // The tie is drawn with the note it starts: that note's area covers it
        // from now on, as it does whenever the note is measured again.
        score.setNeedsDisplayInRect(before->getExtendedEraseRect());
        before = note;
        start = nextBeatPosInScore(start, piece, measure, score);
        // Taking off exactly the length just written brings the count to 0 after the last piece,
        // which ends the loop.
        context.setRemainingDuration(left - piece);
    }
    // Needed for the breaks above, which can leave a length behind.
    context.setRemainingDuration(0.0f);
    context.setPasteImage(nullptr);
    return before;
}

// Stores the tuplet numbers as typed, while the duration already includes them; they must not be
// applied to it again.
void Chooser::takeValue(const DurData& value, NoteData& data)
{
    data.duration = soundingLength(value);
    data.tupletValue = value.tuplet;
    data.inTimeOf = value.inTimeOf;
}

// Fills in the value, then finds the place directly after a note of the given length at beatPos.
// On false, data already holds the new length but no new place, so it must not be used.
bool Chooser::placeAfter(
    const DurData& value, int32_t measure, float beatPos, float length, ScoreView& score, NoteData& data)
{
    takeValue(value, data);
    const MeasureInfo* info = score.measureInfo(measure);
    if (info == nullptr)
        return false;
    const float position = nextBeatPosInScore(info->realBeat(beatPos), length, measure, score);
    const MeasureInfo* next = score.measureInfo(measure);
    if (next == nullptr)
        return false;
    data.beatPos = next->beatsFromDuration(position);
    data.measureNum = measure;
    return true;
}

// Uses the first value of the typed list; the others are left to buildTiesFromInScore. A first
// length of 0 means that no duration was typed.
std::shared_ptr<LMNote> Chooser::buildNoteFromDataInScore(NoteData& data, ScoreView& score)
{
    const DurData& first = m_gDurData[0];
    if (first.duration == 0.0f)
        return nullptr;
    takeValue(first, data);
    return insertNoteFromDataInScore(data, score);
}

// Writes one tied note for each further typed value, as typed and without splitting at beats.
// Stops at the first that can't be placed or built, keeping those already made, and returns the
// last one or null.
std::shared_ptr<LMNote> Chooser::buildTiesFromInScore(const std::shared_ptr<LMNote>& note, ScoreView& score)
{
    std::shared_ptr<LMNote> before = note;
    std::shared_ptr<LMNote> last;
    // The list always ends with a value of no length; its size bounds the walk
    // should it not.
    for (std::size_t i = 1; i < m_gDurData.size() && m_gDurData[i].duration != 0.0f && before; ++i) {
        NoteData data;
        if (!placeAfter(m_gDurData[i], before->measureNum(), before->beatPos(), before->noteDuration(), score, data))
            break;
        auto made = tieWithNoteDataFrom(data, before, score);
        if (!made)
            break;
        // The next value is placed after, and tied to, the note just made.
        before = made;
        last = made;
    }
    return last;
}

// Takes pitch and looks from the note before; length and place must already be in data. The
// articulation is dropped, so the mark is not repeated on the tied note. Null means that nothing
// was linked or inserted.
std::shared_ptr<LMNote> Chooser::tieWithNoteDataFrom(
    NoteData& data, const std::shared_ptr<LMNote>& before, ScoreView& score)
{
    data.keyNote = before->keyNote();
    data.gStaffNum = before->staffAssoc() != nullptr ? before->staffAssoc()->gStaffNum() : 0;
    data.voice = before->voiceNum() % Score::voicesPerStaff;
    data.hasSlash = before->hasSlash();
    data.headType = before->headType();
    data.tremolo = before->tremolo();
    data.tremOffset = before->tremOffset();
    data.velocity = before->velocity();
    data.articulation.reset();
    auto note = insertNoteFromDataInScore(data, score);
    if (!note || note->staffAssoc() == nullptr)
        return nullptr;
    // Registered first for the same reason as in makeTieInScore: insertNewNote looks for the note
    // in the undo record.
    score.undoer().addNextImage(note);
    before->setTiedTo(note);
    before->setStartsTie(true);
    before->setDottedTie(score.preferences().tieType() != 0);
    note->setTiedFrom(before.get());
    note->setEndsTie(true);
    note->setAccOn(false);
    insertNewNote(note, score);
    return note;
}

}  // namespace tessarel
