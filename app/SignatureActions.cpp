/*
 * Turns the values of the signature, barline and beat-grouping panes into edits of the
 * controller's main score. An edit of meters, keys or barline kinds opens a WholeScoreStep before
 * it touches the score, then hands the work to a command class. Meter changes for a range or the
 * whole score also read the printed pages before the edit and lay them again after it, inside the
 * step. Many actions end in frame(), which runs once the step has gone out of scope. The
 * cautionary switches and the layout toggles open no step here.
 */
#include "app/SignatureActions.h"

#include <array>
#include <vector>

#include "app/Controller.h"
#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "editing/structure/BarlineCommands.h"
#include "editing/structure/KeyCommands.h"
#include "editing/structure/LayoutToggles.h"
#include "editing/structure/MeterCommands.h"
#include "editing/structure/BeatGroupChange.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "editing/undo/WholeScoreStep.h"
#include "layout/Formatter.h"
#include "layout/SignatureBuilder.h"
#include "model/core/Utilities.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"

namespace tessarel {

namespace {

// Routine codes by which deleteTimeSigs tells time signatures from the other selected images.
constexpr int32_t signatureActionsTimeSigCode = 2;
constexpr int32_t signatureActionsMoveableTimeSigCode = 105;
// Halving note values stops at this denominator: 16 becomes 32, and 32 stays 32.
constexpr int32_t signatureActionsLargestDenominator = 32;

// The barline routine code of each of the pane's barline buttons.
constexpr std::array<int32_t, 9> blArray {19, 24, 25, 22, 27, 26, 29, 28, 32};

}  // namespace

// Asked anew by each action instead of being stored, so an action works on whichever score is the
// main one when it runs. The result may be null, and callers check it.
ScoreView* SignatureActions::score() const { return m_controller.scoreView(); }

// Shared ending of the signature and beat-grouping actions. It gives setCursor the page and
// measure the cursor already has, so the position stays the same while the cursor is set again on
// the edited score. The window is activated even when there is no main score.
void SignatureActions::frame()
{
    if (ScoreView* main = score())
        main->setCursor(main->cPage(), main->cMeasure());
    m_controller.activateMainWindow();
}

// ---- Time signatures ----------------------------------------------------------------------------------

void SignatureActions::doTimeSignature(int32_t numerator, int32_t denominator, int32_t scope, int32_t lastMeasure,
    int32_t adjust, bool beam, bool spineOnly)
{
    if (ScoreView* main = score()) {
        // Declared first, so it is destroyed last: the meter change and the laying of printed
        // pages both fall within this one step. The block closes before frame() runs.
        WholeScoreStep step(*main, "Time Signature");
        // Must be read before the meters change; layPrintedPages takes this earlier state at the
        // end.
        const PrintedPages printed = m_controller.printedPagesOf(*main);
        MeterCommands meters(m_controller.formatter(), *main);
        meters.setSpineOnly(spineOnly);
        // The meter goes in twice, first as the one counted and then as the one displayed; for a
        // plain meter the two are equal. The pane counts measures from 1 and the command from 0,
        // so a last measure of 12 is passed as 11.
        meters.changeTimeSignature(scope, numerator, denominator, numerator, denominator, lastMeasure - 1, adjust, beam);
        m_controller.layPrintedPages(printed, *main);
    }
    frame();
}

// Follows the same order as doTimeSignature (step, printed pages, change, laying) and differs only
// in the command called.
void SignatureActions::doIrrationalTimeSignature(int32_t numerator, int32_t denominator, int32_t scope,
    int32_t lastMeasure, int32_t adjust, bool beam, bool spineOnly)
{
    if (ScoreView* main = score()) {
        WholeScoreStep step(*main, "Time Signature");
        const PrintedPages printed = m_controller.printedPagesOf(*main);
        MeterCommands meters(m_controller.formatter(), *main);
        meters.setSpineOnly(spineOnly);
        meters.changeTimeSignatureIrrational(
            scope, numerator, denominator, numerator, denominator, lastMeasure - 1, adjust, beam);
        m_controller.layPrintedPages(printed, *main);
    }
    frame();
}

// Tries the coarsest unit first, so the first exact division gives the largest note value. A
// length of 24 gives 3/4, 28 fails the test for 8 and gives 7/8, 14 gives 7/16, and 7 falls
// through to 7/32. Quarters are the largest unit, so a length of 48 gives 6/4 and not 3/2.
SignatureActions::Meter SignatureActions::additiveMeter(int32_t numeratorCode, int32_t denominatorCode)
{
    const int32_t length = meterFromCode(numeratorCode, denominatorCode);
    if (length % 8 == 0)
        return {length / 8, 4};
    if (length % 4 == 0)
        return {length / 4, 8};
    if (length % 2 == 0)
        return {length / 2, 16};
    return {length, 32};
}

void SignatureActions::doMTimeSignature(int32_t numeratorCode, int32_t denominatorCode, int32_t scope,
    int32_t lastMeasure, int32_t adjust, bool beam, bool spineOnly)
{
    if (ScoreView* main = score()) {
        const Meter meter = additiveMeter(numeratorCode, denominatorCode);
        WholeScoreStep step(*main, "Time Signature");
        const PrintedPages printed = m_controller.printedPagesOf(*main);
        MeterCommands meters(m_controller.formatter(), *main);
        meters.setSpineOnly(spineOnly);
        // Here the two pairs differ: the measures count in the reduced meter, while the packed
        // codes are kept for display. A signature of length 28 counts as 7/8 and still shows its
        // separate parts.
        meters.changeTimeSignature(scope, meter.numerator, meter.denominator, numeratorCode, denominatorCode,
            lastMeasure - 1, adjust, beam);
        m_controller.layPrintedPages(printed, *main);
    }
    frame();
}

void SignatureActions::showTS(int32_t measure, ScoreView& score)
{
    // A measure number without a measure info is ignored. There is no test for a signature already
    // shown, unlike in hideTS.
    if (score.measureInfo(measure) == nullptr)
        return;
    SignatureBuilder(LayoutContext::of(score)).buildTimeSigOn(measure);
    score.flushCache();
}

void SignatureActions::hideTS(int32_t measure, ScoreView& score)
{
    const MeasureInfo* info = score.measureInfo(measure);
    // A measure that shows no signature is left alone, and the cache is not flushed either.
    if (info == nullptr || !info->displayTimeSig())
        return;
    SignatureBuilder(LayoutContext::of(score)).removeTimeSigOn(measure);
    score.flushCache();
}

void SignatureActions::showThisTimeSig()
{
    ScoreView* main = score();
    if (main == nullptr)
        return;
    // Building the sign respaces its measure: the whole document is the step,
    // as for the other time-signature commands.
    {
        WholeScoreStep step(*main, "Show Time Signature");
        showTS(main->cMeasure(), *main);
    }
    frame();
}

void SignatureActions::hideThisTimeSig()
{
    ScoreView* main = score();
    if (main == nullptr)
        return;
    {
        // The step is opened before hideTS looks at the measure, so it is opened even when there
        // turns out to be nothing to hide.
        WholeScoreStep step(*main, "Hide Time Signature");
        hideTS(main->cMeasure(), *main);
    }
    frame();
}

void SignatureActions::deleteTimeSigs()
{
    ScoreView* main = score();
    if (main == nullptr)
        return;
    WholeScoreStep step(*main, "Delete Time Signatures");
    // A local copy, so the erase before the removal and the redraw after it cover the same images,
    // whatever the removal does to the score's own edit list. It holds shared pointers, which keep
    // the removed images alive until the redraw has been set.
    const auto selection = main->editList();
    Editor::setEraseRectInScore(selection, *main);
    std::vector<std::shared_ptr<LMImage>> signatures;
    for (const auto& image : selection)
        if (image && (image->routineCode() == signatureActionsTimeSigCode
                         || image->routineCode() == signatureActionsMoveableTimeSigCode))
            signatures.push_back(image);
    // Other kinds of image in the selection stay in the score. With no signature selected the
    // removal is skipped, but the erase and redraw still run.
    if (!signatures.empty())
        main->extractImages(signatures);
    Editor::setRedrawMeasuresInScore(selection, *main);
    // The step object lives to the end of the function, so it is finished by hand before the
    // window is activated. This action does not call frame(), so the cursor is not set again.
    step.finish();
    m_controller.activateMainWindow();
}

std::optional<SignatureActions::TimeSigPane> SignatureActions::resetTSView() const
{
    const ScoreView* main = score();
    const MeasureInfo* info = main != nullptr ? main->measureInfo(main->cMeasure()) : nullptr;
    if (info == nullptr)
        return std::nullopt;
    // The cursor's measure counts from 0 and the pane from 1. The pair is the counted meter, the
    // form doTimeSignature takes back.
    return TimeSigPane {main->cMeasure() + 1, info->numBeats(), info->typeBeats()};
}

std::optional<SignatureActions::TimeSigPane> SignatureActions::resetMTSView() const
{
    const ScoreView* main = score();
    const MeasureInfo* info = main != nullptr ? main->measureInfo(main->cMeasure()) : nullptr;
    if (info == nullptr)
        return std::nullopt;
    // Gives the displayed codes instead of the counted beats, because doMTimeSignature expects
    // packed codes; an additive meter keeps its parts on the way through the pane.
    return TimeSigPane {main->cMeasure() + 1, info->encodeNum(), info->encodeDenom()};
}

// ---- The whole score ----------------------------------------------------------------------------------

void SignatureActions::buildTimeSigOn(int32_t measure, ScoreView& score)
{
    const MeasureInfo* info = score.measureInfo(measure);
    if (info == nullptr)
        return;
    // Compares displayed codes, not counted beats: an additive 3+4 over 8 after a plain 7/8 counts
    // the same but still gets its own signature. Measure 0 has nothing before it and is always
    // built. The cache is left to the caller to flush.
    const MeasureInfo* before = measure > 0 ? score.measureInfo(measure - 1) : nullptr;
    if (measure == 0 || before == nullptr || before->encodeNum() != info->encodeNum()
        || before->encodeDenom() != info->encodeDenom())
        SignatureBuilder(LayoutContext::of(score)).buildTimeSigOn(measure);
}

// Works in two passes over the measures, then formats the pages. The first pass removes old
// signatures and sets new meters; the second shows signatures where the new meters differ. It ends
// by clearing the caches itself and does not call frame().
void SignatureActions::changeAllMeters(bool halve)
{
    ScoreView* main = score();
    if (main == nullptr)
        return;
    WholeScoreStep step(*main, halve ? "Halve All Time Signatures" : "Double All Time Signatures");
    const PrintedPages printed = m_controller.printedPagesOf(*main);
    const LayoutContext context = LayoutContext::of(*main);
    const SignatureBuilder signatures(context);
    const int32_t count = main->measureMaster().measureCount();
    for (int32_t m = 0; m < count; ++m) {
        MeasureInfo& info = *main->measureInfo(m);
        const int32_t numerator = info.numBeats();
        const int32_t denominator = info.typeBeats();
        // The old signature is taken away while the measure still holds its old meter.
        if (info.displayTimeSig())
            signatures.forceRemoveTimeSigOn(m);
        // Starts as the old denominator, so a meter at either limit passes through unchanged.
        // Halving turns 3/4 into 3/8 and leaves 3/32; doubling turns 3/4 into 3/2 and leaves 3/1.
        int32_t changed = denominator;
        if (halve && denominator < signatureActionsLargestDenominator)
            changed = denominator * 2;
        else if (!halve && denominator > 1)
            changed = denominator / 2;
        info.setTimeSig(numerator, changed);
        // The displayed codes must follow the counted meter, since the second pass compares them
        // to decide where a signature belongs.
        info.setEncode(numerator, changed);
        info.calcBeatArray();
        // The system's spine holds the meter too and has to agree with the measure info. A measure
        // that lies in no system has no spine to change.
        if (System* system = main->findSystemFromMeasure(m))
            system->changeMSpine(m, numerator, changed);
    }
    // Runs after all measures have their new codes. Neighbours can become equal at the limit: 4/16
    // followed by 4/32, when halved, are both 4/32, and the second then shows no signature.
    for (int32_t m = 0; m < count; ++m)
        buildTimeSigOn(m, *main);
    // Signatures have come and gone across the score, so every page is formatted before the
    // cautionary signatures are checked and the printed pages laid.
    for (const auto& page : main->pageList())
        m_controller.formatter().forceFormatPage(context, *page);
    main->checkCautionaryTimeSigs();
    m_controller.layPrintedPages(printed, *main);
    main->markChanged();
    main->clearCache();
    main->flushCache();
}

void SignatureActions::halveAllTimeSigs() { changeAllMeters(true); }

void SignatureActions::doubleAllTimeSigs() { changeAllMeters(false); }

// Maps a menu tag to a scope and a state; a tag outside the four does nothing.
void SignatureActions::doCautionaryTS(int32_t tag)
{
    switch (tag) {
    case 21000:
        enableTSScore(true);
        break;
    case 21001:
        enableTSScore(false);
        break;
    case 21002:
        enableTSSystem(true);
        break;
    case 21003:
        enableTSSystem(false);
        break;
    default:
        break;
    }
}

void SignatureActions::doCautionaryKS(int32_t tag)
{
    switch (tag) {
    case 22000:
        enableKSScore(true);
        break;
    case 22001:
        enableKSScore(false);
        break;
    case 22002:
        enableKSSystem(true);
        break;
    case 22003:
        enableKSSystem(false);
        break;
    default:
        break;
    }
}

// Sets the automatic switch and overwrites the hide flag of every system, so choices made earlier
// for single systems are lost. Switching on sets the flags before the check, so that it sees the
// new state; switching off runs no check.
void SignatureActions::enableTSScore(bool on)
{
    ScoreView* main = score();
    if (main == nullptr)
        return;
    if (on)
        main->setAutoCautionaryTimeSig(true);
    for (const auto& page : main->pageList())
        for (const auto& system : page->systemList())
            system->setHideCautionaryTimeSig(!on);
    if (on)
        main->checkCautionaryTimeSigs();
    else
        main->setAutoCautionaryTimeSig(false);
    main->flushCache();
}

// The key-signature twin of enableTSScore, with its own switch, hide flags and check.
void SignatureActions::enableKSScore(bool on)
{
    ScoreView* main = score();
    if (main == nullptr)
        return;
    if (on)
        main->setAutoCautionaryKeySig(true);
    for (const auto& page : main->pageList())
        for (const auto& system : page->systemList())
            system->setHideCautionaryKeySig(!on);
    if (on)
        main->checkCautionaryKeySigs();
    else
        main->setAutoCautionaryKeySig(false);
    main->flushCache();
}

// Changes the hide flag of the cursor's system alone and leaves the score's automatic switch as it
// is. Nothing happens when the cursor's measure lies in no system.
void SignatureActions::enableTSSystem(bool on)
{
    ScoreView* main = score();
    System* system = main != nullptr ? main->findSystemFromMeasure(main->cMeasure()) : nullptr;
    if (system == nullptr)
        return;
    system->setHideCautionaryTimeSig(!on);
    if (on)
        main->checkCautionaryTimeSigs();
    main->flushCache();
}

void SignatureActions::enableKSSystem(bool on)
{
    ScoreView* main = score();
    System* system = main != nullptr ? main->findSystemFromMeasure(main->cMeasure()) : nullptr;
    if (system == nullptr)
        return;
    system->setHideCautionaryKeySig(!on);
    if (on)
        main->checkCautionaryKeySigs();
    main->flushCache();
}

// ---- Key signatures -----------------------------------------------------------------------------------

void SignatureActions::changeKeySig(int32_t staffScope, int32_t measureScope, int32_t key)
{
    // Both scopes and the key go to KeyCommands unchanged, and no range check is made here.
    if (ScoreView* main = score()) {
        WholeScoreStep step(*main, "Key Signature");
        KeyCommands(m_controller.formatter(), *main).newKeySig(staffScope, measureScope, key);
    }
    frame();
}

void SignatureActions::showKeySig()
{
    if (ScoreView* main = score()) {
        WholeScoreStep step(*main, "Key Signature");
        KeyCommands(m_controller.formatter(), *main).showCurrentKeySig();
    }
    frame();
}

void SignatureActions::hideKeySig()
{
    if (ScoreView* main = score()) {
        WholeScoreStep step(*main, "Key Signature");
        KeyCommands(m_controller.formatter(), *main).hideCurrentKeySig();
    }
    frame();
}

void SignatureActions::hideKeySigOneStaff()
{
    if (ScoreView* main = score()) {
        WholeScoreStep step(*main, "Key Signature");
        KeyCommands(m_controller.formatter(), *main).hideKeySigThisStaff();
    }
    frame();
}

// ---- Barlines -----------------------------------------------------------------------------------------

int32_t SignatureActions::barlineCode(int32_t kind)
{
    // The signed test comes before the cast to an unsigned index, so a negative kind cannot turn
    // into a huge one. Kind 4 gives 27; a kind outside 0 to 8 gives 0.
    if (kind < 0 || kind >= static_cast<int32_t>(blArray.size()))
        return 0;
    return blArray[static_cast<std::size_t>(kind)];
}

void SignatureActions::doBarline(int32_t kind, int32_t format, int32_t where, bool thisStaffOnly)
{
    // The one-staff case is kept out of this step because setThisBarline opens its own; opening
    // both would nest two steps for one edit.
    if (ScoreView* main = score(); main != nullptr && !thisStaffOnly) {
        WholeScoreStep step(*main, "Barline");
        BarlineCommands(*main).changeBarline(kind, format, where);
    }
    // For one staff the format is not used, and setThisBarline activates the window itself.
    if (thisStaffOnly)
        setThisBarline(kind, where);
    else
        m_controller.activateMainWindow();
}

void SignatureActions::setThisBarline(int32_t kind, int32_t where)
{
    if (ScoreView* main = score()) {
        WholeScoreStep step(*main, "Barline");
        BarlineCommands(*main).setSingleBarline(kind, where);
    }
    m_controller.activateMainWindow();
}

void SignatureActions::blJoinAbove(int32_t where)
{
    if (ScoreView* main = score()) {
        WholeScoreStep step(*main, "Barline");
        BarlineCommands(*main).barlineWithAbove(where);
    }
    m_controller.activateMainWindow();
}

void SignatureActions::blBreakAbove(int32_t where)
{
    if (ScoreView* main = score()) {
        WholeScoreStep step(*main, "Barline");
        BarlineCommands(*main).breakWithAbove(where);
    }
    m_controller.activateMainWindow();
}

void SignatureActions::hideShowBarline()
{
    // No undo step is opened at this level, unlike the barline commands above; the same holds for
    // the two toggles below.
    if (ScoreView* main = score())
        LayoutToggles(*main).hideShowBarline();
    m_controller.activateMainWindow();
}

void SignatureActions::toggleMensur()
{
    if (ScoreView* main = score())
        LayoutToggles(*main).toggleMensur();
    m_controller.activateMainWindow();
}

void SignatureActions::toggleTick()
{
    if (ScoreView* main = score())
        LayoutToggles(*main).toggleTick();
    m_controller.activateMainWindow();
}

// ---- Beat grouping ------------------------------------------------------------------------------------

std::optional<std::array<int32_t, 12>> SignatureActions::setBeatGroupView() const
{
    const ScoreView* main = score();
    const MeasureInfo* info = main != nullptr ? main->measureInfo(main->cMeasure()) : nullptr;
    if (info == nullptr)
        return std::nullopt;
    // Copies exactly the twelve leading entries of the beat array, the same shape setBeatGrouping
    // takes back from the pane.
    std::array<int32_t, 12> values {};
    for (std::size_t index = 0; index < values.size(); ++index)
        values[index] = info->getBeatArrayAt(static_cast<int32_t>(index));
    return values;
}

int32_t SignatureActions::setBeatGrouping(const std::array<int32_t, 12>& values, bool allInstances)
{
    ScoreView* main = score();
    // Without a measure at the cursor there is nothing to group, so 0 is returned and frame() is
    // skipped.
    if (main == nullptr || main->measureInfo(main->cMeasure()) == nullptr)
        return 0;
    // One undo step for every measure the grouping goes to.
    const int32_t changed = BeatGroupChange::apply(*main, values, allInstances);
    // Runs even when no measure was changed, so the window still comes forward.
    frame();
    return changed;
}

}  // namespace tessarel
