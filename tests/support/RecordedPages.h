#pragma once

// Every page of a score drawn into one recording, and where two recordings
// first part, as text: the report of the tests that hold one way of laying out
// or drawing against another.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "document/score/ScoreView.h"
#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "drawing/MusicFonts.h"
#include "model/pages/Page.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/RecordingCanvas.h"
#include "settings/Preferences.h"

namespace tessarel::test {

// Every page of the score, drawn in Bravura, call by call.
inline std::vector<CanvasCall> recordedPages(ScoreView& score)
{
    FontFinder fonts {FontManager::shared()};
    DrawingPreferences preferences;
    preferences.defaultFont = MusicFontIndex::Bravura;
    Drawer drawer {fonts, preferences};
    drawer.newLoadFontGlyphs(MusicFontIndex::Bravura);
    RecordingCanvas canvas;
    for (std::size_t i = 0; i < score.pageList().size(); ++i) {
        const Page& page = *score.pageList()[i];
        page.drawPage({canvas, drawer, {0, 0, page.pageWidth(), page.pageHeight()}, static_cast<int32_t>(i)});
    }
    return canvas.calls();
}

// The first call that differs, or the counts where one recording is the
// other's start; empty when both are the same.
inline std::string firstCallDifference(const std::vector<CanvasCall>& calls, const std::vector<CanvasCall>& others)
{
    const std::size_t count = std::min(calls.size(), others.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (!(calls[i] == others[i]))
            return "call " + std::to_string(i) + ": " + calls[i].toString() + "\n  against " + others[i].toString();
    }
    if (calls.size() != others.size())
        return std::to_string(calls.size()) + " calls against " + std::to_string(others.size());
    return {};
}

}  // namespace tessarel::test
