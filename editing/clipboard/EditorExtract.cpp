/*
 * Builds the music of a part from a run of staves. Objects are gathered voice by voice, encoded
 * and decoded in memory to get separate copies, linked again, and then placed one at a time
 * through the part's measure data and the staff table. Staff type changes follow in a second pass
 * over the source's systems. With several sources, the measures of the earlier ones are added to
 * each copy, and the same offsets serve the staff type pass. Beams and tuplets are settled when
 * their last member is placed, so that step relies on the earlier members being in place already.
 */
#include "editing/clipboard/EditorExtract.h"

#include <algorithm>
#include <span>
#include <string>

#include "document/score/ScoreView.h"
#include "editing/clipboard/EditorAnchors.h"
#include "editing/clipboard/EditorClipboard.h"
#include "editing/clipboard/EditorPaste.h"
#include "editing/clipboard/PasteboardArchive.h"
#include "editing/commands/Editor.h"
#include "layout/GNumArray.h"
#include "model/beams/LMBeam.h"
#include "model/beams/LMTuplet.h"
#include "model/core/ArchiveContext.h"
#include "model/core/GlobalSwitch.h"
#include "platform/SystemLog.h"
#include "model/core/Utilities.h"
#include "model/lines/LMGraphics.h"
#include "model/lines/LMImportBPF.h"
#include "model/lines/LMSlur.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/pages/System.h"
#include "model/signs/LMArticulation.h"
#include "model/signs/LMFermata.h"
#include "model/staves/LMStaff.h"
#include "model/staves/StaffSwitch.h"
#include "model/text/LMText.h"
#include "platform/Pasteboard.h"

namespace tessarel {

namespace {

// A text answers for itself; other objects are asked through the GlobalSwitch interface, and one
// that lacks it counts as not global.
bool editorExtractIsGlobal(const LMImage& image)
{
    const int32_t code = image.routineCode();
    if (isATextImage(code))
        if (const auto* text = dynamic_cast<const LMText*>(&image))
            return text->isGlobal();
    if (const auto* global = dynamic_cast<const GlobalSwitch*>(&image))
        return global->isGlobal();
    return false;
}

// Tells the kind by routine code alone. Callers pair it with the global test, so a global object
// of another kind is neither fetched from other staves nor moved to the first note's staff.
bool editorExtractGlobalKind(const LMImage& image)
{
    constexpr int32_t pictureCode = 270;
    return isATextImage(image.routineCode()) || image.routineCode() == pictureCode;
}

// Staff g owns the voices from g times voicesPerStaff up to the next staff's first: with 4 to a
// staff, staff 2 would give voices 8 to 11. A voice runs through all its measures before the next
// begins. The list shares the source's own objects, so it must be copied before anything in it is
// changed.
void editorExtractAppendVoices(const ScoreView& source, int32_t gStaffNum, EditorExtract::ImageList& list)
{
    const MeasureMaster& store = source.measureMaster();
    for (int32_t voice = gStaffNum * Score::voicesPerStaff;
         voice < (gStaffNum + 1) * Score::voicesPerStaff && voice < store.voiceCount(); ++voice)
        for (int32_t m = 0; m < store.measureCount(); ++m) {
            const Measure* held = store.measureAt(voice, m);
            if (held == nullptr)
                continue;
            for (const auto& image : held->noteList()) {
                if (!image)
                    continue;
                if (const auto* chord = dynamic_cast<const LMChord*>(image.get()); chord && isAChord(image->routineCode())) {
                    // Chords travel as their notes and are built again on arrival.
                    for (const auto& member : chord->noteList())
                        list.push_back(member);
                } else {
                    list.push_back(image);
                }
            }
        }
}

// Every anchor of a copy moved on by a number of measures (a later source's
// place in a multiple extraction).
void editorExtractShiftMeasures(LMImage& image, int32_t offset)
{
    // With an offset of 12, an object in measure 3 moves to measure 15. Chord members hold measure
    // numbers of their own and must move with the chord.
    image.setMeasureNum(image.measureNum() + offset);
    if (auto* chord = dynamic_cast<LMChord*>(&image))
        for (const auto& member : chord->noteList())
            member->setMeasureNum(member->measureNum() + offset);
    if (auto* graphic = dynamic_cast<LMGraphics*>(&image); graphic && isAGraphic(image.routineCode()))
        graphic->setMeasureNum2(graphic->measureNum2() + offset);
    // A slur has three further measure numbers. One left unshifted would point into the measures
    // of an earlier source.
    if (auto* slur = dynamic_cast<LMSlur*>(&image); slur && isASlur(image.routineCode())) {
        slur->setMeasureNum3(slur->measureNum3() + offset);
        slur->setMeasureNum4(slur->measureNum4() + offset);
        slur->setMeasureNum5(slur->measureNum5() + offset);
    }
}

}  // namespace

struct EditorExtract::Tools {
    // The archive of an extraction never leaves the program: the clipboard tools
    // it borrows get a board that keeps nothing, so the user's pasteboard is never
    // read or written.
    class InertBoard : public Pasteboard {
    public:
        void declareTypes(const std::vector<std::string>&) override {}
        // Reports that nothing was stored, which agrees with the empty type list and the missing
        // data below.
        bool setData(std::string_view, std::vector<std::uint8_t>) override { return false; }
        std::vector<std::string> types() const override { return {}; }
        std::optional<std::vector<std::uint8_t>> dataForType(std::string_view) const override { return std::nullopt; }
        std::uint64_t changeCount() const override { return 0; }
    };

