#pragma once

// Where the ink of one score object falls on its page: the object drawn alone
// in Bravura into a recording canvas, every glyph measured by its outline and
// every painted path by its box (stroked ones widened by half their line). The
// tests that hold the distances between clefs, signatures and notes measure
// what is drawn, not the numbers the layout keeps.
#include <algorithm>
#include <optional>
#include <vector>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "drawing/MusicFonts.h"
#include "model/core/LMImage.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/RecordingCanvas.h"
#include "settings/Preferences.h"

namespace tessarel::test {

// A Bravura drawing service that lives as long as the test needs it.
class InkDrawer {
public:
    InkDrawer()
        : m_fonts(FontManager::shared())
        , m_drawer(m_fonts, bravura())
    {
        m_drawer.newLoadFontGlyphs(MusicFontIndex::Bravura);
    }

    Drawer& drawer() { return m_drawer; }

private:
    static DrawingPreferences bravura()
    {
        DrawingPreferences preferences;
        preferences.defaultFont = MusicFontIndex::Bravura;
        return preferences;
    }

    FontFinder m_fonts;
    Drawer m_drawer;
};

// Whether a path holds a curve (a tie, a slur), not only straight lines and glyph-like shapes.
inline bool curved(const Path& path)
{
    for (const PathElement& element : path.elements())
        if (element.kind == PathElement::Kind::Quad || element.kind == PathElement::Kind::Cubic)
            return true;
    return false;
}

// The box of everything the calls paint; nothing when they paint nothing.
// Without curves the paths that bend (the ties and slurs a note draws, which
// reach past its neighbours) count for nothing; glyphs always count.
inline std::optional<Rect> inkOfCalls(const std::vector<CanvasCall>& calls, bool curves = true)
{
    std::optional<Rect> ink;
    const auto add = [&ink](Rect box) {
        if (box.width < 0 || box.height < 0)
            return;
        ink = ink ? ink->united(box) : box;
    };
    double lineWidth = 1.0;
    // Page drawing places objects without transforms; one that would move them
    // is not measured rather than measured wrong.
    int transformed = 0;
    std::vector<int> saved;
    for (const CanvasCall& call : calls) {
        switch (call.kind) {
        case CanvasCall::Kind::SaveState: saved.push_back(transformed); break;
        case CanvasCall::Kind::RestoreState:
            if (!saved.empty()) {
                transformed = saved.back();
                saved.pop_back();
            }
            break;
        case CanvasCall::Kind::Translate:
        case CanvasCall::Kind::Scale:
        case CanvasCall::Kind::Rotate:
        case CanvasCall::Kind::Concatenate: ++transformed; break;
        case CanvasCall::Kind::SetLineWidth: lineWidth = call.numbers.empty() ? 1.0 : call.numbers[0]; break;
        case CanvasCall::Kind::FillPath:
            if (transformed == 0 && !call.path.isEmpty() && (curves || !curved(call.path)))
                add(call.path.boundingBox());
            break;
        case CanvasCall::Kind::StrokePath:
            if (transformed == 0 && !call.path.isEmpty() && (curves || !curved(call.path))) {
                const Rect box = call.path.boundingBox();
                const double half = lineWidth / 2;
                add({box.x - half, box.y - half, box.width + 2 * half, box.height + 2 * half});
            }
            break;
        case CanvasCall::Kind::DrawGlyphs:
            if (transformed == 0 && call.font) {
                for (std::size_t i = 0; i < call.glyphs.size() && i < call.positions.size(); ++i) {
                    const Path outline = call.font->glyphPath(call.glyphs[i], call.positions[i]);
                    if (!outline.isEmpty())
                        add(outline.boundingBox());
                }
            }
            break;
        default: break;
        }
    }
    return ink;
}

// The ink of one object drawn as its page draws it.
inline std::optional<Rect> inkOf(LMImage& image, InkDrawer& ink, bool curves = true)
{
    RecordingCanvas canvas;
    const Rect everywhere {-1e6, -1e6, 2e6, 2e6};
    image.drawImage(DrawContext {canvas, ink.drawer(), everywhere, 0});
    return inkOfCalls(canvas.calls(), curves);
}

// The glyph sizes an object's drawing asks for, in the order it draws them.
inline std::vector<double> glyphSizesOf(LMImage& image, InkDrawer& ink)
{
    RecordingCanvas canvas;
    const Rect everywhere {-1e6, -1e6, 2e6, 2e6};
    image.drawImage(DrawContext {canvas, ink.drawer(), everywhere, 0});
    std::vector<double> sizes;
    for (const CanvasCall& call : canvas.calls())
        if (call.kind == CanvasCall::Kind::DrawGlyphs && call.font)
            sizes.push_back(call.font->pointSize());
    return sizes;
}

}  // namespace tessarel::test
