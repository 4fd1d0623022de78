/*
 * Lists the contents of a Lumora file as readable lines, checking the structure on the way. The
 * reader picks one of two layouts from the header, prints the header's words, then walks the
 * records with one byte offset that each step moves forward. Both layouts share the same record
 * reader. The first error ends the walk, and the result keeps the lines and counts gathered up to
 * there, with the reason and its byte offset.
 */
#include "interchange/LumoraDump.h"

#include <cstdio>
#include <string_view>

#include "interchange/LumoraFormat.h"

namespace tessarel {
namespace {

// Holds a view of the bytes and a reference to the result, so both must outlive it. Record numbers
// continue from the count in the result, which therefore has to start out empty.
class LumoraDumpReader {
public:
    LumoraDumpReader(std::span<const std::uint8_t> bytes, LumoraDump::Result& result)
        : m_bytes(bytes)
        , m_result(result)
    {
    }

    void run()
    {
        if (m_bytes.size() < lumora::oldHeaderBytes) {
            fail("the file ends inside its header", m_bytes.size());
            return;
        }
        // The layout words lie past the old header: a file too short to hold
        // them is of the old layout.
        const bool current = has(0, lumora::layoutWord2 * 2 + 2)
            && word(lumora::layoutWord1 * 2) == lumora::layoutMark1
            && word(lumora::layoutWord2 * 2) == lumora::layoutMark2;
        if (current)
            readCurrent();
        else
            readOld();
    }

private:
    // Reads a signed big-endian 16-bit word: bytes 01 2C give 300, FF FE give -2. There is no
    // bounds check here, so the caller must have tested the range with has() first.
    int16_t word(std::size_t at) const
    {
        return static_cast<int16_t>(static_cast<uint16_t>((m_bytes[at] << 8) | m_bytes[at + 1]));
    }

    void line(const std::string& text) { m_result.text += text + "\n"; }

    // Always returns false, so readRecord can report and leave in one statement; the void readers
    // discard the value.
    bool fail(const std::string& reason, std::size_t at)
    {
        m_result.error = reason;
        m_result.errorOffset = at;
        line("error: " + reason + " (at byte " + std::to_string(at) + ")");
        return false;
    }

    // Subtracts instead of adding, since at + count could wrap round for a huge count. With 10
    // bytes, at 8 and count 4, the test is 4 <= 2 and fails.
    bool has(std::size_t at, std::size_t count) const
    {
        return at <= m_bytes.size() && count <= m_bytes.size() - at;
    }

    // Lists the nonzero words with their positions counted from 1: the words 40, 0, 52 become
    // "1:40 3:52".
    std::string table(std::size_t at, std::size_t entries) const
    {
        std::string text;
        for (std::size_t i = 0; i < entries; ++i) {
            const int16_t value = word(at + 2 * i);
            if (value == 0)
                continue;
            text += (text.empty() ? "" : " ") + std::to_string(i + 1) + ":" + std::to_string(value);
        }
        return text.empty() ? "none" : text;
    }

    // The global header, a page block and the old header keep these words at the same offsets, so
    // one method prints all three; at is the start of the block.
    void blockWords(std::size_t at, const char* name)
    {
        line(std::string(name) + " staves: " + table(at + lumora::staffWords * 2, lumora::tableEntries));
        line(std::string(name) + " brace pairs: " + table(at + lumora::bracePairWords * 2, lumora::tableEntries));
        char text[200];
        std::snprintf(text, sizeof text, "%s size %d x %d, margins %d %d (+48: %d), staves %d", name,
            word(at + lumora::pageWidthWord * 2), word(at + lumora::pageHeightWord * 2),
            word(at + lumora::leftMarginWord * 2), word(at + lumora::rightMarginWord * 2),
            word(at + lumora::marginPlusWord * 2), word(at + lumora::staffCountWord * 2));
        line(text);
    }

