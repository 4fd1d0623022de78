/*
 * Changes the meter of one measure, a range or the rest of the score, and deals with the music
 * that no longer fits. The main commands either cut what starts beyond the new measure end or lift
 * the music from the first changed measure on, note its distance from there under the old meter,
 * and put it back at that distance under the new one. Distances must therefore be taken before
 * meterStep alters the measure lengths. Time signatures stay out of both ways; they are removed
 * and rebuilt by comparing neighbouring measures. Images that were cut or found no place are
 * recorded for undo and returned.
 */
#include "editing/structure/MeterCommands.h"

#include <algorithm>
#include <set>
#include <string>

#include "document/score/ScoreView.h"
#include "editing/clipboard/EditorPaste.h"
#include "editing/commands/Editor.h"
#include "document/score/ImageTransfer.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "layout/Formatter.h"
#include "layout/SignatureBuilder.h"
#include "model/beams/LMBeam.h"
#include "model/core/LMImage.h"
#include "model/lines/LMGraphics.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMNote.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/signs/LMLyric.h"
#include "model/signs/LMTimeSig.h"
#include "model/staves/LMStaff.h"
#include "platform/SystemLog.h"

namespace tessarel {

namespace {

// Meters come from panels and from meter maps of files: larger figures would
// build spines of that many beats.
constexpr int32_t meterCommandsLargestFigure = 128;
// Positions closer than this to a barline belong to the next measure.
constexpr float meterCommandsTolerance = 1.0e-4f;

// Time signatures are skipped when music is cut or lifted, because the commands remove and build
// them separately through SignatureBuilder.
bool meterCommandsIsTimeSig(const LMImage& image)
{
    return dynamic_cast<const LMTimeSig*>(&image) != nullptr;
}

}  // namespace

MeterCommands::MeterCommands(Formatter& formatter, ScoreView& score)
    : m_formatter(formatter), m_score(score), m_context(LayoutContext::of(score)), m_editor(std::make_unique<Editor>())
{
}

// Deleting the held Editor needs its complete type, which is included here.
MeterCommands::~MeterCommands() = default;

// Maps a denominator to the beat the spine is built with. The listed values pass unchanged and 3
// becomes 2; others drop to the next lower of 4, 8 or 16, so 6 gives 4, 12 gives 8 and 24 gives
// 16. From 35 up the answer is 4.
int32_t MeterCommands::calcBeatTimeSig(int32_t den)
{
    switch (den) {
    case 1: case 2: case 4: case 8: case 16: case 32: case 33: case 34: return den;
    case 3: return 2;
    default: break;
    }
    if (den < 8)
        return 4;
    if (den < 16)
        return 8;
    if (den < 32)
        return 16;
    return 4;
}

// The guard the commands run before changing anything. Cut and common time pass on the numerator
// alone, whatever the denominator; other meters must be usable with both figures at most 128, so
// 129/4 is logged and refused.
bool MeterCommands::acceptMeter(int32_t num, int32_t den)
{
    const bool coded = num == MeasureInfo::cutTimeCode || num == MeasureInfo::commonTimeCode;
    if (coded || (MeasureInfo::isUsableMeter(num, den) && num <= meterCommandsLargestFigure
                     && den <= meterCommandsLargestFigure))
        return true;
    systemLog("meter " + std::to_string(num) + "/" + std::to_string(den) + " refused; numerator and denominator run from 1 to " +
              std::to_string(meterCommandsLargestFigure));
    return false;
}

// lastMeasure() works as a count here, so the highest index is one less.
int32_t MeterCommands::lastMeasureIndex() const
{
    return m_score.lastMeasure() - 1;
}

// Records the images as one deletion step, but only when there are some, so a change that
// displaced nothing adds no empty step.
MeterCommands::ImageList MeterCommands::handBack(ImageList removed)
{
    if (!removed.empty())
        m_score.undoer().recordRemovedImages(UndoKind::deleteImages, removed);
    return removed;
}

// Gives one measure its new meter without touching its neighbours. Two pairs are stored: num and
// den set the measure's length, while the encoded pair is what buildTS compares to decide whether
// a signature is drawn.
void MeterCommands::meterStep(int32_t measure, int32_t num, int32_t den, int32_t encNum, int32_t encDen, bool replace)
{
    SignatureBuilder(m_context, m_spineOnly).removeTimeSigOn(measure);
    if (System* system = m_score.findSystemFromMeasure(measure)) {
        // The spine gets the mapped beat while the info keeps the denominator as given: 3/6 builds
        // a spine of 3/4 but is stored as 3/6.
        system->changeMSpine(measure, num, calcBeatTimeSig(den));
        if (replace)
            system->adjustImagesInMeasure(measure);
    }
    if (MeasureInfo* info = m_score.measureInfo(measure)) {
        info->setTimeSig(num, den);
        info->setEncode(encNum, encDen);
    }
}

// Draws signatures at the two places where a changed range can differ from its surroundings: its
// first measure and the one after it. If measures 3 to 5 of a 4/4 score become 3/4, signatures
// appear at 3 and at 6. Callers remove the old ones beforehand.
void MeterCommands::buildTS(int32_t first, int32_t after)
{
    const SignatureBuilder signatures(m_context, m_spineOnly);
    const auto differs = [this](int32_t measure) {
        const MeasureInfo* info = m_score.measureInfo(measure);
        const MeasureInfo* before = m_score.measureInfo(measure - 1);
        return info != nullptr && before != nullptr
            && (info->encodeNum() != before->encodeNum() || info->encodeDenom() != before->encodeDenom());
    };
    // Measure 0 has no measure before it to compare with, so it gets its signature
    // unconditionally.
    if (first == 0)
        signatures.buildTimeSigOn(0);
    else if (differs(first))
        signatures.buildTimeSigOn(first);
    // After a change up to the last measure, this index lies past the end and is skipped.
    if (after > 0 && after <= lastMeasureIndex() && differs(after))
        signatures.buildTimeSigOn(after);
}

void MeterCommands::finishMeasures()
{
    m_score.calcScoreDurations();
    m_score.checkCautionaryTimeSigs();
    m_score.checkCautionaryKeySigs();
}

// ---- The commands -----------------------------------------------------------------------------------

MeterCommands::ImageList MeterCommands::changeTimeSignature(int32_t kind, int32_t num, int32_t den, int32_t encNum,
    int32_t encDen, int32_t to, int32_t adjust, bool beam)
{
    // Cut and common time arrive as entry constants and go on with their sign reversed. The meter
    // and the encoded pair are converted independently, so one may be coded while the other is
    // plain figures.
    if (num == cutTimeEntry || num == commonTimeEntry)
        num = -num;
    if (encNum == cutTimeEntry || encNum == commonTimeEntry)
        encNum = -encNum;
    const int32_t measure = m_score.cMeasure();
    // 0 changes the cursor's measure, 1 everything from it to the end, 2 the measures up to the
    // given one. Other kinds change nothing and return an empty list.
    switch (kind) {
    case 0: return changeOneMeasure(measure, num, den, encNum, encDen, adjust, beam);
    case 1: return changeAllMeasures(measure, num, den, encNum, encDen, adjust, beam);
    case 2: return changeSomeMeasures(measure, num, den, encNum, encDen, to, adjust, beam);
    default: return {};
    }
}

MeterCommands::ImageList MeterCommands::changeTimeSignatureIrrational(int32_t kind, int32_t num, int32_t den,
    int32_t encNum, int32_t encDen, int32_t to, int32_t adjust, bool beam)
{
    return changeTimeSignature(kind, num, den, encNum, encDen, to, adjust, beam);
}

// With adjust set, music beyond the new end of the measure is cut and later measures keep theirs.
// With adjust 0, the music from this measure to the score's end flows on through the new lengths.
MeterCommands::ImageList MeterCommands::changeOneMeasure(
    int32_t measure, int32_t num, int32_t den, int32_t encNum, int32_t encDen, int32_t adjust, bool beam)
{
    System* system = m_score.findSystemFromMeasure(measure);
    if (system == nullptr || !acceptMeter(num, den))
        return {};
    const bool hasNext = measure < lastMeasureIndex();
    const SignatureBuilder signatures(m_context, m_spineOnly);
    ImageList removed;
    if (adjust != 0) {
        meterStep(measure, num, den, encNum, encDen, false);
        // The next measure's signature is dropped in both branches; buildTS draws it again if the
        // encoded meters still differ.
        if (hasNext)
            signatures.removeTimeSigOn(measure + 1);
        removed = truncateImagesFromTo(measure, measure);
        if (beam)
            recalcBeamsFromTo(measure, measure);
    } else {
        // This order matters: offsets are computed from the old measure lengths and the images are
        // out of the score before meterStep replaces them.
        LiftedList lifted = collectImagesFrom(measure);
        setDeltaBeats(lifted, measure);
        removeImagesFromScore(lifted);
        meterStep(measure, num, den, encNum, encDen, false);
        if (hasNext)
            signatures.removeTimeSigOn(measure + 1);
        removed = newAdjustImagesFrom(measure, lifted);
        // Reflowed music can move in each later measure, so beams are worked out again up to the
        // end.
        if (beam)
            recalcBeamsFromTo(measure, lastMeasureIndex());
    }
    buildTS(measure, measure + 1);
    finishMeasures();
    // The system is looked up again rather than reusing the earlier pointer, as the music was
    // placed again in between.
    if (System* after = m_score.findSystemFromMeasure(measure))
        m_formatter.formatSystemNoRefresh(m_context, *after);
    m_score.clearCache();
    m_score.flushCache();
    return handBack(std::move(removed));
}

MeterCommands::ImageList MeterCommands::changeAllMeasures(
    int32_t measure, int32_t num, int32_t den, int32_t encNum, int32_t encDen, int32_t adjust, bool beam)
{
    return changeSomeMeasures(measure, num, den, encNum, encDen, lastMeasureIndex(), adjust, beam);
}

// Works like the single-measure change, but meterStep runs over the whole range before music is
// cut or put back, so placing sees all the new lengths at once.
MeterCommands::ImageList MeterCommands::changeSomeMeasures(int32_t measure, int32_t num, int32_t den, int32_t encNum,
    int32_t encDen, int32_t to, int32_t adjust, bool beam)
{
    System* system = m_score.findSystemFromMeasure(measure);
    if (system == nullptr || !acceptMeter(num, den))
        return {};
    const int32_t last = lastMeasureIndex();
    // A negative or too large end means up to the last measure.
    if (to < 0 || to > last)
        to = last;
    // Page and system index are taken before the change; formatting starts from that position
    // afterwards.
    Page* page = m_score.findPageOfSystem(system);
    const int32_t index = m_score.systemNumOf(*system);
    ImageList removed;
    if (adjust != 0) {
        for (int32_t m = measure; m <= to; ++m)
            meterStep(m, num, den, encNum, encDen, true);
        removed = truncateImagesFromTo(measure, to);
        if (beam)
            recalcBeamsFromTo(measure, to);
    } else {
        LiftedList lifted = collectImagesFrom(measure);
        setDeltaBeats(lifted, measure);
        removeImagesFromScore(lifted);
        for (int32_t m = measure; m <= to; ++m)
            meterStep(m, num, den, encNum, encDen, true);
        removed = newAdjustImagesFrom(measure, lifted);
        // The last index is asked for again after placing, not taken from the value read at the
        // start.
        if (beam)
            recalcBeamsFromTo(measure, lastMeasureIndex());
    }
    // Without a measure after the range there is no old signature to remove.
    if (to < last)
        SignatureBuilder(m_context, m_spineOnly).removeTimeSigOn(to + 1);
    buildTS(measure, to + 1);
    finishMeasures();
    if (page != nullptr && index >= 0)
        m_formatter.formatSystemsNoRefreshFrom(m_context, *page, index);
    m_score.clearCache();
    m_score.flushCache();
    return handBack(std::move(removed));
}

// Shortens or lengthens one measure without drawing or removing a signature. Music past the new
// end is cut, never moved on, and the denominator reaches the spine unmapped, unlike in meterStep.
MeterCommands::ImageList MeterCommands::makePartialMeasure(int32_t measure, int32_t num, int32_t den, bool exclude)
{
    System* system = m_score.findSystemFromMeasure(measure);
    MeasureInfo* info = m_score.measureInfo(measure);
    if (system == nullptr || info == nullptr || !acceptMeter(num, den))
        return {};
    system->changeMSpine(measure, num, den);
    info->setTimeSig(num, den);
    info->setEncode(num, den);
    info->calcBeatArray();
    // Must follow setTimeSig, since the cut is made at the length the info now reports.
    ImageList removed = truncateImagesFromTo(measure, measure);
    // A measure already excluded from the numbering is not excluded a second time. The first
    // exclusion shifts the later measure numbers, so formatting then runs to the end instead of
    // stopping at this system.
    if (exclude && !info->excluded()) {
        info->setExcluded(true);
        m_score.measureMaster().excludeMeasureFrom(measure);
        m_score.rebuildMeasureNumbersFromTo(measure, lastMeasureIndex());
        m_formatter.forceFormatSystemToEnd(m_context, *system);
    } else {
        m_formatter.formatSystemNoRefresh(m_context, *system);
    }
    m_score.clearCache();
    m_score.flushCache();
    return handBack(std::move(removed));
}

// Works on the score passed in and leaves cutting music, formatting, caches and undo to the
// caller.
void MeterCommands::makePartialMeasureInScore(int32_t measure, int32_t num, int32_t den, bool exclude, ScoreView& score)
{
    System* system = score.findSystemFromMeasure(measure);
    MeasureInfo* info = score.measureInfo(measure);
    if (system == nullptr || info == nullptr || !acceptMeter(num, den))
        return;
    system->changeMSpine(measure, num, den);
    info->setTimeSig(num, den);
    info->setEncode(num, den);
    info->calcBeatArray();
    if (exclude && !info->excluded()) {
        info->setExcluded(true);
        score.measureMaster().excludeMeasureFrom(measure);
        score.rebuildMeasureNumbersFromTo(measure, score.lastMeasure() - 1);
    }
}

MeterCommands::ImageList MeterCommands::changeTSig(int32_t from, int32_t to, int32_t num, int32_t den)
{
    const int32_t last = lastMeasureIndex();
    // A start outside the score is refused, whereas an end past the last measure is pulled back to
    // it.
    if (!acceptMeter(num, den) || from < 0 || from > last)
        return {};
    if (to > last)
        to = last;
    const SignatureBuilder signatures(m_context, m_spineOnly);
    for (int32_t m = from; m <= to; ++m) {
        signatures.removeTimeSigOn(m);
        if (System* system = m_score.findSystemFromMeasure(m)) {
            system->changeMSpine(m, num, den);
            system->adjustImagesInMeasure(m);
        }
        if (MeasureInfo* info = m_score.measureInfo(m))
            info->setTimeSig(num, den);
    }
    // Runs after the loop has given the whole range its new lengths; beams follow, so they are
    // computed without the notes just cut.
    ImageList removed = truncateImagesFromTo(from, to);
    recalcBeamsFromTo(from, to);
    if (to + 1 <= last)
        signatures.removeTimeSigOn(to + 1);
    buildTS(from, to + 1);
    return handBack(std::move(removed));
}

// Sets only the spine and the meter: signatures, the encoded pair and the music stay as they are.
void MeterCommands::omChangeTSig(int32_t measure, int32_t num, int32_t den, ScoreView& score)
{
    System* system = score.findSystemFromMeasure(measure);
    MeasureInfo* info = score.measureInfo(measure);
    if (system == nullptr || info == nullptr || !acceptMeter(num, den))
        return;
    system->changeMSpine(measure, num, den);
    info->setTimeSig(num, den);
}

// The counterpart that leaves the spine alone: the old signature goes and both stored pairs take
// the new meter.
void MeterCommands::totChangeTimeSig(int32_t measure, int32_t num, int32_t den)
{
    MeasureInfo* info = m_score.measureInfo(measure);
    if (info == nullptr || !acceptMeter(num, den))
        return;
    SignatureBuilder(m_context, m_spineOnly).removeTimeSigOn(measure);
    info->setTimeSig(num, den);
    info->setEncode(num, den);
}

// ---- The objects of the changed measures --------------------------------------------------------------

MeterCommands::ImageList MeterCommands::truncateImagesFromTo(int32_t first, int32_t last)
{
    ImageList cut;
    const MeasureMaster& store = m_score.measureMaster();
    for (int32_t m = std::max(first, 0); m <= last; ++m) {
        const MeasureInfo* info = m_score.measureInfo(m);
        if (info == nullptr)
            continue;
        const float full = info->fullMeasureDur();
        for (int32_t voice = 0; voice < store.voiceCount(); ++voice) {
            const Measure* notes = store.measureAt(voice, m);
            if (notes == nullptr)
                continue;
            for (const auto& image : notes->noteList())
                if (image && !meterCommandsIsTimeSig(*image)
                    && image->beatPos() * info->beatMultiplier() >= full - meterCommandsTolerance)
                    cut.push_back(image);
        }
    }
    // Extraction waits until the walk is over, because it takes images out of the lists being
    // read.
    ImageTransfer::extractImages(m_score, cut);
    return cut;
}

// Distance from the start of measure first to a beat in a later measure. With two measures of
// length 4 in between and a multiplier of 1, beat 1.5 lies at 9.5. A measure without info adds
// nothing, and its beat counts unscaled.
float MeterCommands::quartersFrom(int32_t first, int32_t measure, float beat) const
{
    float quarters = 0.0f;
    for (int32_t m = first; m < measure; ++m)
        if (const MeasureInfo* info = m_score.measureInfo(m))
            quarters += info->fullMeasureDur();
    const MeasureInfo* info = m_score.measureInfo(measure);
    return quarters + beat * (info != nullptr ? info->beatMultiplier() : 1.0f);
}

MeterCommands::LiftedList MeterCommands::collectImagesFrom(int32_t measure) const
{
    LiftedList lifted;
    const MeasureMaster& store = m_score.measureMaster();
    const int32_t count = m_score.lastMeasure();
    // Start distances are summed once and shared by all voices; entry m - measure belongs to
    // measure m, so lengths of 4 give 0, 4, 8.
    std::vector<float> starts;
    float start = 0.0f;
    for (int32_t m = measure; m < count; ++m) {
        starts.push_back(start);
        if (const MeasureInfo* info = m_score.measureInfo(m))
            start += info->fullMeasureDur();
    }
    for (int32_t voice = 0; voice < store.voiceCount(); ++voice) {
        for (int32_t m = measure; m < count; ++m) {
            const Measure* notes = store.measureAt(voice, m);
            const MeasureInfo* info = m_score.measureInfo(m);
            if (notes == nullptr || info == nullptr)
                continue;
            for (const auto& image : notes->noteList()) {
                if (!image || meterCommandsIsTimeSig(*image))
                    continue;
                const float offset = starts[static_cast<std::size_t>(m - measure)]
                    + image->beatPos() * info->beatMultiplier();
                // The -1 stands for no second end until setDeltaBeats fills it in.
                lifted.push_back({image, offset, -1.0f});
            }
        }
    }
    return lifted;
}

// Notes where the far end of a graphic lies, on the same scale as the first offset. An end before
// the starting measure keeps -1 and is later left where it is. Like the collecting, this needs the
// old measure lengths.
void MeterCommands::setDeltaBeats(LiftedList& lifted, int32_t measure) const
{
    for (Lifted& entry : lifted) {
        const auto* graphic = dynamic_cast<const LMGraphics*>(entry.image.get());
        if (graphic != nullptr && graphic->measureNum2() >= measure)
            entry.offset2 = quartersFrom(measure, graphic->measureNum2(), graphic->beatPos2());
    }
}

void MeterCommands::removeImagesFromScore(const LiftedList& lifted)
{
    ImageList images;
    images.reserve(lifted.size());
    for (const Lifted& entry : lifted) {
        images.push_back(entry.image);
        // Syllables find their partners again by distance once put back.
        if (auto* lyric = dynamic_cast<LMLyric*>(entry.image.get())) {
            // Saved while the neighbouring syllables are still in the score, before the extraction
            // below.
            lyric->calcSaveDash();
            lyric->calcSaveUnderscore();
        }
    }
    ImageTransfer::extractImages(m_score, images);
}

// Turns a distance from measure start into a measure and a position inside it. calcNewPosWith
// moves the measure it is given and leaves it negative when there is no place, which is reported
// as false.
bool MeterCommands::placeAt(int32_t start, float offset, int32_t& measure, float& within)
{
    measure = start;
    within = m_editor->calcNewPosWith(measure, std::max(offset, 0.0f), m_score);
    if (measure < 0)
        return false;
    // Float sums of measure lengths land a hair before a barline that is
    // meant: such a place belongs to the next measure.
    if (const MeasureInfo* info = m_score.measureInfo(measure);
        info != nullptr && within >= info->fullMeasureDur() - meterCommandsTolerance) {
        // With a length of 3, a position of 2.99995 is within the tolerance of the barline and
        // becomes position 0 of the next measure.
        ++measure;
        within = m_editor->calcNewPosWith(measure, 0.0f, m_score);
        if (measure < 0)
            return false;
    }
    within = std::max(within, 0.0f);
    return true;
}

// Puts lifted images back at their old distance under the new lengths. If a 4/4 measure 2 becomes
// 3/4, an image one quarter into measure 3 was at distance 5 and now lands two quarters into
// measure 3. Those without a place are returned.
MeterCommands::ImageList MeterCommands::newAdjustImagesFrom(int32_t measure, const LiftedList& lifted)
{
    ImageList unplaced;
    ImageList placed;
    for (const Lifted& entry : lifted) {
        LMImage& image = *entry.image;
        int32_t target = 0;
        float within = 0.0f;
        if (!placeAt(measure, entry.offset, target, within)) {
            unplaced.push_back(entry.image);
            continue;
        }
        const LMStaff* oldStaff = image.staffAssoc();
        // An image without a staff is assigned by its voice number, using the fixed block of
        // voices per staff.
        const int32_t gStaffNum = oldStaff != nullptr ? oldStaff->gStaffNum() : image.voiceNum() / Score::voicesPerStaff;
        const System* system = m_score.findSystemFromMeasureGrowing(target);
        LMStaff* staff = system != nullptr ? system->findStaffObjIfPresentOrHiddenWithGNum(gStaffNum) : nullptr;
        // Stays -1 unless the staff is in the system's list, which sends the image down the branch
        // for hidden staves.
        int32_t index = -1;
        if (system != nullptr)
            for (std::size_t k = 0; k < system->staffList().size(); ++k)
                if (system->staffList()[k].get() == staff)
                    index = static_cast<int32_t>(k);
        if (index >= 0) {
            // A shown staff: the object goes back through the insertion that keeps its identity.
            if (!EditorPaste::directInsertImageShiftAtOnInScore(entry.image, target, within, index, m_score, *m_editor)) {
                unplaced.push_back(entry.image);
                continue;
            }
        } else {
            // A staff hidden in the target system keeps its objects out of view.
            const MeasureInfo* info = m_score.measureInfo(target);
            image.setMeasureNum(target);
            // The distance inside the measure is divided by the multiplier to get back to beats,
            // the reverse of the scaling done when collecting.
            image.setBeatPos(info != nullptr ? within / info->beatMultiplier() : 0.0f);
            if (staff != nullptr)
                image.setStaffAssoc(staff);
            ImageTransfer::reinstateImages(m_score, { entry.image });
        }
        // The far end is placed on its own, since the two ends may fall in different measures. If
        // it finds no place, it keeps its former position.
        if (auto* graphic = dynamic_cast<LMGraphics*>(entry.image.get()); graphic != nullptr && entry.offset2 >= 0.0f) {
            int32_t target2 = 0;
            float within2 = 0.0f;
            if (placeAt(measure, entry.offset2, target2, within2)) {
                const MeasureInfo* info2 = m_score.measureInfo(target2);
                graphic->setMeasureNum2(target2);
                graphic->setBeatPos2(info2 != nullptr ? within2 / info2->beatMultiplier() : 0.0f);
            }
        }
        placed.push_back(entry.image);
    }
    // Syllables are checked only when the whole list is back, as a partner may come later in it.
    EditorPaste::checkLyrics(placed, m_score);
    // A set, so a system holding many placed images is recalculated once.
    std::set<System*> systems;
    for (const auto& image : placed)
        if (System* system = m_score.findSystemFromMeasure(image->measureNum()))
            systems.insert(system);
    for (System* system : systems) {
        system->recalcImages();
        system->adjustImages();
    }
    return unplaced;
}

// Notes of a beam share it, so beams are gathered in a set and each is recalculated once, after
// the walk. A beam reaching outside the range is included if one of its notes lies inside.
void MeterCommands::recalcBeamsFromTo(int32_t first, int32_t last)
{
    std::set<LMBeam*> beams;
    const MeasureMaster& store = m_score.measureMaster();
    for (int32_t m = std::max(first, 0); m <= last; ++m) {
        for (int32_t voice = 0; voice < store.voiceCount(); ++voice) {
            const Measure* notes = store.measureAt(voice, m);
            if (notes == nullptr)
                continue;
            for (const auto& image : notes->noteList())
                if (const auto* note = dynamic_cast<const LMNote*>(image.get()); note != nullptr && note->beam())
                    beams.insert(note->beam().get());
        }
    }
    for (LMBeam* beam : beams)
        beam->recalcBeam();
}

}  // namespace tessarel
