/*
 * Decodes a whole file held in memory, high byte first, in one forward pass. LumoraReader::read
 * copies the leading words into the global block, picks the layout from two of them and hands one
 * cursor to the reader of that layout, which turns pages and records into items. The helpers
 * return false at the first failure, after the cursor has noted the reason, and their callers pass
 * that straight up, so a partly filled LumoraFile is dropped. Lengths are checked against the data
 * before bytes are taken, and what is kept is charged to the budget first.
 */
#include "interchange/LumoraReader.h"

#include <cmath>
#include <string>

#include "model/notes/LMLute.h"
#include "platform/DecodeBudget.h"

namespace tessarel {

namespace {

// The byte layout of the file, as the reader needs it.
constexpr std::size_t lmrReadGlobalBytes = 366;
// 190 bytes are words 0 to 94, so the layout words 95 and 96 lie just past an old header, where
// its first record begins.
constexpr std::size_t lmrReadOldHeaderBytes = 190;
constexpr std::size_t lmrReadPrintRecordBytes = 120;
constexpr std::size_t lmrReadPageOffsetBytes = 4;
constexpr std::size_t lmrReadPageBlockBytes = 356;
constexpr std::size_t lmrReadStyleBytes = 16;
constexpr std::size_t lmrReadPictureHeaderBytes = 10;
constexpr std::size_t lmrReadLayoutWord1 = 95;
constexpr std::size_t lmrReadLayoutWord2 = 96;
// The last of the 183 global words, at bytes 364 and 365.
constexpr std::size_t lmrReadPageCountWord = 182;
constexpr std::size_t lmrReadWidthWord = 85;
constexpr std::size_t lmrReadHeightWord = 86;
constexpr std::size_t lmrReadRecordCountWord = 177;
constexpr std::size_t lmrReadTextLengthWord = 3;
constexpr int16_t lmrReadTextType = 3;
constexpr int16_t lmrReadPictureType = 143;
constexpr int16_t lmrReadDottedByte = 10;

// Record types of notes, whose accidental byte old files code differently.
bool lmrReadIsNoteType(int32_t type)
{
    if ((type >= 38 && type <= 40) || (type >= 89 && type <= 94) || (type >= 97 && type <= 99)
        || (type >= 101 && type <= 103) || (type >= 155 && type <= 159))
        return true;
    switch (type) {
    case 71: case 84: case 107: case 109: case 130: case 134: case 139: case 141: case 152:
        return true;
    default:
        return false;
    }
}

// Old files: 1-9 are 11-19 (column 1), 10 a double sharp in column 2, 11 a
// double flat... as today's codes 25 and 24.
void checkAccidentalConversion(LumoraImage& record)
{
    if (!lmrReadIsNoteType(record.routineCode()))
        return;
    // Codes 1 to 9 move up by ten, so 3 becomes 13. Zero is left alone, because adding ten would
    // turn it into a code.
    const uint8_t code = record.byteAt(2);
    if (code == 0)
        return;
    const int32_t converted = code == lmrReadDottedByte ? 25 : code == 11 ? 24 : code + 10;
    record.setByteAt(2, static_cast<uint8_t>(converted));
}

std::string lmrReadNoPage(int16_t width, int16_t height)
{
    return "the page size " + std::to_string(width) + " x " + std::to_string(height) + " units is no page";
}

int32_t lmrReadRoundHalfAway(float value)
{
    // std::round takes halves away from zero: 790 units give 592.5 and so 593 points, where a
    // plain cast would give 592.
    return static_cast<int32_t>(std::round(value));
}

// Reads forward through the data; every read is checked, and a refused one
// names the byte where the missing data should have begun.
class LumoraCursor {
public:
    // The data and the budget are borrowed and must outlive the cursor; error may be null, and
    // then reasons are dropped.
    LumoraCursor(std::span<const uint8_t> data, DecodeBudget& budget, std::string* error)
        : m_data(data), m_budget(budget), m_error(error)
    {
    }

