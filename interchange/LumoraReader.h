#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/lumora/LumoraImage.h"

namespace tessarel {

class DecodeBudget;

// What a Lumora file holds, read and checked before any score is built: its
// global block, its pages with their blocks, and per page the object records in
// file order (a text with its style record and its decoded characters;
// pictures are skipped). Old-layout files give one page whose block is empty:
// their staff positions are the global block's.
struct LumoraItem {
    LumoraImage record;
    // Texts only (record type 3): the style record and the text as UTF-8.
    LumoraImage style;
    std::string text;
    bool isText = false;
};

struct LumoraPage {
    static constexpr std::size_t words = 178;
    std::array<int16_t, words> block {};
    std::vector<LumoraItem> items;
};

struct LumoraFile {
    static constexpr std::size_t globalWords = 183;
    bool oldLayout = false;
    std::array<int16_t, globalWords> global {};
    // The page size in points, from the first page block (the global block in
    // the old layout).
    float pageWidth = 0.0f;
    float pageHeight = 0.0f;
    std::vector<LumoraPage> pages;
    // Records of every page, texts included.
    std::size_t recordCount() const;
};

// Reads a Lumora file from memory. Every read is checked against the data: a
// file that ends inside a block, a record, a style record, a text or a
// picture, a text length outside 0-4095, an empty file or one of no pages is
// refused with the reason and the byte where it was found ("the file ends
// inside page 2's block (at byte 846)"); nothing is half read. What the file
// describes is charged to the budget before it is kept.
class LumoraReader {
public:
    static constexpr int32_t maxTextLength = 4095;

    static std::optional<LumoraFile> read(std::span<const uint8_t> bytes, DecodeBudget& budget, std::string* error);
    // The same with a budget of the data's size.
    static std::optional<LumoraFile> read(std::span<const uint8_t> bytes, std::string* error);
};

}  // namespace tessarel
