// Pasted notes and rests, and the builders of grace notes and Tolvek notes,
// which share the steps of the note builder and differ as listed below.
#include "document/score/ScoreView.h"
#include "editing/entry/Chooser.h"
#include "document/entry/EntryContext.h"
#include "model/core/Utilities.h"
#include "model/notes/LMGraceNote.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/notes/LMTolvekNote.h"
#include "model/signs/LMArticulation.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

namespace {

// The global staff of a copied object: its staff's, or from its voice when a
// decoded copy has no staff link yet.
int32_t chooserPasteGStaffOf(const LMImage& copied)
{
    // The staff link goes first. The division undoes the packing fillNote uses for voice numbers.
    if (copied.staffAssoc() != nullptr)
        return copied.staffAssoc()->gStaffNum();
    return copied.voiceNum() / Score::voicesPerStaff;
}

// A make variant hands the record's articulation itself to the new note.
void chooserPasteAttachOwn(LMNote& note, Chooser::NoteData& data)
{
    // Does nothing once fillNote has used up the articulation, so callers put it aside before that
    // call and give it back afterwards.
    if (!data.articulation)
        return;
    data.articulation->setNoteAssoc(&note);
    note.addArticulationImage(std::move(data.articulation));
    data.articulation.reset();
}

// After a variant changed size or forced stem, the stem follows again.
void chooserPasteRestem(LMNote& note)
{
    // The direction has to be chosen first, since the default stem is set for the direction in
    // force.
    note.chooseStemDirection();
    note.setDefaultStem();
}

}  // namespace

// Turns the copied note into a data record and builds a new note from it, leaving the original in
// place. An ordinary note may come back as the first piece of a chain, with the rest in the
// context for createTiedNotesInScore.
std::shared_ptr<LMNote> Chooser::pasteNote(const std::shared_ptr<LMNote>& copied, ScoreView& score)
{
    if (!copied)
        return nullptr;
    EntryContext& context = score.entryContext();
    context.setAccidental(copied->accidental());
    // Must be set before the builders run, because fillNote reads spelling and playback from it.
    context.setPasteImage(copied);
    NoteData data;
    data.keyNote = copied->keyNote();
    data.velocity = copied->velocity();
    data.duration = copied->noteDuration();
    data.measureNum = copied->measureNum();
    data.gStaffNum = chooserPasteGStaffOf(*copied);
    data.voice = copied->voiceNum() % Score::voicesPerStaff;
    data.beatPos = copied->beatPos();
    data.tupletValue = copied->tuplet();
    data.inTimeOf = copied->inTimeOf();
    data.headType = copied->headType();
    data.tremolo = copied->tremolo();
    data.tremOffset = copied->tremOffset();
    data.hasSlash = copied->hasSlash();
    // Still the copied note's own mark. fillNote makes a new one from it, so the original keeps
    // its articulation.
    data.articulation = copied->articulation();
    const int32_t code = copied->routineCode();
    std::shared_ptr<LMNote> result;
    // Grace and Tolvek notes go to builders that keep the copied size and forced stem. Other notes
    // take the normal entry path, which alone may split them at beats and barlines.
    if (isAGraceNote(code))
        result = pasteGraceNoteFromData(copied, data, score);
    else if (isATolvekNote(code))
        result = pasteTolvekNoteFromData(copied, data, score);
    else if (isATolvekGraceNote(code))
        result = pasteTolvekGraceNoteFromData(copied, data, score);
    else
        result = createNoteFromDataInScore(data, score);
    data.articulation.reset();
    context.setPasteImage(nullptr);
    return result;
}

// Needs no paste image, as length, place and tuplet are all in the record.
std::shared_ptr<LMRest> Chooser::pasteRest(const LMRest& copied, ScoreView& score)
{
    NoteData data;
    data.duration = copied.noteDuration();
    data.measureNum = copied.measureNum();
    data.gStaffNum = chooserPasteGStaffOf(copied);
    data.voice = copied.voiceNum() % Score::voicesPerStaff;
    data.beatPos = copied.beatPos();
    data.tupletValue = copied.tuplet();
    data.inTimeOf = copied.inTimeOf();
    return createRestFromDataInScore(data, score);
}

