/*
 * Holds one break-point function as plain values, with layers of points and a list of markers, and
 * turns clicks in a plot into changes to them. loadBPF fills these values from a function, mouse
 * events and marker commands change them, drawRect paints them, and currentBPF packs them into the
 * working copy, from which saving takes its markers and pasting takes its clone. Points and
 * markers are stored in domain and value units, while clicks, hit tests and drawing work in view
 * units through the conversions. The neighbour limits on drags rely on both lists running from
 * left to right, and insertion keeps them so. countMarkers has to follow a change to the marker
 * list, so that the selected number stays within it.
 */
#include "editing/BreakPointEditor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "drawing/Drawer.h"
#include "drawing/DrawerFont.h"
#include "model/core/Score.h"
#include "model/lines/LMImportBPF.h"
#include "model/measures/RBMarker.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Path.h"

namespace tessarel {

namespace {

    // Works out to 180, which leaves 20 units of the 200-unit view above the plot for marker names
    // and 20 below it for position labels.
    constexpr float plotTop = BreakPointEditor::plotBottom + BreakPointEditor::plotHeight;
    constexpr float viewHeight = 200.0f;
    // Sides of the click squares in view units, so a target stays the same size on screen however
    // far the plot is stretched.
    constexpr float markerSquare = 6.0f;
    constexpr float pointSquare = 6.0f;
    // The shift buttons move a marker by their tag times this many domain units.
    constexpr float shiftStep = 5.0f;

    // snprintf returns the length it wanted to write, which can exceed the buffer, or a negative
    // number on error. The clamp turns 70 into 63, the characters really stored, and an error into
    // an empty string.
    std::string formatted(const char* format, double value)
    {
        char text[64];
        const int length = std::snprintf(text, sizeof text, format, value);
        return std::string(text, static_cast<std::size_t>(std::clamp(length, 0, static_cast<int>(sizeof text) - 1)));
    }

    // All four edges count as inside: with left 97 and side 6, both x 97 and x 103 hit.
    bool inSquare(Point where, float left, float bottom, float side)
    {
        return where.x >= left && where.x <= left + side && where.y >= bottom && where.y <= bottom + side;
    }

