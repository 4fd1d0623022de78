#include "platform/graphics/PdfFontFiles.h"

#include "platform/graphics/HarfBuzzCalls.h"

#include <algorithm>

namespace tessarel {

PdfFontFiles::~PdfFontFiles()
{
    for (File& file : m_files) {
        // A file is only opened through HarfBuzz, which was then loaded.
        if (file.blob == nullptr)
            continue;
        const HarfBuzzCalls& hb = HarfBuzzCalls::shared();
        hb.hb_face_destroy(file.hbFace);
        hb.hb_blob_destroy(file.blob);
    }
}

std::uint16_t PdfFontFiles::bigEndian16(const char* data)
{
    return static_cast<std::uint16_t>((static_cast<unsigned char>(data[0]) << 8) | static_cast<unsigned char>(data[1]));
}

std::string_view PdfFontFiles::table(hb_face_t* face, const char* tag, unsigned least)
{
    const HarfBuzzCalls& hb = HarfBuzzCalls::shared();
    hb_blob_t* blob = hb.hb_face_reference_table(face, hb.hb_tag_from_string(tag, 4));
    unsigned length = 0;
    const char* data = hb.hb_blob_get_data(blob, &length);
    // The face keeps the table's bytes (they are the file's, mapped) for its life.
    hb.hb_blob_destroy(blob);
    return length >= least && data != nullptr ? std::string_view(data, length) : std::string_view();
}

const PdfFontFiles::File& PdfFontFiles::of(const Font& font)
{
    const FontFace& key = font.face();
    std::lock_guard lock(m_mutex);
    for (const File& file : m_files)
        if (file.face->filePath() == key.filePath() && file.face->faceIndex() == key.faceIndex())
            return file;
    File& made = m_files.emplace_back();
    made.face = font.sharedFace();
    // Without HarfBuzz the file is not opened, and its glyphs go in as outlines.
    const HarfBuzzCalls& hb = HarfBuzzCalls::shared();
    if (!hb.error.empty())
        return made;
    made.blob = hb.hb_blob_create_from_file_or_fail(key.filePath().c_str());
    if (made.blob != nullptr) {
        made.hbFace = hb.hb_face_create(made.blob, static_cast<unsigned>(std::max(0, key.faceIndex())));
        const bool truetype = !table(made.hbFace, "glyf", 1).empty() && !table(made.hbFace, "loca", 1).empty();
        made.compactOutlines = !table(made.hbFace, "CFF ", 1).empty();
        // Restricted licence embedding (the value 2 alone) and bitmap-only
        // embedding leave outlines as the only honest way to put the glyphs in.
        const std::string_view os2 = table(made.hbFace, "OS/2", 10);
        const unsigned fsType = os2.empty() ? 0 : bigEndian16(os2.data() + 8);
        const bool forbidden = (fsType & 0x000F) == 0x0002 || (fsType & 0x0200) != 0;
        made.embeddable = (truetype || made.compactOutlines) && !forbidden
            && hb.hb_face_get_glyph_count(made.hbFace) > 0 && !table(made.hbFace, "head", 54).empty();
    }
    return made;
}

}  // namespace tessarel
