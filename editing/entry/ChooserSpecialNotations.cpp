// Tablature characters with their rhythm stems, early-notation and numbered
// notes entered at the cursor, and the western notes and rests the conversion
// commands rebuild from early and numbered notes.
#include <array>
#include <memory>
#include <string>

#include "document/entry/EntryContext.h"
#include "document/score/ScoreView.h"
#include "editing/commands/Transposer.h"
#include "editing/entry/Chooser.h"
#include "editing/undo/Undoer.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/AncientStruct.h"
#include "model/notes/CypherStruct.h"
#include "model/notes/LMAncient.h"
#include "model/notes/LMCypher.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/notes/LMTab.h"
#include "model/staves/LMStaff.h"
#include "settings/Preferences.h"

namespace tessarel {

// Indexed by the rhythm button, 0 to 9, together with the dots table below; the two must stay in
// step. Buttons 1 and 2 both give code 66, the first with one dot and the second with none.
const std::array<int32_t, Chooser::tabRhythmCount> Chooser::dulcimerRhythm {65, 66, 66, 67, 67, 68, 68, 69, 69, 70};
const std::array<int32_t, Chooser::tabRhythmCount> Chooser::dulcimerRhythmDots {0, 1, 0, 1, 0, 1, 0, 1, 0, 0};

namespace {

constexpr int32_t chooserSpecialTabCode = 281;
constexpr int32_t chooserSpecialCypherCode = 485;
constexpr int32_t chooserSpecialAncientCode = 486;
// Early and numbered notes stand on the middle line; a numbered note moves six
// steps per vertical position.
constexpr int32_t chooserSpecialMiddleLine = 4;
constexpr int32_t chooserSpecialRowSteps = 6;
// The stem notes draw no head; their accidental is none.
constexpr int32_t chooserSpecialNoHead = 3;
constexpr int32_t chooserSpecialNoAccidental = 3;
// A flat its glyph shows that came out sharp is spelled a diminished second up, and back.
constexpr int32_t chooserSpecialRespell = 2;

// Where every character and note of these notations is entered: the cursor's
// measure and beat on the cursor staff, in the voice of the stem buttons.
struct ChooserSpecialPlace {
    int32_t measure = 0;
    float beat = 0.0f;
    LMStaff* staff = nullptr;
    int32_t voice = 0;
};

// With no staff at the cursor the voice stays 0, which is also a possible real voice number, so
// callers must test the staff pointer and not the voice.
ChooserSpecialPlace chooserSpecialPlace(ScoreView& score)
{
    const EntryContext& context = score.entryContext();
    ChooserSpecialPlace place;
    place.measure = context.cMeasure();
    place.beat = context.beatCounter();
    place.staff = Chooser::findGStaffOfMeasure(place.measure, score.gStaffNumber(), score);
    if (place.staff != nullptr)
        place.voice = place.staff->gStaffNum() * ScoreView::voicesPerStaff + context.whichStemButton();
    return place;
}

// Gives an image its identity and place. It has to run before chooserSpecialFile, which finds the
// measure from the voice and measure numbers set here.
void chooserSpecialSetUp(LMImage& image, float size, const ChooserSpecialPlace& place, ScoreView& score)
{
    image.setPointSize(size);
    image.setQVScore(&score);
    image.setImageID(score.nextID());
    image.setStaffAssoc(place.staff);
    image.setVoiceNum(place.voice);
    image.setBeatPos(place.beat);
    image.setMeasureNum(place.measure);
}

// False means that no measure was found and nothing was changed. The image must already have its
// final position, since the area to redraw is taken from it as it stands.
bool chooserSpecialFile(const std::shared_ptr<LMImage>& image, float beat, ScoreView& score)
{
    Measure* home = score.measureMaster().measureAt(image->voiceNum(), image->measureNum());
    if (home == nullptr)
        return false;
    home->addImageAt(image, beat);
    score.setNeedsDisplayInRect(image->getExtendedEraseRect());
    Chooser::imageToUndoer(image, score);
    return true;
}

// The cursor moves past an entered note, as it does past any entered note.
void chooserSpecialCursorPast(const LMImage& image, float duration, ScoreView& score)
{
    int32_t measure = image.measureNum();
    const MeasureInfo* info = score.measureInfo(measure);
    if (info == nullptr)
        return;
    // The beat is turned into time, moved on by the duration, and turned back into a beat with the
    // info of the measure reached. That is why the measure info is looked up a second time.
    const float end = Chooser::nextBeatPosInScore(info->realBeat(image.beatPos()), duration, measure, score);
    if (const MeasureInfo* next = score.measureInfo(measure))
        score.entryContext().setCursor(measure, next->beatsFromDuration(end));
}

void chooserSpecialSelectAlone(const std::shared_ptr<LMImage>& image, ScoreView& score)
{
    // The old selection is cleared first; clearing after the append would drop the new image from
    // the list as well.
    score.clearEditListAndUpdate();
    score.appendToEditList(image);
    image->setIsSelected(true);
}

}  // namespace

// Enters one tablature character at the cursor and leaves the cursor where it is, unlike
// enterAncient and enterCypher. The duration is used as given, with no tuplet scaling. Null comes
// back when the cursor has no staff or the character no measure to go into.
std::shared_ptr<LMTab> Chooser::enterDulcimer(int32_t key, int32_t string, std::string_view label, float duration,
    int32_t stemPlacement, int32_t tabType, ScoreView& score)
{
    const ChooserSpecialPlace place = chooserSpecialPlace(score);
    if (place.staff == nullptr)
        return nullptr;
    auto tab = std::make_shared<LMTab>();
    tab->setRoutineCode(chooserSpecialTabCode);
    chooserSpecialSetUp(*tab, score.currentImageSize(), place, score);
    // The string decides the line of the staff; adjustToStaff further down comes after this, so
    // that it works with the right steps.
    tab->setSteps(dulcimerSteps(string));
    tab->setTabChar(label);
    tab->setStringAndPitch(string, key);
    tab->setQVDuration(duration);
    tab->setTabType(tabType);
    tab->setx1(getXPosFromBeatPosInMeasure(place.beat, place.measure, score));
    // The character moves right by a quarter of its size when stems go below and by half
    // otherwise: at size 24, by 6 or by 12.
    tab->setXOffset(tab->pointSize() * (stemPlacement == tabStemBelow ? 0.25f : 0.5f));
    tab->adjustToStaff();
    if (!chooserSpecialFile(tab, place.beat, score))
        return nullptr;
    setClearCommand(true);
    return tab;
}

// By the time enterDulcimer returns, the character has been filed, recorded for undo and given the
// dulcimer's line. Changing the shared method therefore changes guitar entry too.
std::shared_ptr<LMTab> Chooser::enterGuitar(int32_t key, int32_t string, std::string_view label, float duration,
    int32_t stemPlacement, int32_t tabType, ScoreView& score)
{
    auto tab = enterDulcimer(key, string, label, duration, stemPlacement, tabType, score);
    if (!tab)
        return nullptr;
    // Only the string's line differs.
    tab->setSteps(guitarSteps(string));
    // Needed a second time because the steps have changed since enterDulcimer adjusted the
    // character.
    tab->adjustToStaff();
    return tab;
}

// Enters a silent note without a head whose stem shows the rhythm for the tablature. A message is
// written only for a bad placement or rhythm, and only if the caller passed a string; a missing
// staff gives null with no message.
std::shared_ptr<LMNote> Chooser::enterTabStem(
    int32_t placement, int32_t rhythm, int32_t steps, float duration, ScoreView& score, std::string* message)
{
    if (placement != tabStemBelow && placement != tabStemAbove) {
        if (message != nullptr)
            *message = "A rhythm stem goes below (1) or above (2) the tablature; " + std::to_string(placement)
                + " is neither.";
        return nullptr;
    }
    // This range check also guards the two table lookups by the same index below.
    if (rhythm < 0 || rhythm >= tabRhythmCount) {
        if (message != nullptr)
            *message = "The rhythm buttons are numbered 0 to 9; " + std::to_string(rhythm) + " is none of them.";
        return nullptr;
    }
    const EntryContext& context = score.entryContext();
    const int32_t measure = context.cMeasure();
    const float beat = context.beatCounter();
    LMStaff* staff = findGStaffOfMeasure(measure, score.gStaffNumber(), score);
    if (staff == nullptr)
        return nullptr;
    const auto index = static_cast<std::size_t>(rhythm);
    NoteData data;
    data.duration = duration;
    checkForTuplet(data);
    // The sounding length after any tuplet that checkForTuplet has put into the data: a duration
    // of 1 at 3 in the time of 2 gives 0.667.
    const float length = duration * static_cast<float>(data.inTimeOf) / static_cast<float>(data.tupletValue);
    // Below: the second voice, stem down; above: the first, stem up.
    const int32_t voice = placement == tabStemBelow ? 2 : 1;
    auto note = LMNote::create(dulcimerRhythm[index]);
    const MeasureInfo* info = score.measureInfo(measure);
    // A clef of 0 means none is known at this beat, either from the measure or because it has no
    // info; treble is then assumed, so that the note can be worked out.
    int32_t clef = info != nullptr ? info->clefOnAt(staff->gStaffNum(), beat) : 0;
    if (clef == 0)
        clef = RoutineCode::TrebleClef;
    note->setPointSize(score.currentImageSize());
    note->setStaffAssoc(staff);
    note->setSteps(steps);
    note->setAccidental(chooserSpecialNoAccidental);
    note->setY1FromSteps(steps);
    note->setClef(clef);
    note->setQVScore(&score);
    note->setImageID(score.nextID());
    const float x = getXPosFromBeatPosInMeasure(beat, measure, score);
    note->setx1(x);
    note->setx2(x);
    note->setTupletValue(data.tupletValue);
    note->setInTimeOf(data.inTimeOf);
    note->setBeatPos(beat);
    note->setQVDuration(length);
    note->setDotted(dulcimerRhythmDots[index]);
    note->setMeasureNum(measure);
    note->setVoiceNum(voice + staff->gStaffNum() * ScoreView::voicesPerStaff);
    // The voice fixes the stem's direction, and this is set before chooseStemDirection and
    // setDefaultStem run.
    note->setForceDirection(calcStemForceFrom(voice));
    note->setHeadType(chooserSpecialNoHead);
    note->chooseStemDirection();
    note->setDefaultStem();
    note->calcKeyNote(info != nullptr ? info->keySigOn(staff->gStaffNum()) : 0);
    // Velocity 0 and the mute keep the stem note out of playback. Ledger lines and accidentals are
    // switched off below, as they would belong to a head that is not drawn.
    note->setNoteVelocity(0);
    note->setIsMuted(true);
    note->setLedgersOn(false);
    note->setAccForce(false);
    note->setAccOn(false);
    score.undoer().addNextImage(note);
    insertNewNote(note, score);
    return note;
}

// Enters an early note at the cursor, then moves the cursor past it and makes it the only selected
// image. A tuplet value of 0 is refused because the duration is divided by it. On any null result
// neither cursor nor selection has changed.
std::shared_ptr<LMAncient> Chooser::enterAncient(
    const AncientStruct& descriptor, float duration, int32_t tupletValue, int32_t inTimeOf, ScoreView& score)
{
    const ChooserSpecialPlace place = chooserSpecialPlace(score);
    if (place.staff == nullptr || tupletValue == 0)
        return nullptr;
    auto note = std::make_shared<LMAncient>();
    chooserSpecialSetUp(*note, LMAncient::sizeFactor * score.currentImageSize(), place, score);
    note->setSteps(chooserSpecialMiddleLine);
    note->setPitch(descriptor.pitch());
    // A duration of 1.5 at 3 in the time of 2 is stored as 1.0. The cursor later moves by the
    // duration read back from the note, not by the argument.
    note->setQVDuration(static_cast<float>(inTimeOf) * duration / static_cast<float>(tupletValue));
    note->setTupletValue(tupletValue);
    note->setInTimeOf(inTimeOf);
    note->setx1(getXPosFromBeatPosInMeasure(place.beat, place.measure, score));
    note->setAncient(descriptor);
    note->adjustToStaff();
    if (!chooserSpecialFile(note, place.beat, score))
        return nullptr;
    setClearCommand(true);
    chooserSpecialCursorPast(*note, note->noteDuration(), score);
    chooserSpecialSelectAlone(note, score);
    return note;
}

// Follows the same path as enterAncient, with the pitch taken from the key argument and not from
// the descriptor.
std::shared_ptr<LMCypher> Chooser::enterCypher(const CypherStruct& descriptor, float duration, int32_t tupletValue,
    int32_t inTimeOf, int32_t verticalPosition, int32_t key, bool durationBar, int32_t noteSize, ScoreView& score)
{
    const ChooserSpecialPlace place = chooserSpecialPlace(score);
    if (place.staff == nullptr || tupletValue == 0)
        return nullptr;
    auto note = std::make_shared<LMCypher>();
    chooserSpecialSetUp(*note, LMAncient::sizeFactor * score.currentImageSize(), place, score);
    // Position 0 is the middle line at 4, position 1 gives -2 and position -1 gives 10.
    note->setSteps(chooserSpecialMiddleLine - chooserSpecialRowSteps * verticalPosition);
    note->setPitch(key);
    note->setQVDuration(static_cast<float>(inTimeOf) * duration / static_cast<float>(tupletValue));
    note->setTupletValue(tupletValue);
    note->setInTimeOf(inTimeOf);
    note->setx1(getXPosFromBeatPosInMeasure(place.beat, place.measure, score));
    note->setCypher(descriptor);
    // The bar and the size are set on the note's own descriptor, so setCypher has to come first.
    note->cypher()->setDurationBar(durationBar);
    note->cypher()->setNoteSize(noteSize);
    note->adjustToStaff();
    if (!chooserSpecialFile(note, place.beat, score))
        return nullptr;
    setClearCommand(true);
    chooserSpecialCursorPast(*note, note->noteDuration(), score);
    chooserSpecialSelectAlone(note, score);
    return note;
}

namespace {

// What both conversions hand to the shared rebuild. A key of 0 asks for a rest, and the defaults
// describe a plain value outside any tuplet with no accidental.
struct ChooserSpecialSource {
    int32_t key = 0;
    float duration = 0.0f;
    int32_t tupletValue = 1;
    int32_t inTimeOf = 1;
    int32_t accidental = chooserSpecialNoAccidental;
};

}  // namespace

namespace {

// Builds the western note or rest at the measure, beat and voice of the source, and leaves the
// source itself in place. It returns the first image made; any further tied notes or rests follow
// from the second call in each branch, which must come after the first image is filed.
std::shared_ptr<LMImage> chooserSpecialRebuild(
    Chooser& chooser, const LMImage& source, const ChooserSpecialSource& from, ScoreView& score)
{
    const LMStaff* staff = source.staffAssoc();
    Chooser::NoteData data;
    data.keyNote = from.key;
    data.velocity = score.preferences().currentVel();
    data.duration = from.duration;
    data.measureNum = source.measureNum();
    // Without a staff its number is recovered from the voice number by division, and the voice by
    // the remainder. If a staff had four voices, number 9 would mean staff 2, voice 1.
    data.gStaffNum = staff != nullptr ? staff->gStaffNum() : source.voiceNum() / ScoreView::voicesPerStaff;
    data.voice = source.voiceNum() % ScoreView::voicesPerStaff;
    data.beatPos = source.beatPos();
    data.tupletValue = from.tupletValue;
    data.inTimeOf = from.inTimeOf;
    if (from.key != 0) {
        // The accidental travels in the entry context and not in the note data, so it has to be
        // set before the note is created.
        score.entryContext().setAccidental(from.accidental);
        auto note = chooser.createNoteFromDataInScore(data, score);
        if (!note)
            return nullptr;
        score.undoer().addNextImage(note);
        Chooser::insertNewNote(note, score);
        chooser.createTiedNotesInScore(note, score);
        return note;
    }
    auto rest = chooser.createRestFromDataInScore(data, score);
    if (!rest)
        return nullptr;
    score.undoer().addNextImage(rest);
    Chooser::insertNewRest(rest, score);
    chooser.createOtherRestsInScore(rest, score);
    return rest;
}

}  // namespace

// A pitch of -1 makes nothing, 0 makes a rest and any other value a note. No accidental is asked
// for, so the default stands.
std::shared_ptr<LMImage> Chooser::createNewNoteUsing(const LMCypher& source, ScoreView& score)
{
    if (source.pitch() == -1)
        return nullptr;
    ChooserSpecialSource from;
    from.key = source.pitch();
    from.duration = source.midiDuration();
    from.tupletValue = source.tupletValue();
    from.inTimeOf = source.inTimeOf();
    return chooserSpecialRebuild(*this, source, from, score);
}

// Both the routine code and the actual type must match, otherwise nothing is made. An image
// without a descriptor is still converted, with no alteration and no accidental.
std::shared_ptr<LMImage> Chooser::createNewNoteFromAncientUsing(const LMImage& image, ScoreView& score)
{
    if (image.routineCode() != chooserSpecialAncientCode)
        return nullptr;
    const auto* source = dynamic_cast<const LMAncient*>(&image);
    if (source == nullptr)
        return nullptr;
    const AncientStruct* descriptor = source->ancient();
    const int32_t written = descriptor != nullptr ? descriptor->ancientAccidental() : chooserSpecialNoAccidental;
    ChooserSpecialSource from;
    // The alteration is added before the test for a rest, so it is the sum that must be 0 for a
    // rest to be made.
    from.key = source->pitch() + (descriptor != nullptr ? descriptor->alteration() : 0);
    from.duration = source->midiDuration();
    from.tupletValue = source->tupletValue();
    from.inTimeOf = source->inTimeOf();
    from.accidental = written;
    auto made = chooserSpecialRebuild(*this, image, from, score);
    // The cast gives null for a rest and also when nothing was built; either way there is no
    // spelling to correct.
    auto* note = dynamic_cast<LMNote*>(made.get());
    if (note == nullptr || from.key == 0)
        return made;
    int32_t interval = 0;
    // Only a clash of flat against sharp is respelled. A written B flat that came out as A sharp
    // goes up a diminished second, to B flat on the same key; the opposite clash goes down by the
    // same interval.
    if (written == -1 && note->accidental() == 1)
        interval = chooserSpecialRespell;
    else if (written == 1 && note->accidental() == -1)
        interval = -chooserSpecialRespell;
    if (interval != 0) {
        const Transposer transposer;
        // The chain's last note is respelled with the first; those between are not.
        LMNote* last = note;
        // Follows the ties to the end and stops if they lead back to the first note, which would
        // otherwise loop for good. For an untied note, last remains the note itself and the test
        // below keeps it from being moved twice.
        for (LMNote* next = note->tiedTo().get(); next != nullptr && next != note; next = next->tiedTo().get())
            last = next;
        transposer.transposeByInterval(*note, interval);
        if (last != note)
            transposer.transposeByInterval(*last, interval);
    }
    return made;
}

}  // namespace tessarel