    // drawRect indexes this table with the layer's index from 0, so a larger layerCount needs
    // further rows here.
    const Color layerColours[BreakPointEditor::layerCount] = {
        {1.0f, 0.0f, 0.0f, 1.0f},
        {0.0f, 0.0f, 1.0f, 1.0f},
        {0.0f, 1.0f, 0.0f, 1.0f},
        {1.0f, 0.5f, 0.0f, 1.0f},
        {0.6f, 0.4f, 0.2f, 1.0f},
        {0.5f, 0.0f, 0.5f, 1.0f},
    };
    const Color blue {0.0f, 0.0f, 1.0f, 1.0f};
    const Color gray {0.5f, 0.5f, 0.5f, 1.0f};
    const Color darkGray {1.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f, 1.0f};

}  // namespace

BreakPointEditor::BreakPointEditor() = default;
BreakPointEditor::~BreakPointEditor() = default;

// The added 30 is what plotWidth takes off again, so the plot itself doubles: a view of 430 has a
// plot of 400 and becomes 830 with a plot of 800. The limit is tested before doubling, so the
// result can come close to 16000.
void BreakPointEditor::stretchWindow()
{
    const float w = plotWidth();
    if (w < 8000.0f)
        m_viewWidth = 2.0f * w + 30.0f;
}

// A plot of 400 becomes 200, and a further call then changes nothing. As the test comes before the
// halving, the plot can end a little above 125.
void BreakPointEditor::shrinkWindow()
{
    const float w = plotWidth();
    if (w > 250.0f)
        m_viewWidth = w / 2.0f + 30.0f;
}

bool BreakPointEditor::setRange(float range)
{
    // Written as a negated comparison so that NaN, which fails every comparison, is refused along
    // with zero and negatives; isfinite then stops infinity.
    if (!(range > 0.0f) || !std::isfinite(range))
        return false;
    m_range = range;
    return true;
}

bool BreakPointEditor::setDomain(float domain)
{
    if (!(domain > 0.0f) || !std::isfinite(domain))
        return false;
    m_domain = domain;
    return true;
}

std::string BreakPointEditor::durationText() const
{
    return formatted("%.3f", static_cast<double>(m_duration));
}

// ---- The edited function ----------------------------------------------------------------------

void BreakPointEditor::loadFrom(const LMImportBPF& function)
{
    m_title = function.title().value_or(std::string());
    // Goes through the checking setters instead of assigning the fields, so a function with a
    // range or domain of 0 can't bring a zero divisor into viewX and viewY.
    setRange(function.range());
    setDomain(function.domain());
    m_rangeOffset = function.rangeOffset();
    // The function counts its layers from 1 and the editor from 0, hence the i + 1 here and
    // wherever layers are copied back.
    for (int32_t i = 0; i < layerCount; ++i)
        m_layers[static_cast<std::size_t>(i)] = function.layer(i + 1);
    m_markers.clear();
    for (const auto& marker : function.markerArray())
        if (marker)
            m_markers.push_back(Marker {marker->startPos(), marker->markerName()});
    m_displayLayer = 0;
    // Rounds to thousandths, as durationText shows it: 2.34567 becomes 2.346.
    m_duration = std::round(function.bpfDuration() * 1000.0f) / 1000.0f;
}

// Keeps a weak reference to the function, so the editor doesn't prolong its life, and makes a
// working copy for currentBPF to fill. If cloning yields no LMImportBPF, a blank one takes its
// place, so m_copy is set whenever m_editing is true. The marker selection isn't refreshed here;
// loadNextBPF does that afterwards.
void BreakPointEditor::loadBPF(const std::shared_ptr<LMImportBPF>& function)
{
    if (!function)
        return;
    m_source = function;
    m_copy = std::dynamic_pointer_cast<LMImportBPF>(function->copyWithZone());
    if (!m_copy)
        m_copy = std::make_shared<LMImportBPF>();
    m_editing = true;
    loadFrom(*function);
}

// Walks the break-point functions of the selection in order and skips other images. With functions
// A, B and C and A as the source, B is loaded. When the source is the last one or isn't in the
// selection, nothing is loaded and the present function stays in the editor.
void BreakPointEditor::loadNextBPF(const std::vector<std::shared_ptr<LMImage>>& selection)
{
    std::vector<std::shared_ptr<LMImportBPF>> functions;
    for (const auto& image : selection)
        if (image && image->routineCode() == LMImportBPF::bpfCode)
            if (auto function = std::dynamic_pointer_cast<LMImportBPF>(image))
                functions.push_back(std::move(function));
    // Used for comparing addresses and never dereferenced, because sourceBPF gives no share in
    // ownership. A source that no longer exists reads as null and counts as having none.
    const LMImportBPF* source = sourceBPF();
    std::shared_ptr<LMImportBPF> next;
    if (source == nullptr) {
        if (!functions.empty())
            next = functions.front();
    } else {
        const auto at = std::find_if(functions.begin(), functions.end(),
            [source](const std::shared_ptr<LMImportBPF>& function) { return function.get() == source; });
        if (at != functions.end() && at + 1 != functions.end())
            next = *(at + 1);
    }
    if (next)
        loadBPF(next);
    // Runs even when nothing was loaded, which also brings the stepper limit into line after
    // loadBPF has replaced the markers.
    countMarkers();
}

void BreakPointEditor::saveBPFData(const std::vector<std::shared_ptr<LMImage>>& selection)
{
    // Locking holds the source alive throughout the write. A function made by newBPF has no
    // source, so nothing is written for it.
    if (const auto source = m_source.lock(); source && m_editing) {
        // Taken before any change, because the title, range, points and duration may alter the
        // area covered. The union with the area afterwards redraws both the old outline and the
        // new one.
        const Rect before = source->getExtendedEraseRect();
        source->setBPFTitle(m_title);
        source->setRange(m_range);
        source->setDomain(m_domain);
        source->setRangeOffset(m_rangeOffset);
        for (int32_t i = 0; i < layerCount; ++i)
            source->copyLayerFrom(i + 1, m_layers[static_cast<std::size_t>(i)]);
        // currentBPF can't return null here: a live source means loadBPF ran, which sets the copy
        // too, and m_editing has just been tested.
        source->copyMarkerArrayFrom(currentBPF()->markerArray());
        source->adjustBPFDuration(m_duration);
        if (Score* score = source->score())
            score->setNeedsDisplayInRect(before.united(source->getExtendedEraseRect()));
    }
    // Moves on whether or not anything was written.
    loadNextBPF(selection);
}

// Empties the points and markers but leaves the title, range, domain, offset and duration as they
// were. m_editing must be false before countMarkers runs, as that is what resets the selection and
// the stepper limit to 0.
void BreakPointEditor::clearBPF()
{
    m_source.reset();
    m_copy.reset();
    m_editing = false;
    for (auto& points : m_layers)
        points.clear();
    m_markers.clear();
    countMarkers();
}

// Starts a function that has no source to be saved into; functionForPaste is its way out. The
// title, range, domain, offset and duration fields keep their values and so carry over into it.
void BreakPointEditor::newBPF()
{
    m_source.reset();
    m_copy = std::make_shared<LMImportBPF>();
    m_editing = true;
    for (auto& points : m_layers)
        points.clear();
    m_markers.clear();
    m_displayLayer = 0;
    countMarkers();
}

// Though const, this writes the editor's state into the object m_copy points to and returns that
// same object each time. A caller that keeps the pointer will see later edits after the next call,
// so clone it for a lasting snapshot. The duration field isn't among the values written.
std::shared_ptr<LMImportBPF> BreakPointEditor::currentBPF() const
{
    if (!m_editing || !m_copy)
        return nullptr;
    m_copy->setBPFTitle(m_title);
    m_copy->setRange(m_range);
    m_copy->setDomain(m_domain);
    m_copy->setRangeOffset(m_rangeOffset);
    for (int32_t i = 0; i < layerCount; ++i)
        m_copy->copyLayerFrom(i + 1, m_layers[static_cast<std::size_t>(i)]);
    // Builds new marker objects on each call, since the editor stores just a position and a name
    // for each.
    std::vector<std::shared_ptr<RBMarker>> markers;
    for (const Marker& marker : m_markers) {
        auto made = std::make_shared<RBMarker>();
        made->setStartPos(marker.startPos);
        made->setMarkerName(marker.markerName);
        markers.push_back(std::move(made));
    }
    m_copy->copyMarkerArrayFrom(markers);
    return m_copy;
}

// Clones the working copy, so the pasted function gets its own id, height and duration without
// changing the one being edited.
std::shared_ptr<LMImportBPF> BreakPointEditor::functionForPaste(int32_t id) const
{
    const auto edited = currentBPF();
    if (!edited)
        return nullptr;
    auto function = std::dynamic_pointer_cast<LMImportBPF>(edited->copyWithZone());
    if (!function)
        return nullptr;
    function->setRoutineCode(LMImportBPF::bpfCode);
    function->setbpfID(id);
    function->setBPFPath(std::string());
    // A duration field of 2.5 gives 4 beats, while 6 stays 6.
    function->setBPFDuration(std::max(m_duration, 4.0f));
    function->setBPFHeight(LMImportBPF::defaultHeight);
    return function;
}

// ---- Layers and markers -------------------------------------------------------------------------

void BreakPointEditor::setDisplayLayer(int32_t layer)
{
    // Callers index m_layers with this value unchecked, so it must stay within 0 to 5.
    m_displayLayer = std::clamp(layer, 0, layerCount - 1);
}

const std::vector<BreakPoint>& BreakPointEditor::layer(int32_t index) const
{
    // Static so that the reference returned for an index out of range stays valid after the call.
    static const std::vector<BreakPoint> none;
    return index >= 0 && index < layerCount ? m_layers[static_cast<std::size_t>(index)] : none;
}

// Takes the new number itself, not a step to add. With three markers, 5 selects the third and -1
// selects none.
void BreakPointEditor::incrementWhichMarker(int32_t value)
{
    m_whichMarker = std::clamp(value, 0, m_stepperMax);
}

// Brings the selected number and the stepper limit into line with the marker list. The selection
// is a number, not a link to a marker: when the third of three is selected and removed, the second
// becomes selected, and when none are left it falls to 0.
void BreakPointEditor::countMarkers()
{
    if (!m_editing) {
        m_stepperMax = 0;
        m_whichMarker = 0;
        return;
    }
    const auto count = static_cast<int32_t>(m_markers.size());
    m_whichMarker = std::min(m_whichMarker, count);
    m_stepperMax = count;
}

// ---- Geometry ----------------------------------------------------------------------------------

float BreakPointEditor::viewX(float x) const
{
    // With a domain of 100 and a plot 400 wide, position 25 lands at 25 / 100 * 400 + 20 = 120.
    return x / m_domain * plotWidth() + plotLeft;
}

float BreakPointEditor::viewY(float y) const
{
    // With a range of 1 and no offset, the value 0.5 lands at 0.5 * 160 + 20 = 100.
    return (y - m_rangeOffset) / m_range * plotHeight + plotBottom;
}

// The inverse of viewX. setViewWidth accepts any width, so a plot of zero or negative width is
// answered with 0 instead of a division by it.
float BreakPointEditor::domainX(float x) const
{
    const float w = plotWidth();
    return w > 0.0f ? (x - plotLeft) / w * m_domain : 0.0f;
}

float BreakPointEditor::valueY(float y) const
{
    return (y - plotBottom) / plotHeight * m_range + m_rangeOffset;
}

// ---- Clicks and drags ---------------------------------------------------------------------------

void BreakPointEditor::mouseDown(Point where, bool option, bool shift)
{
    m_drag = Drag::None;
    if (!m_editing)
        return;
    for (std::size_t i = 0; i < m_markers.size(); ++i) {
        const float mx = viewX(m_markers[i].startPos);
        if (inSquare(where, mx - markerSquare / 2.0f, 17.0f, markerSquare)) {
            m_whichMarker = static_cast<int32_t>(i) + 1;
            m_drag = Drag::Marker;
            m_dragIndex = static_cast<int32_t>(i);
            // Records the marker's own place, not the click's, because the drag measures each step
            // from here.
            m_lastMarkerX = mx;
            m_xField = m_markers[i].startPos;
            return;
        }
    }
    auto& points = m_layers[static_cast<std::size_t>(m_displayLayer)];
    int32_t hit = -1;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const float px = viewX(points[i].getX());
        const float py = viewY(points[i].getY());
        if (inSquare(where, px - pointSquare / 2.0f, py - pointSquare / 2.0f, pointSquare)) {
            hit = static_cast<int32_t>(i);
            break;
        }
    }
    if (hit < 0) {
        if (option) {
            insertNewMarkerAt(where);
            return;
        }
        // The new point then counts as the one hit, so the same press can go on to drag it.
        hit = insertNewPointAt(where);
    }
    // Taken after the insertion, which may move the vector's storage. The fields are filled before
    // a Shift-click removes the point, since erasing makes this reference invalid.
    const BreakPoint& point = points[static_cast<std::size_t>(hit)];
    m_xField = point.getX();
    m_yField = point.getY();
    if (shift) {
        removePoint(hit);
        return;
    }
    m_drag = Drag::Point;
    m_dragIndex = hit;
}

