/*
 * Turns a score into the bytes of a Lumora file, appended to a buffer the caller owns.
 * createLumora fills the global block from the first page, appends it with the print record and
 * page offset, then for each page appends a page block, lets the page's objects write their
 * records, and patches the record count into the bytes already appended. Objects reach the buffer
 * through the write methods, which encode a record and pass it to WriteLMData, where it is
 * counted. The page tables, the counters and the current page are shared state, so each page must
 * set them before its objects write.
 */
#include "interchange/LumoraFileWriter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/core/Score.h"
#include "model/lines/LMFreeGraphic.h"
#include "model/lumora/LMLumoraAcc.h"
#include "model/lumora/LMLumoraBarline.h"
#include "model/lumora/LMLumoraBeam.h"
#include "model/lumora/LMLumoraClef.h"
#include "model/lumora/LMLumoraCurve.h"
#include "model/lumora/LMLumoraDynamics.h"
#include "model/lumora/LMLumoraGraphics.h"
#include "model/lumora/LMLumoraMultiBeam.h"
#include "model/lumora/LMLumoraOrnament.h"
#include "model/lumora/LMLumoraRest.h"
#include "model/lumora/LMLumoraSlur.h"
#include "model/lumora/LMLumoraText.h"
#include "model/lumora/LMLumoraStaff.h"
#include "model/lumora/LMLumoraTimeSig.h"
#include "model/lines/LMGraphics.h"
#include "model/lines/LMMoveableBeam.h"
#include "model/lines/LMMoveableTuplet.h"
#include "model/lines/LMSlur.h"
#include "model/lines/LMSlur5.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/notes/LMLumoraNote.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/pages/LMSystemBarline.h"
#include "model/pages/LMSystemBrace.h"
#include "model/pages/MSpine.h"
#include "model/pages/Page.h"
#include "model/pages/PageNumber.h"
#include "model/measures/MeasureNumber.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/System.h"
#include "model/signs/LMArticulation.h"
#include "model/signs/LMBarline.h"
#include "model/signs/LMBrace.h"
#include "model/signs/LMClef.h"
#include "model/signs/LMDynamics.h"
#include "model/signs/LMKeySig.h"
#include "model/signs/LMLyric.h"
#include "model/signs/LMMoveableAcc.h"
#include "model/signs/LMMoveableArtic.h"
#include "model/signs/LMMoveableBarline.h"
#include "model/signs/LMOrnament.h"
#include "model/signs/LMTimeSig.h"
#include "model/staves/LMStaff.h"
#include "model/staves/StaffKinds.h"
#include "model/text/LMText.h"