// Builds a grace note at the mouse in one of two forms. Typed with a leading '&' it has full size,
// no slash, the length from data and a stem by voice. Otherwise it is a slashed 0.125 at 0.7 of
// the size, with its stem force set to 1.
std::shared_ptr<LMGraceNote> Chooser::createGraceNoteFromData(int32_t code, NoteData& data, ScoreView& score)
{
    const bool typedGrace = m_curCom[0] == '&';
    if (!typedGrace) {
        data.duration = 0.125f;
        data.hasSlash = true;
    } else {
        data.hasSlash = false;
    }
    // Set before fillNote, which looks up the clef at this beat.
    data.beatPos = getBeatPosFromXInMeasure(static_cast<float>(m_mouseLoc.x), data.measureNum, score);
    // Put aside so that fillNote finds none to copy; the mark itself is attached at the end.
    auto articulation = std::move(data.articulation);
    data.articulation.reset();
    auto note = LMGraceNote::create(code);
    fillNote(*note, data, score, { .copyPlayback = false });
    // Has to follow fillNote, which sets the full size: a current size of 20 becomes 14 for the
    // small form.
    note->setPointSize(typedGrace ? score.currentImageSize() : 0.7f * score.currentImageSize());
    // The note stays exactly where the mouse is, replacing the x that fillNote worked out from the
    // beat.
    note->setx1(static_cast<float>(m_mouseLoc.x));
    note->setx2(note->x1());
    note->setForceDirection(typedGrace ? calcStemForceFrom(data.voice) : 1);
    note->setDotted(searchForDots());
    // The dots found do not lengthen the note; its duration stays the one in data.
    note->setQVDuration(data.duration);
    chooserPasteRestem(*note);
    data.articulation = std::move(articulation);
    chooserPasteAttachOwn(*note, data);
    return note;
}

// Takes the staff position from the key even while a note is being pasted, and copies no saved id.
// Size, slash and length stay as fillNote set them from the score and data.
std::shared_ptr<LMGraceNote> Chooser::createGraceNoteFromDataInScore(int32_t code, NoteData& data, ScoreView& score)
{
    auto articulation = std::move(data.articulation);
    data.articulation.reset();
    auto note = LMGraceNote::create(code);
    fillNote(*note, data, score, { .copyPlayback = false, .stepsFromKeyOnly = true, .savedIdFromPaste = false });
    note->setx1(static_cast<float>(m_mouseLoc.x));
    note->setx2(note->x1());
    // The caller gives it its beat.
    note->setBeatPos(0.0f);
    // Unlike in the other variants, neither size nor forced direction was changed here; the stem
    // is simply chosen again after the move to the mouse.
    chooserPasteRestem(*note);
    data.articulation = std::move(articulation);
    chooserPasteAttachOwn(*note, data);
    return note;
}

// Sets accidental and paste image itself, so it does not depend on pasteNote having done so, and
// clears the image when done. The articulation is left in data for fillNote to copy.
std::shared_ptr<LMGraceNote> Chooser::pasteGraceNoteFromData(
    const std::shared_ptr<LMNote>& copied, NoteData& data, ScoreView& score)
{
    EntryContext& context = score.entryContext();
    context.setAccidental(copied->accidental());
    context.setPasteImage(copied);
    auto note = LMGraceNote::create(copied->routineCode());
    fillNote(*note, data, score, { .copyPlayback = false, .keepsQuickKeySteps = false });
    // Size and forced direction come from the copy instead of the score and voice, and the stem
    // must then be chosen anew.
    note->setPointSize(copied->pointSize());
    note->setForceDirection(copied->forceDirection());
    chooserPasteRestem(*note);
    context.setPasteImage(nullptr);
    return note;
}