    explicit Tools(Editor& editor, Chooser& chooser)
        : clipboard(editor, board)
        , paste(editor, chooser, board)
        , anchors(editor)
    {
    }
    // Declared ahead of the tools because members are built in this order and destroyed in
    // reverse: the board exists before the clipboard and paste tools receive it, and outlives
    // them.
    InertBoard board;
    EditorClipboard clipboard;
    EditorPaste paste;
    EditorAnchors anchors;
};

EditorExtract::EditorExtract(Editor& editor, Chooser& chooser)
    : m_editor(editor)
    , m_tools(std::make_unique<Tools>(editor, chooser))
{
}

// Defined here, where Tools is a complete type; the header only declares it, and the unique_ptr
// needs the full type to delete it.
EditorExtract::~EditorExtract() = default;

// ---- Commands ---------------------------------------------------------------------------------

std::size_t EditorExtract::extractPartFromToAt(
    const ScoreView& source, ScoreView& part, const GNumArray& table, int32_t gStaffNum, int32_t count)
{
    // A failed or empty copy gives an empty list, so the count is 0, yet the staff types are still
    // carried over below.
    const ImageList copies = copyThroughArchive(collectStaves(source, gStaffNum, count), source);
    const std::size_t placed = extractPasteImagesInScoreOnGNum(copies, part, table);
    resetStaffTypesInWith(part, source, gStaffNum, count);
    return placed;
}

std::size_t EditorExtract::extractPartMultFromToAt(
    const SourceList& sources, ScoreView& part, const GNumArray& table, int32_t gStaffNum, int32_t count)
{
    m_measureOffsets.clear();
    ImageList copies;
    int32_t offset = 0;
    for (const ScoreView* source : sources) {
        if (source == nullptr)
            continue;
        if (m_measureOffsets.size() == maxSources) {
            systemLog("A part is extracted from at most " + std::to_string(maxSources) + " scores; the rest are left out");
            break;
        }
        // Sources of 10, 6 and 8 measures start at 0, 10 and 16. The place is noted even when a
        // source yields no copies, since its measures still count towards the next one's start.
        m_measureOffsets.push_back(offset);
        // Each source is copied and linked again on its own, so ids that two
        // scores share never join their groups; only the copies are moved on
        // to the source's place in the part.
        for (const auto& copy : copyThroughArchive(collectStaves(*source, gStaffNum, count), *source)) {
            editorExtractShiftMeasures(*copy, offset);
            copies.push_back(copy);
        }
        offset += source->measureMaster().measureCount();
    }
    // The copies of all sources are placed in one call, so a single first note sets the reference
    // staff for the whole part.
    const std::size_t placed = extractPasteImagesInScoreOnGNum(copies, part, table);
    resetStaffTypesMultInWith(part, sources, gStaffNum, count);
    return placed;
}

// ---- Steps ------------------------------------------------------------------------------------

EditorExtract::ImageList EditorExtract::collectStaves(const ScoreView& source, int32_t gStaffNum, int32_t count)
{
    ImageList list;
    int32_t staff = gStaffNum;
    // A negative staff number ends the run early, so fewer than count staves may be read.
    for (int32_t i = 0; i < count && staff >= 0; ++i) {
        editorExtractAppendVoices(source, staff, list);
        staff = source.nextGlobalStaff(staff);
    }
    // Staves without any object bring no global texts along: the list stays empty instead of
    // holding titles with no music.
    if (!list.empty())
        addGlobalTextInScoreExcept(source, gStaffNum, count, list);
    return list;
}

void EditorExtract::addGlobalTextInScoreExcept(
    const ScoreView& source, int32_t gStaffNum, int32_t count, ImageList& list)
{
    // The same walk as in collectStaves lists the staves already gathered, so that their global
    // texts do not enter the list twice.
    std::vector<int32_t> taken;
    int32_t staff = gStaffNum;
    for (int32_t i = 0; i < count && staff >= 0; ++i) {
        taken.push_back(staff);
        staff = source.nextGlobalStaff(staff);
    }
    const MeasureMaster& store = source.measureMaster();
    for (int32_t voice = 0; voice < store.voiceCount(); ++voice) {
        if (std::find(taken.begin(), taken.end(), voice / Score::voicesPerStaff) != taken.end())
            continue;
        for (int32_t m = 0; m < store.measureCount(); ++m)
            if (const Measure* held = store.measureAt(voice, m))
                for (const auto& image : held->noteList())
                    if (image && editorExtractGlobalKind(*image) && editorExtractIsGlobal(*image))
                        list.push_back(image);
    }
}

EditorExtract::ImageList EditorExtract::copyThroughArchive(const ImageList& list, const Score& source)
{
    if (list.empty())
        return {};
    const std::vector<std::uint8_t> bytes = m_tools->clipboard.archiveList(list, source);
    PasteboardArchive::Decoded decoded = PasteboardArchive::decode(bytes, ExactPaste);
    if (!decoded.ok()) {
        systemLog("The extracted music could not be copied: " + decoded.error);
        return {};
    }
    const ImageList kept = EditorClipboard::removeTimeSigOnly(decoded.images);
    // The order matters. Ties, glissandi and tremolo beams are linked while the notes are still
    // loose; buildChords then fills the second list, and beams and tuplets are linked on that one,
    // where a chord stands as one object.
    EditorPaste::recreateTies(kept);
    EditorPaste::recreateGliss(kept);
    EditorPaste::recreateTremoloBeam(kept);
    ImageList chorded;
    chorded.reserve(kept.size());
    EditorPaste::buildChords(kept, chorded);
    EditorPaste::recreateBeams(chorded);
    EditorPaste::recreateTuplets(chorded);
    return chorded;
}

std::size_t EditorExtract::extractPasteImagesInScoreOnGNum(const ImageList& list, ScoreView& part, const GNumArray& table)
{
    std::vector<LMImage*> raw;
    raw.reserve(list.size());
    for (const auto& image : list)
        raw.push_back(image.get());
    const LMImage* first = Editor::findFirstNote(std::span<LMImage* const>(raw));
    if (first == nullptr)
        return 0;
    // The table counts staves from this one, so the first note's staff decides where the rest of
    // the run lands.
    const int32_t reference = first->saveStaffNum();
    std::size_t placed = 0;
    for (const auto& image : list) {
        if (!image)
            continue;
        const MeasureInfo* info = part.measureInfo(image->measureNum());
        if (info == nullptr)
            continue;
        // Turns the beat into an offset by the part's own measure data, so the part's measures
        // must already exist and match the source's. A copy whose measure the part does not have
        // was skipped just above.
        const float offset = info->realBeat(image->beatPos());
        // A global text may come from a staff outside the run, for which the table could give no
        // place. Taking on the reference staff before the lookup puts it where the first note
        // goes.
        if (editorExtractGlobalKind(*image) && editorExtractIsGlobal(*image))
            image->setSaveStaffNum(reference);
        const int32_t staff = table.calcNewStaffFrom(image->saveStaffNum(), reference);
        if (staff < 0)
            continue;
        if (extractInsertImageAtOnInScore(image, image->measureNum(), staff, offset, part))
            ++placed;
    }
    // Both steps wait until the loop is done, because they work on the list as a whole and need
    // the copies in their new places.
    EditorPaste::checkLyrics(list, part);
    EditorPaste::reconnectSlurs(list);
    return placed;
}

bool EditorExtract::extractInsertImageAtOnInScore(
    const std::shared_ptr<LMImage>& image, int32_t measure, int32_t staff, float offset, ScoreView& part)
{
    const System* system = part.findSystemFromMeasure(measure);
    const MeasureInfo* info = part.measureInfo(measure);
    if (system == nullptr || info == nullptr)
        return false;
    // Placing comes first: the steps below measure beams, anchors and text heights against the new
    // staff. A refusal here leaves the copy out of the part's measures.
    if (EditorPaste::placeCopyOnStaff(*image, measure, staff, offset, *system, *info, part) == nullptr)
        return false;
    const int32_t code = image->routineCode();

    if (auto* note = dynamic_cast<LMNote*>(image.get()); note != nullptr && isAnyNote(code))
        extractNoteOnInScore(*note, part);
    else if (isAnyRest(code))
        extractRestInScore(*image, part);
    else if (isAGraphic(code))
        m_tools->anchors.recalcGraphicInScore(*image, part);
    // Tested apart from the chain above, so a slur has its own anchors worked out whichever branch
    // was taken there.
    if (isASlur(code))
        m_tools->anchors.recalcSlurInScore(*image, part);
    // Notes and rests were adjusted in their own steps, ahead of their beams; this reaches the
    // other kinds too, after their anchors are known.
    image->adjustToStaff();
    image->adjustToSpine();

    if (auto* text = dynamic_cast<LMText*>(image.get()); text != nullptr && isATextImage(code)) {
        text->attachToScore(&part);
        // A text far above or below its staff in the score would stand off a
        // part's page; it keeps to a band around its new staff.
        const int32_t steps = std::clamp(text->steps(), lowestTextSteps, highestTextSteps);
        // Steps of 30 become 16 and steps of -20 become -8, and the height is worked out again
        // from them. A text already within the band keeps its exact height.
        if (steps != text->steps()) {
            text->setSteps(steps);
            text->setY1FromSteps(steps);
        }
        text->adjustNewText();
    } else if (auto* function = dynamic_cast<LMImportBPF*>(image.get())) {
        // The function keeps its identifier: the part plays it as the score did.
        part.addBPF(*function);
        function->adjustNewBPF();
    }

    Measure* held = part.measureMaster().measureAt(image->voiceNum(), measure);
    if (held == nullptr)
        return false;
    // The copy joins its measure last, when its links and position are set.
    held->addAnyImage(image);
    return true;
}

void EditorExtract::extractNoteOnInScore(LMNote& note, ScoreView& part)
{
    note.adjustToStaff();
    note.adjustToSpine();
    if (auto* chord = dynamic_cast<LMChord*>(&note); chord != nullptr && isAChord(note.routineCode()))
        chord->recalcChordInExtract();
    if (const std::shared_ptr<LMBeam>& beam = note.beam()) {
        beam->setQVScore(&part);
        const std::vector<LMImage*> members = beam->noteList();
        // Stems depend on where all members stand, so the earlier notes of a beam just pass it the
        // part, and the last one settles it. In a beam of four, the fourth note either sets
        // default stems on a bad beam or clips the stems of a good one.
        if (!members.empty() && members.back() == &note) {
            if (beam->checkBadBeam())
                beam->setDefaultStems();
            else
                beam->clipAllStems();
        }
    }
    if (const std::shared_ptr<LMTuplet>& tuplet = note.tupletImage()) {
        tuplet->setQVScore(&part);
        const std::vector<LMImage*> members = tuplet->noteList();
        if (!members.empty() && members.back() == &note && tuplet->checkBadTuplet())
            tuplet->removeTuplet();
    }
    // The flag and the object must both be there. The sign is tied to this copy and to the part,
    // so that it follows the note it now belongs to.
    if (note.hasArticulation() && note.articulation()) {
        note.articulation()->setQVScore(&part);
        note.articulation()->setNoteAssocNoEffect(&note);
    }
    if (note.hasFermata() && note.fermata()) {
        note.fermata()->setNAScore(&part);
        note.fermata()->setNoteAssoc(&note);
    }
}

void EditorExtract::extractRestInScore(LMImage& image, ScoreView& part)
{
    image.adjustToStaff();
    image.adjustToSpine();
    auto* rest = dynamic_cast<LMRest*>(&image);
    if (rest == nullptr)
        return;
    if (const std::shared_ptr<LMBeam>& beam = rest->beam()) {
        beam->setQVScore(&part);
        const std::vector<LMImage*> members = beam->noteList();
        // A beam or tuplet can end on a rest, and then no note would be its last member; the check
        // for a bad group has to be made here as well.
        if (!members.empty() && members.back() == &image && beam->checkBadBeam())
            beam->setDefaultStems();
    }
    if (const std::shared_ptr<LMTuplet>& tuplet = rest->tupletImage()) {
        tuplet->setQVScore(&part);
        const std::vector<LMImage*> members = tuplet->noteList();
        if (!members.empty() && members.back() == &image && tuplet->checkBadTuplet())
            tuplet->removeTuplet();
    }
    if (rest->hasFermata() && rest->fermata()) {
        rest->fermata()->setNAScore(&part);
        rest->fermata()->setNoteAssoc(rest);
    }
}

// Staff i of the run gives its changes to staff index i of the part: a run of staves 3 and 4 goes
// to 0 and 1. Index and staff advance together in the loop header, so a staff absent from a system
// is skipped without upsetting the pairing of those after it.
void EditorExtract::copyStaffTypes(ScoreView& part, const ScoreView& source, int32_t gStaffNum, int32_t count,
    int32_t measureOffset, bool checkBreaks)
{
    for (const System* system = source.firstSystem(); system != nullptr; system = source.nextSystem(system)) {
        int32_t staff = gStaffNum;
        for (int32_t i = 0; i < count && staff >= 0; ++i, staff = source.nextGlobalStaff(staff)) {
            const LMStaff* shown = system->findStaffObjIfPresentWithGNum(staff);
            if (shown == nullptr || !shown->switchList())
                continue;
            for (const auto& change : *shown->switchList()) {
                if (!change)
                    continue;
                const int32_t measure = change->switchMNum() + measureOffset;
                LMStaff* target = part.findStaffOfMeasure(measure, i);
                if (target == nullptr)
                    continue;
                target->insertTypeChange(change->switchType(), measure, change->switchBPos());
                if (checkBreaks && target->system() != nullptr)
                    target->system()->checkStaffBreaks();
            }
        }
    }
}

void EditorExtract::resetStaffTypesInWith(ScoreView& part, const ScoreView& source, int32_t gStaffNum, int32_t count)
{
    // A single source starts at the part's first measure, hence the offset of 0; this path also
    // has the breaks checked after each change.
    copyStaffTypes(part, source, gStaffNum, count, 0, true);
}

void EditorExtract::resetStaffTypesMultInWith(
    ScoreView& part, const SourceList& sources, int32_t gStaffNum, int32_t count) const
{
    for (std::size_t i = 0; i < sources.size() && i < m_measureOffsets.size(); ++i)
        if (sources[i] != nullptr)
            copyStaffTypes(part, *sources[i], gStaffNum, count, m_measureOffsets[i], false);
}

// ---- List tools -------------------------------------------------------------------------------

void EditorExtract::resetBeams(const ImageList& list)
{
    // A beam is reached through its first member, note or rest, so it is laid out once even when
    // the list names all its members. A beam whose first member is not in the list stays as it is.
    for (const auto& image : list) {
        auto* note = dynamic_cast<LMNote*>(image.get());
        if (note != nullptr && note->isFirstNote() && note->beam())
            note->beam()->resetStems();
        else if (auto* rest = dynamic_cast<LMRest*>(image.get()); rest != nullptr && rest->beam()
                 && !rest->beam()->noteList().empty() && rest->beam()->noteList().front() == rest)
            rest->beam()->resetStems();
    }
}

void EditorExtract::changeImageSizeBy(const ImageList& list, float factor)
{
    // The factor applies to the current size, so calls add up: 12 points halved twice end at 3.
    for (const auto& image : list)
        if (image)
            image->setPointSize(image->pointSize() * factor);
}

}  // namespace tessarel