namespace tessarel {
namespace {

// Pins a value to the 16 bits of a file word instead of letting the cast wrap it: 40000 becomes
// 32767 and -40000 becomes -32768.
int16_t lumoraFilePinned(int64_t value)
{
    return static_cast<int16_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

// Whole points toward zero, a value no page holds pinned.
int32_t lumoraFileWholePoints(double value)
{
    // A NaN would pass through the clamp, and casting it to an integer is undefined, so a value
    // that is not finite counts as 0. The clamp does the same duty for huge values, and the cast
    // then drops the fraction: -3.7 gives -3.
    if (!std::isfinite(value))
        return 0;
    return static_cast<int32_t>(std::clamp(value, -1.0e6, 1.0e6));
}

// Points to the file's units as its blocks take sizes and margins.
int32_t lumoraFileBlockUnits(float points)
{
    // The integer division comes first, so the result is a multiple of 4 and up to two points are
    // dropped: 612 gives 204 x 4 = 816, while 595 gives 198 x 4 = 792. Multiplying first would
    // give other sizes.
    return lumoraFileWholePoints(points) / 3 * 4;
}

// Writes the image as an Object if it is one, and tells whether it was. The call goes through the
// Object type, so a writer that only hides its base's is still the one found. True means the type
// matched, which ends the chain in lumoraFileWriteObject even if the object wrote nothing.
template <class Object>
bool lumoraFileWriteAs(const LMImage& image, LumoraRecordWriter& out)
{
    const auto* object = dynamic_cast<const Object*>(&image);
    if (object == nullptr)
        return false;
    object->writeLMImage(out);
    return true;
}

// The kinds that write records, the most derived of each family first, since
// most of them hide rather than override their base's writer.
void lumoraFileWriteObject(const LMImage& image, LumoraRecordWriter& out)
{
    (void)(lumoraFileWriteAs<LMLumoraCurve>(image, out) || lumoraFileWriteAs<LMLumoraSlur>(image, out)
        || lumoraFileWriteAs<LMLumoraGraphics>(image, out) || lumoraFileWriteAs<LMLumoraAcc>(image, out)
        || lumoraFileWriteAs<LMLumoraBarline>(image, out) || lumoraFileWriteAs<LMLumoraClef>(image, out)
        || lumoraFileWriteAs<LMLumoraDynamics>(image, out) || lumoraFileWriteAs<LMLumoraOrnament>(image, out)
        || lumoraFileWriteAs<LMLumoraTimeSig>(image, out) || lumoraFileWriteAs<LMLumoraRest>(image, out)
        || lumoraFileWriteAs<LMLumoraBeam>(image, out) || lumoraFileWriteAs<LMLumoraMultiBeam>(image, out)
        || lumoraFileWriteAs<LMNote>(image, out) || lumoraFileWriteAs<LMRest>(image, out) || lumoraFileWriteAs<LMClef>(image, out)
        || lumoraFileWriteAs<LMLyric>(image, out) || lumoraFileWriteAs<LMMoveableAcc>(image, out) || lumoraFileWriteAs<LMDynamics>(image, out)
        || lumoraFileWriteAs<LMArticulation>(image, out) || lumoraFileWriteAs<LMOrnament>(image, out)
        || lumoraFileWriteAs<LMMoveableArtic>(image, out) || lumoraFileWriteAs<LMMoveableBarline>(image, out)
        || lumoraFileWriteAs<LMKeySig>(image, out) || lumoraFileWriteAs<LMTimeSig>(image, out) || lumoraFileWriteAs<LMLumoraText>(image, out) || lumoraFileWriteAs<LMText>(image, out)
        || lumoraFileWriteAs<LMSlur5>(image, out) || lumoraFileWriteAs<LMSlur>(image, out) || lumoraFileWriteAs<LMFreeGraphic>(image, out)
        || lumoraFileWriteAs<LMMoveableBeam>(image, out) || lumoraFileWriteAs<LMMoveableTuplet>(image, out)
        || lumoraFileWriteAs<LMGraphics>(image, out) || lumoraFileWriteAs<LMSystemBrace>(image, out)
        || lumoraFileWriteAs<LMSystemBarline>(image, out) || lumoraFileWriteAs<LMBarline>(image, out) || lumoraFileWriteAs<LMBrace>(image, out)
        || lumoraFileWriteAs<LMStaff>(image, out));
}

// Gives the file's clef code for a clef's routine code. Three routine codes share the treble code,
// so the difference between them is not kept in the table; a code not listed gives 0, the same as
// an unused entry.
int16_t lumoraFileClefCode(int32_t routineCode)
{
    switch (routineCode) {
    case 10:
    case 14:
    case 15: return lumora::trebleClefCode;
    case 11: return lumora::bassClefCode;
    case 12: return lumora::altoClefCode;
    case 13: return lumora::tenorClefCode;
    default: return 0;
    }
}

// Gives the file's brace code for a brace's routine code, or 0 for kinds other than the two
// listed.
int16_t lumoraFileBraceCode(int32_t routineCode)
{
    switch (routineCode) {
    case 6: return lumora::straightBraceCode;
    case 9: return lumora::curlyBraceCode;
    default: return 0;
    }
}

// Finds the spine of a measure by way of its page and the system that holds it. Null when there is
// no score, no page has the measure, or no system on the page holds it, so callers must check.
const MSpine* lumoraFileSpineOf(const Score* score, int32_t measure)
{
    const Page* page = score != nullptr ? score->findPageOfMeasure(measure) : nullptr;
    if (page == nullptr)
        return nullptr;
    for (const auto& system : page->systemList()) {
        if (system->holdsMeasure(measure))
            return system->spineOfMeasure(measure);
    }
    return nullptr;
}

// The frame a Lumora page is read into: a locked system whose one staff draws
// no lines. The page's own staves and signs are the objects read, so the
// frame's staff, brace, clefs and barlines are no part of the file.
bool lumoraFileIsFrame(const System& system)
{
    // A system may have no top staff; it is then not a frame, and its contents are written like
    // those of an ordinary system.
    const LMStaff* top = system.topStaff();
    return system.isLocked() && top != nullptr && top->routineCode() == staffkind::noLines;
}

}  // namespace

// Keeps a reference to the buffer, not a copy, so the buffer must outlive the writer. Bytes
// already in it are left in place and the file is appended after them.
LumoraFileWriter::LumoraFileWriter(std::vector<uint8_t>& data)
    : m_data(data)
{
}

// ---- Blocks ---------------------------------------------------------------------------

void LumoraFileWriter::ClearGlobalData(int32_t pageCount)
{
    // Zeroing first clears the staff, brace and clef tables, whose words are not set below. The
    // rest are defaults that the setters overwrite, so this must run before them.
    m_global.fill(0);
    m_global[lumora::marginPlusWord] = lumora::defaultLeftMargin + lumora::marginPlus;
    m_global[lumora::leftMarginWord] = lumora::defaultLeftMargin;
    m_global[lumora::rightMarginWord] = lumora::defaultRightMargin;
    m_global[lumora::staffCountWord] = 0;
    m_global[lumora::pageWidthWord] = lumora::defaultPageWidth;
    m_global[lumora::pageHeightWord] = lumora::defaultPageHeight;
    RBSetRect(m_global, lumora::firstRectWord, lumora::firstRect);
    RBSetRect(m_global, lumora::secondRectWord, lumora::secondRect);
    m_global[lumora::layoutWord1] = lumora::layoutMark1;
    m_global[lumora::layoutWord2] = lumora::layoutMark2;
    m_global[lumora::leftMarginAgainWord] = lumora::defaultLeftMargin;
    m_global[lumora::rightMarginAgainWord] = lumora::defaultRightMargin;
    m_global[lumora::keyWord] = lumora::noKeyCode;
    m_global[lumora::pageCountGlobalWord] = lumoraFilePinned(pageCount);
    m_pageOffset.fill(0);
}

// Starts the page block from the global block's words, so ClearGlobalData has to run first.
void LumoraFileWriter::ClearPageData()
{
    m_pageData.fill(0);
    // The copied range includes the page height word, hence the + 1 on the end position.
    std::copy(m_global.begin() + lumora::marginPlusWord, m_global.begin() + lumora::pageHeightWord + 1,
        m_pageData.begin() + lumora::marginPlusWord);
    RBSetRect(m_pageData, lumora::firstRectWord, lumora::firstRect);
    RBSetRect(m_pageData, lumora::secondRectWord, lumora::secondRect);
    // The count is not known until the page's records are written. createLumora puts the real
    // figures into the appended bytes and leaves m_pageData as it is, so the next page's block
    // starts with these same words again.
    m_pageData[lumora::pageCountWord + 1] = lumora::unpatchedCountWord;
    m_pageData[lumora::pageCountWord + 2] = 0;
}

// This and the next five setters copy a whole table, unused zero entries included, so what an
// earlier page left in the block is fully replaced. They change only the block in memory; the
// matching Write call must follow for the words to reach the file.
void LumoraFileWriter::SetGlobalStaves(const Table& words)
{
    std::copy(words.begin(), words.end(), m_global.begin() + lumora::staffWords);
}

void LumoraFileWriter::SetGlobalBraceData(const Table& words)
{
    std::copy(words.begin(), words.end(), m_global.begin() + lumora::bracePairWords);
}

void LumoraFileWriter::SetGlobalClefs(const Table& words)
{
    std::copy(words.begin(), words.end(), m_global.begin() + lumora::clefWords);
}

void LumoraFileWriter::SetGlobalBraceType(const Table& words)
{
    std::copy(words.begin(), words.end(), m_global.begin() + lumora::braceTypeWords);
}

void LumoraFileWriter::SetPageStaves(const Table& words)
{
    std::copy(words.begin(), words.end(), m_pageData.begin() + lumora::staffWords);
}

void LumoraFileWriter::SetPageBraceData(const Table& words)
{
    std::copy(words.begin(), words.end(), m_pageData.begin() + lumora::bracePairWords);
}

// Sets both blocks. The global block is appended before the page loop of createLumora, so in the
// file it keeps the first page's size, and later calls show only in the page blocks. The same
// holds for the margins and the staff count.
void LumoraFileWriter::SetPageSize(int32_t height, int32_t width)
{
    m_global[lumora::pageHeightWord] = m_pageData[lumora::pageHeightWord] = lumoraFilePinned(height);
    m_global[lumora::pageWidthWord] = m_pageData[lumora::pageWidthWord] = lumoraFilePinned(width);
}

// The global block holds each margin twice and both copies are kept equal; the page block gets one
// of each.
void LumoraFileWriter::SetPageMargins(int32_t left, int32_t right)
{
    m_global[lumora::leftMarginWord] = m_global[lumora::leftMarginAgainWord] = lumoraFilePinned(left);
    m_pageData[lumora::leftMarginWord] = lumoraFilePinned(left);
    m_global[lumora::rightMarginWord] = m_global[lumora::rightMarginAgainWord] = lumoraFilePinned(right);
    m_pageData[lumora::rightMarginWord] = lumoraFilePinned(right);
    // The sum is taken in 64 bits, so a left margin near the 32-bit limit is pinned rather than
    // overflowing in the addition.
    m_global[lumora::marginPlusWord] = m_pageData[lumora::marginPlusWord] =
        lumoraFilePinned(int64_t {left} + lumora::marginPlus);
}

void LumoraFileWriter::SetTotalStaves(int32_t count)
{
    m_global[lumora::staffCountWord] = m_pageData[lumora::staffCountWord] = lumoraFilePinned(count);
}

void LumoraFileWriter::SetLMKeySig(int32_t code)
{
    m_global[lumora::keyWord] = lumoraFilePinned(code);
}

// Flats count up from noKeyCode and sharps from 10, so three sharps give 13 and three flats give
// noKeyCode + 3. No sharps or flats gives noKeyCode itself.
int16_t LumoraFileWriter::keyCodeOf(int32_t key)
{
    const int32_t k = std::clamp(key, -7, 7);
    if (k == 0)
        return lumora::noKeyCode;
    return static_cast<int16_t>(k < 0 ? lumora::noKeyCode - k : 10 + k);
}

// ---- Appending ------------------------------------------------------------------------

template <std::size_t N>
void LumoraFileWriter::appendWords(const std::array<int16_t, N>& words)
{
    for (const int16_t word : words) {
        // The word is made unsigned before it is split, so the shift brings in no sign bits: -2 is
        // 0xFFFE and is appended as 0xFF, 0xFE.
        const auto bits = static_cast<uint16_t>(word);
        m_data.push_back(static_cast<uint8_t>(bits >> 8));
        m_data.push_back(static_cast<uint8_t>(bits & 0xFF));
    }
}

// The one place where a record enters the buffer and is counted. Code that appended a record any
// other way would make the page's patched count wrong.
void LumoraFileWriter::WriteLMData(const LumoraRecord& record)
{
    m_image = record;
    m_data.insert(m_data.end(), m_image.begin(), m_image.end());
    ++m_numImages;
}

// A text is a box record, a style record and then its bytes. WriteLMData has counted two by now,
// and taking one back makes the whole text count as one, so this may only follow those two
// records.
void LumoraFileWriter::writeTextData(std::string_view bytes)
{
    m_data.insert(m_data.end(), bytes.begin(), bytes.end());
    --m_numImages;
}

void LumoraFileWriter::WriteGlobalData()
{
    appendWords(m_global);
}

// These bytes are fixed and already in file order, so they are appended as they stand and not
// through appendWords.
void LumoraFileWriter::WritePrintData()
{
    m_data.insert(m_data.end(), lumora::hPrint.begin(), lumora::hPrint.end());
}

// The words are those ClearGlobalData zeroed; nothing fills them in between or patches them
// afterwards.
void LumoraFileWriter::WritePageOffset()
{
    appendWords(m_pageOffset);
}

void LumoraFileWriter::WritePageData()
{
    appendWords(m_pageData);
}

// ---- Page tables ----------------------------------------------------------------------

std::vector<const LMLumoraStaff*> LumoraFileWriter::lumoraStavesOf(const Page& page) const
{
    std::vector<const LMLumoraStaff*> staves;
    // Collects the page's live Lumora staves, each once even if the list names it twice, since a
    // second entry would shift the number of every staff after it.
    for (const auto& staff : page.lmStaffList()) {
        const auto* lumora = dynamic_cast<const LMLumoraStaff*>(staff.get());
        if (lumora != nullptr && page.isLiveLMStaff(*lumora)
            && std::find(staves.begin(), staves.end(), lumora) == staves.end())
            staves.push_back(lumora);
    }
    // In the order of the file's staff table they were matched with; staves
    // it did not list follow in the order they were read.
    std::stable_sort(staves.begin(), staves.end(), [](const LMLumoraStaff* a, const LMLumoraStaff* b) {
        // A staff without a positive index ranks last. The sort is stable, so such staves keep
        // their order among themselves: indexes 2, 0, 1 come out as 1, 2, 0.
        const auto rank = [](const LMLumoraStaff* staff) {
            return staff->index() > 0 ? staff->index() : std::numeric_limits<int32_t>::max();
        };
        return rank(a) < rank(b);
    });
    return staves;
}

// Lists the Lumora staves first, then the staves of each system that is not a frame. fillBraceData
// starts its numbering after the Lumora staves for the same reason, and writeLMImagesOnPage writes
// them first, so a change of order here must be made in all three.
std::vector<const LMStaff*> LumoraFileWriter::stavesOfPage(const Page& page) const
{
    std::vector<const LMStaff*> staves;
    for (const LMLumoraStaff* staff : lumoraStavesOf(page))
        staves.push_back(staff);
    for (const auto& system : page.systemList()) {
        if (lumoraFileIsFrame(*system))
            continue;
        for (const auto& staff : system->staffList())
            if (staff != nullptr)
                staves.push_back(staff.get());
    }
    return staves;
}

// Fills the staff table with the height of each staff and sets the staff count in both blocks.
// Staves beyond the table's size are left out of the table and of the count.
void LumoraFileWriter::fillStaffArray(const Page& page)
{
    // The table is reused from page to page, so a page with fewer staves than the last must not
    // keep its entries.
    m_staffArray.fill(0);
    std::size_t count = 0;
    for (const LMStaff* staff : stavesOfPage(page)) {
        if (count == lumora::tableEntries)
            break;
        // A staff read from a file stands where its record put its top line,
        // off the grid as often as not: the table must name that height for
        // the staff to be found by it again.
        const auto* lumora = dynamic_cast<const LMLumoraStaff*>(staff);
        const int32_t y = yCoord(lumoraFileWholePoints(lumora != nullptr ? lumora->y1() : staff->top()));
        // The staff's height is converted to the file's y first and only then put on the grid, and
        // only for staves that did not come from a Lumora file.
        m_staffArray[count++] = lumoraFilePinned(lumora != nullptr ? y : lMGrid(y));
    }
    m_staffCount = static_cast<int32_t>(count);
    SetTotalStaves(m_staffCount);
}

// Fills the table with a pair of words for each brace, its first and last staff, numbered from 1
// down the page. With no Lumora staves and two systems of two staves, each braced from 0 to 1, the
// pairs are 1, 2 and 3, 4.
void LumoraFileWriter::fillBraceData(const Page& page)
{
    m_braceData.fill(0);
    std::size_t count = 0;
    // The page's own staves come first in its table.
    int64_t offset = static_cast<int64_t>(lumoraStavesOf(page).size());
    for (const auto& system : page.systemList()) {
        if (lumoraFileIsFrame(*system))
            continue;
        for (const auto& brace : system->brace().braceList()) {
            // A brace needs two entries, so it is left out whole when only one is free; half a
            // pair would name a first staff with no last.
            if (count + 2 > lumora::tableEntries)
                break;
            m_braceData[count++] = lumoraFilePinned(offset + brace->startStaff() + 1);
            m_braceData[count++] = lumoraFilePinned(offset + brace->endStaff() + 1);
        }
        // Staves are numbered across the page, so the next system's braces
        // count on from this system's last staff, braced or not.
        offset += std::max<int64_t>(system->staffCount(), 1);
    }
}

void LumoraFileWriter::fillClefData(const Page& page)
{
    m_clefData.fill(0);
    std::size_t count = 0;
    for (const auto& system : page.systemList()) {
        if (lumoraFileIsFrame(*system))
            continue;
        for (const auto& clef : system->clefList()) {
            if (count == lumora::tableEntries)
                break;
            // A missing clef still takes an entry, as 0, so that the clefs after it keep their
            // places.
            m_clefData[count++] = clef != nullptr ? lumoraFileClefCode(clef->routineCode()) : int16_t {0};
        }
    }
}

// Holds one entry for each brace where fillBraceData holds two, with systems and braces walked in
// the same order: type i belongs to the pair at 2i and 2i + 1.
void LumoraFileWriter::fillBraceType(const Page& page)
{
    m_braceType.fill(0);
    std::size_t count = 0;
    for (const auto& system : page.systemList()) {
        if (lumoraFileIsFrame(*system))
            continue;
        for (const auto& brace : system->brace().braceList()) {
            if (count == lumora::tableEntries)
                break;
            m_braceType[count++] = lumoraFileBraceCode(brace->routineCode());
        }
    }
}

void LumoraFileWriter::setMargins(const Page& page)
{
    SetPageSize(lumoraFileBlockUnits(page.pageHeight()), lumoraFileBlockUnits(page.pageWidth()));
    SetPageMargins(lumoraFileBlockUnits(page.leftMargin()), lumoraFileBlockUnits(page.rightMargin()));
}

void LumoraFileWriter::writeLMImagesOnPage(const Page& page)
{
    // Set before any object writes: firstInSystem and sameSystem look in m_page, and staffNumberOf
    // looks in m_lumoraStaves. The staves are gathered anew for each page, as their numbers start
    // again there.
    m_page = &page;
    m_lumoraStaves = lumoraStavesOf(page);
    writeLumoraStaves();
    for (const auto& system : page.systemList()) {
        if (!lumoraFileIsFrame(*system)) {
            system->writeAllLMImages(*this);
            continue;
        }
        // For a frame only what lies in its measures is written, measure by measure. Letting the
        // system write itself would hand over the frame's own parts as well, which are not in the
        // file.
        for (int32_t i = 0; i < system->mInSystem(); ++i)
            writeLMImagesInMeasure(system->firstMeasure() + i);
    }
    if (page.pNumber() != nullptr)
        page.pNumber()->writeLMImage(*this);
}

// ---- The export -----------------------------------------------------------------------

bool LumoraFileWriter::convertToLumora(const Score& score, std::vector<uint8_t>& data, std::string* error)
{
    // Each export gets a new writer, so no counter or table is carried over from an earlier one.
    LumoraFileWriter writer(data);
    return writer.createLumora(score, error);
}

// Appends the whole file, or leaves the buffer at its starting length and returns false with the
// reason. The reason is dropped when error is null.
bool LumoraFileWriter::createLumora(const Score& score, std::string* error)
{
    // Cutting the buffer back to the given size removes the blocks and pages already appended, so
    // a failure on a late page leaves no partial file behind.
    const auto fail = [&](const std::string& reason, std::size_t size) {
        m_data.resize(size);
        if (error != nullptr)
            *error = reason;
        return false;
    };
    const std::size_t start = m_data.size();
    const auto& pages = score.pageList();
    if (pages.empty() || pages.front() == nullptr)
        return fail("the score has no page to write", start);
    // The page count goes into a word that would silently pin a larger number, so too many pages
    // are refused here before anything is appended.
    if (pages.size() > static_cast<std::size_t>(lumora::maxRecordsPerPage))
        return fail("the score has " + std::to_string(pages.size()) + " pages; a Lumora file holds at most "
                + std::to_string(lumora::maxRecordsPerPage),
            start);
    m_score = &score;
    // The first page's height serves the y conversion for all pages, even one whose own height
    // differs.
    m_pageHeight = lumoraFileWholePoints(pages.front()->pageHeight());
    m_numImages = 0;
    ClearGlobalData(static_cast<int32_t>(pages.size()));
    ClearPageData();

    const Page& first = *pages.front();
    // The global block describes the first page. The tables are filled here and copied into the
    // block below; both must be done before WriteGlobalData, as the global bytes are not patched
    // later. Clef and brace type tables are filled only here, for the page blocks do not receive
    // them.
    fillStaffArray(first);
    fillBraceData(first);
    fillClefData(first);
    fillBraceType(first);
    setMargins(first);
    const MeasureInfo* opening = score.measureInfo(0);
    // The key comes from the first measure; a score with no information for it is written as
    // having no sharps or flats.
    setKeySig(opening != nullptr ? opening->topKeySig() : 0);
    SetGlobalStaves(m_staffArray);
    SetGlobalBraceData(m_braceData);
    SetGlobalClefs(m_clefData);
    SetGlobalBraceType(m_braceType);
    WriteGlobalData();
    WritePrintData();
    WritePageOffset();

    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (pages[i] == nullptr)
            return fail("page " + std::to_string(i + 1) + " is missing", start);
        const Page& page = *pages[i];
        // The page's own tables, size and margins must be in m_pageData before WritePageData
        // appends it. Only the count is changed after that.
        fillStaffArray(page);
        fillBraceData(page);
        setMargins(page);
        SetPageStaves(m_staffArray);
        SetPageBraceData(m_braceData);
        // Kept as a position and not as a pointer or iterator, because the records appended next
        // may make the vector move its storage.
        const std::size_t blockStart = m_data.size();
        WritePageData();
        // Both counters run per page: staff numbers start again at 1, and the count must hold
        // nothing from the page before.
        m_gStaffNum = 0;
        m_numImages = 0;
        writeLMImagesOnPage(page);
        const int32_t n = m_numImages;
        // Checked before patching, since only the low 16 bits of n are stored and a larger number
        // would be cut without notice.
        if (n > lumora::maxRecordsPerPage)
            return fail("page " + std::to_string(i + 1) + " holds " + std::to_string(n)
                    + " records; a Lumora page holds at most " + std::to_string(lumora::maxRecordsPerPage),
                start);
        // The count is stored in two forms, most significant byte first: a 32-bit total worked out
        // from n, then n itself in 16 bits. For n = 300, which is 0x012C, the last two bytes are 1
        // and 44.
        const auto total = static_cast<uint32_t>(lumora::countPerRecord * n + lumora::countBase);
        const std::size_t at = blockStart + lumora::pageCountOffset;
        const std::array<uint8_t, lumora::pageCountBytes> count {static_cast<uint8_t>(total >> 24),
            static_cast<uint8_t>(total >> 16), static_cast<uint8_t>(total >> 8), static_cast<uint8_t>(total),
            static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)};
        std::copy(count.begin(), count.end(), m_data.begin() + static_cast<std::ptrdiff_t>(at));
        m_numImages = 0;
    }
    // The page pointer and staff list are valid only while a page is being written; once it is
    // cleared, firstInSystem and sameSystem answer false.
    m_page = nullptr;
    m_lumoraStaves.clear();
    return true;
}

