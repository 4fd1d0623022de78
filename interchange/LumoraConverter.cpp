/*
 * Turns a Lumora file into a score in steps: the path is read to bytes, the bytes are parsed into
 * a LumoraFile, and buildScore makes pages and objects from that. A step that fails returns null,
 * and the error string handed down the chain is there for the reason. Building keeps a fixed
 * order: pages first, then staff data, then the records placed on them.
 */
#include "interchange/LumoraConverter.h"

#include <algorithm>
#include <cctype>

#include "document/score/ScoreView.h"
#include "document/files/ScoreFile.h"
#include "interchange/LumoraImport.h"
#include "interchange/LumoraReader.h"
#include "layout/LayoutContext.h"
#include "layout/SignatureBuilder.h"
#include "model/measures/MeasureInfo.h"
#include "model/pages/Page.h"
#include "platform/DecodeBudget.h"
#include "platform/SystemLog.h"
#include "settings/SetupController.h"

namespace tessarel {

// Goes by the extension alone, in upper or lower case: "song.LMR" matches, "song.lmr.bak" does
// not.
bool LumoraConverter::isLumoraPath(const std::filesystem::path& path)
{
    std::string extension = path.extension().string();
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    std::transform(extension.begin(), extension.end(), extension.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".lmr";
}

std::unique_ptr<ScoreView> LumoraConverter::readLumora(const std::filesystem::path& path, std::string* error) const
{
    std::vector<uint8_t> bytes;
    if (!ScoreFile::readWholeFile(path, bytes, error))
        return nullptr;
    return convertStream(bytes, error);
}

// Makes a budget from the input's length; a caller that already has one uses the overload below.
std::unique_ptr<ScoreView> LumoraConverter::convertStream(std::span<const uint8_t> bytes, std::string* error) const
{
    DecodeBudget budget(bytes.size());
    return convertStream(bytes, budget, error);
}

std::unique_ptr<ScoreView> LumoraConverter::convertStream(
    std::span<const uint8_t> bytes, DecodeBudget& budget, std::string* error) const
{
    const std::optional<LumoraFile> file = LumoraReader::read(bytes, budget, error);
    if (!file)
        return nullptr;
    return buildScore(*file);
}

std::unique_ptr<ScoreView> LumoraConverter::buildScore(const LumoraFile& file) const
{
    auto score = std::make_unique<ScoreView>(m_controller);
    score->initVars();
    SetupController setup;
    setup.setPages(static_cast<int32_t>(file.pages.size()));
    setup.setPageSize(file.pageWidth, file.pageHeight);
    score->createLMPages(setup);
    // The file draws its own staves and numbers its own pages: the frame's
    // staff, meter and page numbers stay out of sight.
    for (const auto& page : score->pageList())
        score->markLumoraPage(*page);
    if (score->measureInfo(0) != nullptr && score->measureInfo(0)->displayTimeSig())
        SignatureBuilder(LayoutContext::of(*score)).removeTimeSigOn(0);
    // An old-layout file has one set of staff data: it is loaded into the score, read back entry
    // by entry and handed to the first page. In the current layout each page loads its own block
    // in the loop below.
    if (file.oldLayout) {
        score->loadLMStaffData(file.global);
        std::array<int16_t, Page::lmStaffTableSize> positions {};
        for (std::size_t i = 0; i < positions.size(); ++i)
            positions[i] = score->getLMGlobalStaffPosAt(static_cast<int32_t>(i));
        if (!score->pageList().empty())
            score->pageList().front()->oldLoadLMStaffDataFromScore(positions);
    }
    LumoraImport import(*score, file.pageHeight);
    const auto& pages = score->pageList();
    for (std::size_t p = 0; p < file.pages.size() && p < pages.size(); ++p) {
        const LumoraPage& page = file.pages[p];
        if (!file.oldLayout)
            pages[p]->loadLMStaffData(page.block);
        score->resetStaffCounter();
        for (const LumoraItem& item : page.items) {
            if (item.isText) {
                systemLogDebug("STRING IS " + item.text);
                import.newImportLumoraTextOnPage(item.record, item.style, item.text, static_cast<int32_t>(p));
            } else {
                import.importLumoraOnPage(item.record, static_cast<int32_t>(p));
            }
        }
    }
    if (const std::string summary = import.summaryLine(); !summary.empty())
        systemLog(summary);
    // Comes after the import, so that nothing done while building leaves the new score marked as
    // changed.
    score->setCursor(0, 0);
    score->setDirty(false);
    return score;
}

}  // namespace tessarel
