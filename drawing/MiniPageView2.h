#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "drawing/MiniPageView.h"
#include "settings/QuickScorePreview.h"
#include "settings/SetupController.h"

namespace tessarel {

class QuickScoreController;

namespace detail {
// Holds the preview's own set-up record, made before the MiniPageView base that
// draws from it.
struct MiniPageView2Values {
    SetupController values;
};
}  // namespace detail

// The new-score assistant's miniature page. Unlike the set-up dialog's preview it
// derives the layout itself: the staves with their clefs and staff kinds from the
// ensemble, brackets, piano braces and barline ranges by instrument category and
// staff count, and from the assistant's page and margins the measures and systems
// per page and the system distance. When the score is made the set-up takes these
// values over (quickScoreSetup). Owned by the assistant it shows.
class MiniPageView2 final : private detail::MiniPageView2Values, public MiniPageView, public QuickScorePreview {
public:
    // One measure per this many points of usable width.
    static constexpr float pointsPerMeasure = 180.0f;
    // The ranges the preview draws (the tables hold twice as many).
    static constexpr int32_t drawnRanges = 40;

    // The assistant must outlive the preview.
    explicit MiniPageView2(QuickScoreController& assistant);

    // ---- The assistant's requests ----
    void updateDisplayWith(const std::vector<std::shared_ptr<InstrumentController>>& ensemble) override;
    bool setDimensions() override;
    bool changeDimensions() override;
    void setMeasureUnit() override;
    // Measures per system (at least one), systems per page and the system distance
    // from the page; a single system taller than the page shrinks the assistant's
    // print size. Margins that leave no usable height or width change nothing but
    // leavesRoom().
    void fitOnPage() override;
    bool leavesRoom() const override { return m_leavesRoom; }
    void setKeySig(int32_t key) override { values.setKeySignature(key); }
    void setNumerator(int32_t numerator) override;
    void setDenominator(int32_t denominator) override;
    void drawMiniPage() override;
    SetupQuickScore quickScoreSetup() const override;

    // Asked for on every redraw request (the window side repaints).
    void setRedrawRequest(std::function<void()> request) { m_redraw = std::move(request); }

    // Margins from the assistant: a quarter of them shown, scale / 4 of them stored.
    void setFrame() override;

    // ---- The derived layout ----
    int32_t sPerPage() const { return values.systemsPerPage(); }
    int32_t sPerSystem() const { return values.stavesPerSystem(); }
    int32_t mPerSystem() const { return values.measuresPerSystem(); }
    float distStaff() const { return values.staffDistance(); }
    float distSystem() const { return values.systemDistance(); }
    // Distances from the page's edges, in page points.
    float tMargin() const { return values.topMarginDistance(); }
    float bMargin() const { return values.bMargin(); }
    float lMargin() const { return values.lMargin(); }
    float rMargin() const { return values.rightMarginDistance(); }
    int32_t keySig() const { return values.keySignature(); }
    int32_t numerator() const { return values.typedNumerator(); }
    int32_t denominator() const { return values.beatType(); }
    // Range tables: entries 0-159 (pairs of staff numbers from 1, 0 none) and kinds
    // 0-79; 0 outside.
    int32_t braceDataAt(int32_t index) const { return values.getBraceDataAt(index); }
    int32_t barlineDataAt(int32_t index) const { return values.getBarlineDataAt(index); }
    int32_t braceTypeAt(int32_t group) const { return values.getBraceTypeAt(group); }
    int32_t barlineTypeAt(int32_t group) const { return values.getBarlineTypeAt(group); }
    // The staff kind of staff i (1 the five-line staff); 1 outside the 80 staves.
    int32_t staffTypeAt(int32_t staff) const;

    // Every staff a five-line staff without clef, no ranges.
    void clearData();
    // The initial values: 3 measures, no systems or staves, staves 7.5 and systems
    // 10 spaces apart, 4/4 without key, then the frame.
    void doInit();
    // The assistant the preview belongs to.
    QuickScoreController& scoreController() const { return m_scoreController; }

    // ---- Drawing ----
    void drawPage(Canvas& canvas, Drawer& drawer) const override;
    void drawStaff(Canvas& canvas, Drawer& drawer, float x1, float y, float x2, int32_t staff) const;
    void drawClef(Canvas& canvas, Drawer& drawer, float x, float y, int32_t staff) const;
    float drawTSKS(Canvas& canvas, Drawer& drawer, float x, float y, int32_t staff) const;
    void drawBrace(Canvas& canvas, Drawer& drawer, float x, float top, float bottom) const;
    void drawCustomBraces(Canvas& canvas, Drawer& drawer, float x, float top) const;
    void drawMeasures(Canvas& canvas, Drawer& drawer, float top, float bottom, float keyWidth) const;

private:
    float staffStep() const { return staffSize() + staffSize() / 4.0f * distStaff(); }

    QuickScoreController& m_scoreController;
    std::array<int32_t, SetupController::maxStaves> m_staffData {};
    std::function<void()> m_redraw;
    bool m_leavesRoom = true;
    bool m_shrinking = false;
};

}  // namespace tessarel