// ---- Records --------------------------------------------------------------------------

void LumoraFileWriter::writeLumoraStaves()
{
    // First, so that the staff records are numbered in the order of the
    // page's staff table, the numbers the notes name their staves by.
    for (const LMLumoraStaff* staff : m_lumoraStaves) {
        LumoraStaffRecord record;
        // Only a five-line staff can be small, and only below 24 points; at exactly 24 it is full
        // size.
        record.small = staff->routineCode() == LMLumoraStaff::fiveLineCode && staff->pointSize() < 24.0f;
        record.sixLine = staff->routineCode() == LMLumoraStaff::sixLineCode;
        record.x1 = xCoord(lumoraFileWholePoints(staff->x1()));
        record.y = yCoord(lumoraFileWholePoints(staff->y1()));
        record.x2 = xCoord(lumoraFileWholePoints(staff->x2()));
        writeStaff(record);
    }
}

// This method and most of the write methods below encode the record and append it through
// WriteLMData, so each adds one to the page's count. writeText and writeStaff do more.
void LumoraFileWriter::writeNote(const LumoraNoteRecord& record)
{
    WriteLMData(encodeLumoraNote(record));
}

void LumoraFileWriter::writeTie(const LumoraTieRecord& record)
{
    WriteLMData(encodeLumoraTie(record));
}