    void readCurrent()
    {
        // The header words below are read without further tests and rely on this one.
        if (!has(0, lumora::firstPageOffset))
            return (void)fail("the file ends before its first page", m_bytes.size());
        const int16_t pages = word(lumora::pageCountGlobalWord * 2);
        line("layout: current, " + std::to_string(pages) + " pages, key code "
            + std::to_string(word(lumora::keyWord * 2)));
        blockWords(0, "global");
        line("global clefs: " + table(lumora::clefWords * 2, lumora::tableEntries));
        line("global brace types: " + table(lumora::braceTypeWords * 2, lumora::tableEntries));
        line("print record: " + std::to_string(lumora::printBytes) + " bytes at " + std::to_string(lumora::printOffset));
        line("page offset: " + std::to_string(word(lumora::pageOffsetOffset)) + " "
            + std::to_string(word(lumora::pageOffsetOffset + 2)));
        // The count is a signed word, so one above 32767 reads as negative and is refused here as
        // well.
        if (pages <= 0)
            return (void)fail("the file says it holds " + std::to_string(pages) + " pages",
                lumora::pageCountGlobalWord * 2);
        std::size_t at = lumora::firstPageOffset;
        for (int32_t page = 1; page <= pages; ++page) {
            if (!has(at, lumora::pageBytes))
                return (void)fail("the file ends inside the block of page " + std::to_string(page), m_bytes.size());
            // Two words form the 32-bit count word, and the record count is the word right after
            // them.
            const int16_t count = word(at + (lumora::pageCountWord + 2) * 2);
            // Each half is made unsigned before joining. Otherwise a low word of 0x8000 would be
            // sign-extended and overwrite the high half; with a high word of 1 the result is
            // 98304.
            const auto countWord = static_cast<uint32_t>(
                (static_cast<uint32_t>(static_cast<uint16_t>(word(at + lumora::pageCountWord * 2))) << 16)
                | static_cast<uint16_t>(word(at + (lumora::pageCountWord + 1) * 2)));
            std::string head = "page " + std::to_string(page) + " at byte " + std::to_string(at) + ": "
                + std::to_string(count) + " records, count word " + std::to_string(countWord);
            // Three records give 16 x 3 + 512 = 560. A mismatch is only noted in the page's line
            // and does not stop the dump. The 64-bit type lets the unsigned count word and a
            // possibly negative expected value compare correctly.
            const int64_t expected = int64_t {lumora::countPerRecord} * count + lumora::countBase;
            if (countWord != expected)
                head += " (16 x records + 512 would be " + std::to_string(expected) + ")";
            line(head);
            blockWords(at, "  page");
            // Tested after the page's lines are written, so the dump still shows the block that
            // holds the bad count.
            if (count < 0)
                return (void)fail("page " + std::to_string(page) + " says it holds " + std::to_string(count)
                        + " records",
                    at + (lumora::pageCountWord + 2) * 2);
            at += lumora::pageBytes;
            for (int32_t i = 0; i < count; ++i) {
                // The failure has already been recorded, and returning here leaves the unfinished
                // page out of the page count.
                if (!readRecord(at))
                    return;
            }
            ++m_result.pages;
        }
        // Each advance was checked against the size, so at can't lie beyond the end and the
        // difference is a true count of leftover bytes.
        if (at != m_bytes.size())
            return (void)fail(std::to_string(m_bytes.size() - at) + " bytes follow the last page", at);
        line("end: " + std::to_string(m_result.pages) + " pages, " + std::to_string(m_result.records) + " records, "
            + std::to_string(m_bytes.size()) + " bytes");
    }

    // This layout stores no record count: records are read until the bytes run out, and a leftover
    // piece shorter than a record is an error. A file with nothing after its header gives one page
    // with no records.
    void readOld()
    {
        line("layout: old, one page of records from byte " + std::to_string(lumora::oldHeaderBytes));
        blockWords(0, "header");
        std::size_t at = lumora::oldHeaderBytes;
        while (at < m_bytes.size()) {
            if (!readRecord(at))
                return;
        }
        m_result.pages = 1;
        line("end: 1 page, " + std::to_string(m_result.records) + " records, " + std::to_string(m_bytes.size())
            + " bytes");
    }

    // Keeps the output on one line of plain ASCII: the bytes 41 22 0A become "A\"\x0a" inside the
    // quotes.
    static std::string quoted(std::span<const std::uint8_t> text)
    {
        std::string out = "\"";
        for (const std::uint8_t c : text) {
            if (c == '"' || c == '\\') {
                out += '\\';
                out += static_cast<char>(c);
            } else if (c >= 0x20 && c < 0x7F) {
                out += static_cast<char>(c);
            } else {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\x%02x", c);
                out += escape;
            }
        }
        return out + "\"";
    }

