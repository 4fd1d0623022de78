#pragma once

// The byte layout of a Lumora score file: block sizes, offsets, the words the
// writer fills and the fixed print record. Every number in the file is a
// big-endian 16-bit word except the print record (copied byte for byte), text
// bytes and picture data. Positions are Lumora units (0.75 point, y down from
// the page top).

#include <array>
#include <cstddef>
#include <cstdint>

namespace tessarel::lumora {

// ---- Blocks and their places ---------------------------------------------------------

inline constexpr std::size_t globalWords = 183;
inline constexpr std::size_t pageWords = 178;
inline constexpr std::size_t recordWords = 8;
inline constexpr std::size_t pageOffsetWords = 2;

inline constexpr std::size_t globalBytes = globalWords * 2;          // 366
inline constexpr std::size_t printBytes = 120;
inline constexpr std::size_t pageOffsetBytes = pageOffsetWords * 2;  // 4
inline constexpr std::size_t pageBytes = pageWords * 2;              // 356
inline constexpr std::size_t recordBytes = recordWords * 2;          // 16
// A text's style record: eight words after the text record.
inline constexpr std::size_t styleBytes = 16;

inline constexpr std::size_t printOffset = globalBytes;                       // 366
inline constexpr std::size_t pageOffsetOffset = printOffset + printBytes;     // 486
inline constexpr std::size_t firstPageOffset = pageOffsetOffset + pageOffsetBytes;  // 490
// The three count words (175-177) stand this far into a page block.
inline constexpr std::size_t pageCountWord = 175;
inline constexpr std::size_t pageCountOffset = pageCountWord * 2;            // 350
inline constexpr std::size_t pageCountBytes = 6;
inline constexpr std::size_t firstPageCountOffset = firstPageOffset + pageCountOffset;  // 840
// A file of one page without records.
inline constexpr std::size_t emptyFileBytes = firstPageOffset + pageBytes;   // 846

// Files of the old layout: a header of global words 0-94, then one page of
// records to the end of the file.
inline constexpr std::size_t oldHeaderBytes = 190;

// The global block and a page block as host-order words.
using GlobalFileData = std::array<int16_t, globalWords>;
using PageFileData = std::array<int16_t, pageWords>;

// ---- Global block words -------------------------------------------------------------

// Staff positions (top line y) of the first page; word 40 stays 0.
inline constexpr std::size_t staffWords = 0;
// Brace pairs (first staff, last staff), 20 pairs.
inline constexpr std::size_t bracePairWords = 41;
inline constexpr std::size_t marginPlusWord = 81;   // left margin + 48
inline constexpr std::size_t leftMarginWord = 82;
inline constexpr std::size_t rightMarginWord = 83;
inline constexpr std::size_t staffCountWord = 84;
inline constexpr std::size_t pageWidthWord = 85;
inline constexpr std::size_t pageHeightWord = 86;
inline constexpr std::size_t firstRectWord = 87;
inline constexpr std::size_t secondRectWord = 91;
inline constexpr std::size_t layoutWord1 = 95;
inline constexpr std::size_t layoutWord2 = 96;
inline constexpr std::size_t leftMarginAgainWord = 97;
inline constexpr std::size_t rightMarginAgainWord = 98;
inline constexpr std::size_t keyWord = 99;
inline constexpr std::size_t clefWords = 100;
inline constexpr std::size_t braceTypeWords = 141;
inline constexpr std::size_t pageCountGlobalWord = 182;
// The page block's own tables after the shared words 81-94.
inline constexpr std::size_t pageZeroWords = 95;
inline constexpr std::size_t pageZeroWordCount = 80;

// The values of global words 95 and 96 that mark the current layout.
inline constexpr int16_t layoutMark1 = 1;
inline constexpr int16_t layoutMark2 = 2;

// Entries of each page table (staves, brace pairs, clefs, brace types); the
// word after them stays 0.
inline constexpr std::size_t tableEntries = 40;

// The defaults of words 81-99, and the two fixed rectangles (top, left, bottom, right).
inline constexpr int16_t defaultLeftMargin = 48;
inline constexpr int16_t marginPlus = 48;
inline constexpr int16_t defaultRightMargin = 768;
inline constexpr int16_t defaultPageWidth = 816;
inline constexpr int16_t defaultPageHeight = 1056;
inline constexpr std::array<int16_t, 4> firstRect {8, 23, 387, 411};
inline constexpr std::array<int16_t, 4> secondRect {1, 38, 45, 72};
// The key code: 3 no key, 3 + flats (4-10), 10 + sharps (11-17).
inline constexpr int16_t noKeyCode = 3;
// The first value of page words 175-176 before a page's count is patched.
inline constexpr int16_t unpatchedCountWord = 2000;
// Words 175-176 of a page: 16 per record + 512.
inline constexpr int32_t countBase = 512;
inline constexpr int32_t countPerRecord = 16;

// Clef codes of the clef table and brace codes of the brace-type table.
inline constexpr int16_t trebleClefCode = 1;
inline constexpr int16_t altoClefCode = 2;
inline constexpr int16_t tenorClefCode = 3;
inline constexpr int16_t bassClefCode = 4;
inline constexpr int16_t straightBraceCode = 1;
inline constexpr int16_t curlyBraceCode = -1;

// ---- Records ------------------------------------------------------------------------

// Record types run from 1 to 159; 0 is the null record no reader accepts.
inline constexpr int16_t firstRecordType = 1;
inline constexpr int16_t lastRecordType = 159;
inline constexpr int16_t textType = 3;
inline constexpr int16_t oldTextType = 131;
inline constexpr int16_t pictureType = 143;
inline constexpr int16_t staffType = 108;
inline constexpr int16_t smallStaffType = 142;
inline constexpr int16_t largeStaffType = 83;
// A page counts its records in a signed 16-bit word.
inline constexpr int32_t maxRecordsPerPage = 32767;
// A regular staff is 32 units high.
inline constexpr int32_t staffSize = 32;
// Style word 3 of a text is its length.
inline constexpr std::size_t styleLengthWord = 3;
// Picture data: a 16-bit size S, 8 bytes, S bytes and a pad byte when S is odd.
inline constexpr std::size_t pictureHeaderBytes = 10;

// ---- The print record ---------------------------------------------------------------

// Written exactly as listed (it reads as low byte first).
inline constexpr std::array<uint8_t, printBytes> hPrint {
    0x03, 0x00, 0x00, 0x00, 0x48, 0x00, 0x48, 0x00, 0x00, 0x00, 0x00, 0x00, 0xda, 0x02, 0x28, 0x02,  //
    0xe1, 0xff, 0xe2, 0xff, 0xf9, 0x02, 0x46, 0x02, 0x47, 0x03, 0x28, 0x05, 0xfc, 0x03, 0x02, 0x00,  //
    0x00, 0x00, 0x48, 0x00, 0x48, 0x00, 0x00, 0x00, 0x00, 0x00, 0xda, 0x02, 0x28, 0x02, 0x01, 0x00,  //
    0x00, 0x00, 0x64, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00,  //
    0x0f, 0x27, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  //
    0x00, 0x00, 0x02, 0x00, 0x19, 0x00, 0x90, 0x01, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00,  //
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  //
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

}  // namespace tessarel::lumora