void LumoraFileWriter::writeBeam(const LumoraBeamRecord& record)
{
    WriteLMData(encodeLumoraBeam(record));
}

void LumoraFileWriter::writeVertical(const LumoraVerticalRecord& record)
{
    WriteLMData(encodeLumoraVertical(record));
}

void LumoraFileWriter::writeLine(const LumoraLineRecord& record)
{
    WriteLMData(encodeLumoraLine(record));
}

void LumoraFileWriter::writeCurve(const LumoraCurveRecord& record)
{
    WriteLMData(encodeLumoraCurve(record));
}

void LumoraFileWriter::writeSymbol(const LumoraSymbolRecord& record)
{
    WriteLMData(encodeLumoraSymbol(record));
}

void LumoraFileWriter::writeTimeSig(const LumoraTimeSigRecord& record)
{
    WriteLMData(encodeLumoraTimeSig(record));
}

void LumoraFileWriter::writeText(const LumoraTextRecord& record, std::string_view bytes)
{
    // The style record's length word must say what follows, or a reader loses
    // its place in the page: the bytes are cut to what the word can hold.
    const std::string_view text = bytes.substr(0, static_cast<std::size_t>(lumora::maxRecordsPerPage));
    // The caller's length is not relied on: a copy of the record gets the length of the bytes that
    // are really appended.
    LumoraTextRecord counted = record;
    counted.length = static_cast<int32_t>(text.size());
    const auto [box, style] = encodeLumoraText(counted);
    // The order is fixed: box, style, then the bytes the style record gives the length of.
    // writeTextData also corrects the count, so it is called for an empty text too.
    WriteLMData(box);
    WriteLMData(style);
    writeTextData(text);
}

