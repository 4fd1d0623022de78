#include "layout/ScoreSetup.h"

#include <algorithm>
#include <cstring>

#include "model/core/Utilities.h"
#include "model/measures/ClefType.h"
#include "model/measures/KeySigType.h"
#include "platform/SystemLog.h"
#include "settings/SetupController.h"

namespace tessarel {

namespace {

std::string scoreSetupEntry(const std::vector<std::string>& list, int32_t index)
{
    return index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)]
                                                                       : std::string();
}

std::string scoreSetupLegacy(const std::array<LMStaff::LegacyLabel, CustomBlock::labelCount>& labels, int32_t index)
{
    if (index < 0)
        return {};
    return CustomBlock::labelText(labels, static_cast<std::size_t>(index));
}

}  // namespace

float ScoreSetup::gapBelow(int32_t staff) const
{
    if (staff < 0 || static_cast<std::size_t>(staff) >= customGaps)
        return cBlock.staffSpacing;
    return cCustomStaffSpacing[static_cast<std::size_t>(staff)];
}

void ScoreSetup::setMeter(int32_t numBeats, int32_t typeBeats, int32_t encodeNum, int32_t encodeDenom)
{
    cBlock.numBeats = numBeats;
    cBlock.typeBeats = typeBeats;
    cBlockEncodeNum = encodeNum;
    cBlockEncodeDenom = encodeDenom;
}

void ScoreSetup::initSetupBlock(const SetupController& dialog)
{
    setMeter(dialog.numBeats(), dialog.beatType(), dialog.numBeats(), dialog.beatType());
    cBlock.systemsPerPage = dialog.systemsPerPage();
    cBlock.stavesPerSystem = dialog.stavesPerSystem();
    cBlock.measuresPerSystem = dialog.measuresPerSystem();
    cBlock.barlineType = dialog.barlineType();
    cBlock.braceType = dialog.braceType();
    cBlock.pages = dialog.pages();
    cBlock.staffSpacing = dialog.staffSpacing();
    cBlock.systemSpacing = dialog.systemSpacing();
    for (std::size_t i = 0; i < customGaps; ++i)
        cCustomStaffSpacing[i] = dialog.scoreStaffSpacingBelow(static_cast<int32_t>(i));
    cBlock.tMargin = dialog.tMargin();
    cBlock.bMargin = dialog.bMargin();
    cBlock.lMargin = dialog.lMargin();
    cBlock.rMargin = dialog.rMargin();
    cBlock.pageWidth = dialog.pageWidth();
    cBlock.pageHeight = dialog.pageHeight();
    cBlock.ptSize = SetupController::ptSize();
    buildKeySigTypes(dialog.keySignature(), dialog.stavesPerSystem());
    buildClefTypes(dialog);

    mainStrings.clear();
    secondStrings.clear();
    mainAbbrevStrings.clear();
    secondAbbrevStrings.clear();
    constexpr int32_t staves = SetupController::maxStaves;
    for (int32_t i = 0; i < staves; ++i)
        mainStrings.push_back(dialog.getMainStringAt(i));
    for (int32_t i = 0; i < staves - 1; ++i)
        secondStrings.push_back(dialog.getSecondStringAt(i));
    hasSystemDividers = dialog.hasSystemDividers();
    cCustomBlockExtra.indentFirstSystem = dialog.shouldIndentFirstSystem();
    cCustomBlockExtra.useAbbreviatedLabels = dialog.shouldUseAbbreviatedStaffLabels();
    for (int32_t i = 0; i < staves; ++i)
        mainAbbrevStrings.push_back(dialog.getAbbreviatedMainStringAt(i));
    for (int32_t i = 0; i < staves - 1; ++i)
        secondAbbrevStrings.push_back(dialog.getAbbreviatedSecondStringAt(i));
}

void ScoreSetup::buildKeySigTypes(int32_t key, int32_t staves)
{
    cBlock.keySigTypes.clear();
    for (int32_t i = 0; i < staves; ++i)
        cBlock.keySigTypes.push_back(std::make_shared<KeySigType>(key));
}

void ScoreSetup::buildClefTypes(const SetupController& dialog)
{
    cBlock.clefTypes.clear();
    for (int32_t i = 0; i < dialog.stavesPerSystem(); ++i)
        cBlock.clefTypes.push_back(std::make_shared<ClefType>(dialog.getClef(i)));
}

