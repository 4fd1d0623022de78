#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "interchange/LumoraFormat.h"
#include "interchange/LumoraRecordWriter.h"
#include "interchange/LumoraWriter.h"

namespace tessarel {

class LMLumoraStaff;
class LMStaff;
class Page;
class Score;

// One Lumora export: the blocks and counters of the file being written, over
// the caller's growing byte buffer. It drives the whole file (global block,
// print record, page offset, then each page block followed by the records of
// the page's objects, with the page's count patched in afterwards) and is the
// output every score object writes its records to.
//
// Blocks are kept as host-order words and appended big-endian word by word, so
// the bytes do not depend on the host. Values outside the 16-bit range are
// pinned to it, in the blocks as in the records.
class LumoraFileWriter final : public LumoraRecordWriter, public LumoraWriter {
public:
    using GlobalData = lumora::GlobalFileData;
    using PageData = lumora::PageFileData;
    using PageOffset = std::array<int16_t, lumora::pageOffsetWords>;
    using Table = std::array<int16_t, lumora::tableEntries>;

    explicit LumoraFileWriter(std::vector<uint8_t>& data);

    // Writes the score as a Lumora file at the end of the buffer. False with the
    // reason, and the buffer as it was, when the file cannot say what the score
    // holds: no page, or a page of more records than its count word holds.
    static bool convertToLumora(const Score& score, std::vector<uint8_t>& data, std::string* error);
    bool createLumora(const Score& score, std::string* error);

    // ---- Blocks ------------------------------------------------------------------
    void ClearGlobalData(int32_t pageCount);
    void ClearPageData();
    void ClearImage() { m_image = {}; }
    void SetGlobalStaves(const Table& words);
    void SetGlobalBraceData(const Table& words);
    void SetGlobalClefs(const Table& words);
    void SetGlobalBraceType(const Table& words);
    void SetPageStaves(const Table& words);
    void SetPageBraceData(const Table& words);
    void SetPageSize(int32_t height, int32_t width);
    void SetPageMargins(int32_t left, int32_t right);
    void SetTotalStaves(int32_t count);
    void SetLMKeySig(int32_t code);
    // Stores a rectangle's words from `at` in the order top, left, bottom, right.
    template <std::size_t N>
    static void RBSetRect(std::array<int16_t, N>& words, std::size_t at, const std::array<int16_t, 4>& rectangle)
    {
        static_assert(N >= 4);
        for (std::size_t i = 0; i < 4 && at + i < N; ++i)
            words[at + i] = rectangle[i];
    }
    // The key code of a key of -7 (seven flats) to 7 (seven sharps); keys
    // beyond are pinned to seven.
    static int16_t keyCodeOf(int32_t key);

    // ---- Appending ---------------------------------------------------------------
    // A record in file order, counted.
    void WriteLMData(const LumoraRecord& record);
    // Bytes as they stand, taking one count back (a text's style record).
    void writeTextData(std::string_view bytes);
    void WriteGlobalData();
    void WritePrintData();
    void WritePageOffset();
    void WritePageData();

    // ---- Page tables (each 40 entries; later ones left out) ------------------------
    void fillStaffArray(const Page& page);
    void fillBraceData(const Page& page);
    void fillClefData(const Page& page);
    void fillBraceType(const Page& page);
    // Size and margin words of the page, in points converted by trunc(p) / 3 x 4.
    void setMargins(const Page& page);
    void setKeySig(int32_t key) { SetLMKeySig(keyCodeOf(key)); }
    // Every system of the page writes its objects, then the page number.
    void writeLMImagesOnPage(const Page& page);

    const GlobalData& globalData() const { return m_global; }
    const PageData& pageData() const { return m_pageData; }
    const Table& staffArray() const { return m_staffArray; }
    const Table& braceData() const { return m_braceData; }
    const Table& clefData() const { return m_clefData; }
    const Table& braceType() const { return m_braceType; }
    int32_t staffCount() const { return m_staffCount; }
    // Records written on the current page, and its staff records.
    int32_t numImages() const { return m_numImages; }
    int32_t gStaffNum() const { return m_gStaffNum; }
    // The page height the y conversion measures from (the first page's).
    void setPageHeight(int32_t height) { m_pageHeight = height; }

    // ---- LumoraRecordWriter --------------------------------------------------------
    void writeNote(const LumoraNoteRecord& record) override;
    void writeTie(const LumoraTieRecord& record) override;
    void writeBeam(const LumoraBeamRecord& record) override;
    void writeVertical(const LumoraVerticalRecord& record) override;
    void writeLine(const LumoraLineRecord& record) override;
    void writeCurve(const LumoraCurveRecord& record) override;
    void writeSymbol(const LumoraSymbolRecord& record) override;
    void writeTimeSig(const LumoraTimeSigRecord& record) override;
    void writeText(const LumoraTextRecord& record, std::string_view bytes) override;
    void writeRest(const LumoraRestRecord& record) override;
    void writeBracket(const LumoraBracketRecord& record) override;
    void writeOldText(const LumoraOldTextRecord& record) override;
    void writeMeasuresRest(const LumoraMeasuresRestRecord& record) override;
    void writeStaff(const LumoraStaffRecord& record) override;
    void writeNumber(const LumoraNumberRecord& record) override;
    void writeNullRecord() override;
    int32_t xCoord(int32_t x) const override;
    int32_t yCoord(int32_t y) const override;
    int32_t staffNumberOf(const LMImage& object) const override;
    bool firstInSystem(int32_t measure) const override;
    bool sameSystem(int32_t measure, int32_t otherMeasure) const override;
    float measureStartX(int32_t measure) const override;
    float measureBarlineX(int32_t measure) const override;

    // ---- LumoraWriter ----------------------------------------------------------------
    void writeLMImage(const LMImage& image) override;
    void writeLMImagesInMeasure(int32_t measure) override;

private:
    template <std::size_t N>
    void appendWords(const std::array<int16_t, N>& words);

    // The staves the page's records are drawn on, in the order they are
    // written and listed in the page's staff table.
    std::vector<const LMStaff*> stavesOfPage(const Page& page) const;
    std::vector<const LMLumoraStaff*> lumoraStavesOf(const Page& page) const;
    void writeLumoraStaves();

    std::vector<uint8_t>& m_data;
    std::vector<const LMLumoraStaff*> m_lumoraStaves;
    const Score* m_score = nullptr;
    const Page* m_page = nullptr;
    int32_t m_pageHeight = 792;
    GlobalData m_global {};
    PageOffset m_pageOffset {};
    PageData m_pageData {};
    LumoraRecord m_image {};
    int32_t m_numImages = 0;
    int32_t m_gStaffNum = 0;
    Table m_staffArray {};
    Table m_braceData {};
    Table m_clefData {};
    Table m_braceType {};
    int32_t m_staffCount = 0;
};

}  // namespace tessarel