void LumoraFileWriter::writeRest(const LumoraRestRecord& record)
{
    WriteLMData(encodeLumoraRest(record));
}

void LumoraFileWriter::writeBracket(const LumoraBracketRecord& record)
{
    WriteLMData(encodeLumoraBracket(record));
}

void LumoraFileWriter::writeOldText(const LumoraOldTextRecord& record)
{
    WriteLMData(encodeLumoraOldText(record));
}

void LumoraFileWriter::writeMeasuresRest(const LumoraMeasuresRestRecord& record)
{
    WriteLMData(encodeLumoraMeasuresRest(record));
}

void LumoraFileWriter::writeStaff(const LumoraStaffRecord& record)
{
    // A small staff does not advance the number and is encoded with the one reached so far: a
    // full, a small and a full staff pass 1, 1 and 2 to the encoder.
    if (!record.small)
        ++m_gStaffNum;
    WriteLMData(encodeLumoraStaff(record, m_gStaffNum));
}

void LumoraFileWriter::writeNumber(const LumoraNumberRecord& record)
{
    WriteLMData(encodeLumoraNumber(record));
}

// Appends a value-initialized record, which counts toward the page like any other.
void LumoraFileWriter::writeNullRecord()
{
    WriteLMData(LumoraRecord {});
}

