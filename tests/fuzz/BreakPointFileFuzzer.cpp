// Fuzz target: the break-point function file ("bpf"). Reading ends in a
// function or a refusal that leaves the function as it was; a function that
// reads is drawn, stretched at a marker, turned into follower text and sent
// to Max without fault.

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "model/lines/LMImportBPF.h"
#include "model/measures/RBMarker.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/fuzz/FuzzTarget.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tessarel;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    LMImportBPF function;
    std::string why;
    if (!function.parseText(text, [] { return 7; }, &why)) {
        if (why.empty() || !function.bpfArray().empty() || function.domain() != 0.0f)
            std::abort();
        return 0;
    }
    if (!(function.domain() > 0.0f) || !std::isfinite(function.domain()) || function.range() != 1.0f
        || !function.title())
        std::abort();
    function.setBPFDuration(function.domain() / 100.0f);
    function.setBPFHeight(32.0f);
    function.setCoords(100.0f, 100.0f, 400.0f, 132.0f);
    static FontFinder fonts(FontManager::shared());
    static Drawer drawer(fonts);
    RecordingCanvas canvas(true);
    const DrawContext context {canvas, drawer, Rect {0.0, 0.0, 612.0, 792.0}, 0};
    function.drawImage(context);
    function.drawBPFFragment(context, Rect {100.0, 100.0, 150.0, 32.0}, 0.25f, 0.75f);
    if (!function.markerArray().empty() && function.isUsable()) {
        RBMarker& marker = *function.markerArray().front();
        (void)function.doMarkerAdjust(marker, 0, 0.5f);
        function.adjustMarkerAtFromToUsing(marker, 0, 150.0f, 170.0f, 100.0f, 300.0f);
    }
    // Follower text in about sixteen steps, whatever the length.
    if (function.isUsable())
        (void)function.generateGFWDAtResolutionInLayer(std::abs(function.bpfDuration()) / 16.0f + 1e-6f, 0);
    std::size_t sent = 0;
    const bool whole = function.passDataToNetwork([&sent](const std::string&) { ++sent; });
    if (whole != function.transferRefusal().empty())
        std::abort();
    if (sent > LMImportBPF::maxTransferRows + function.markerArray().size() + 1)
        std::abort();
    return 0;
}