void ScoreSetup::calcNewSetupValues()
{
    const int32_t systems = cBlock.systemsPerPage;
    const int32_t staves = cBlock.stavesPerSystem;
    const float size = cBlock.ptSize;
    const int32_t count = systems * staves;
    // One staff (or none) on a page leaves no gap to spread.
    if (count < 2 || !(size > 0.0f))
        return;
    const float height = cBlock.tMargin - cBlock.bMargin;
    const float line = size / 4.0f;
    const auto n = static_cast<float>(count);
    const float steps = rbRound((height - n * size) / (n - 1.0f) / (size / 8.0f));
    const float lines = std::max(steps, 0.0f) / 2.0f;
    cBlock.staffSpacing = lines * line;
    cCustomStaffSpacing.fill(lines * line);
    const float wider = line * static_cast<float>(systems - 1) * (lines + 0.5f) +
        static_cast<float>(systems) * static_cast<float>(staves - 1) * lines * line + n * size;
    cBlock.systemSpacing = height >= wider ? (lines + 0.5f) * line : lines * line;
}

std::string ScoreSetup::getMainStringAt(int32_t staff) const { return scoreSetupEntry(mainStrings, staff); }
std::string ScoreSetup::getSecondStringAt(int32_t staff) const { return scoreSetupEntry(secondStrings, staff); }

std::string ScoreSetup::getAbbreviatedMainStringAt(int32_t staff) const
{
    return scoreSetupEntry(cCustomBlockExtra.useAbbreviatedLabels ? mainAbbrevStrings : mainStrings, staff);
}

std::string ScoreSetup::getAbbreviatedSecondStringAt(int32_t staff) const
{
    return scoreSetupEntry(cCustomBlockExtra.useAbbreviatedLabels ? secondAbbrevStrings : secondStrings, staff);
}

std::string ScoreSetup::getMainLabelAt(int32_t staff) const
{
    systemLog("Deprecated ScoreView getMainLabelAt");
    return scoreSetupLegacy(cCustomBlock.firstLabels, staff);
}

std::string ScoreSetup::getSecondLabelAt(int32_t staff) const
{
    systemLog("Deprecated ScoreView getSecondLabelAt");
    return scoreSetupLegacy(cCustomBlock.secondLabels, staff);
}

std::string ScoreSetup::getAbbreviatedMainLabelAt(int32_t staff) const
{
    systemLog("Deprecated ScoreView getAbbreviatedMainLabelAt");
    return scoreSetupLegacy(
        cCustomBlockExtra.useAbbreviatedLabels ? cCustomBlockExtra.thirdLabels : cCustomBlock.firstLabels, staff);
}

std::string ScoreSetup::getAbbreviatedSecondLabelAt(int32_t staff) const
{
    systemLog("Deprecated ScoreView getAbbreviatedSecondLabelAt");
    return scoreSetupLegacy(
        cCustomBlockExtra.useAbbreviatedLabels ? cCustomBlockExtra.fourthLabels : cCustomBlock.secondLabels, staff);
}

void ScoreSetup::initSetupBlockforLM(int32_t pages, float pageWidth, float pageHeight)
{
    // A Lumora page holds one measure laid out freely: a long measure, no
    // barlines or braces and no gaps, so the reader can place what it finds.
    constexpr int32_t lumoraBeats = 10;
    constexpr int32_t lumoraBarlines = 3;
    constexpr int32_t lumoraBraces = 4;
    SetupBlock& block = cBlock;
    setMeter(lumoraBeats, 4, lumoraBeats, 4);
    block.systemsPerPage = 1;
    block.stavesPerSystem = 1;
    block.measuresPerSystem = 1;
    block.barlineType = lumoraBarlines;
    block.braceType = lumoraBraces;
    block.pages = pages;
    block.staffSpacing = 0.0f;
    block.systemSpacing = 0.0f;
    cCustomStaffSpacing.fill(0.0f);
    block.tMargin = pageHeight;
    block.bMargin = 0.0f;
    block.lMargin = 0.0f;
    block.rMargin = pageWidth;
    block.pageWidth = pageWidth;
    block.pageHeight = pageHeight;
    block.ptSize = SetupBlock::defaultPtSize;
    block.keySigTypes = {std::make_shared<KeySigType>(0)};
    block.clefTypes = {std::make_shared<ClefType>(0)};
    hasSystemDividers = false;
    cCustomBlockExtra.indentFirstSystem = false;
    cCustomBlockExtra.useAbbreviatedLabels = false;
    block.validate();
}

}  // namespace tessarel