int32_t LumoraFileWriter::xCoord(int32_t x) const
{
    return lMXCoord(x);
}

// Measured from m_pageHeight, which createLumora sets from the first page. It must be set before
// staves are listed or records written, so that table heights and record heights agree.
int32_t LumoraFileWriter::yCoord(int32_t y) const
{
    return lMYCoord(y, m_pageHeight);
}

// Gives the number by which a record names the object's staff, counted from 1, or 0 for no staff.
int32_t LumoraFileWriter::staffNumberOf(const LMImage& object) const
{
    // A Lumora staff is known by the number its record gave it; a note read
    // with no staff (shown without ledger lines) is written with none again.
    if (const auto* lumora = dynamic_cast<const LMLumoraStaff*>(object.staffAssoc())) {
        const auto* note = dynamic_cast<const LMLumoraNote*>(&object);
        if (note != nullptr && !note->ledgersOn())
            return 0;
        const auto at = std::find(m_lumoraStaves.begin(), m_lumoraStaves.end(), lumora);
        // The position in the current page's list counts, so the third staff gives 3. A staff that
        // is not in the list falls back on the index it was read with.
        return at != m_lumoraStaves.end() ? static_cast<int32_t>(at - m_lumoraStaves.begin()) + 1 : lumora->index();
    }
    // An object on an ordinary staff, or on none, is numbered by the page that holds its measure,
    // found through the score and not through m_page.
    const Page* page = m_score != nullptr ? m_score->findPageOfMeasure(object.measureNum()) : nullptr;
    return page != nullptr ? page->countStavesTo(object.staffAssoc()) : 0;
}