// A marker drag proceeds in steps from the last position, each one warping the points around it; a
// point drag sets the point directly. The index checks cover a list that has become shorter since
// the press.
void BreakPointEditor::mouseDragged(Point where)
{
    if (m_drag == Drag::Marker && m_dragIndex >= 0 && m_dragIndex < static_cast<int32_t>(m_markers.size())) {
        const Point constrained = constrainMarkerPoint(where, m_dragIndex);
        // Purely vertical movement, or pushing against a limit, changes nothing and so warps
        // nothing.
        if (constrained.x != m_lastMarkerX) {
            adjustMarkerAtFromToUsing(m_dragIndex, domainX(m_lastMarkerX), domainX(static_cast<float>(constrained.x)));
            m_lastMarkerX = static_cast<float>(constrained.x);
        }
        return;
    }
    auto& points = m_layers[static_cast<std::size_t>(m_displayLayer)];
    if (m_drag == Drag::Point && m_dragIndex >= 0 && m_dragIndex < static_cast<int32_t>(points.size())) {
        const Point constrained = constrainPoint(where, m_dragIndex);
        BreakPoint& point = points[static_cast<std::size_t>(m_dragIndex)];
        point.setCoords(domainX(static_cast<float>(constrained.x)), valueY(static_cast<float>(constrained.y)));
        m_xField = point.getX();
        m_yField = point.getY();
    }
}

