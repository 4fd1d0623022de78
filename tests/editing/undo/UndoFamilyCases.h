/*
 * Sets up edit cases for undo tests on an UndoSampleScore: some helpers put extra objects into its
 * measures, others look those objects up again, and others make an edit while filling the undoer's
 * record. The recording helpers set the undo kind first, then hand over each image and change it,
 * while conversion swaps the image before recording it. State lives in the score and its undoer,
 * so the find helpers search the note lists afresh on every call instead of keeping pointers.
 * Notes come from measures 0 and 2, and most added signs go into measure 3, so a placing helper
 * has to run before its matching find or change helper.
 */
#pragma once

// The edits of the toggle, exchange, mark and rhythm kinds as their commands
// record and make them, on the undo sample score, with what each needs added to
// the score first.
#include <memory>
#include <vector>

#include "UndoTestScore.h"
#include "editing/commands/Editor.h"
#include "document/score/ImageTransfer.h"
#include "editing/undo/UndoKind.h"
#include "model/beams/LMSubBeam.h"
#include "model/beams/LMTuplet.h"
#include "model/beams/TupletMember.h"
#include "model/lines/LMExtendedPedal.h"
#include "model/lines/LMGraphics.h"
#include "model/lines/LMSmartSlur.h"
#include "model/lines/PointData.h"
#include "model/notes/ExtendedData.h"
#include "model/signs/LMArticulation.h"
#include "model/signs/LMFermata.h"
#include "model/signs/LMLyric.h"
#include "model/text/LMText.h"
#include "platform/Colour.h"

