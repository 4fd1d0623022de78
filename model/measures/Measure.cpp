// A measure's list: insertion in beat order, chords and removal.
#include "model/measures/Measure.h"

#include <algorithm>
#include <typeinfo>

#include "model/beams/LMBeam.h"
#include "model/beams/LMTuplet.h"
#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/graphics/LMImportSound.h"
#include "model/lines/LMImportBPF.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMGraceChord.h"
#include "model/notes/LMNote.h"
#include "model/notes/NoteCast.h"
#include "model/pages/MSpine.h"
#include "model/signs/LMFermata.h"
#include "model/signs/LMLyric.h"
#include "model/text/LMText.h"

namespace tessarel {

namespace {

LMNote* asNote(LMImage& image)
{
    return noteCast(image);
}

// A removed note lets its fermata, underscores and ties go.
bool removedNote(LMNote& note, bool found)
{
    // The fermata and the ties are handled even when the note was not found in the measure; only
    // the underscore check depends on that.
    if (note.fermata())
        note.fermata()->removeTextFromView();
    if (found && note.score() != nullptr)
        note.score()->checkUnderscores(note);
    // Beams and tuplets let the note go where they are kept.
    if (note.startsTie() && note.tiedTo()) {
        // Only the partner note is changed. The removed note keeps its own tie flags and pointers.
        note.tiedTo()->setTiedFrom(nullptr);
        note.tiedTo()->setEndsTie(false);
    }
    // The previous note keeps its beam-group flag: only its tie ends here.
    if (note.endsTie() && note.tiedFrom() != nullptr) {
        note.tiedFrom()->setTiedTo(nullptr);
        note.tiedFrom()->setStartsTie(false);
    }
    // The flag is passed through unchanged so that removeImage can return this call directly.
    return found;
}

}  // namespace

// The score and the info are kept as plain pointers that the measure does not own. Either may be
// null, and the methods that use them test for it.
std::shared_ptr<Measure> Measure::create(int32_t voice, int32_t measure, Score* score, MeasureInfo* info)
{
    auto made = std::make_shared<Measure>();
    made->m_voiceNum = voice;
    made->m_measureNum = measure;
    made->m_score = score;
    made->m_mInfo = info;
    return made;
}

Measure::~Measure() = default;

// The list is taken as it comes, without sorting or a check for duplicates. It must be in beat
// order, because insertion and removeTSAt stop at the first later beat.
void Measure::setNoteList(ImageList list)
{
    m_noteList = std::move(list);
    listChanged();
}

// The notice names no measure. Each method that alters m_noteList must reach this call, directly
// or through didRemoveImage.
void Measure::listChanged() const
{
    MeasureMaster::noteContentsChanged();
}

void Measure::widenInfoRect(const LMImage& image) const
{
    if (m_mInfo != nullptr)
        m_mInfo->adjustMeasureRect(&image);
}

// Compares by identity, so two images with equal contents are different entries. A chord's members
// are not looked into.
bool Measure::holds(const LMImage& image) const
{
    return std::any_of(
        m_noteList.begin(), m_noteList.end(), [&image](const auto& entry) { return entry.get() == &image; });
}

void Measure::setHidden(bool hidden)
{
    m_hidden = hidden;
    // Text objects hide with their measure; their views come with the text kinds.
}

// ---- Adding ---------------------------------------------------------------------------------

void Measure::insertImage(const std::shared_ptr<LMImage>& image)
{
    // No index means the place is found from the image's beat position.
    insertImageAtPlace(image, std::nullopt);
}

// The place is the caller's choice and is not checked against beat order; one past the end means
// the end. The measure's rectangle widens even if the image was already listed and is not inserted
// again.
void Measure::addImageAtPlace(const std::shared_ptr<LMImage>& image, std::size_t place)
{
    insertImageAtPlace(image, place);
    if (image)
        widenInfoRect(*image);
}

// The index of the entry itself, or -1; a note inside a chord also gives -1, since only the list
// is searched.
int32_t Measure::placeOf(const LMImage& image) const
{
    const auto found = std::find_if(
        m_noteList.begin(), m_noteList.end(), [&image](const auto& entry) { return entry.get() == &image; });
    return found == m_noteList.end() ? -1 : static_cast<int32_t>(found - m_noteList.begin());
}

bool Measure::replaceEntry(const LMImage& old, const std::shared_ptr<LMImage>& replacement)
{
    const auto at = std::find_if(
        m_noteList.begin(), m_noteList.end(), [&old](const auto& entry) { return entry.get() == &old; });
    if (at == m_noteList.end())
        return false;
    // If the replacement already has an entry of its own, the old one is erased instead, so the
    // list never names the same image twice.
    if (replacement && holds(*replacement))
        m_noteList.erase(at);
    else
        *at = replacement;
    listChanged();
    return true;
}

// The common way into the list for single images. It first gives the score's spine the beat points
// the image needs, then inserts the image by index or by beat. False means the image was null or
// already listed, but in the second case the spine has still been given its points.
bool Measure::insertImageAtPlace(const std::shared_ptr<LMImage>& image, std::optional<std::size_t> index)
{
    if (!image)
        return false;
    const int32_t code = image->routineCode();
    if (isANoteOrRestOrLyric(code) && m_score != nullptr) {
        // The spine is looked up by the image's own measure number, not this measure's, so that
        // number must be set before the insert.
        if (MSpine* spine = m_score->spineFromMeasure(image->measureNum())) {
            // The spine is announced as changing before any point is added to it.
            m_score->spineWillChange(image->measureNum());
            spine->createBeatPoint(image->beatPos());
            const LMNote* note = asNote(*image);
            if (isANoteOrRest(code) && note != nullptr && m_mInfo != nullptr) {
                const float end = image->beatPos() + m_mInfo->beatsFromDuration(note->noteDuration());
                // The end of a note also gets a point, but only inside the measure. With 4 beats,
                // a one-beat note at 2 adds a point at 3, while one at 3 ends at 4 and adds none.
                if (end < static_cast<float>(m_mInfo->numBeats()))
                    spine->createBeatPoint(end);
            }
        }
    }
    if (holds(*image))
        return false;
    // Without an index the image goes before the first entry at the same or a later beat, so the
    // newest of several at one beat stands first. Among beats 0, 1, 1 and 2, a new image at 1
    // takes index 1.
    const float beat = image->beatPos();
    const auto place = index
        ? m_noteList.begin() + static_cast<std::ptrdiff_t>(std::min(*index, m_noteList.size()))
        : std::find_if(
              m_noteList.begin(), m_noteList.end(), [beat](const auto& entry) { return entry->beatPos() >= beat; });
    m_noteList.insert(place, image);
    // The result is not used here; the call is made for what it measures on the image, and addNote
    // reads the image's bounds afterwards.
    image->getExtendedEraseRect();
    listChanged();
    return true;
}

void Measure::addImage(const std::shared_ptr<LMImage>& image)
{
    insertImage(image);
    if (image)
        widenInfoRect(*image);
}

void Measure::addImageAt(const std::shared_ptr<LMImage>& image, float beatPosition)
{
    if (!image)
        return;
    // Position and measure number must be set before addImage, since the insert reads them to
    // choose the spine, the beat points and the place in the list.
    image->setBeatPos(beatPosition);
    image->setMeasureNum(m_measureNum);
    image->setVoiceNum(m_voiceNum);
    image->countSteps();
    addImage(image);
}

// Returns the rest whether or not it was inserted, and leaves the measure's rectangle as it is,
// unlike addNote.
std::shared_ptr<LMImage> Measure::addRest(const std::shared_ptr<LMImage>& rest)
{
    insertImage(rest);
    return rest;
}

std::shared_ptr<LMImage> Measure::addNote(const std::shared_ptr<LMImage>& note)
{
    if (!note)
        return note;
    // Rests at exactly this beat give way to the note. This runs before the insert and happens
    // even if the note is already listed.
    removeRests(*note);
    const bool entered = insertImageAtPlace(note, std::nullopt);
    // A plain note of no chord or beam keeps its erase rectangle as its bounds,
    // measured as it entered: the measure's rectangle takes it from there.
    const LMImage& added = *note;
    // The exact type is compared, so chords and other kinds derived from LMNote take the general
    // path, as does a note the insert refused.
    if (entered && m_mInfo != nullptr && typeid(added) == typeid(LMNote)
        && static_cast<const LMNote&>(added).chord() == nullptr && !static_cast<const LMNote&>(added).beam())
        m_mInfo->adjustMeasureRectTo(added.imageBounds());
    else
        widenInfoRect(*note);
    return note;
}

// The member takes the chord's data before it is added, and the main note and shifts are worked
// out afterwards so that they count it. The chord is linked by a plain pointer, so the member does
// not keep it alive.
void Measure::joinChord(LMNote& member, const std::shared_ptr<LMNote>& memberPtr, LMChord& chord, bool moveArticulation)
{
    chord.giveChordDataTo(member);
    chord.addNoteToChord(memberPtr);
    chord.calcMainNote();
    chord.calcShifts();
    member.setChord(&chord);
    if (moveArticulation && member.hasArticulation()) {
        // The articulation is handed to the chord before the member drops it, leaving one
        // articulation for the whole chord instead of one on the member.
        chord.passArticulation(member.articulation());
        chord.setHasArticulation(true);
        member.removeArticulation();
    }
    widenInfoRect(chord);
}

// Turns a listed note into a chord in the same list slot. The caller still has to give the chord
// its image ID, join the second note and point the first note at the chord.
std::shared_ptr<LMChord> Measure::chordFrom(const std::shared_ptr<LMNote>& existing, bool grace)
{
    std::shared_ptr<LMChord> chord = grace ? std::shared_ptr<LMChord>(LMGraceChord::create()) : LMChord::create();
    // The copy comes first because the steps below read the chord's own beat position, beam and
    // tuplets.
    chord->copyDataFromImage(existing);
    placeChordAt(existing, chord);
    // The chord now stands for the note wherever the note was a group's member,
    // so the beam and tuplets draw and time the chord, not one of its members.
    if (chord->isBeamed() && chord->beam())
        chord->beam()->replaceNote(existing.get(), chord.get());
    if (chord->tupletImage())
        chord->tupletImage()->replaceNote(existing.get(), chord.get());
    if (chord->tupletImage2())
        chord->tupletImage2()->replaceNote(existing.get(), chord.get());
    return chord;
}

void Measure::placeChordAt(const std::shared_ptr<LMImage>& previous, const std::shared_ptr<LMChord>& chord)
{
    // Overwriting the slot keeps the list order and skips the spine and rest handling of an
    // ordinary insert. Only a note that is not listed leads to an insert by beat.
    const auto found = std::find(m_noteList.begin(), m_noteList.end(), previous);
    if (found != m_noteList.end())
        *found = chord;
    else
        insertImage(chord);
    listChanged();
}

// Adds a note on its own, joins it to the chord at its beat, or forms a chord with the single note
// there. The returned image is the one that now stands in the list: the note itself or the chord.
std::shared_ptr<LMImage> Measure::addNoteOrChord(const std::shared_ptr<LMNote>& note, bool update)
{
    (void)update;
    if (!note)
        return nullptr;
    // Tolvek notes do not join chords here and go in as separate entries.
    if (isATolvekNote(note->routineCode()))
        return addNote(note);
    const std::shared_ptr<LMImage> found = checkForChord(note->beatPos());
    if (!found)
        return addNote(note);
    // A note joining a chord may change the chord's length, and with it the
    // units its measure's spacing gives the beat.
    if (m_score != nullptr)
        m_score->spineWillChange(note->measureNum());
    if (auto chord = std::dynamic_pointer_cast<LMChord>(found)) {
        joinChord(*note, note, *chord, true);
        // Measured again because the new member may have changed the chord's extent.
        chord->getExtendedEraseRect();
        return chord;
    }
    auto single = std::dynamic_pointer_cast<LMNote>(found);
    if (!single)
        return addNote(note);
    auto chord = chordFrom(single, false);
    if (m_score != nullptr)
        chord->setImageID(m_score->nextID());
    joinChord(*note, note, *chord, true);
    // joinChord links only the joining note, so the note the chord was made from is linked here.
    single->setChord(chord.get());
    chord->getExtendedEraseRect();
    return chord;
}

// Follows addNoteOrChord for grace notes, with two differences: a lone grace note goes in through
// addImage, which leaves rests at its beat in place, and a join does not announce a spine change.
std::shared_ptr<LMImage> Measure::insertGraceNoteOrChord(const std::shared_ptr<LMNote>& graceNote)
{
    if (!graceNote)
        return nullptr;
    // A tolvek grace note skips the search, so it is treated as if nothing stood at its beat.
    const std::shared_ptr<LMImage> found =
        isATolvekGraceNote(graceNote->routineCode()) ? nullptr : checkForGraceChord(graceNote->beatPos());
    if (!found) {
        addImage(graceNote);
        return graceNote;
    }
    if (auto chord = std::dynamic_pointer_cast<LMChord>(found)) {
        joinChord(*graceNote, graceNote, *chord, true);
        return chord;
    }
    auto single = std::dynamic_pointer_cast<LMNote>(found);
    if (!single) {
        addImage(graceNote);
        return graceNote;
    }
    auto chord = chordFrom(single, true);
    if (m_score != nullptr)
        chord->setImageID(m_score->nextID());
    joinChord(*graceNote, graceNote, *chord, true);
    single->setChord(chord.get());
    return chord;
}

void Measure::addAnyImage(const std::shared_ptr<LMImage>& image)
{
    if (!image)
        return;
    const int32_t code = image->routineCode();
    const LMImage& added = *image;
    // A plain note is not asked for its type, as in addAnyImageIfAbsent.
    auto note = typeid(added) == typeid(LMNote) ? std::static_pointer_cast<LMNote>(image)
                                                : std::dynamic_pointer_cast<LMNote>(image);
    // Chords are tested first because LMChord derives from LMNote, so the note pointer is set for
    // them too. A chord goes in whole through addNote instead of being joined to another.
    if (isAChord(code))
        addNote(image);
    else if (isAnyGraceNote(code) && note)
        insertGraceNoteOrChord(note);
    else if (isAnyNote(code) && note)
        addNoteOrChord(note, false);
    else if (isARest(code))
        addRest(image);
    else
        addImage(image);
}

void Measure::addAnyImageIfAbsent(const std::shared_ptr<LMImage>& image)
{
    if (!image || holds(*image))
        return;
    // A plain note is no chord: only the other kinds are asked for their type
    // (an undo putting back a select-all asks this of every note against every
    // entry of its measure).
    const LMImage& added = *image;
    // A note may be present without an entry of its own, as a member of a listed chord; adding it
    // again would put it in the measure twice.
    const auto* note = noteCast(added);
    if (note != nullptr) {
        for (const auto& entry : m_noteList) {
            const LMImage* listed = entry.get();
            if (listed == nullptr || typeid(*listed) == typeid(LMNote))
                continue;
            const auto* chord = dynamic_cast<const LMChord*>(listed);
            if (chord != nullptr && chord->hasMember(*note))
                return;
        }
    }
    addAnyImage(image);
}

// Puts the chord back through addNote, so rests at its beat are removed again. A chord already
// listed is only laid out anew: through its direction check when beamed, otherwise by
// recalculation.
void Measure::reinstateChord(const std::shared_ptr<LMChord>& chord)
{
    if (!chord)
        return;
    if (!holds(*chord))
        addNote(chord);
    if (chord->isBeamed())
        chord->checkDirection();
    else
        chord->recalcChord();
}

namespace {

// The chord or the note in its place wherever the other stood in a group.
void measureSwapInGroups(const LMNote& holder, const LMImage* present, LMImage* replacement)
{
    if (holder.isBeamed() && holder.beam())
        holder.beam()->replaceNote(present, replacement);
    if (holder.tupletImage())
        holder.tupletImage()->replaceNote(present, replacement);
    if (holder.tupletImage2())
        holder.tupletImage2()->replaceNote(present, replacement);
}

}  // namespace

// Puts the last member in the chord's list slot and in its beam and tuplets. It refuses unless the
// chord is listed and holds exactly this one note, and then changes nothing.
bool Measure::dissolveChordInto(const std::shared_ptr<LMChord>& chord, const std::shared_ptr<LMNote>& founder)
{
    if (!chord || !founder)
        return false;
    const auto found = std::find(m_noteList.begin(), m_noteList.end(), chord);
    if (found == m_noteList.end() || chord->noteList().size() != 1 || chord->noteList().front() != founder)
        return false;
    *found = founder;
    measureSwapInGroups(*chord, chord.get(), founder.get());
    // This leaves the chord empty, which is the state reformChordAround requires to take the note
    // back.
    chord->removeNoteFromChord(*founder);
    listChanged();
    return true;
}

// The reverse of dissolveChordInto: the chord must be empty and unlisted, and the note must have
// its own entry, whose slot the chord takes.
bool Measure::reformChordAround(const std::shared_ptr<LMChord>& chord, const std::shared_ptr<LMNote>& founder)
{
    if (!chord || !founder || holds(*chord) || !chord->noteList().empty())
        return false;
    const auto found = std::find(m_noteList.begin(), m_noteList.end(), founder);
    if (found == m_noteList.end())
        return false;
    *found = chord;
    // The groups are read from the chord, which still holds its own beam and tuplet links from
    // before it was dissolved.
    measureSwapInGroups(*chord, founder.get(), chord.get());
    chord->addNoteToChord(founder);
    listChanged();
    return true;
}

// With a chord given, the note joins it. Without one, a new chord is made from the note and
// inserted by beat; the note's own list entry, if it has one, is not touched.
std::shared_ptr<LMChord> Measure::buildNewChord(const std::shared_ptr<LMNote>& note, const std::shared_ptr<LMChord>& chord)
{
    if (!note)
        return chord;
    if (chord) {
        joinChord(*note, note, *chord, true);
        return chord;
    }
    auto made = LMChord::create();
    made->copyDataFromImage(note);
    insertImage(made);
    if (m_score != nullptr)
        made->setImageID(m_score->nextID());
    made->calcMainNote();
    made->calcShifts();
    note->setChord(made.get());
    widenInfoRect(*made);
    return made;
}

// The same two cases as buildNewChord, but a new chord is an LMGraceChord. A null note returns the
// chord it was given.
std::shared_ptr<LMChord> Measure::addGraceNoteOrChord(
    const std::shared_ptr<LMNote>& graceNote, const std::shared_ptr<LMChord>& chord)
{
    if (!graceNote)
        return chord;
    if (chord) {
        joinChord(*graceNote, graceNote, *chord, true);
        return chord;
    }
    std::shared_ptr<LMChord> made = LMGraceChord::create();
    made->copyDataFromImage(graceNote);
    insertImage(made);
    if (m_score != nullptr)
        made->setImageID(m_score->nextID());
    made->calcMainNote();
    made->calcShifts();
    graceNote->setChord(made.get());
    widenInfoRect(*made);
    return made;
}

// Joins without moving the note's articulation to the chord. If either pointer is null, nothing
// changes.
std::shared_ptr<LMChord> Measure::addToChord(const std::shared_ptr<LMNote>& note, const std::shared_ptr<LMChord>& chord)
{
    if (note && chord)
        joinChord(*note, note, *chord, false);
    return chord;
}

std::shared_ptr<LMChord> Measure::buildChord(const std::shared_ptr<LMNote>& note, const std::shared_ptr<LMNote>& existing)
{
    if (!note || !existing)
        return nullptr;
    // The existing note decides the kind: a grace note gives a grace chord, whatever the joining
    // note is.
    auto chord = chordFrom(existing, isAGraceNote(existing->routineCode()));
    joinChord(*note, note, *chord, false);
    if (m_score != nullptr)
        chord->setImageID(m_score->nextID());
    existing->setChord(chord.get());
    return chord;
}

// The beats are compared exactly, without tolerance, so a note joins a chord only when both carry
// the identical float value.
std::shared_ptr<LMImage> Measure::checkForChord(float beat) const
{
    return firstWhere([beat](const LMImage& image) { return image.beatPos() == beat && isANote(image.routineCode()); });
}

std::shared_ptr<LMImage> Measure::checkForGraceChord(float beat) const
{
    return firstWhere(
        [beat](const LMImage& image) { return image.beatPos() == beat && isAGraceNote(image.routineCode()); });
}

// Unlike the two searches above, this one accepts rests as well.
std::shared_ptr<LMImage> Measure::checkForSameBeatPos(float beat) const
{
    return firstWhere(
        [beat](const LMImage& image) { return image.beatPos() == beat && isAnyNoteOrRest(image.routineCode()); });
}

// ---- Removing ---------------------------------------------------------------------------------

bool Measure::didRemoveImage(const LMImage& image, ImageList& list)
{
    const auto found =
        std::find_if(list.begin(), list.end(), [&image](const auto& entry) { return entry.get() == &image; });
    if (found == list.end())
        return false;
    list.erase(found);
    listChanged();
    return true;
}

bool Measure::softRemoveImage(const LMImage& image)
{
    return didRemoveImage(image, m_noteList);
}

// Takes an image out by identity, first from the list and then from the chords in it, and returns
// the owning pointer so that the caller decides how long it lives. Null means it was in neither.
std::shared_ptr<LMImage> Measure::takeFromListOrChord(const LMImage& image, bool dropEmptyChord)
{
    const auto found = std::find_if(
        m_noteList.begin(), m_noteList.end(), [&image](const auto& entry) { return entry.get() == &image; });
    if (found != m_noteList.end()) {
        // The pointer is copied before the erase, which may drop the list's last hold on the
        // image.
        std::shared_ptr<LMImage> taken = *found;
        didRemoveImage(image, m_noteList);
        return taken;
    }
    const auto* note = dynamic_cast<const LMNote*>(&image);
    if (note == nullptr)
        return nullptr;
    for (const auto& entry : m_noteList) {
        if (!isAChord(entry->routineCode()))
            continue;
        // This copy keeps the chord alive when it is dropped from the list below. That erase
        // invalidates the loop, so the method returns straight after it.
        auto chord = std::dynamic_pointer_cast<LMChord>(entry);
        std::shared_ptr<LMNote> member;
        for (const auto& candidate : chord ? chord->noteList() : LMChord::NoteList {}) {
            if (candidate.get() == note)
                member = candidate;
        }
        if (!member)
            continue;
        chord->removeNoteFromChord(*member);
        chord->recalcChord();
        // With dropEmptyChord false, a chord that lost its last member stays listed with no notes.
        if (dropEmptyChord && chord->noteList().empty())
            didRemoveImage(*chord, m_noteList);
        listChanged();
        return member;
    }
    return nullptr;
}

// The full removal: besides leaving the list or its chord, the image leaves the score's text or
// lyric lists, its page controls go and its ties are cut. The result tells whether it was found.
bool Measure::removeImage(const LMImage& image)
{
    // Held while it is unlinked: the list may have been its last owner.
    const std::shared_ptr<LMImage> taken = takeFromListOrChord(image, true);
    const bool found = taken != nullptr;
    // A plain note is none of the kinds below but a note: a merge removes half
    // a select-all's notes, each otherwise asked five times for its type.
    if (typeid(image) == typeid(LMNote))
        return removedNote(*const_cast<LMNote*>(static_cast<const LMNote*>(&image)), found);
    // A text leaves the score's text lists with its measure (a tempo text its row).
    if (auto* text = dynamic_cast<LMText*>(const_cast<LMImage*>(&image)); found && text != nullptr)
        if (Score* score = text->score())
            score->removeFromTextList(*text);
    if (const auto* lyric = dynamic_cast<const LMLyric*>(&image); found && lyric != nullptr && lyric->score())
        lyric->score()->removeFromLyricList(*lyric);
    // A break-point function's lock leaves the page with it.
    if (auto* function = dynamic_cast<LMImportBPF*>(const_cast<LMImage*>(&image)); found && function != nullptr)
        function->detachButton();
    // So does a sound file's volume slider.
    if (auto* sound = dynamic_cast<LMImportSound*>(const_cast<LMImage*>(&image)); found && sound != nullptr)
        sound->detachSlider();
    auto* note = dynamic_cast<LMNote*>(const_cast<LMImage*>(&image));
    if (note == nullptr)
        return found;
    return removedNote(*note, found);
}

// Clears the flags that ties, glissandi and tremolo beams set on both partner notes, and notes the
// slur the note was in. Unlike removeImage, it leaves fermatas, underscores and the score's text
// lists alone.
bool Measure::reversibleRemoveImage(const LMImage& image)
{
    const std::shared_ptr<LMImage> taken = takeFromListOrChord(image, true);
    const bool found = taken != nullptr;
    auto* note = dynamic_cast<LMNote*>(const_cast<LMImage*>(&image));
    if (note == nullptr)
        return found;
    // Only an unbeamed note records its slur here.
    if (note->hasSlur() && note->slurObject() && !note->isBeamed())
        note->setWasInSlur(note->slurObject());
    if (auto* chord = dynamic_cast<LMChord*>(note)) {
        // Ties and glissandi are kept by each member, while the tremolo beam is checked on the
        // chord as a whole.
        for (const auto& member : chord->noteList()) {
            checkTies(*member);
            checkGliss(*member);
        }
        checkTremoloBeam(*chord);
    } else {
        checkTies(*note);
        checkGliss(*note);
        checkTremoloBeam(*note);
    }
    return found;
}

// Only the list and the chord are changed; ties, groups and score lists are left alone.
bool Measure::removeImageInTransfer(const LMImage& image)
{
    return takeFromListOrChord(image, true) != nullptr;
}

// As removeImageInTransfer, except that an emptied chord keeps its place in the list.
bool Measure::removeNoteExceptBeam(const LMImage& image)
{
    return takeFromListOrChord(image, false) != nullptr;
}

// Drops the flags at both ends of each tie but, unlike removedNote, does not set the tiedTo and
// tiedFrom pointers to null.
void Measure::checkTies(LMNote& note)
{
    if (note.startsTie()) {
        note.setStartsTie(false);
        if (note.tiedTo())
            note.tiedTo()->setEndsTie(false);
    }
    if (note.endsTie()) {
        if (note.tiedFrom() != nullptr)
            note.tiedFrom()->setStartsTie(false);
        note.setEndsTie(false);
    }
}

void Measure::checkGliss(LMNote& note)
{
    if (note.startsGliss()) {
        note.setStartsGliss(false);
        if (note.glissTo())
            note.glissTo()->setEndsGliss(false);
    }
    if (note.endsGliss()) {
        if (note.glissFrom() != nullptr)
            note.glissFrom()->setStartsGliss(false);
        note.setEndsGliss(false);
    }
}

// The same pairing as checkTies: a note may end one tremolo beam and start another, so both sides
// are checked.
void Measure::checkTremoloBeam(LMNote& note)
{
    if (note.startsTremoloBeam()) {
        note.setStartsTremoloBeam(false);
        if (note.tremoloBeamTo())
            note.tremoloBeamTo()->setEndsTremoloBeam(false);
    }
    if (note.endsTremoloBeam()) {
        if (note.tremoloBeamFrom() != nullptr)
            note.tremoloBeamFrom()->setStartsTremoloBeam(false);
        note.setEndsTremoloBeam(false);
    }
}

void Measure::removeRests(const LMImage& note)
{
    const float beat = note.beatPos();
    const auto removed = std::erase_if(m_noteList,
        [beat](const auto& entry) { return isARest(entry->routineCode()) && entry->beatPos() == beat; });
    // An unchanged list sends no notice.
    if (removed > 0)
        listChanged();
}

void Measure::removeAllRests()
{
    // The rests are gathered first because removeImage erases from m_noteList, which would
    // invalidate a loop over it. The gathered pointers also keep each rest alive until its removal
    // is done.
    ImageList rests;
    for (const auto& entry : m_noteList) {
        if (isAnyRest(entry->routineCode()) || entry->routineCode() == RoutineCode::MeasureRestSign)
            rests.push_back(entry);
    }
    for (const auto& rest : rests)
        removeImage(*rest);
}

void Measure::removeAllClefs()
{
    std::erase_if(m_noteList, [](const auto& entry) {
        return isAClef(entry->routineCode()) || isAMoveableClef(entry->routineCode());
    });
    listChanged();
}

void Measure::removeClefsBefore(float beat)
{
    std::erase_if(m_noteList, [beat](const auto& entry) {
        // Strictly before: with a limit of 2, a clef at 1.5 goes and one at 2 stays.
        return (isAClef(entry->routineCode()) || isAMoveableClef(entry->routineCode())) && entry->beatPos() < beat;
    });
    listChanged();
}

void Measure::removeClefAt(int32_t clefType, float beat)
{
    const auto found = std::find_if(m_noteList.begin(), m_noteList.end(), [clefType, beat](const auto& entry) {
        // The caller passes the plain clef code; the entry sought carries that code plus
        // MoveableClefOffset. Only the first match goes.
        return entry->routineCode() == clefType + RoutineCode::MoveableClefOffset && entry->beatPos() == beat;
    });
    if (found != m_noteList.end()) {
        m_noteList.erase(found);
        listChanged();
    }
}

void Measure::removeTSAt(float beat)
{
    for (auto entry = m_noteList.begin(); entry != m_noteList.end(); ++entry) {
        // The list is in beat order, so nothing after a later beat can match.
        if ((*entry)->beatPos() > beat)
            return;
        if ((*entry)->routineCode() == RoutineCode::TimeSig && (*entry)->beatPos() == beat) {
            m_noteList.erase(entry);
            listChanged();
            // The erase invalidates the iterator, so the search ends with the first time signature
            // removed.
            return;
        }
    }
}

// Takes the image out and inserts it again by its present beat position, so call it after that
// position has changed. The removal must come first, because an insert refuses an image still
// listed; one that was not listed is not added.
void Measure::moveImageInMeasure(const std::shared_ptr<LMImage>& image)
{
    if (image && softRemoveImage(*image))
        insertImage(image);
}

// Reorders as moveImageInMeasure does, and the fresh insert puts the image ahead of other entries
// at the same beat.
void Measure::adjustGracePos(const std::shared_ptr<LMImage>& image)
{
    if (image && didRemoveImage(*image, m_noteList))
        insertImage(image);
}

}  // namespace tessarel