void BreakPointEditor::mouseUp()
{
    m_drag = Drag::None;
    m_dragIndex = -1;
}

// Keeps a marker 2 view units from its neighbours, or from the plot's edges at either end of the
// list, so that markers can't cross in a drag. The index must be valid.
Point BreakPointEditor::constrainMarkerPoint(Point where, int32_t index) const
{
    const auto i = static_cast<std::size_t>(index);
    const float low = i == 0 ? plotLeft + 2.0f : viewX(m_markers[i - 1].startPos) + 2.0f;
    const float high = i + 1 >= m_markers.size() ? plotLeft + plotWidth() - 2.0f : viewX(m_markers[i + 1].startPos) - 2.0f;
    // std::clamp needs its lower bound not to exceed the upper. With neighbours at 100 and 103,
    // low is 102 and high 101, so the marker settles at 102.
    return {std::clamp(static_cast<float>(where.x), low, std::max(low, high)),
        std::clamp(static_cast<float>(where.y), plotBottom, plotTop)};
}

// Unlike a marker, a point may share its neighbour's x, which allows vertical steps in the curve,
// but it can't pass it. This keeps the layer ordered by position.
Point BreakPointEditor::constrainPoint(Point where, int32_t index) const
{
    const auto& points = m_layers[static_cast<std::size_t>(m_displayLayer)];
    const auto i = static_cast<std::size_t>(index);
    const float low = i == 0 ? plotLeft : viewX(points[i - 1].getX());
    const float high = i + 1 >= points.size() ? plotLeft + plotWidth() : viewX(points[i + 1].getX());
    return {std::clamp(static_cast<float>(where.x), low, std::max(low, high)),
        std::clamp(static_cast<float>(where.y), plotBottom, plotTop)};
}

