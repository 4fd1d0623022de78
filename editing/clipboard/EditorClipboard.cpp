/*
 * Turns a score's selection into pasteboard data and removes it for Delete and Cut. A copy passes
 * through archiveList, which notes the live values of each object, overwrites them with distances
 * and offsets measured in the score, encodes the list and then restores the values. The removal
 * path filters the selection, archives it first for a cut, records the objects for undo and only
 * then extracts them. Copy All adds the forms for which a maker function has been set. The
 * measuring relies on the objects still standing in their score, so archiving has to come before
 * extraction.
 */
#include "editing/clipboard/EditorClipboard.h"

#include "editing/clipboard/EditorAnchors.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "document/score/ImageTransfer.h"
#include "editing/clipboard/PasteboardArchive.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/lines/LMExtendedPedal.h"
#include "model/lines/LMFreeGraphic.h"
#include "model/lines/LMGraphics.h"
#include "model/lines/LMSlur.h"
#include "model/lines/LMSlur5.h"
#include "model/lines/LMSmartSlur.h"
#include "model/lines/PointData.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "platform/Pasteboard.h"
#include "platform/RoutineCodes.h"
#include "platform/SystemLog.h"

namespace tessarel {

namespace {

// What a copy sets in one live object, to be given back after archiving.
struct EditorClipboardKept {
    // Shared ownership keeps the object alive until its values are given back.
    std::shared_ptr<LMImage> image;
    float pasteOffset = 0.0f;
    int32_t saveID = 0;
    // Slot 0 is the second point's distance and slot 1 the third's. Slots 2 and 3 hold the fourth
    // and fifth points' distances, or E1 and E2 for an LMSlur5. editorClipboardKeep and
    // editorClipboardGiveBack must agree on this layout.
    std::array<float, 5> deltas {};
    // In the order forEachListPoint visits the points; no other key links a value to its point.
    std::vector<float> pointDeltas;
    // A chord's first note stands for the chord in the archive and takes its
    // tuplet there; the live note keeps its own, or undo of a cut or of an
    // insert's shift brings the note back drawing the chord's bracket.
    struct MemberTuplet {
        std::shared_ptr<LMNote> note;
        bool draws = false;
        std::shared_ptr<LMTuplet> tuplet;
    };
    std::vector<MemberTuplet> memberTuplets;
};

// Visits the list points between the two ends. With fewer than three points there are none, so the
// walk is skipped.
void editorClipboardEachPoint(LMImage& image, const std::function<void(PointData&)>& each)
{
    if (image.numCP() < 3)
        return;
    EditorAnchors::forEachListPoint(image, each);
}

// Reads the values a copy will overwrite and changes nothing itself. It has to run before
// setDeltaBeats and the paste offset pass, or it would keep the archive's values instead of the
// live ones.
EditorClipboardKept editorClipboardKeep(const std::shared_ptr<LMImage>& image)
{
    EditorClipboardKept kept;
    kept.image = image;
    kept.pasteOffset = image->pasteOffset();
    if (const auto* note = dynamic_cast<const LMNote*>(image.get()))
        kept.saveID = note->saveID();
    if (const auto* graphic = dynamic_cast<const LMGraphics*>(image.get()))
        kept.deltas[0] = graphic->getDeltaBeat2();
    if (const auto* slur = dynamic_cast<const LMSlur*>(image.get())) {
        kept.deltas[1] = slur->getDeltaBeat3();
        kept.deltas[2] = slur->deltaBeat4();
        kept.deltas[3] = slur->deltaBeat5();
    }
    // Comes after the LMSlur branch on purpose: for an object that passes both casts, E1 and E2
    // must replace what that branch put into slots 2 and 3.
    if (const auto* five = dynamic_cast<const LMSlur5*>(image.get())) {
        kept.deltas[2] = five->getDeltaBeatE1();
        kept.deltas[3] = five->getDeltaBeatE2();
    }
    editorClipboardEachPoint(*image, [&kept](PointData& point) { kept.pointDeltas.push_back(point.deltaBeat()); });
    const auto keepTuplet = [&kept](const std::shared_ptr<LMNote>& note) {
        kept.memberTuplets.push_back({note, note->drawsTuplet(), note->tupletImage()});
    };
    // A chord keeps the tuplet state of each of its notes. A note listed by itself keeps its own
    // state, and only when it belongs to a chord, since the archive's tuplet handover concerns
    // chord members.
    if (auto* chord = dynamic_cast<LMChord*>(image.get()); chord != nullptr && isAChord(image->routineCode())) {
        for (const auto& member : chord->noteList())
            keepTuplet(member);
    } else if (auto note = std::dynamic_pointer_cast<LMNote>(image); note != nullptr && note->chord() != nullptr) {
        keepTuplet(note);
    }
    return kept;
}

// The counterpart of editorClipboardKeep: the same casts, slots and point order, written back into
// the live object. A field added to one function needs its partner in the other.
void editorClipboardGiveBack(const EditorClipboardKept& kept)
{
    LMImage& image = *kept.image;
    image.setPasteOffset(kept.pasteOffset);
    if (auto* note = dynamic_cast<LMNote*>(&image))
        note->setSaveID(kept.saveID);
    if (auto* graphic = dynamic_cast<LMGraphics*>(&image))
        graphic->setDeltaBeat2(kept.deltas[0]);
    // LMSlur5 is tested first because slots 2 and 3 mean E1 and E2 for it; the plain slur branch
    // would write them to the wrong fields.
    if (auto* five = dynamic_cast<LMSlur5*>(&image)) {
        five->setDeltaBeat3(kept.deltas[1]);
        five->setDeltaBeatE1(kept.deltas[2]);
        five->setDeltaBeatE2(kept.deltas[3]);
    } else if (auto* slur = dynamic_cast<LMSlur*>(&image)) {
        slur->setDeltaBeat3(kept.deltas[1]);
        slur->setDeltaBeat4(kept.deltas[2]);
        slur->setDeltaBeat5(kept.deltas[3]);
    }
    std::size_t index = 0;
    editorClipboardEachPoint(image, [&kept, &index](PointData& point) {
        // Values pair with points by position, so the point list must not change between keeping
        // and giving back. The bound stops reading past the kept values if there are more points
        // than values.
        if (index < kept.pointDeltas.size())
            point.setDeltaBeat(kept.pointDeltas[index++]);
    });
    for (const EditorClipboardKept::MemberTuplet& member : kept.memberTuplets) {
        member.note->setDrawsTuplet(member.draws);
        // The qualified call runs LMNote's own setter whatever the object's class is, so just this
        // note's link is restored.
        member.note->LMNote::setTupletImage(member.tuplet);
    }
}

// Plain pointers for findFirstNote. They own nothing and are valid only while the list holds the
// objects; the order is unchanged.
std::vector<LMImage*> editorClipboardRaw(const EditorClipboard::ImageList& list)
{
    std::vector<LMImage*> raw;
    raw.reserve(list.size());
    for (const auto& image : list)
        raw.push_back(image.get());
    return raw;
}

} // namespace

// Works in two passes: the first counts the listed notes of each chord, the second compares that
// count with the chord's size. With a three-note chord, two listed notes stay as two notes, while
// three listed notes become the chord, placed where the first of them stood. Entries are counted,
// not distinct notes, so a note should be listed once.
EditorClipboard::ImageList EditorClipboard::wholeChords(const ImageList& list)
{
    std::unordered_map<const LMChord*, std::size_t> members;
    for (const auto& image : list) {
        const auto* note = dynamic_cast<const LMNote*>(image.get());
        if (note != nullptr && !isAChord(image->routineCode()))
            if (const auto* chord = dynamic_cast<const LMChord*>(note->chord()))
                ++members[chord];
    }
    ImageList result;
    result.reserve(list.size());
    std::unordered_set<const LMChord*> placed;
    for (const auto& image : list) {
        const auto* note = dynamic_cast<const LMNote*>(image.get());
        const auto* chord = note != nullptr && !isAChord(image->routineCode())
            ? dynamic_cast<const LMChord*>(note->chord())
            : nullptr;
        // Notes outside a chord, other objects and notes of partly selected chords pass through
        // unchanged. The null test comes first, so the map is never asked about a null chord.
        if (chord == nullptr || members[chord] != chord->noteList().size()) {
            result.push_back(image);
            continue;
        }
        // insert reports true only for the chord's first note, so its later notes add nothing.
        // shared_from_this joins the existing ownership rather than starting a second one, which
        // would delete the chord twice.
        if (placed.insert(chord).second)
            result.push_back(std::const_pointer_cast<LMImage>(chord->shared_from_this()));
    }
    return result;
}

// ---- Values stored for the archive ------------------------------------------------------------

float EditorClipboard::calcDeltaBeat(const LMImage& image, const Score& score)
{
    // An object that is not a graphic has no second point, so its distance is 0.
    const auto* graphic = dynamic_cast<const LMGraphics*>(&image);
    if (graphic == nullptr)
        return 0.0f;
    return m_editor.calcDurFromToInScore(
        image.measureNum(), image.beatPos(), graphic->measureNum2(), graphic->beatPos2(), score);
}

// Stores how far each further point lies from the object's first point, as a duration through the
// score. EditorAnchors can then find the points again when the measures between them differ. It
// writes into the live objects, which is why archiveList keeps and restores their values around
// it.
void EditorClipboard::setDeltaBeats(const ImageList& list, const Score& score)
{
    for (const auto& image : list) {
        if (!image)
            continue;
        const int32_t code = image->routineCode();
        const int32_t m = image->measureNum();
        const float b = image->beatPos();
        auto* graphic = dynamic_cast<LMGraphics*>(image.get());
        if (isAGraphic(code) && graphic != nullptr)
            graphic->setDeltaBeat2(calcDeltaBeat(*image, score));
        if (isASlur(code)) {
            // The five-point slur has to be tried before the plain one: an object matching both
            // would otherwise get its fourth and fifth distances set and keep stale E1 and E2
            // values.
            if (auto* five = dynamic_cast<LMSlur5*>(image.get())) {
                five->setDeltaBeat3(m_editor.calcDurFromToInScore(m, b, five->measureNum3(), five->beatPos3(), score));
                five->setDeltaBeatE1(
                    m_editor.calcDurFromToInScore(m, b, five->measureNumE1(), five->beatPosE1(), score));
                five->setDeltaBeatE2(
                    m_editor.calcDurFromToInScore(m, b, five->measureNumE2(), five->beatPosE2(), score));
            } else if (auto* slur = dynamic_cast<LMSlur*>(image.get())) {
                slur->setDeltaBeat3(m_editor.calcDurFromToInScore(m, b, slur->measureNum3(), slur->beatPos3(), score));
                slur->setDeltaBeat4(m_editor.calcDurFromToInScore(m, b, slur->measureNum4(), slur->beatPos4(), score));
                slur->setDeltaBeat5(m_editor.calcDurFromToInScore(m, b, slur->measureNum5(), slur->beatPos5(), score));
            }
        }
        if (code == RoutineCode::FreeGraphic || code == RoutineCode::ClosedFreeGraphic) {
            editorClipboardEachPoint(*image, [&](PointData& point) {
                point.setDeltaBeat(m_editor.calcDurFromToInScore(m, b, point.measureNum(), point.beatPos(), score));
            });
        }
    }
}

// Measures the list against its earliest note or rest. An empty list, or one without such a
// reference, returns before anything is written, so the paste offsets and save ids then stay as
// they are.
void EditorClipboard::savePasteOffsetInScore(const ImageList& list, const Score& score)
{
    if (list.empty())
        return;
    const std::vector<LMImage*> raw = editorClipboardRaw(list);
    LMImage* reference = Editor::findFirstNote(raw);
    if (reference == nullptr)
        return;
    // The reference is set to exactly 0 here and skipped in the loop, so no measuring can give it
    // another offset.
    reference->setPasteOffset(0.0f);
    for (const auto& image : list) {
        if (!image)
            continue;
        if (auto* note = dynamic_cast<LMNote*>(image.get()); note != nullptr && isAnyNote(image->routineCode()))
            note->saveIDDuringCopy();
        if (image.get() != reference)
            image->setPasteOffset(
                m_editor.countDurFromToInScore(reference->measureNum(), reference->beatPos(), *image, score));
    }
}

// Measures from beat 0 of the given measure instead of from a note, so a list without notes gets
// offsets too. The live objects keep the new values: unlike archiveList, nothing here restores
// them.
void EditorClipboard::savePasteOffsetStartingInScore(const ImageList& list, int32_t measure, const Score& score)
{
    for (const auto& image : list) {
        if (!image)
            continue;
        if (auto* note = dynamic_cast<LMNote*>(image.get()); note != nullptr && isAnyNote(image->routineCode()))
            note->saveIDDuringCopy();
        image->setPasteOffset(m_editor.countDurFromToInScore(measure, 0.0f, *image, score));
    }
}

std::vector<std::uint8_t> EditorClipboard::archiveList(const ImageList& list, const Score& score)
{
    std::vector<EditorClipboardKept> kept;
    kept.reserve(list.size());
    // The whole list is kept before the first value is changed. An object listed twice is
    // therefore kept twice with its live values, and both restores agree.
    for (const auto& image : list)
        if (image)
            kept.push_back(editorClipboardKeep(image));
    setDeltaBeats(list, score);
    savePasteOffsetInScore(list, score);
    // Encoding has to sit between setting and giving back: earlier, the bytes would lack the
    // distances and offsets; later, they would hold the live values.
    std::vector<std::uint8_t> bytes = PasteboardArchive::encode(list);
    for (const EditorClipboardKept& entry : kept)
        editorClipboardGiveBack(entry);
    return bytes;
}

// ---- Lists ----------------------------------------------------------------------------------

EditorClipboard::ImageList EditorClipboard::removeTimeSig(const ImageList& list)
{
    ImageList kept;
    kept.reserve(list.size());
    // Null entries are dropped here as well, so removeSelection can use the result without testing
    // for them.
    for (const auto& image : list)
        if (image && image->routineCode() != RoutineCode::TimeSig && !isAMoveableClef(image->routineCode()))
            kept.push_back(image);
    return kept;
}

EditorClipboard::ImageList EditorClipboard::removeTimeSigOnly(const ImageList& list)
{
    ImageList kept;
    for (const auto& image : list)
        if (image && image->routineCode() != RoutineCode::TimeSig)
            kept.push_back(image);
    return kept;
}

EditorClipboard::ImageList EditorClipboard::removeSmartSlursFromList(const ImageList& list)
{
    ImageList kept;
    for (const auto& image : list)
        if (image && image->routineCode() != LMSmartSlur::smartSlurCode)
            kept.push_back(image);
    return kept;
}

// Makes one new object per non-null entry, in list order. Null entries leave no gap, so positions
// in the two lists match only if the input has none.
EditorClipboard::ImageList EditorClipboard::buildCopyOf(const ImageList& list)
{
    ImageList copies;
    copies.reserve(list.size());
    for (const auto& image : list)
        if (image)
            copies.push_back(image->copyWithZone());
    return copies;
}

EditorClipboard::ImageList EditorClipboard::standingInScore(const ImageList& list, const Score& score)
{
    ImageList standing;
    standing.reserve(list.size());
    // Only notes and rests are checked against the score; other objects pass without a check.
    for (const auto& image : list)
        if (image && (!isAnyNoteOrRest(image->routineCode()) || ImageTransfer::standsInScore(score, *image)))
            standing.push_back(image);
    return standing;
}

// ---- Commands -------------------------------------------------------------------------------

void EditorClipboard::removeSelection(ScoreView& score, int32_t kind, bool writeFirst)
{
    // Needs the full selection while it still stands in the score, so it runs before the filtering
    // and the extraction.
    Editor::setEraseRectInScore(score.editList(), score);
    const ImageList selection = removeTimeSig(score.editList());
    if (writeFirst) {
        m_pasteboard.declareTypes({ std::string(Pasteboard::TessarelPboardType) });
        // Written while the objects are still in the score, since the distances are measured
        // there. Tuplets in the selection go into the archive, although the removal below leaves
        // them in the score.
        m_pasteboard.setData(Pasteboard::TessarelPboardType, archiveList(standingInScore(selection, score), score));
    }
    ImageList removed;
    removed.reserve(selection.size());
    // A selection may still list objects a command took out of the score (the
    // later notes of a swallowed tie): removing them again would record them,
    // and its undo would put them into the score.
    for (const auto& image : wholeChords(selection))
        if (image->routineCode() != RoutineCode::Tuplet && ImageTransfer::standsInScore(score, *image))
            removed.push_back(image);
    score.undoer().recordRemovedImages(kind, removed);
    // A chord a note leaves, as it stands with the note, for the way back:
    // putting the note back places the chord anew, which need not give what
    // it was (a head end the arrows left where it stood).
    for (const auto& image : removed)
        score.undoer().keepChordStateOf(image);
    // The record keeps the spacing of the notes' measures; a cut may also take
    // clefs and signatures, whose measures space anew without them.
    score.undoer().keepSpinesOf(removed);
    // The beam groups are gathered before extraction, and the two calls after it work from this
    // list: first the taken members are released, then the groups are measured again without them.
    const auto beams = Undoer::beamGroupsOf(removed);
    ImageTransfer::extractImages(score, removed);
    score.undoer().releaseTakenBeamMembers(beams);
    Undoer::remeasureBeamGroups(beams);
    score.clearEditListAndUpdate();
    Editor::setRedrawMeasuresInScore({}, score);
    score.setDirty(true);
}

void EditorClipboard::doDelete(ScoreView& score)
{
    removeSelection(score, UndoKind::deleteImages, false);
}

void EditorClipboard::doCut(ScoreView& score)
{
    removeSelection(score, UndoKind::cut, true);
}

// Writes the selection without changing the score: no undo record and no dirty mark. Unlike a cut,
// it does not filter out time signatures and movable clefs before encoding.
void EditorClipboard::qvCopy(ScoreView& score)
{
    m_pasteboard.declareTypes({ std::string(Pasteboard::TessarelPboardType) });
    m_pasteboard.setData(Pasteboard::TessarelPboardType, archiveList(standingInScore(score.editList(), score), score));
}

void EditorClipboard::doCopy(ScoreView& score)
{
    qvCopy(score);
    Editor::setRedrawMeasuresInScore(score.editList(), score);
}

void EditorClipboard::doCopyAll(ScoreView& score, const CopyTypes& types, const Rect& selectionRect)
{
    allCopy(score, types, selectionRect);
    Editor::setRedrawMeasuresInScore(score.editList(), score);
}

void EditorClipboard::allCopy(ScoreView& score, const CopyTypes& types, const Rect& selectionRect)
{
    const ImageList& selection = score.editList();
    // Only forms that will be written are declared: the two tags that have no
    // form of their own declare nothing, and the text forms share one entry.
    std::vector<std::string> declared;
    const auto on = [&types](int32_t tag) { return copyTypeAt(types, tag); };
    if (on(0))
        declared.emplace_back(Pasteboard::TessarelPboardType);
    if (on(1) && m_makers.pdf)
        declared.emplace_back(Pasteboard::pdfType);
    if (on(2) && m_makers.tiff)
        declared.emplace_back(Pasteboard::tiffType);
    // One declaration serves the three text forms, since they write to the same type. A tag counts
    // only if its maker is set.
    if ((on(6) && m_makers.qlist) || (on(4) && m_makers.midiFile) || (on(8) && m_makers.gmn))
        declared.emplace_back(Pasteboard::plainTextType);
    if (on(10) && m_makers.eps)
        declared.emplace_back(Pasteboard::epsType);
    m_pasteboard.declareTypes(declared);

    if (on(0))
        m_pasteboard.setData(Pasteboard::TessarelPboardType, archiveList(selection, score));
    // An empty result means the rendering gave nothing, and then no data is set.
    if (on(1) && m_makers.pdf)
        if (std::vector<std::uint8_t> pdf = copyPDFInside(selectionRect); !pdf.empty())
            m_pasteboard.setData(Pasteboard::pdfType, std::move(pdf));
    if (on(2) && m_makers.tiff)
        if (std::vector<std::uint8_t> tiff = newCopyTIFFInside(selectionRect); !tiff.empty())
            m_pasteboard.setData(Pasteboard::tiffType, std::move(tiff));
    // Later texts replace earlier ones: GMN over MIDI over qlist.
    if (on(6) && m_makers.qlist)
        m_pasteboard.setString(Pasteboard::plainTextType, m_makers.qlist(selection));
    if (on(4) && m_makers.midiFile) {
        // The file's bytes as Latin-1 text, each byte one character.
        const std::vector<std::uint8_t> midi = m_makers.midiFile(selection);
        // An empty MIDI file leaves a qlist text written above in place.
        if (!midi.empty()) {
            std::string text;
            for (const std::uint8_t byte : midi) {
                if (byte < 0x80) {
                    text.push_back(static_cast<char>(byte));
                } else {
                    // Bytes from 0x80 up become two UTF-8 bytes. 0x90 gives 0xC0 | 2 = 0xC2 and
                    // then 0x80 | 0x10 = 0x90; 0xFF gives 0xC3 0xBF. A reader has to decode the
                    // text and take each character as one byte to get the file back.
                    text.push_back(static_cast<char>(0xC0 | (byte >> 6)));
                    text.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
                }
            }
            m_pasteboard.setString(Pasteboard::plainTextType, text);
        }
    }
    // Set without testing for an empty result, so even an empty GMN text replaces the earlier
    // ones.
    if (on(8) && m_makers.gmn)
        m_pasteboard.setString(Pasteboard::plainTextType, m_makers.gmn(selection));
    if (on(10) && m_makers.eps)
        if (std::vector<std::uint8_t> eps = copyEPSInside(selectionRect); !eps.empty())
            m_pasteboard.setData(Pasteboard::epsType, std::move(eps));
}

bool EditorClipboard::copyTypeAt(const CopyTypes& types, int32_t tag)
{
    // The sign is tested before the cast, because a negative tag would turn into a huge unsigned
    // index. With eleven entries, tag 10 is the last one read and 11 gives false.
    return tag >= 0 && static_cast<std::size_t>(tag) < types.size() && types[static_cast<std::size_t>(tag)];
}

std::vector<std::uint8_t> EditorClipboard::copyPDFInside(const Rect& rect) const
{
    // Calling an empty std::function throws, so a maker that is not set gives empty bytes instead.
    // The EPS and TIFF functions below do the same.
    return m_makers.pdf ? m_makers.pdf(rect) : std::vector<std::uint8_t> {};
}

std::vector<std::uint8_t> EditorClipboard::copyEPSInside(const Rect& rect) const
{
    return m_makers.eps ? m_makers.eps(rect) : std::vector<std::uint8_t> {};
}

std::vector<std::uint8_t> EditorClipboard::newCopyTIFFInside(const Rect& rect) const
{
    return m_makers.tiff ? m_makers.tiff(rect) : std::vector<std::uint8_t> {};
}

// Tests the header alone: the byte order mark, then the number 42 in that order, so 42 0 after II
// and 0 42 after MM. Data shorter than the eight-byte header is refused before any byte is read. A
// true result says nothing about the image data that follows.
bool EditorClipboard::looksLikeTiff(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.size() < 8)
        return false;
    const bool little = bytes[0] == 'I' && bytes[1] == 'I' && bytes[2] == 42 && bytes[3] == 0;
    const bool big = bytes[0] == 'M' && bytes[1] == 'M' && bytes[2] == 0 && bytes[3] == 42;
    return little || big;
}

// Goes from PDF to TIFF and does not use the tiff maker, so it needs both pdf and pdfToTiff. Each
// stage that fails logs its own message and returns empty bytes, so a caller only has to test for
// empty.
std::vector<std::uint8_t> EditorClipboard::copyPICTInside(const Rect& rect)
{
    if (!m_makers.pdf || !m_makers.pdfToTiff) {
        systemLog("picture of the selection: no PDF renderer or converter");
        return {};
    }
    const std::vector<std::uint8_t> pdf = copyPDFInside(rect);
    if (pdf.empty()) {
        systemLog("picture of the selection: the PDF could not be rendered");
        return {};
    }
    std::vector<std::uint8_t> tiff = m_makers.pdfToTiff(pdf);
    // This also catches a failed conversion, since empty bytes are too short to pass the header
    // test.
    if (!looksLikeTiff(tiff)) {
        systemLog("picture of the selection: the conversion gave no TIFF image");
        return {};
    }
    return tiff;
}

} // namespace tessarel