// Expects the undotted length in data and changes it there, so the caller sees the dotted one
// afterwards: 1 becomes 1.5 with one dot and 1.75 with two. Calling it twice with the same record
// would add the dots twice.
std::shared_ptr<LMTolvekNote> Chooser::createTolvekNoteFromData(int32_t code, NoteData& data, ScoreView& score)
{
    auto articulation = std::move(data.articulation);
    data.articulation.reset();
    const int32_t dots = searchForDots();
    if (dots == 1)
        data.duration *= 1.5f;
    else if (dots == 2)
        data.duration *= 1.75f;
    auto note = LMTolvekNote::create(code);
    // Runs after the dots are applied, because it copies data.duration into the note.
    fillNote(*note, data, score, { .copyPlayback = false });
    note->setDotted(dots);
    note->setQVDuration(data.duration);
    data.articulation = std::move(articulation);
    chooserPasteAttachOwn(*note, data);
    return note;
}

// Here the copied duration already includes its dots, so their number is worked out from it and
// not multiplied in.
std::shared_ptr<LMTolvekNote> Chooser::pasteTolvekNoteFromData(
    const std::shared_ptr<LMNote>& copied, NoteData& data, ScoreView& score)
{
    EntryContext& context = score.entryContext();
    context.setAccidental(copied->accidental());
    context.setPasteImage(copied);
    const int32_t code = copied->routineCode();
    auto note = LMTolvekNote::create(code);
    fillNote(*note, data, score, { .copyPlayback = false, .keepsQuickKeySteps = false });
    note->setPointSize(copied->pointSize());
    const int32_t tuplet = data.tupletValue >= 1 ? data.tupletValue : 1;
    // For a type length of 1 and 3 in the time of 2 the base is 2/3; a duration of 1 is 1.5 times
    // that. A tuplet below 1 counts as 1 to avoid dividing by zero.
    note->setDotted(calcDots(data.duration,
        static_cast<float>(data.inTimeOf) * durationForTolvekNoteType(code) / static_cast<float>(tuplet)));
    note->setQVDuration(data.duration);
    note->setForceDirection(copied->forceDirection());
    chooserPasteRestem(*note);
    context.setPasteImage(nullptr);
    return note;
}

// Placed by the mouse like an ordinary grace note, but without slash and at the size and stem
// fillNote gives it. The length comes from data; dots found do not change it.
std::shared_ptr<LMGraceTolvekNote> Chooser::createTolvekGraceNoteFromData(
    int32_t code, NoteData& data, ScoreView& score)
{
    data.hasSlash = false;
    data.beatPos = getBeatPosFromXInMeasure(static_cast<float>(m_mouseLoc.x), data.measureNum, score);
    auto articulation = std::move(data.articulation);
    data.articulation.reset();
    auto note = LMGraceTolvekNote::create(code);
    fillNote(*note, data, score, { .copyPlayback = false });
    note->setx1(static_cast<float>(m_mouseLoc.x));
    note->setx2(note->x1());
    note->setDotted(searchForDots());
    note->setQVDuration(data.duration);
    // Given back only now, after fillNote, so the note receives this very object and no copy.
    data.articulation = std::move(articulation);
    chooserPasteAttachOwn(*note, data);
    return note;
}

// Differs from pasteGraceNoteFromData in its note type and in ignoring the copied staff position;
// place and length still come from data.
std::shared_ptr<LMGraceTolvekNote> Chooser::pasteTolvekGraceNoteFromData(
    const std::shared_ptr<LMNote>& copied, NoteData& data, ScoreView& score)
{
    EntryContext& context = score.entryContext();
    context.setAccidental(copied->accidental());
    context.setPasteImage(copied);
    auto note = LMGraceTolvekNote::create(copied->routineCode());
    // Its staff position always comes from its key: a copied spelling never survives.
    fillNote(*note, data, score, { .copyPlayback = false, .keepsQuickKeySteps = false, .stepsFromKeyOnly = true });
    note->setPointSize(copied->pointSize());
    note->setForceDirection(copied->forceDirection());
    chooserPasteRestem(*note);
    context.setPasteImage(nullptr);
    return note;
}

}  // namespace tessarel
