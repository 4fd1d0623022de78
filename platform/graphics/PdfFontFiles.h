#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string_view>

#include "platform/graphics/Font.h"

struct hb_blob_t;
struct hb_face_t;

namespace tessarel {

// The font files a PDF document's pages draw with, each opened (for HarfBuzz's
// subsetter) once, by whichever page meets it first; pages drawn on several threads
// at once share them. Which page opens a file does not show in the document: it names
// its fonts in page order when the pages are joined.
class PdfFontFiles {
public:
    struct File {
        std::shared_ptr<const FontFace> face;
        hb_blob_t* blob = nullptr;
        hb_face_t* hbFace = nullptr;
        // Whether the font's licence and outlines let it go into the file as a font.
        bool embeddable = false;
        // Compact font format outlines (CFF) rather than TrueType's.
        bool compactOutlines = false;
    };

    PdfFontFiles() = default;
    ~PdfFontFiles();
    PdfFontFiles(const PdfFontFiles&) = delete;
    PdfFontFiles& operator=(const PdfFontFiles&) = delete;

    // One file for each font file and face, whatever FontFace objects name it; it lives
    // as long as this.
    const File& of(const Font& font);

    // A table's bytes (empty when the font has none or it is shorter than `least`).
    static std::string_view table(hb_face_t* face, const char* tag, unsigned least);
    static std::uint16_t bigEndian16(const char* data);

private:
    std::mutex m_mutex;
    std::deque<File> m_files;
};

}  // namespace tessarel