// Inserts before the first point drawn further right, so a point at an equal x goes after those
// already there. The click is first brought inside the plot, and the index is returned for
// mouseDown to use.
int32_t BreakPointEditor::insertNewPointAt(Point where)
{
    const float x = std::clamp(static_cast<float>(where.x), plotLeft, plotLeft + std::max(plotWidth(), 0.0f));
    const float y = std::clamp(static_cast<float>(where.y), plotBottom, plotTop);
    const BreakPoint point(domainX(x), m_rangeOffset + m_range * (y - plotBottom) / plotHeight);
    auto& points = m_layers[static_cast<std::size_t>(m_displayLayer)];
    const auto at = std::find_if(
        points.begin(), points.end(), [&](const BreakPoint& each) { return viewX(each.getX()) > x; });
    // Worked out before the insertion, which invalidates the iterator.
    const auto index = at - points.begin();
    points.insert(at, point);
    return static_cast<int32_t>(index);
}

void BreakPointEditor::removePoint(int32_t index)
{
    auto& points = m_layers[static_cast<std::size_t>(m_displayLayer)];
    if (index >= 0 && index < static_cast<int32_t>(points.size()))
        points.erase(points.begin() + index);
}

void BreakPointEditor::insertNewMarkerAt(Point where)
{
    if (!m_editing)
        return;
    // The same 2-unit inset as constrainMarkerPoint uses at the plot's edges; the max keeps the
    // bounds in order in a very narrow view.
    const float x = std::clamp(static_cast<float>(where.x), plotLeft + 2.0f,
        std::max(plotLeft + 2.0f, plotLeft + plotWidth() - 2.0f));
    const Marker marker {domainX(x), m_markerName};
    const auto at = std::find_if(
        m_markers.begin(), m_markers.end(), [&](const Marker& each) { return viewX(each.startPos) > x; });
    const auto index = at - m_markers.begin();
    m_markers.insert(at, marker);
    // Selects the new marker, counting from 1.
    m_whichMarker = static_cast<int32_t>(index) + 1;
    countMarkers();
}