    // One record and what belongs to it (a text's style record and bytes, a
    // picture's data), moving `at` past them.
    bool readRecord(std::size_t& at)
    {
        if (!has(at, lumora::recordBytes))
            return fail("the file ends inside a record", m_bytes.size());
        const int16_t type = word(at);
        // Checked before at moves, so the error points to the start of the record.
        if (type < lumora::firstRecordType || type > lumora::lastRecordType)
            return fail("record type " + std::to_string(type) + " is not one of 1 to 159", at);
        char text[200];
        std::snprintf(text, sizeof text, "  record %d at byte %zu: type %d, special %d, (%d, %d) (%d, %d) (%d, %d)",
            m_result.records + 1, at, type, word(at + 2), word(at + 4), word(at + 6), word(at + 8), word(at + 10),
            word(at + 12), word(at + 14));
        std::string entry = text;
        // Kept because at moves on, while the messages and the character lookup below still need
        // the record's start.
        const std::size_t start = at;
        at += lumora::recordBytes;
        if (type == lumora::textType) {
            if (!has(at, lumora::styleBytes))
                return fail("the file ends inside the style of the text at byte " + std::to_string(start),
                    m_bytes.size());
            const int16_t length = word(at + lumora::styleLengthWord * 2);
            std::snprintf(text, sizeof text, ", style size %d, justification %d, length %d, font %d, face %d",
                word(at + 14), word(at + 4), length, word(at + 8), word(at + 10));
            entry += text;
            // Tested while still signed: cast to size_t, -1 would become a huge size and be
            // reported as a file that ends too soon.
            if (length < 0)
                return fail("the text at byte " + std::to_string(start) + " has length " + std::to_string(length),
                    at + lumora::styleLengthWord * 2);
            at += lumora::styleBytes;
            if (!has(at, static_cast<std::size_t>(length)))
                return fail("the file ends inside the text at byte " + std::to_string(start), m_bytes.size());
            entry += ": " + quoted(m_bytes.subspan(at, static_cast<std::size_t>(length)));
            at += static_cast<std::size_t>(length);
        } else if (type == lumora::pictureType) {
            if (!has(at, 2))
                return fail("the file ends inside the picture at byte " + std::to_string(start), m_bytes.size());
            // Read as unsigned, so a picture of 32768 bytes or more doesn't turn negative.
            const auto size = static_cast<std::size_t>(static_cast<uint16_t>(word(at)));
            // The size leaves out the header and the padding byte that makes the data even: a size
            // of 7 takes 8 bytes after the header.
            const std::size_t data = lumora::pictureHeaderBytes + size + size % 2;
            if (!has(at, data))
                return fail("the file ends inside the picture at byte " + std::to_string(start), m_bytes.size());
            entry += ", picture of " + std::to_string(size) + " bytes";
            at += data;
        } else if (type == lumora::oldTextType || type == 9 || type == 124) {
            // These types carry their characters inside the record, in bytes that the line above
            // also prints as coordinates. Each group of four ends early at a zero byte. For the
            // old text type bytes 12 to 15 come first, then 8 to 11: "AB" at 12 and "C" at 8 give
            // "ABC".
            std::string characters;
            const auto digits = [&](std::size_t from) {
                for (std::size_t i = 0; i < 4 && m_bytes[start + from + i] != 0; ++i)
                    characters += static_cast<char>(m_bytes[start + from + i]);
            };
            digits(12);
            if (type == lumora::oldTextType)
                digits(8);
            entry += ", characters "
                + quoted(std::span<const std::uint8_t>(
                    reinterpret_cast<const std::uint8_t*>(characters.data()), characters.size()));
        }
        // Written only once the whole record has been read, so a record that fails leaves just its
        // error line and isn't counted.
        line(entry);
        ++m_result.records;
        return true;
    }

    std::span<const std::uint8_t> m_bytes;
    LumoraDump::Result& m_result;
};

}  // namespace

LumoraDump::Result LumoraDump::dump(std::span<const std::uint8_t> bytes)
{
    Result result;
    LumoraDumpReader(bytes, result).run();
    return result;
}

}  // namespace tessarel
