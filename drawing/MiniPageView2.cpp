/*
 * Lays out and draws the miniature page shown while a new score is set up. updateDisplayWith turns
 * the ensemble into clefs, staff kinds and brace and barline ranges, then calls fitOnPage, which
 * derives measures, systems and system distance from the assistant's page and asks for a redraw.
 * Drawing only reads the stored figures, so a changed page must be fitted before it is drawn or
 * handed over by quickScoreSetup. The staff kinds live in m_staffData, the rest of the layout in
 * values.
 */
#include "drawing/MiniPageView2.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "drawing/Drawer.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Path.h"
#include "settings/InstrumentController.h"
#include "settings/QuickScoreController.h"

namespace tessarel {

namespace {

constexpr Color miniPage2Band {0.8f, 0.8f, 0.8f, 1.0f};
constexpr Color miniPage2Blue {0.9f, 0.9f, 1.0f, 0.5f};
constexpr Color miniPage2Red {1.0f, 0.9f, 0.9f, 0.5f};
constexpr float miniPage2Line = 0.5f;
constexpr int miniPage2CutTime = 49;
constexpr int miniPage2CommonTime = 50;
constexpr int32_t miniPage2FiveLines = 1;
// Gaps between systems are at least 9 staff spaces of 6 points when fitting.
constexpr float miniPage2SystemGap = 54.0f;

// Nearest whole number, exact halves toward zero.
float miniPage2Round(float value)
{
    // Taking off 0.5 before rounding up drops exact halves: 2.5 gives ceil(2.0) = 2, but 2.6 gives
    // ceil(2.1) = 3.
    return std::copysign(std::ceil(std::fabs(value) - 0.5f), value);
}

void miniPage2Ink(Canvas& canvas, const Color& color)
{
    canvas.setFillColor(color);
    canvas.setStrokeColor(color);
}

// One brace or barline range as the grouping walk builds it.
struct MiniPage2Range {
    int32_t first = 0;
    // Stays 0 while a bracket group is open; closing the group fills it in.
    int32_t last = 0;
    // For a brace, 0 is the piano brace, 1 the bracket and 2 the thin brace; a barline is dotted
    // unless this is 0.
    int32_t kind = 0;
};

}  // namespace

// The base may take values here because its holder comes first among the bases and is already
// built. doInit reads the assistant's margins, so these must be ready before the preview is made.
MiniPageView2::MiniPageView2(QuickScoreController& assistant) : MiniPageView(values), m_scoreController(assistant)
{
    doInit();
}

void MiniPageView2::doInit()
{
    values.setMeasuresPerSystem(3);
    values.setSystemsPerPage(0);
    values.setStavesPerSystem(0);
    values.setStaffSpacingLines(7.5f);
    values.setSystemSpacingLines(10.0f);
    values.setMeter(4, 4);
    values.setKeySignature(0);
    clearData();
    setFrame();
}

int32_t MiniPageView2::staffTypeAt(int32_t staff) const
{
    if (staff < 0 || staff >= SetupController::maxStaves)
        return miniPage2FiveLines;
    return m_staffData[static_cast<std::size_t>(staff)];
}

// updateDisplayWith writes only the staves and ranges an ensemble uses, so without this reset a
// smaller ensemble would keep remains of a larger one.
void MiniPageView2::clearData()
{
    m_staffData.fill(miniPage2FiveLines);
    for (int32_t staff = 0; staff < SetupController::maxStaves; ++staff)
        values.setClef(staff, 0);
    values.clearBraceData();
}

void MiniPageView2::setNumerator(int32_t numerator)
{
    values.setMeter(numerator, values.beatType());
}

void MiniPageView2::setDenominator(int32_t denominator)
{
    // The typed numerator goes back unchanged, so that the special values for cut and common time,
    // which drawTSKS tests, survive a new denominator.
    values.setMeter(values.typedNumerator(), denominator);
}

void MiniPageView2::drawMiniPage()
{
    if (m_redraw)
        m_redraw();
}

void MiniPageView2::setFrame()
{
    // The stored margins depend on the scale and must be set again when it changes. At scale 5 a
    // margin of 36 is stored as 45 and shown as 45 / 5 = 9.
    const auto quarter = static_cast<float>(scale() * 0.25);
    values.setMargins(quarter * m_scoreController.pageMarginT(), quarter * m_scoreController.pageMarginB(),
        quarter * m_scoreController.pageMarginL(), quarter * m_scoreController.pageMarginR());
    MiniPageView::setFrame();
}

bool MiniPageView2::setDimensions()
{
    // The base call derives the scale from the set-up's page size, so the size must be stored
    // first.
    values.setPageSize(static_cast<float>(m_scoreController.pageWidthField().points()),
        static_cast<float>(m_scoreController.pageHeightField().points()));
    return MiniPageView::setDimensions();
}

bool MiniPageView2::changeDimensions()
{
    values.setPageSize(static_cast<float>(m_scoreController.pageWidthField().points()),
        static_cast<float>(m_scoreController.pageHeightField().points()));
    return MiniPageView::changeDimensions();
}

void MiniPageView2::setMeasureUnit()
{
    setFrame();
    setDimensions();
}

void MiniPageView2::updateDisplayWith(const std::vector<std::shared_ptr<InstrumentController>>& ensemble)
{
    const bool transposed = m_scoreController.isTransposed();
    clearData();

    // The staves, their clefs and kinds.
    int32_t staff = 0;
    for (const auto& row : ensemble) {
        // A missing row or missing data counts as no staves; both passes skip it, which keeps
        // their staff numbers in step.
        const InstrumentDataPtr& data = row ? row->data() : nullptr;
        const int32_t count = data ? data->numStaves() : 0;
        if (count <= 0)
            continue;
        const int32_t clefs[] = {data->firstClef(transposed), data->secondClef(transposed), data->thirdClef(transposed)};
        // At most three clefs are known. Five staves from index 2 fill 2, 3 and 4, leave 5 and 6
        // at the defaults, and the next instrument starts at 7.
        for (int32_t k = 0; k < std::min(count, 3); ++k) {
            if (staff + k >= SetupController::maxStaves)
                break;
            values.setClef(staff + k, clefs[k]);
            m_staffData[static_cast<std::size_t>(staff + k)] = data->staffType();
        }
        staff += count;
    }
    // Only this count is cut to the table size. The grouping below counts on, and drawing skips
    // ranges that reach past the staves per system.
    values.setStavesPerSystem(std::min(staff, SetupController::maxStaves));

    // The groups: single-staff instruments of one category share a bracket and a
    // barline range; instruments of two or three staves get a piano brace.
    std::vector<MiniPage2Range> braces;
    std::vector<MiniPage2Range> barlines;
    // Indices of the open group's brace and barline entries; pointers would not survive push_back
    // moving the elements.
    std::optional<std::pair<std::size_t, std::size_t>> open;
    std::optional<int32_t> previousCategory;
    int32_t counted = 0;
    // Must run before the current instrument is added to counted, which then still names the last
    // staff of the group being ended.
    const auto close = [&]() {
        if (open) {
            braces[open->first].last = counted;
            barlines[open->second].last = counted;
            open.reset();
        }
    };
    for (const auto& row : ensemble) {
        const InstrumentDataPtr& data = row ? row->data() : nullptr;
        const int32_t count = data ? data->numStaves() : 0;
        if (count <= 0)
            continue;
        const int32_t category = data->category();
        if (count == 1 && category == 0) {
            close();
            barlines.push_back({counted + 1, counted + 1, 0});
        } else if (count == 1) {
            // The test for an open group matters when a two-staff instrument of the same category
            // has just closed it. Two single staves of category 3, a two-staff instrument and a
            // single staff of category 0 give braces 1-2 and 3-4 and barlines 1-2, 3-4 and 5-5.
            if (!open || previousCategory != category) {
                close();
                braces.push_back({counted + 1, 0, 1});
                barlines.push_back({counted + 1, 0, 0});
                open = std::make_pair(braces.size() - 1, barlines.size() - 1);
            }
        } else if (count == 2) {
            close();
            braces.push_back({counted + 1, counted + 2, 0});
            barlines.push_back({counted + 1, counted + 2, 0});
        } else if (count == 3 && category != 0) {
            close();
            braces.push_back({counted + 1, counted + 2, 0});
            barlines.push_back({counted + 1, counted + 3, 0});
        } else if (count == 3) {
            // In category 0 the first staff stands alone: after 4 counted staves the barlines are
            // 5-5 and 6-7, the brace 6-7.
            close();
            barlines.push_back({counted + 1, counted + 1, 0});
            braces.push_back({counted + 2, counted + 3, 0});
            barlines.push_back({counted + 2, counted + 3, 0});
        } else {
            // An instrument of more staves stands ungrouped; the staves after it
            // still count from where they are.
            close();
            counted += count;
            previousCategory.reset();
            continue;
        }
        counted += count;
        previousCategory = category;
    }
    // A group reaching the end of the ensemble still has last 0, which drawing would take for the
    // end of the table.
    if (counted > 0)
        close();
    const auto store = [](const std::vector<MiniPage2Range>& ranges, auto setData, auto setKind) {
        const auto groups = std::min<std::size_t>(ranges.size(), SetupController::customGroups);
        for (std::size_t group = 0; group < groups; ++group) {
            const auto index = static_cast<int32_t>(group);
            setData(2 * index, ranges[group].first);
            setData(2 * index + 1, ranges[group].last);
            setKind(index, ranges[group].kind);
        }
    };
    store(
        braces, [this](int32_t index, int32_t value) { values.setBraceDataEntry(index, value); },
        [this](int32_t group, int32_t kind) { values.setBraceTypeEntry(group, kind); });
    store(
        barlines, [this](int32_t index, int32_t value) { values.setBarlineDataEntry(index, value); },
        [this](int32_t group, int32_t kind) { values.setBarlineTypeEntry(group, kind); });
    fitOnPage();
}

void MiniPageView2::fitOnPage()
{
    // Refreshes the stored margins from the assistant and the current scale before they are read
    // below.
    setFrame();
    const float width = static_cast<float>(m_scoreController.pageWidthField().points());
    const float height = static_cast<float>(m_scoreController.pageHeightField().points());
    const float usableHeight = height - (bMargin() + tMargin());
    const float usableWidth = width - (lMargin() + rMargin());
    m_leavesRoom = usableHeight > 0.0f && usableWidth > 0.0f;

    // Even a narrow page holds one measure a system.
    const float measures = m_leavesRoom ? std::trunc(usableWidth / pointsPerMeasure) : 1.0f;
    values.setMeasuresPerSystem(std::max(1, static_cast<int32_t>(measures)));

    const float staffDistance = m_scoreController.staffDistanceField();
    values.setStaffSpacingLines(staffDistance);
    values.resetStaffSpacing(staffDistance);

    const int32_t staves = sPerSystem();
    int32_t systems = 1;
    float systemDistance = 0.0f;
    if (m_leavesRoom && staves > 0) {
        // A system in points: staves 24 high, gaps in staff spaces of 6 points.
        const float system = static_cast<float>(staves - 1) * 6.0f * staffDistance + 24.0f * static_cast<float>(staves);
        // n systems need only n - 1 gaps, so one gap is added to the usable height before dividing
        // by system plus gap. One staff on 720 usable points gives 774 / 78 = 9.9, so 9 systems.
        systems = std::max(1, static_cast<int32_t>(std::trunc((usableHeight + miniPage2SystemGap) / (miniPage2SystemGap + system))));
        if (systems > 1) {
            // Dividing the gap by 3 points counts it in half spaces, so halving gives spaces: (720
            // - 9 * 24) / 8 = 63 points become 21, then 10.5. A single system skips this, as it
            // would divide by zero.
            const float spread = (usableHeight - static_cast<float>(systems) * system) / static_cast<float>(systems - 1) / 3.0f;
            systemDistance = std::min(24.0f, miniPage2Round(spread) / 2.0f);
        }
        values.setSystemsPerPage(systems);
        values.setSystemSpacingLines(systemDistance);
        // One system taller than the page: the page grows by printing smaller. The
        // assistant fits the preview again, which must not shrink it twice.
        if (systems == 1 && system > usableHeight && !m_shrinking) {
            // The print size shrinks by the share of the system that fits, rounded down: 100
            // percent, 700 usable and a system of 900 give 77.
            const auto percent = static_cast<float>(std::trunc(static_cast<float>(m_scoreController.printReduction()) * usableHeight / system));
            if (percent >= 2.0f && percent < static_cast<float>(m_scoreController.printReduction())) {
                m_shrinking = true;
                m_scoreController.setPrintSizeTo(percent);
                m_shrinking = false;
                // The nested fit skips this branch because m_shrinking is set, and asks for the
                // redraw itself.
                return;
            }
        }
    } else {
        // Without room or staves the set-up gets one system at distance 0, replacing any earlier
        // fit.
        values.setSystemsPerPage(systems);
        values.setSystemSpacingLines(systemDistance);
    }
    drawMiniPage();
}

SetupQuickScore MiniPageView2::quickScoreSetup() const
{
    SetupQuickScore setup;
    setup.paperSelection = m_scoreController.paperSelection();
    setup.paperOrientation = m_scoreController.paperOrientation();
    setup.printReduction = m_scoreController.printReduction();
    setup.customWidth = m_scoreController.customSizeWidth();
    setup.customHeight = m_scoreController.customSizeHeight();
    const bool transposed = m_scoreController.isTransposed();
    for (const auto& row : m_scoreController.ensemble()) {
        if (!row || !row->data())
            continue;
        const InstrumentData& data = *row->data();
        SetupQuickScore::Instrument instrument;
        instrument.numStaves = data.numStaves();
        instrument.clefs = {data.firstClef(transposed), data.secondClef(transposed), data.thirdClef(transposed)};
        instrument.label = data.label();
        instrument.abbreviation = data.abbreviation();
        setup.ensemble.push_back(std::move(instrument));
    }
    setup.addSystemDivider = m_scoreController.addSystemDivider();
    // The margins are the set-up's stored ones, scale / 4 of the assistant's, and the counts are
    // those of the last fit.
    setup.tMargin = tMargin();
    setup.bMargin = bMargin();
    setup.lMargin = lMargin();
    setup.rMargin = rMargin();
    setup.numerator = numerator();
    setup.denominator = denominator();
    setup.keySig = keySig();
    setup.sPerPage = sPerPage();
    setup.sPerSystem = sPerSystem();
    setup.mPerSystem = mPerSystem();
    setup.distSystem = distSystem();
    setup.distStaff = distStaff();
    for (int32_t index = 0; index < SetupController::groupEntries; ++index) {
        setup.braceData[static_cast<std::size_t>(index)] = braceDataAt(index);
        setup.barlineData[static_cast<std::size_t>(index)] = barlineDataAt(index);
    }
    for (int32_t group = 0; group < SetupController::customGroups; ++group) {
        setup.braceTypes[static_cast<std::size_t>(group)] = braceTypeAt(group);
        setup.barlineTypes[static_cast<std::size_t>(group)] = barlineTypeAt(group);
    }
    return setup;
}

// ---- Drawing --------------------------------------------------------------------------------

void MiniPageView2::drawPage(Canvas& canvas, Drawer& drawer) const
{
    const float size = staffSize();
    drawer.setMusicFont(size);
    const int32_t systems = sPerPage();
    const int32_t staves = std::min(sPerSystem(), SetupController::maxStaves);
    if (staves == 0 || systems < 1)
        return;
    const auto left = static_cast<float>(marginRect().minX());
    const auto right = static_cast<float>(marginRect().maxX());
    // y is the middle of the current staff and falls as drawing moves down the page; the first
    // staff's upper edge lies on the top margin.
    float y = static_cast<float>(marginRect().maxY()) - size / 2.0f;
    for (int32_t system = 0; system < systems; ++system) {
        const float top = y + size / 2.0f;
        float keyWidth = 0.0f;
        for (int32_t staff = 0; staff < staves; ++staff) {
            if (staff >= 1)
                y -= staffStep();
            drawStaff(canvas, drawer, left, y, right, staff);
            miniPage2Ink(canvas, Color::black());
            drawClef(canvas, drawer, left + size / 3.0f, y - size / 2.0f, staff);
            // Only the last staff's width outlives the loop, and it places the barlines for the
            // whole system.
            keyWidth = system == 0 ? drawTSKS(canvas, drawer, left + size, y, staff)
                                   : drawKS(canvas, drawer, left + size, y, staff);
        }
        miniPage2Ink(canvas, Color::black());
        drawBrace(canvas, drawer, left, top, y - size / 2.0f);
        drawMeasures(canvas, drawer, top, y - size / 2.0f, keyWidth);
        // Goes from the middle of the last staff to the middle of the next system's first: size 6
        // and distance 10 give 6 + 1.5 * 10 = 21.
        y -= size + size / 4.0f * distSystem();
    }
}

void MiniPageView2::drawStaff(Canvas& canvas, Drawer& drawer, float x1, float y, float x2, int32_t staff) const
{
    const float size = staffSize();
    miniPage2Ink(canvas, miniPage2Band);
    const auto band = [&](float height) { drawer.drawLineWithWidth(canvas, x1, y, x2, y, height); };
    const auto tinted = [&](const Color& color) {
        Path path;
        path.addRect({x1, y - size / 2.0f, x2 - x1, size});
        canvas.setFillColor(color);
        canvas.fillPath(path);
    };
    // Kind 259 draws no staff at all, while kinds without a case, such as 1, get the full band.
    switch (staffTypeAt(staff)) {
    case 259: break;
    // This call takes the staff's lower edge, the others its middle.
    case 260: drawer.PSOneStaff(canvas, x1, y - size / 2.0f, x2, size); break;
    case 261: band(0.4f * size); break;
    case 262: band(0.6f * size); break;
    case 263: band(0.8f * size); break;
    case 264: band(1.2f * size); break;
    case 265: drawer.PS2Staff(canvas, x1, y, x2, size, 1, 6); break;
    case 266: drawer.PS2Staff(canvas, x1, y, x2, size, 1, 5); break;
    case 267: drawer.PS2Staff(canvas, x1, y, x2, size, 1, 4); break;
    case 283: tinted(miniPage2Blue); break;
    case 284: tinted(miniPage2Red); break;
    case 480: drawer.PSSoundStaff(canvas, x1, y, x2, size); break;
    default: band(size); break;
    }
}

// The base method is not virtual, so only calls through this class skip these clefs.
void MiniPageView2::drawClef(Canvas& canvas, Drawer& drawer, float x, float y, int32_t staff) const
{
    // The medieval clefs have no figure in this preview.
    const int32_t code = clefAt(staff);
    if (code >= 330 && code <= 333)
        return;
    MiniPageView::drawClef(canvas, drawer, x, y, staff);
}

float MiniPageView2::drawTSKS(Canvas& canvas, Drawer& drawer, float x, float y, int32_t staff) const
{
    const float size = staffSize();
    // The returned width ends where the time signature begins, not after it; drawMeasures leaves
    // another half staff size before the first measure starts.
    const float width = size / 4.0f + drawKS(canvas, drawer, x, y, staff);
    const int32_t typed = numerator();
    if (typed == SetupController::typedCutTime || typed == SetupController::typedCommonTime)
        drawer.placeMusicCharCodeAt(canvas, typed == SetupController::typedCutTime ? miniPage2CutTime : miniPage2CommonTime,
            1, x + width, y, size);
    else
        drawer.PSDrawTS(canvas, typed, denominator(), 0, x + width, y, size);
    return width;
}

void MiniPageView2::drawBrace(Canvas& canvas, Drawer& drawer, float x, float top, float bottom) const
{
    // With y upwards, bottom - top is negative, so the line runs down from the top.
    drawer.drawRLineWithWidth(canvas, x, top, 0.0f, bottom - top, miniPage2Line);
    drawCustomBraces(canvas, drawer, x, top);
}

void MiniPageView2::drawCustomBraces(Canvas& canvas, Drawer& drawer, float x, float top) const
{
    const float size = staffSize();
    const float step = staffStep();
    const int32_t staves = sPerSystem();
    const float offset = size / 5.0f;
    for (int32_t range = 0; range < drawnRanges; ++range) {
        // Ranges are packed from the table's start, so the first empty pair ends the walk.
        const int32_t first = braceDataAt(2 * range);
        const int32_t last = braceDataAt(2 * range + 1);
        if (first == 0 || last == 0)
            return;
        if (first > staves || last > staves)
            continue;
        // With size 6 and distance 7.5 a step is 17.25, so range 3-4 runs from top - 34.5 down to
        // top - 57.75.
        const float upper = top - static_cast<float>(first - 1) * step;
        const float lower = top - (static_cast<float>(last - 1) * step + size);
        switch (braceTypeAt(range)) {
        case 0: drawer.PSPianoBrace(canvas, x - offset, upper, x - offset, lower, size); break;
        case 1: drawer.PSBrace(canvas, x - offset, upper, lower, size); break;
        case 2: drawer.PSThinBrace2(canvas, x - offset, upper, lower, size); break;
        default: break;
        }
    }
}

void MiniPageView2::drawMeasures(Canvas& canvas, Drawer& drawer, float top, float, float keyWidth) const
{
    const int32_t measures = mPerSystem();
    if (measures < 1)
        return;
    const float size = staffSize();
    const float step = staffStep();
    const int32_t staves = sPerSystem();
    const float start = static_cast<float>(marginRect().minX()) + 1.5f * size + keyWidth;
    // Clef and signatures come off first and the measures share the rest. Width 180, size 6,
    // keyWidth 9 and 3 measures leave 162, so barlines fall 72, 126 and 180 from the left margin.
    const float width = (static_cast<float>(marginRect().width) - (1.5f * size + keyWidth)) / static_cast<float>(measures);
    float x = start;
    for (int32_t measure = 0; measure < measures; ++measure) {
        // Moving on before drawing puts each barline at the end of its measure.
        x += width;
        for (int32_t range = 0; range < drawnRanges; ++range) {
            const int32_t first = barlineDataAt(2 * range);
            const int32_t last = barlineDataAt(2 * range + 1);
            if (first == 0 || last == 0)
                break;
            if (first > staves || last > staves)
                continue;
            const float from = top - static_cast<float>(first - 1) * step;
            const float to = top - (static_cast<float>(last - 1) * step + size);
            // A dotted line is followed by a return to solid, or later lines would inherit the
            // dots.
            const bool dotted = barlineTypeAt(range) != 0;
            if (dotted)
                drawer.PSSetDotted(canvas, size);
            drawer.drawRLineWithWidth(canvas, x, from, 0.0f, to - from, miniPage2Line);
            if (dotted)
                drawer.PSSetSolid(canvas, size);
        }
    }
}

}  // namespace tessarel