    std::size_t position() const { return m_position; }
    // Moves without a check, so callers first make sure that the data reaches the position.
    void moveTo(std::size_t position) { m_position = position; }
    bool atEnd() const { return m_position >= m_data.size(); }
    // The position is capped at the size because the subtraction is unsigned: at position 12 of 10
    // bytes it would wrap to a huge number, but capped it leaves 0.
    bool has(std::size_t count) const { return count <= m_data.size() - std::min(m_position, m_data.size()); }

    // Returns false in every case, so a caller can report and give up in one return statement.
    bool fail(const std::string& reason, std::size_t at)
    {
        if (m_error != nullptr)
            *m_error = reason + " (at byte " + std::to_string(at) + ")";
        return false;
    }
    bool fail(const std::string& reason) { return fail(reason, m_position); }

    bool need(std::size_t count, const std::string& what)
    {
        return has(count) || fail("the file ends inside " + what);
    }

    // The caller must have had need() or has() accept the count, since subspan past the end is
    // undefined. The result is a view into the file's data, not a copy.
    std::span<const uint8_t> take(std::size_t count)
    {
        const auto bytes = m_data.subspan(m_position, count);
        m_position += count;
        return bytes;
    }

    template <std::size_t N>
    bool words(std::array<int16_t, N>& out, const std::string& what)
    {
        // The whole array is checked before its first word is written, so a refusal leaves both
        // out and the position as they were. Bytes FF FE become -2.
        if (!need(2 * N, what))
            return false;
        const auto bytes = take(2 * N);
        for (std::size_t i = 0; i < N; ++i)
            out[i] = static_cast<int16_t>(static_cast<uint16_t>((bytes[2 * i] << 8) | bytes[2 * i + 1]));
        return true;
    }

    bool record(LumoraImage& out, const std::string& what)
    {
        if (!need(LumoraImage::size, what))
            return false;
        out = LumoraImage(take(LumoraImage::size).first<LumoraImage::size>());
        return true;
    }