// Works in domain units and doesn't limit the position. A marker at an equal position goes after
// the existing one, and the selected number isn't moved to the new marker.
void BreakPointEditor::insertNewMarkerAtUsing(float position, std::string name)
{
    const auto at = std::find_if(
        m_markers.begin(), m_markers.end(), [&](const Marker& each) { return each.startPos > position; });
    m_markers.insert(at, Marker {position, std::move(name)});
    countMarkers();
}

void BreakPointEditor::adjustMarkerAtFromToUsing(int32_t index, float from, float to)
{
    if (index < 0 || index >= static_cast<int32_t>(m_markers.size()))
        return;
    adjustBeatPointsFromToWithMarker(from, to, index);
    m_markers[static_cast<std::size_t>(index)].startPos = to;
    m_xField = to;
}

// Stretches the points on one side of the marker and squeezes those on the other, in every layer,
// with the neighbouring markers as fixed ends. Moving from 50 to 60 between 0 and 100, a point at
// 25 goes to 25 + 25 / 50 * 10 = 30, one at 50 goes to 60, and one at 75 goes to 75 + 25 / 50 * 10
// = 80. Points keep their order as long as the new position lies between the two ends.
void BreakPointEditor::adjustBeatPointsFromToWithMarker(float from, float to, int32_t index)
{
    const auto i = static_cast<std::size_t>(index);
    if (i >= m_markers.size())
        return;
    const float low = i == 0 ? 0.0f : m_markers[i - 1].startPos;
    // The end of the first layer's curve can lower this limit for all layers: if it lies at 80,
    // points at 80 or beyond stay put as the marker moves below it. It is read before the loop,
    // which may move that very point.
    float high = i + 1 < m_markers.size() ? m_markers[i + 1].startPos : m_domain;
    if (!m_layers[0].empty())
        high = std::min(high, m_layers[0].back().getX());
    const float shift = to - from;
    for (std::size_t l = 0; l < m_layers.size(); ++l) {
        if (l > 0 && m_layers[l].empty())
            continue;
        for (BreakPoint& point : m_layers[l]) {
            const float x = point.getX();
            // An empty span on either side has nothing to stretch.
            if (x > low && x <= from && from > low)
                point.setX(x + (x - low) / (from - low) * shift);
            else if (x > from && x < high && high > from)
                point.setX(x + (high - x) / (high - from) * shift);
        }
    }
}

// Moves the selected marker alone; unlike a drag, it leaves the points where they are. From 50, a
// tag of -1 gives 45, but with the previous marker at 47 the result is 48, one unit past it.
void BreakPointEditor::shiftMarker(int32_t tag)
{
    const auto count = static_cast<int32_t>(m_markers.size());
    const int32_t k = m_whichMarker;
    if (!m_editing || k < 1 || k > count)
        return;
    const auto i = static_cast<std::size_t>(k - 1);
    float start = m_markers[i].startPos + static_cast<float>(tag) * shiftStep;
    start = std::clamp(start, 0.0f, m_domain);
    if (k > 1 && start <= m_markers[i - 1].startPos)
        start = m_markers[i - 1].startPos + 1.0f;
    if (k < count && start >= m_markers[i + 1].startPos)
        start = m_markers[i + 1].startPos - 1.0f;
    m_markers[i].startPos = start;
}

