/*
 * Gathers the set-up of an open score into one flat SetupScoreRecord and hands it to the set-up
 * controller. recordOf only reads the score: most values come from its ScoreSetup, the first brace
 * and barline groups from the score's own setups, the groups after them from the custom block, and
 * the print settings from the score's fields. copySetupFrom makes that record and passes it on.
 */
#include "document/score/ScoreSetupCopy.h"

#include "document/score/ScoreView.h"
#include "model/measures/ClefType.h"
#include "model/measures/KeySigType.h"
#include "settings/SetupController.h"

namespace tessarel {

SetupScoreRecord ScoreSetupCopy::recordOf(const ScoreView& score)
{
    const ScoreSetup& setup = score.scoreSetup();
    const SetupBlock& block = setup.cBlock;
    SetupScoreRecord record;
    record.numeratorCode = block.numBeats;
    record.beatUnit = block.typeBeats;
    record.systemsPerPage = block.systemsPerPage;
    record.stavesPerSystem = block.stavesPerSystem;
    record.measuresPerSystem = block.measuresPerSystem;
    record.barlineScheme = block.barlineType;
    record.braceScheme = block.braceType;
    record.pages = block.pages;
    record.staffSpacing = block.staffSpacing;
    record.systemSpacing = block.systemSpacing;
    record.tMargin = block.tMargin;
    record.bMargin = block.bMargin;
    record.rMargin = block.rMargin;
    record.lMargin = block.lMargin;
    record.pageWidth = block.pageWidth;
    record.pageHeight = block.pageHeight;
    // The record holds one key, so only the first signature counts; an empty list or a null first
    // entry gives 0.
    record.key = block.keySigTypes.empty() || !block.keySigTypes.front() ? 0 : block.keySigTypes.front()->kType();
    // A null clef still adds a 0, so that the codes after it keep their positions.
    for (const std::shared_ptr<ClefType>& clef : block.clefTypes)
        record.clefCodes.push_back(clef ? clef->cType() : 0);

    const Score::BraceSetup& braces = score.braceSetup();
    const Score::BarlineSetup& barlines = score.barlineSetup();
    record.entireSystem = barlines.wholeSystem;
    record.eachStaff = barlines.eachStaff;
    const CustomBlock& more = setup.cCustomBlock;
    const std::size_t first = Score::BraceSetup::groups;
    // The record's groups run on from the score's arrays into the custom block's: with 40 groups
    // in the score, group 40 reads index 0 of the extra types.
    for (std::size_t group = 0; group < record.braceTypes.size(); ++group) {
        const bool inScore = group < first;
        record.braceTypes[group] = inScore ? braces.type[group] : more.moreBraceTypes[group - first];
        record.barlineTypes[group] = inScore ? barlines.type[group] : more.moreBarlineTypes[group - first];
    }
    // Data holds two entries to a group, so the source changes at twice the group count: with 40
    // groups, entry 80 reads extra entry 0.
    for (std::size_t entry = 0; entry < record.braceData.size(); ++entry) {
        const bool inScore = entry < 2 * first;
        record.braceData[entry] = inScore ? braces.data[entry] : more.moreBraceData[entry - 2 * first];
        record.barlineData[entry] = inScore ? barlines.data[entry] : more.moreBarlineData[entry - 2 * first];
    }
    record.indentFirstSystem = setup.cCustomBlockExtra.indentFirstSystem;
    record.useAbbreviatedLabels = setup.cCustomBlockExtra.useAbbreviatedLabels;
    for (std::size_t gap = 0; gap < record.customSpacing.size(); ++gap)
        record.customSpacing[gap] = setup.cCustomStaffSpacing[gap];
    record.mainStrings = setup.mainStrings;
    record.secondStrings = setup.secondStrings;
    record.mainAbbrevStrings = setup.mainAbbrevStrings;
    record.secondAbbrevStrings = setup.secondAbbrevStrings;
    record.spatialScore = score.spatialScore();
    record.hasSystemDividers = setup.hasSystemDividers;
    const PrintRecord& print = score.fields().printInfo;
    // The orientation becomes a yes or no here: only the value 1 gives true.
    record.printInfo = {print.orientation == 1, print.paperWidth, print.paperHeight, print.scaleValue};
    return record;
}

void ScoreSetupCopy::copySetupFrom(SetupController& setup, const ScoreView& score)
{
    setup.copySetupFrom(recordOf(score));
}

}  // namespace tessarel