    // A refusal is reported at the present position, which is already past whatever was taken
    // before the charge.
    bool charge(std::uint64_t bytes, const std::string& what)
    {
        return m_budget.charge(bytes) || fail(m_budget.refusal(what));
    }

private:
    std::span<const uint8_t> m_data;
    DecodeBudget& m_budget;
    std::string* m_error;
    std::size_t m_position = 0;
};

std::string lmrReadRecordName(std::size_t page, std::size_t index, bool oldLayout)
{
    if (oldLayout)
        return "record " + std::to_string(index + 1);
    return "record " + std::to_string(index + 1) + " of page " + std::to_string(page + 1);
}

// Skips the data after a picture record: a size S, 8 bytes, S bytes and a pad
// byte for odd S.
bool readPict(LumoraCursor& cursor, const std::string& name)
{
    // The size word needs its own check, as the length of the rest is unknown until it is read.
    if (!cursor.need(2, "the picture of " + name))
        return false;
    const auto sizeBytes = cursor.take(2);
    const std::size_t size = (static_cast<std::size_t>(sizeBytes[0]) << 8) | sizeBytes[1];
    // The size word is already taken, hence the 2 less. A size of 5 leaves 8 + 5 + 1 = 14 bytes to
    // skip.
    const std::size_t rest = lmrReadPictureHeaderBytes - 2 + size + (size % 2);
    if (!cursor.need(rest, "the picture of " + name))
        return false;
    cursor.take(rest);
    return true;
}

// The style record and the characters after a text record.
bool readTextDataFromOnPageWith(LumoraCursor& cursor, LumoraItem& item, const std::string& name)
{
    // Kept because reading the style record moves the cursor on, while a bad length is reported at
    // its own word, 6 bytes into that record.
    const std::size_t styleAt = cursor.position();
    if (!cursor.record(item.style, "the text style of " + name))
        return false;
    const int32_t length = item.style.word(lmrReadTextLengthWord);
    // The word is signed, so a negative length has to be refused here, before the casts below
    // would make it enormous.
    if (length < 0 || length > LumoraReader::maxTextLength)
        return cursor.fail("the text of " + name + " claims " + std::to_string(length) + " bytes, outside 0-"
                + std::to_string(LumoraReader::maxTextLength),
            styleAt + 2 * lmrReadTextLengthWord);
    if (!cursor.need(static_cast<std::size_t>(length), "the text of " + name))
        return false;
    // A Mac Roman character takes up to three bytes in UTF-8, so 100 bytes are charged as 300
    // before the string grows.
    if (!cursor.charge(static_cast<std::uint64_t>(length) * 3, "the text of " + name))
        return false;
    for (const uint8_t byte : cursor.take(static_cast<std::size_t>(length)))
        item.text += macRomanToUtf8(byte);
    item.isText = true;
    return true;
}

// One object record and what follows it; nothing is kept of a picture.
bool loadImageFrom(LumoraCursor& cursor, LumoraPage& page, const std::string& name, bool oldLayout)
{
    LumoraItem item;
    if (!cursor.record(item.record, name))
        return false;
    const int16_t type = item.record.routineCode();
    // A picture leaves before the charge and the push, so it costs no budget and adds no item, yet
    // its data must be stepped over to reach the next record.
    if (type == lmrReadPictureType)
        return readPict(cursor, name);
    if (type == lmrReadTextType) {
        if (!readTextDataFromOnPageWith(cursor, item, name))
            return false;
    } else if (oldLayout) {
        checkAccidentalConversion(item.record);
    }
    // This charge covers the item itself; the characters of a text were charged on their own
    // above.
    if (!cursor.charge(sizeof(LumoraItem), name))
        return false;
    page.items.push_back(std::move(item));
    return true;
}

// The records of one page of the current layout.
bool loadImagesOnPageFrom(LumoraCursor& cursor, int32_t count, std::size_t index, LumoraPage& page)
{
    // The count is a signed word of the page block; at zero or below the loop does not run and the
    // page stays empty.
    for (int32_t r = 0; r < count; ++r)
        if (!loadImageFrom(cursor, page, lmrReadRecordName(index, static_cast<std::size_t>(r), false), false))
            return false;
    return true;
}

// One record of an old file, which belongs to its only page.
bool oldLoadImageFrom(LumoraCursor& cursor, LumoraPage& page, std::size_t index)
{
    return loadImageFrom(cursor, page, lmrReadRecordName(0, index, true), true);
}

bool lmrReadReadOldLayout(LumoraCursor& cursor, LumoraFile& file)
{
    // Words 85 and 86 lie inside the 190-byte header, so they are present even in the shortest old
    // file. One unit is 0.75 point.
    file.pageWidth = static_cast<float>(lmrReadRoundHalfAway(0.75f * file.global[lmrReadWidthWord]));
    file.pageHeight = static_cast<float>(lmrReadRoundHalfAway(0.75f * file.global[lmrReadHeightWord]));
    if (!(file.pageWidth > 0.0f) || !(file.pageHeight > 0.0f))
        return cursor.fail(lmrReadNoPage(file.global[lmrReadWidthWord], file.global[lmrReadHeightWord]),
            2 * lmrReadWidthWord);
    cursor.moveTo(lmrReadOldHeaderBytes);
    LumoraPage& page = file.pages.emplace_back();
    // There is no record count here: records run to the end of the data, and leftover bytes too
    // few for a record are refused. A file of the header alone gives one empty page.
    for (std::size_t index = 0; !cursor.atEnd(); ++index)
        if (!oldLoadImageFrom(cursor, page, index))
            return false;
    return true;
}

bool lmrReadReadCurrentLayout(LumoraCursor& cursor, LumoraFile& file)
{
    cursor.moveTo(lmrReadGlobalBytes);
    // The print record and the page offset are stepped over unread, which puts the first page
    // block at byte 366 + 120 + 4 = 490.
    if (!cursor.need(lmrReadPrintRecordBytes, "the print record"))
        return false;
    cursor.take(lmrReadPrintRecordBytes);
    if (!cursor.need(lmrReadPageOffsetBytes, "the page offset"))
        return false;
    cursor.take(lmrReadPageOffsetBytes);
    const int32_t pageCount = file.global[lmrReadPageCountWord];
    if (pageCount <= 0)
        return cursor.fail("the file holds " + std::to_string(pageCount) + " pages", 2 * lmrReadPageCountWord);
    // Pages are charged and read one by one, so a large page count reserves nothing before the
    // data for it has turned up.
    for (int32_t p = 0; p < pageCount; ++p) {
        const auto index = static_cast<std::size_t>(p);
        const std::string name = "the block of page " + std::to_string(p + 1);
        if (!cursor.charge(sizeof(LumoraPage), name))
            return false;
        const std::size_t blockAt = cursor.position();
        LumoraPage page;
        if (!cursor.words(page.block, name))
            return false;
        // The first page alone sets and checks the size; on later pages the two size words are
        // overwritten, whatever they held.
        if (p == 0) {
            file.pageWidth = static_cast<float>(lmrReadRoundHalfAway(0.75f * page.block[lmrReadWidthWord]));
            file.pageHeight = static_cast<float>(lmrReadRoundHalfAway(0.75f * page.block[lmrReadHeightWord]));
            if (!(file.pageWidth > 0.0f) || !(file.pageHeight > 0.0f))
                return cursor.fail(lmrReadNoPage(page.block[lmrReadWidthWord], page.block[lmrReadHeightWord]),
                    blockAt + 2 * lmrReadWidthWord);
        } else {
            // Every page's staff positions count from the first page's height.
            page.block[lmrReadWidthWord] = file.pages.front().block[lmrReadWidthWord];
            page.block[lmrReadHeightWord] = file.pages.front().block[lmrReadHeightWord];
        }
        // Records follow their block directly, and the next block starts where the last record
        // ended, so one misread length would shift everything after it.
        if (!loadImagesOnPageFrom(cursor, page.block[lmrReadRecordCountWord], index, page))
            return false;
        // Added only when complete; the first page must be in the list before the second reads its
        // size words through front().
        file.pages.push_back(std::move(page));
    }
    return true;
}

}  // namespace

std::size_t LumoraFile::recordCount() const
{
    std::size_t count = 0;
    for (const auto& page : pages)
        count += page.items.size();
    return count;
}

std::optional<LumoraFile> LumoraReader::read(std::span<const uint8_t> bytes, DecodeBudget& budget, std::string* error)
{
    LumoraCursor cursor(bytes, budget, error);
    if (bytes.empty()) {
        cursor.fail("the file is empty", 0);
        return std::nullopt;
    }
    LumoraFile file;
    // An old file's header is only 190 bytes; the words after it that the
    // layout test reads may be records, or missing in a short file.
    if (!cursor.need(lmrReadOldHeaderBytes, "the file header"))
        return std::nullopt;
    // Rounding down to an even count drops a lone last byte: 201 bytes fill 100 words, and the
    // remaining words stay zero.
    const std::size_t globalBytes = std::min(bytes.size(), lmrReadGlobalBytes) / 2 * 2;
    for (std::size_t i = 0; i < globalBytes / 2; ++i)
        file.global[i] = static_cast<int16_t>(static_cast<uint16_t>((bytes[2 * i] << 8) | bytes[2 * i + 1]));
    // Both words must match. In a 190-byte file they were never filled and are zero, so it counts
    // as old.
    file.oldLayout = !(file.global[lmrReadLayoutWord1] == 1 && file.global[lmrReadLayoutWord2] == 2);
    // A file marked as current must hold the whole block, because the page count is its last word.
    if (!file.oldLayout && bytes.size() < lmrReadGlobalBytes) {
        cursor.fail("the file ends inside the global block", bytes.size());
        return std::nullopt;
    }
    const bool read = file.oldLayout ? lmrReadReadOldLayout(cursor, file) : lmrReadReadCurrentLayout(cursor, file);
    if (!read)
        return std::nullopt;
    return file;
}

std::optional<LumoraFile> LumoraReader::read(std::span<const uint8_t> bytes, std::string* error)
{
    // The budget object lives just for this call, so separate reads do not share an allowance.
    DecodeBudget budget(bytes.size());
    return read(bytes, budget, error);
}

}  // namespace tessarel
