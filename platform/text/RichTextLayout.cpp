#include "platform/text/RichTextLayout.h"

#include <algorithm>
#include <utility>

#include "platform/graphics/FontManager.h"
#include "platform/text/ClosestFont.h"
#include "platform/text/MusicTextFont.h"

namespace tessarel {

RichTextLayout::StyledFont RichTextLayout::styledFontFor(const TextStyle& style, FontManager& fonts)
{
    // Written as a negation so that a size that is not a number is refused along with zero and
    // negative ones.
    if (!(style.size > 0.0f))
        return {};
    const FaceStyle wanted = style.bold ? (style.italic ? FaceStyle::BoldItalic : FaceStyle::Bold)
                                        : (style.italic ? FaceStyle::Italic : FaceStyle::Regular);
    // Regular text reports false here, since there is no style for the face to carry.
    if (auto face = fonts.face(style.family, wanted))
        return {Font(std::move(face), style.size), wanted != FaceStyle::Regular};
    if (wanted != FaceStyle::Regular) {
        // The regular face stands in for the missing one, and false tells drawing to make the
        // style itself.
        if (auto regular = fonts.face(style.family))
            return {Font(std::move(regular), style.size), false};
    }
    // A face's own name carries its style in the name, so the stand-in is that face.
    return {findClosestFontSize(fonts, style.family, style.size), false};
}

std::optional<Font> RichTextLayout::fontFor(const TextStyle& style, FontManager& fonts)
{
    return styledFontFor(style, fonts).font;
}

RichTextLayout::RichTextLayout(const RichText& text, double frameWidth, FontManager& fonts)
{
    double top = 0.0;
    // Found once: the search passes every empty paragraph before the first
    // run, and a text of thousands of empty lines asked it at each.
    const TextStyle startStyle = text.styleAtStart();
    for (const TextParagraph& paragraph : text.paragraphs()) {
        // Index of the line's first run, for the second pass below.
        const std::size_t first = m_runs.size();
        double lineWidth = 0.0;
        double ascent = 0.0;
        double below = 0.0;
        for (const RichTextRun& run : paragraph.runs) {
            StyledFont found = styledFontFor(run.style, fonts);
            PlacedRun placed {run.text, run.style, run.image, std::move(found.font), lineWidth, 0.0, 0.0, found.styledFace};
            // Estimates for a run without a face: at size 10 it reaches 8 above the baseline and 4
            // below. The branches below replace them where something better is known.
            double runAscent = 0.8 * run.style.size;
            double runBelow = 0.4 * run.style.size;
            // An index outside the list of images falls through to the text branches.
            if (run.image >= 0 && static_cast<std::size_t>(run.image) < text.images().size()) {
                const TextImage& image = text.images()[static_cast<std::size_t>(run.image)];
                placed.width = image.width;
                runAscent = image.height;
                runBelow = 0.0;
            } else if (auto symbols = MusicTextFont::symbolsFor(run.style.family, run.style.size, run.text, fonts)) {
                // The line keeps the height the text face gives it: a music
                // face reaches far above and below its symbols.
                if (placed.font) {
                    runAscent = placed.font->ascent();
                    runBelow = placed.font->descent() + placed.font->leading();
                }
                placed.width = symbols->font.textWidth(symbols->text);
                placed.text = std::move(symbols->text);
                placed.font = std::move(symbols->font);
                placed.styledFace = true;
            } else if (placed.font) {
                placed.width = placed.font->textWidth(run.text);
                runAscent = placed.font->ascent();
                runBelow = placed.font->descent() + placed.font->leading();
            } else {
                placed.width = estimatedTextWidth(run.text, run.style.size);
            }
            lineWidth += placed.width;
            // The parts above and below the baseline are compared separately, so a line can be
            // taller than any of its runs: 10 + 2 beside 8 + 5 gives 15.
            ascent = std::max(ascent, runAscent);
            below = std::max(below, runBelow);
            m_runs.push_back(std::move(placed));
        }
        if (paragraph.runs.empty()) {
            // An empty line keeps the height of the text's start.
            ascent = 0.8 * startStyle.size;
            below = 0.4 * startStyle.size;
        }
        // Justified and Natural stay at the left edge. In a frame of 100, a line of 60 moves by 40
        // for Right and by 20 for Center; a line wider than the frame gets a negative shift.
        double shift = 0.0;
        if (frameWidth > 0.0 && paragraph.alignment == TextAlignment::Right)
            shift = frameWidth - lineWidth;
        else if (frameWidth > 0.0 && paragraph.alignment == TextAlignment::Center)
            shift = (frameWidth - lineWidth) / 2.0;
        // A second pass, since the line's width and greatest ascent are known only after its last
        // run.
        for (std::size_t i = first; i < m_runs.size(); ++i) {
            m_runs[i].x += shift;
            m_runs[i].baseline = top + ascent;
        }
        top += ascent + below;
        m_width = std::max(m_width, lineWidth);
    }
    m_height = top;
}

}  // namespace tessarel