// The number stays the same after the removal, so the marker that followed becomes the selected
// one.
void BreakPointEditor::removeThisMarker()
{
    const auto count = static_cast<int32_t>(m_markers.size());
    if (m_editing && m_whichMarker >= 1 && m_whichMarker <= count)
        m_markers.erase(m_markers.begin() + (m_whichMarker - 1));
    countMarkers();
}

void BreakPointEditor::removeLastMarker()
{
    if (m_editing && !m_markers.empty())
        m_markers.pop_back();
    countMarkers();
}

void BreakPointEditor::removeAllMarkers()
{
    if (m_editing)
        m_markers.clear();
    countMarkers();
}

// Takes an index from 0, whereas whichMarker counts from 1.
void BreakPointEditor::removeMarker(int32_t index)
{
    if (m_editing && index >= 0 && index < static_cast<int32_t>(m_markers.size()))
        m_markers.erase(m_markers.begin() + index);
    countMarkers();
}

float BreakPointEditor::findMaxY() const
{
    // Starting at 0 means that an empty or wholly negative layer gives 0, for which
    // generateMarkers finds no edges.
    float most = 0.0f;
    for (const BreakPoint& point : m_layers[static_cast<std::size_t>(m_displayLayer)])
        most = std::max(most, point.getY());
    return most;
}

// Compares each point with the one two places back, so a rise or fall that passes through one
// point in between is still found. For positions 0, 10, 20, 30 with values 0, 1, 1, 0, m1 goes to
// 10, the edge at 20 is dropped as too close, and m2 goes to 30. Markers already present are kept,
// and the numbering starts at m1 on each call.
void BreakPointEditor::generateMarkers()
{
    if (!m_editing)
        return;
    const float most = findMaxY();
    const auto points = m_layers[static_cast<std::size_t>(m_displayLayer)];
    std::optional<float> last;
    int32_t number = 1;
    for (std::size_t k = 0; k < points.size(); ++k) {
        const float v = points[k].getY();
        // The first two points are compared with 0, so a layer that starts high gets a marker at
        // its start.
        const float w = k >= 2 ? points[k - 2].getY() : 0.0f;
        const bool edge = (v < 0.1f * most && w > 0.5f * most) || (v > 0.5f * most && w < 0.1f * most);
        const float x = points[k].getX();
        // The 20 domain units are measured from the last marker made in this run, not from older
        // ones.
        if (edge && (!last || x >= *last + 20.0f)) {
            insertNewMarkerAtUsing(x, "m" + std::to_string(number++));
            last = x;
        }
    }
}

// ---- Drawing ------------------------------------------------------------------------------------