namespace tessarel::test {

using UndoImages = std::vector<std::shared_ptr<LMImage>>;

// Returns a separate list of shared pointers in note list order, so callers may alter the measure
// while walking the result. It is empty when no quarter stands there, and callers that index [0]
// or [1] rely on one or two being present.
inline std::vector<std::shared_ptr<LMNote>> undoCaseQuarters(UndoSampleScore& s)
{
    std::vector<std::shared_ptr<LMNote>> quarters;
    for (const auto& image : s.measure(0, 0).noteList()) {
        if (image->routineCode() == LMNote::quarterCode)
            quarters.push_back(std::static_pointer_cast<LMNote>(image));
    }
    return quarters;
}

inline std::shared_ptr<LMNote> undoCaseHalfNote(UndoSampleScore& s)
{
    for (const auto& image : s.measure(2, 0).noteList()) {
        if (image->routineCode() == LMNote::halfCode)
            return std::static_pointer_cast<LMNote>(image);
    }
    return nullptr;
}

// A tuplet over the events at one level (the inner level when nested).
inline std::shared_ptr<LMTuplet> undoCaseTuplet(
    UndoSampleScore& s, const std::vector<LMImage*>& events, int32_t count, int32_t inTimeOf, bool nested)
{
    auto tuplet = std::make_shared<LMTuplet>();
    tuplet->setPointSize(24.0f);
    tuplet->setQVScore(&s.score);
    tuplet->setIsNested(nested);
    for (LMImage* event : events) {
        // An event that is not a note gets no ratio but is still put in the tuplet's list below.
        if (auto* note = dynamic_cast<LMNote*>(event)) {
            if (nested) {
                note->setTupletValue2(count);
                note->setInTimeOf2(inTimeOf);
            } else {
                note->setTupletValue(count);
                note->setInTimeOf(inTimeOf);
            }
            // The duration depends on the ratio just set, so it is worked out again before the
            // note joins the tuplet.
            note->recalcDuration();
        }
        tuplet->insertNoteInList(event);
    }
    tuplet->reinstateTuplet();
    tuplet->buildTupletFromNoteList();
    return tuplet;
}

// The two quarters of measure 0 inside a 3:2 tuplet that holds a nested 5:4 one.
inline void undoCaseNestedTuplets(UndoSampleScore& s)
{
    const auto quarters = undoCaseQuarters(s);
    const std::vector<LMImage*> events {quarters[0].get(), quarters[1].get()};
    // Both calls take the same two notes: the outer call writes 3 and 2 to the first pair of
    // tuplet values, the nested one 5 and 4 to the second pair, so neither overwrites the other.
    undoCaseTuplet(s, events, 3, 2, false);
    undoCaseTuplet(s, events, 5, 4, true);
}

// The command's own switch: each registered event switches the tuplets it carries.
template <typename Switch>
void undoCaseSwitchTuplets(UndoSampleScore& s, int32_t kind, bool both, Switch&& change)
{
    s.undoer().setUndoType(kind);
    for (const auto& note : undoCaseQuarters(s)) {
        s.undoer().addNextImage(note);
        const TupletMember member(note.get());
        // With both false only level 1 is visited; with both true, levels 1 and 2. A level is
        // switched only if the note draws a tuplet there and has an image for it.
        for (int32_t level = 1; level <= (both ? 2 : 1); ++level) {
            if (member.drawsTuplet(level) && member.tupletImage(level))
                change(*member.tupletImage(level));
        }
    }
}

template <typename Switch>
void undoCaseSwitchNotes(UndoSampleScore& s, int32_t kind, Switch&& change)
{
    s.undoer().setUndoType(kind);
    for (const auto& note : undoCaseQuarters(s)) {
        // The live note is registered here without a saveCopy, unlike in undoCaseChangeQuarters.
        s.undoer().addNextImage(note);
        change(*note);
    }
}

// Saves a copy of each quarter of measure 0 and changes it.
template <typename Change>
void undoCaseChangeQuarters(UndoSampleScore& s, int32_t kind, Change&& change)
{
    s.undoer().setUndoType(kind);
    for (const auto& note : undoCaseQuarters(s)) {
        // The copy must come before the change, or it would hold the new values instead of the
        // ones to give back.
        s.undoer().saveCopy(note);
        change(*note);
    }
}

// Places the object in the first voice list (index 0) of the measure, preparing its position
// before adding it. The same pointer comes back with its own type, so callers can go on setting it
// up.
template <typename Object>
std::shared_ptr<Object> undoCasePlace(UndoSampleScore& s, std::shared_ptr<Object> object, int32_t measure, float beat,
    int32_t steps)
{
    s.prepare(*object, measure, 0, beat, steps);
    s.measure(measure, 0).addImage(object);
    return object;
}

inline std::shared_ptr<LMGraphics> undoCaseGraphic(UndoSampleScore& s, int32_t code)
{
    auto graphic = std::make_shared<LMGraphics>(code);
    graphic->setLineWidth(0.75f);
    graphic->setMeasureNum2(3);
    graphic->setBeatPos2(2.0f);
    graphic->setSteps2(-4);
    undoCasePlace(s, graphic, 3, 0.0f, -4);
    // The start height is read only after undoCasePlace has positioned the graphic. Both ends then
    // lie level, with the middle height 6 units greater.
    graphic->sety2(graphic->y1());
    graphic->setCrescMidY(graphic->y1() + 6.0f);
    graphic->adjustToSpine();
    return graphic;
}

// Stops at the first image with this code, and gives null if there is none or if that image is not
// an LMGraphics.
inline std::shared_ptr<LMGraphics> undoCaseFind(UndoSampleScore& s, int32_t code)
{
    for (const auto& image : s.measure(3, 0).noteList()) {
        if (image->routineCode() == code)
            return std::dynamic_pointer_cast<LMGraphics>(image);
    }
    return nullptr;
}

// A graphic with this code must already stand in measure 3, because the search result is
// dereferenced.
template <typename Change>
void undoCaseChangeGraphic(UndoSampleScore& s, int32_t kind, int32_t code, Change&& change)
{
    auto graphic = undoCaseFind(s, code);
    s.undoer().setUndoType(kind);
    s.undoer().saveCopy(graphic);
    change(*graphic);
}

inline std::shared_ptr<LMExtendedPedal> undoCasePedal(UndoSampleScore& s)
{
    auto pedal = std::make_shared<LMExtendedPedal>();
    undoCasePlace(s, pedal, 3, 0.0f, -8);
    // The end is measured from x1 and y1, so the pedal has to be placed first.
    pedal->setx2(pedal->x1() + 80.0f);
    pedal->sety2(pedal->y1());
    pedal->pointList().push_back(std::make_shared<PointData>(10.0, 0.0));
    pedal->copyPointList(pedal->pointList());
    return pedal;
}

// Null when the first image with that code is some other graphic, even if a pedal follows it.
inline std::shared_ptr<LMExtendedPedal> undoCaseFindPedal(UndoSampleScore& s)
{
    return std::dynamic_pointer_cast<LMExtendedPedal>(undoCaseFind(s, RoutineCode::ClosedFreeGraphic));
}

inline std::shared_ptr<LMText> undoCaseText(UndoSampleScore& s)
{
    auto text = std::make_shared<LMText>();
    text->setString("dolce");
    return undoCasePlace(s, text, 3, 1.0f, 12);
}

inline std::shared_ptr<LMText> undoCaseFindText(UndoSampleScore& s)
{
    // Matches by type, not by routine code, so an object of a class derived from LMText would be
    // found too.
    for (const auto& image : s.measure(3, 0).noteList()) {
        if (auto text = std::dynamic_pointer_cast<LMText>(image))
            return text;
    }
    return nullptr;
}

// Two syllables in measure 3, then the half note of measure 2's staff-1 partner.
inline void undoCaseLyrics(UndoSampleScore& s)
{
    // The syllables land on beats 0 and 1, both at step -10.
    for (int32_t i = 0; i < 2; ++i)
        undoCasePlace(s, std::make_shared<LMLyric>(), 3, 1.0f * static_cast<float>(i), -10);
}

inline UndoImages undoCaseFindLyrics(UndoSampleScore& s)
{
    UndoImages lyrics;
    for (const auto& image : s.measure(3, 0).noteList()) {
        if (image->routineCode() == RoutineCode::Lyric)
            lyrics.push_back(image);
    }
    return lyrics;
}

// A chord of two notes a fifth apart on the last beat of measure 3, made once.
inline std::shared_ptr<LMChord> undoCaseTwoNoteChord(UndoSampleScore& s)
{
    // A chord already in measure 3 is returned as it is, so repeated calls do not add more notes.
    for (const auto& image : s.measure(3, 0).noteList()) {
        if (auto chord = std::dynamic_pointer_cast<LMChord>(image))
            return chord;
    }
    std::shared_ptr<LMChord> chord;
    // Both notes share beat 3, and only the result of adding the second one is kept.
    for (const int32_t steps : {0, 4})
        chord = std::dynamic_pointer_cast<LMChord>(
            s.measure(3, 0).addNoteOrChord(s.note(LMNote::quarterCode, 3, 0, 3.0f, steps)));
    return chord;
}

// A note-bound slur over the quarters of measure 0, with offsets of its user's.
inline std::shared_ptr<LMSmartSlur> undoCaseSlur(UndoSampleScore& s)
{
    // An existing slur is reused, so a later call neither adds another nor resets its offsets.
    for (const auto& image : s.measure(0, 0).noteList()) {
        if (auto slur = std::dynamic_pointer_cast<LMSmartSlur>(image))
            return slur;
    }
    const auto quarters = undoCaseQuarters(s);
    auto slur = std::make_shared<LMSmartSlur>();
    slur->setQVScore(&s.score);
    slur->setImageID(s.score.nextID());
    std::vector<LMImage*> list {quarters[0].get(), quarters[1].get()};
    slur->transferNotes(list);
    slur->setData();
    slur->buildNextSlurs();
    slur->calcCoords();
    slur->setOtherData();
    // The offsets are set after the coordinates and other data have been worked out, so those
    // steps run without them.
    slur->setOffsetDataX4(3.0f);
    slur->setOffsetDataY4(-2.0f);
    slur->getExtendedEraseRect();
    s.score.addSlurToScore(*slur);
    // The search at the top of this function finds the slur through the measure's list, so
    // registering it with the score alone would not be enough.
    s.measure(0, 0).addImage(slur);
    return slur;
}

inline void undoCaseFermataOnFirstQuarter(UndoSampleScore& s)
{
    undoCaseQuarters(s)[0]->addFermataSoft(LMFermata::create(440));
}

inline void undoCaseArticulationOnFirstQuarter(UndoSampleScore& s)
{
    undoCaseQuarters(s)[0]->addArticulationImage(LMArticulation::create(120));
}

inline void undoCaseGlissandoBetweenQuarters(UndoSampleScore& s)
{
    const auto quarters = undoCaseQuarters(s);
    // The link is set from both ends, each with its own flag; the back link is passed as a raw
    // pointer.
    quarters[0]->setGlissTo(quarters[1]);
    quarters[0]->setStartsGliss(true);
    quarters[0]->setGlissType(1);
    quarters[1]->setGlissFrom(quarters[0].get());
    quarters[1]->setEndsGliss(true);
}

inline LMNote::ExtendedNoteForm undoCaseExtendedForm()
{
    LMNote::ExtendedNoteForm form {};
    // Gives 1.5, 3.0, 4.5 and so on: every entry is nonzero and different, so a lost or swapped
    // one shows up.
    for (std::size_t i = 0; i < form.size(); ++i)
        form[i] = 1.5 * static_cast<double>(i + 1);
    return form;
}

// Graphic notes in place of the quarters, each replaced quarter recorded beside
// the graphic note that took its place.
inline void undoCaseConvert(UndoSampleScore& s, int32_t kind, bool toGraphic)
{
    // With noUndo the notes are converted without touching the undoer, which lets a case start
    // from graphic notes.
    if (kind != UndoKind::noUndo)
        s.undoer().setUndoType(kind);
    // Targets are gathered before any swap, since swapping images while walking the measure's list
    // could upset the loop.
    UndoImages targets;
    for (const auto& image : s.measure(0, 0).noteList()) {
        const int32_t code = image->routineCode();
        if (toGraphic ? code == LMNote::quarterCode : code == LMNote::quarterCode + 100)
            targets.push_back(image);
    }
    for (const auto& image : targets) {
        auto* note = dynamic_cast<LMNote*>(image.get());
        std::shared_ptr<LMImage> made = toGraphic ? note->convertToGraphicNote() : note->convertToRegularNote();
        Editor::swapImagesInScore(image, made, s.score);
        // The new image is passed first and the one it replaced second.
        if (kind != UndoKind::noUndo)
            s.undoer().saveImageAndPrevious(made, image);
    }
}

}  // namespace tessarel::test