bool LumoraFileWriter::firstInSystem(int32_t measure) const
{
    if (m_page == nullptr)
        return false;
    // A system without measures is passed over, as its first measure number says nothing about
    // what it holds.
    return std::any_of(m_page->systemList().begin(), m_page->systemList().end(),
        [&](const auto& system) { return system->mInSystem() > 0 && system->firstMeasure() == measure; });
}

bool LumoraFileWriter::sameSystem(int32_t measure, int32_t otherMeasure) const
{
    if (m_page == nullptr)
        return false;
    return std::any_of(m_page->systemList().begin(), m_page->systemList().end(),
        [&](const auto& system) { return system->holdsMeasure(measure) && system->holdsMeasure(otherMeasure); });
}

// Gives the x where the measure starts, or 0 when the measure has no spine to ask.
float LumoraFileWriter::measureStartX(int32_t measure) const
{
    const MSpine* spine = lumoraFileSpineOf(m_score, measure);
    return spine != nullptr ? spine->startMeasure() : 0.0f;
}

float LumoraFileWriter::measureBarlineX(int32_t measure) const
{
    const MSpine* spine = lumoraFileSpineOf(m_score, measure);
    if (spine == nullptr)
        return 0.0f;
    // The barline's own position is preferred, and the end of the measure stands in when the spine
    // has no barline.
    return spine->barline() != nullptr ? spine->barline()->x1() : spine->endMeasure();
}

