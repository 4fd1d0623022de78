#pragma once

// Crafted archives that once made a reader take far more memory or time than
// their size, overflow its stack or wrap an integer, built at any size: the tests
// feed them at full size and the fuzz targets run over them under their memory
// limit. Each answers the phrase its refusal carries.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tessarel::hostile {

struct Shape {
    std::string name;
    std::vector<std::uint8_t> bytes;
    // What the reader's error says when it refuses the file; empty for a file that
    // is read.
    std::string refusal;
};

// Typed streams of about fileSize bytes, each a root object of an unknown class
// (as any score file may carry) holding the hostile group.
std::vector<Shape> typedStreamShapes(std::size_t fileSize);

// Binary property lists of about fileSize bytes (the nesting one has fileSize / 20
// levels).
std::vector<Shape> keyedArchiveShapes(std::size_t fileSize);
// Exchange files (keyed archives of a score) of about fileSize bytes whose
// measure store names far more measures than the file holds: one measure info at
// every place of the info list, one empty voice as every voice of the voice list.
std::vector<Shape> measureStoreShapes(std::size_t fileSize);
// RTF and RTFD of about fileSize bytes: groups nested as deep as the file allows,
// tables of every font and colour number, a font name after the file's worth
// of spaces, empty lines before a word, a package that claims entries and
// bytes it does not hold.
std::vector<Shape> rtfShapes(std::size_t fileSize);

}  // namespace tessarel::hostile
