#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/Font.h"
#include "platform/text/RichText.h"

namespace tessarel {

class FontManager;

// Rich text set line by line for a frame: one line per paragraph, each run at
// its pen position. Positions are in points from the frame's top-left corner,
// x to the right and baselines downwards. Measuring (the model sizing its text
// frames) and drawing use the same layout, so they agree.
class RichTextLayout {
public:
    struct PlacedRun {
        // The run's text; in the program's music fonts, the symbols it stands
        // for (MusicTextFont), drawn in `font`.
        std::string text;
        TextStyle style;
        int32_t image = -1;
        // The face found for the style's family (a stand-in when the family is
        // not installed); none when no face at all is installed.
        std::optional<Font> font;
        double x = 0.0;
        double baseline = 0.0;
        double width = 0.0;
        // The face is itself the bold, italic or bold italic face the style asks
        // for; otherwise drawing makes the style (fills and strokes, slants).
        bool styledFace = false;
    };

    // A frame width of 0 or less aligns every line at the left edge.
    RichTextLayout(const RichText& text, double frameWidth, FontManager& fonts);

    const std::vector<PlacedRun>& runs() const { return m_runs; }
    // The widest line and the height of all lines.
    double width() const { return m_width; }
    double height() const { return m_height; }

    // The font drawn for a style: the family's face in the style's weight and
    // slant, else its regular face; a name no family answers to (a PostScript
    // name such as "Times-Roman", or a family not installed) takes the closest
    // installed stand-in (closestFontName: "Times" → Times-Roman, else
    // Helvetica). None when not even Helvetica is installed.
    static std::optional<Font> fontFor(const TextStyle& style, FontManager& fonts);
    // The same, and whether the face carries the style itself.
    struct StyledFont {
        std::optional<Font> font;
        bool styledFace = false;
    };
    static StyledFont styledFontFor(const TextStyle& style, FontManager& fonts);

private:
    std::vector<PlacedRun> m_runs;
    double m_width = 0.0;
    double m_height = 0.0;
};

}  // namespace tessarel
