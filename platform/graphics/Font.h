#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/graphics/FontFace.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Path.h"

namespace tessarel {

// Glyphs and their pen positions of one line of text, relative to the line's origin
// on the baseline, and the advance of the whole line; all in points.
struct TextRun {
    std::vector<GlyphId> glyphs;
    std::vector<Point> positions;
    double width = 0;
};

// A face at a point size: a cheap value (copying shares the face). Measurements are in
// points with y up. A Font always has a face; "no font" is an empty std::optional<Font>.
class Font {
public:
    Font(std::shared_ptr<const FontFace> face, double pointSize);

    const FontFace& face() const { return *m_face; }
    const std::shared_ptr<const FontFace>& sharedFace() const { return m_face; }
    double pointSize() const { return m_pointSize; }
    // Points per font unit.
    double scale() const { return m_scale; }

    // Line metrics: ascent above and descent below the baseline (both positive) and the
    // extra leading between lines.
    double ascent() const;
    double descent() const;
    double leading() const;
    double lineHeight() const { return ascent() + descent() + leading(); }

    GlyphId glyphForName(std::string_view name) const { return m_face->glyphForName(name); }
    GlyphId glyphForCharacter(char32_t character) const { return m_face->glyphForCharacter(character); }
    double advance(GlyphId glyph) const { return m_face->advance(glyph) * m_scale; }
    // The glyph's outline with its origin placed at `origin`.
    Path glyphPath(GlyphId glyph, Point origin = {}) const;

    // Lays out UTF-8 text on one line in this font alone: one glyph per character,
    // advances plus kerning. Characters the font lacks (and control characters) are
    // left out and take no room, as no other font stands in for them. Malformed UTF-8
    // bytes count as U+FFFD.
    TextRun layoutText(std::string_view utf8) const;
    double textWidth(std::string_view utf8) const;

    // Same face and size.
    friend bool operator==(const Font& a, const Font& b)
    {
        return a.m_face == b.m_face && a.m_pointSize == b.m_pointSize;
    }

private:
    std::shared_ptr<const FontFace> m_face;
    double m_pointSize;
    double m_scale;
};

// The width a line of text is taken to have where no face measures it: half the
// point size a byte. Labels placed before any face is loaded are laid out by it.
float estimatedTextWidth(std::string_view text, float pointSize);

} // namespace tessarel