// Entry point for a single object. One that matches none of the kinds listed in
// lumoraFileWriteObject writes nothing and is not counted.
void LumoraFileWriter::writeLMImage(const LMImage& image)
{
    lumoraFileWriteObject(image, *this);
}

// Writes the objects of one measure voice by voice, then the measure's number. Nothing is written
// without a score.
void LumoraFileWriter::writeLMImagesInMeasure(int32_t measure)
{
    // A negative measure has to be stopped here, because the casts to std::size_t below would turn
    // it into a huge index.
    if (m_score == nullptr || measure < 0)
        return;
    for (const auto& voice : m_score->voices()) {
        // Voices may differ in length or have gaps, so a voice without this measure is skipped and
        // the others are still written.
        if (static_cast<std::size_t>(measure) >= voice.size() || voice[static_cast<std::size_t>(measure)] == nullptr)
            continue;
        const Measure& bar = *voice[static_cast<std::size_t>(measure)];
        // Hiding is decided for each voice's measure on its own; it does not hold back the other
        // voices or the measure number below.
        if (bar.hidden())
            continue;
        for (const auto& object : bar.noteList()) {
            // The page's staves were written ahead of everything on them.
            if (object != nullptr && dynamic_cast<const LMLumoraStaff*>(object.get()) == nullptr)
                lumoraFileWriteObject(*object, *this);
        }
    }
    // Then the measure's number, where it shows one.
    const auto& infos = m_score->measureMaster().measureInfoList();
    // The measure list may be shorter than the voices, so the index and the entry are both checked
    // before the label is asked for.
    if (static_cast<std::size_t>(measure) < infos.size() && infos[static_cast<std::size_t>(measure)] != nullptr)
        if (const auto& label = infos[static_cast<std::size_t>(measure)]->measureNumber())
            label->writeLMImage(*this);
}

}  // namespace tessarel