void BreakPointEditor::drawRect(Drawer& drawer, Canvas& canvas) const
{
    const DrawerFont font("Helvetica", 8.0f);
    const float w = plotWidth();
    const Rect bounds {0.0, 0.0, m_viewWidth, viewHeight};
    canvas.setFillColor(Color::white());
    drawer.PSFillRect(canvas, bounds);
    canvas.setStrokeColor(Color::black());
    drawer.PSFrameRectWithWidth(canvas, 1.0f, bounds);
    canvas.setStrokeColor(blue);
    drawer.PSFrameRectWithWidth(canvas, 1.0f, Rect {plotLeft, plotBottom, w, plotHeight});

    // The grid, labelled with the values and positions it marks.
    Path grid;
    // The lines fall at 60, 100, 140 and 180, a quarter of the range apart. Each label belongs one
    // line lower, starting at the plot's bottom edge, so the topmost value is written after the
    // loop.
    for (int32_t i = 0; i < 4; ++i) {
        const float value = m_rangeOffset + static_cast<float>(i) * m_range / 4.0f;
        drawer.placeColouredStringAt(canvas, formatted("%.2f", static_cast<double>(value)), 3.0f,
            17.0f + 40.0f * static_cast<float>(i), font, gray);
        grid.moveTo({plotLeft, 60.0 + 40.0 * i});
        grid.relativeLineTo({w, 0.0});
    }
    drawer.placeColouredStringAt(
        canvas, formatted("%.2f", static_cast<double>(m_rangeOffset + m_range)), 3.0f, 177.0f, font, gray);
    drawer.placeColouredStringAt(canvas, "0", plotLeft, 10.0f, font, gray);
    // Gives columns at least 50 units wide: a plot of 400 has 8, labelled 12.50, 25.00 and so on
    // for a domain of 100. Below a width of 50 this is 0 and the loop, with its divisions by n,
    // doesn't run.
    const auto n = static_cast<int32_t>(w / 50.0f);
    for (int32_t f = 1; f <= n; ++f) {
        const float x = w / static_cast<float>(n) * static_cast<float>(f) + plotLeft;
        grid.moveTo({x, plotBottom});
        grid.relativeLineTo({0.0, plotHeight});
        const std::string label =
            formatted("%.2f", static_cast<double>(static_cast<float>(f) * m_domain / static_cast<float>(n)));
        // Centres the label by reckoning 5 units a character: "12.50" starts 12.5 units left of
        // its line.
        drawer.placeColouredStringAt(canvas, label, x - 2.5f * static_cast<float>(label.size()), 10.0f, font, gray);
    }
    canvas.setStrokeColor(gray);
    canvas.setLineWidth(0.5);
    canvas.strokePath(grid);

    if (m_editing) {
        for (int32_t l = 0; l < layerCount; ++l) {
            const auto& points = m_layers[static_cast<std::size_t>(l)];
            if (points.empty())
                continue;
            const Color& colour = layerColours[l];
            canvas.setStrokeColor(colour);
            canvas.setFillColor(colour);
            for (std::size_t i = 0; i + 1 < points.size(); ++i)
                drawer.drawLineWithWidth(canvas, viewX(points[i].getX()), viewY(points[i].getY()),
                    viewX(points[i + 1].getX()), viewY(points[i + 1].getY()), 0.5f);
            // Every layer shows its lines, but just the displayed one gets dots, as its points are
            // the ones clicks can reach.
            if (l != m_displayLayer)
                continue;
            for (const BreakPoint& point : points) {
                const float x = viewX(point.getX()) - 2.0f;
                const float y = viewY(point.getY()) - 2.0f;
                // Points with a value of exactly 0 are drawn hollow.
                if (point.getY() != 0.0f)
                    drawer.PSFillOval(canvas, x, y, 4.0f, 4.0f);
                else
                    drawer.PSFrameOval(canvas, x, y, 4.0f, 4.0f, 0.5f);
            }
        }
    }

    // The markers, the selected one in black.
    for (std::size_t i = 0; i < m_markers.size(); ++i) {
        const float mx = viewX(m_markers[i].startPos);
        const Color& colour = static_cast<int32_t>(i) + 1 == m_whichMarker ? Color::black() : darkGray;
        canvas.setStrokeColor(colour);
        canvas.setFillColor(colour);
        drawer.drawLineWithWidth(canvas, mx, plotBottom, mx, plotTop, 0.5f);
        // The dot fills the same square that mouseDown tests, from 17 to 23, so the two have to
        // change together.
        drawer.PSFillOval(canvas, mx - 3.0f, 17.0f, 6.0f, 6.0f);
        const std::string& name = m_markers[i].markerName;
        if (!name.empty())
            drawer.placeColouredStringAt(
                canvas, name, mx - 2.5f * static_cast<float>(name.size()), 182.0f, font, darkGray);
    }
    // Leaves the canvas black for whatever is drawn next.
    canvas.setStrokeColor(Color::black());
    canvas.setFillColor(Color::black());
}

}  // namespace tessarel
