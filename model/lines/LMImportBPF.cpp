/*
 * Keeps a break-point function as a graphic on a staff: layers of points, markers, a lock button,
 * and an end held as measure, beat and x. Its length in beats is either measured from the two end
 * points or used to place the second one, and the end's height follows from its step and the
 * function's height. One field table drives writing and reading, with the file's version deciding
 * what is present; linkObjects then supplies an ID and a duration where they are lacking and files
 * the function with the score. For sending, layers are resampled to one value per axis unit and
 * passed out as lines of text, after a check on their size.
 */
#include "model/lines/LMImportBPF.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "model/core/ArchiveContext.h"
#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/measures/RBMarker.h"
#include "model/pages/MiniLockButton.h"
#include "model/pages/MSpine.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "platform/archive/ArchivedArray.h"
#include "platform/archive/ArchivedString.h"
#include "platform/archive/ArchiveError.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/CompoundFieldsOf.h"

namespace tessarel {

LMImportBPF::LMImportBPF() : LMGraphics(bpfCode)
{
    setNumCP(2);
}

LMImportBPF::~LMImportBPF() = default;

// The button may not exist yet, so the state is kept in m_isLocked and passed on only when there
// is a button to show it.
void LMImportBPF::setIsLocked(bool locked)
{
    m_isLocked = locked;
    if (m_lockButton)
        m_lockButton->setState(locked);
}

// Layers are numbered from 1, so layer 1 is m_layers[0]. A number out of range gives a shared
// empty list, which keeps the returned reference valid.
const std::vector<BreakPoint>& LMImportBPF::layer(int32_t number) const
{
    static const std::vector<BreakPoint> none;
    if (number < 1 || static_cast<std::size_t>(number) > maxLayers)
        return none;
    return m_layers[static_cast<std::size_t>(number - 1)];
}

// A number outside 1 to maxLayers is ignored without notice.
void LMImportBPF::copyLayerFrom(int32_t number, const std::vector<BreakPoint>& points)
{
    if (number < 1 || static_cast<std::size_t>(number) > maxLayers)
        return;
    m_layers[static_cast<std::size_t>(number - 1)] = points;
}

// Gives the highest layer holding points, not how many are filled: with points in layers 1 and 3
// the answer is 3. An entirely empty function still counts as one layer.
int32_t LMImportBPF::numLayers() const
{
    for (std::size_t k = maxLayers; k >= 2; --k)
        if (!m_layers[k - 1].empty())
            return static_cast<int32_t>(k);
    return 1;
}

// Each marker is copied, so two functions do not share marker objects; null entries are dropped.
// The copies are complete before m_markers is replaced, so passing the function's own list works
// too.
void LMImportBPF::copyMarkerArrayFrom(const std::vector<std::shared_ptr<RBMarker>>& markers)
{
    std::vector<std::shared_ptr<RBMarker>> copies;
    copies.reserve(markers.size());
    for (const auto& marker : markers)
        if (marker)
            copies.push_back(marker->copyWithZone());
    m_markers = std::move(copies);
}

// Sets the score and files the function there, without the ID, duration and button steps of
// linkObjects.
void LMImportBPF::attachToScore(Score* score)
{
    setQVScore(score);
    if (score != nullptr)
        score->addBPF(*this);
}

void LMImportBPF::linkObjects(Score* score)
{
    // The graphic's own linking would file a function reaching past a system
    // among the split graphics; the score keeps functions in their own list.
    LMImage::linkObjects(score);
    if (score == nullptr)
        return;
    // An ID read from a file is kept; only a function without one draws a new number from the
    // score.
    if (m_bpfID == unassignedID)
        m_bpfID = score->nextID();
    // Files from before the duration was stored leave this marker value behind, and the length is
    // then measured from the end points.
    if (m_bpfDuration == unmeasuredDuration)
        m_bpfDuration = calcBeatDuration();
    initLockButton();
    attachButton();
    score->addBPF(*this);
}

// Looks for this very object, by address, in the note list of its voice and measure. A copy with
// equal contents does not count.
bool LMImportBPF::isFiled() const
{
    const Score* owner = score();
    if (owner == nullptr)
        return false;
    const Measure* measure = owner->measureMaster().measureAt(voiceNum(), measureNum());
    if (measure == nullptr)
        return false;
    const auto& list = measure->noteList();
    return std::any_of(list.begin(), list.end(), [this](const auto& image) { return image.get() == this; });
}

// Turns both x positions into beats and asks the score for the length between them. The end goes
// through endBeatOf so that a function ending on a barline gets its last measure in full.
float LMImportBPF::calcBeatDuration() const
{
    const Score* owner = score();
    if (owner == nullptr)
        return 0.0f;
    const float start = owner->getBeatPosFromXInMeasure(x1(), measureNum());
    return owner->calcDurFromToInScore(measureNum(), start, measureNum2(), endBeatOf(x2(), measureNum2()));
}

float LMImportBPF::endBeatOf(float x, int32_t measure) const
{
    const Score* owner = score();
    if (owner == nullptr)
        return 0.0f;
    // An end on the closing barline ends the measure: the spine's beats stop
    // short of the barline, where x alone would count a little less.
    const MeasureInfo* info = owner->measureInfo(measure);
    const MSpine* spine = owner->spineFromMeasure(measure);
    const LMStaff* staff = endStaff();
    if (info != nullptr && spine != nullptr && staff != nullptr) {
        const auto beats = static_cast<float>(info->numBeats());
        // The 0.01 absorbs rounding in x. With the staff at 50 and beat 4 lying 200 further on, an
        // x of 249.995 still counts as beat 4.
        if (x >= staff->x1() + spine->getBeatPos(beats) - 0.01f)
            return beats;
    }
    return owner->getBeatPosFromXInMeasure(x, measure);
}

// Puts the second point the given number of beats after the first, across measures and systems if
// need be. It does not store the length; its callers set m_bpfDuration themselves.
void LMImportBPF::placeEndAfter(float beats)
{
    Score* owner = score();
    const LMStaff* start = staffAssoc();
    if (owner == nullptr || start == nullptr)
        return;
    int32_t measure = measureNum();
    // measure goes in as the start measure and is used afterwards as the measure of the end.
    const float x = owner->calcXPositionStartingAt(measure, beatPos(), beats);
    // Must come before endBeatOf and endStaff, which both find the end's staff through
    // measureNum2().
    setMeasureNum2(measure);
    setx2(start->x1() + x);
    setBeatPos2(endBeatOf(x2(), measure));
    const LMStaff* end = endStaff();
    // endStaff falls back on the start staff, checked above, so it is not null here. The qualified
    // call bypasses any sety2 override in a derived class.
    LMImage::sety2(end->y1() + static_cast<float>(steps()) * start->staffSpace() + m_bpfHeight);
    // A function pasted, extracted or put back has no lock of its own yet.
    if (m_lockButton)
        attachButton();
    else
        initLockButton();
    getExtendedEraseRect();
}

void LMImportBPF::autoAdjustAfterInsert()
{
    // A file's axis counts hundredths of a beat.
    const float beats = m_domain / 100.0f;
    placeEndAfter(beats);
    m_bpfDuration = beats;
}

// Changes the length on the staff only: m_domain and the points stay as they are, so the same
// curve is spread over more or fewer beats.
void LMImportBPF::adjustBPFDuration(float beats)
{
    placeEndAfter(beats);
    m_bpfDuration = beats;
}

// The staff with the start staff's global number in the system of measureNum2(). If that system or
// staff is not found, the start staff stands in, so the result is null only when there is no start
// staff.
LMStaff* LMImportBPF::endStaff() const
{
    LMStaff* start = staffAssoc();
    if (start == nullptr || score() == nullptr)
        return start;
    const System* system = score()->findSystemFromMeasure(measureNum2());
    LMStaff* end = system != nullptr ? system->findGlobalStaff(start->gStaffNum()) : nullptr;
    return end != nullptr ? end : start;
}

// Derives x2 from the stored beat, the reverse of what endBeatOf does. A measure without a spine
// puts the end at the staff's left edge.
void LMImportBPF::setX2FromBeatPos()
{
    const LMStaff* staff = endStaff();
    if (staff == nullptr || score() == nullptr)
        return;
    const MSpine* spine = score()->spineFromMeasure(measureNum2());
    const float beatX = spine != nullptr ? spine->getBeatPos(beatPos2()) : 0.0f;
    setx2(staff->x1() + beatX);
}

// The height is an offset from the line of steps() on the end's own staff, so y2 has to be worked
// out again when that staff changes.
void LMImportBPF::setY2FromHeight()
{
    const LMStaff* staff = endStaff();
    if (staff == nullptr)
        return;
    LMImage::sety2(staff->y1() + static_cast<float>(steps()) * staff->staffSpace() + m_bpfHeight);
}

std::shared_ptr<LMImage> LMImportBPF::copyWithZone() const
{
    auto copy = std::make_shared<LMImportBPF>();
    copyDataTo(*copy);
    return copy;
}

// A target of another class receives only the LMGraphics part. The ID is copied along with the
// rest, so the copy answers to the same number, while the markers are duplicated. The lock button
// is not copied, though setIsLocked updates one the target already has.
void LMImportBPF::copyDataTo(LMImage& target) const
{
    LMGraphics::copyDataTo(target);
    auto* other = dynamic_cast<LMImportBPF*>(&target);
    if (other == nullptr)
        return;
    // Set, not toggled: an undo copies a kept state into the live function,
    // which may already be hidden (a fresh copy gets the same either way).
    other->m_isHidden = m_isHidden;
    other->setBPFPath(m_path);
    other->setLost(m_lost);
    other->setRange(m_range);
    other->setDomain(m_domain);
    other->setBPFTitle(m_title);
    other->copyLayerFrom(1, m_layers[0]);
    other->setIsLocked(m_isLocked);
    other->setRangeOffset(m_rangeOffset);
    other->copyMarkerArrayFrom(m_markers);
    for (int32_t k = 2; k <= static_cast<int32_t>(maxLayers); ++k)
        other->copyLayerFrom(k, layer(k));
    other->setbpfID(m_bpfID);
    other->setShouldPlayBPF(m_shouldPlayBPF);
    other->setShouldPlayMarkers(m_shouldPlayMarkers);
    other->setBPFHeight(m_bpfHeight);
    other->setBPFDuration(m_bpfDuration);
}

// ---- Archive -----------------------------------------------------------------------------------------

namespace {

// A string that may be missing travels as a string object or nil.
ArchivablePtr lmImportBPFStringObject(const std::optional<std::string>& text)
{
    return text ? std::make_shared<ArchivedString>(*text) : nullptr;
}

// An object that is not a string reads as missing, just as nil does; the layer reader below throws
// instead.
std::optional<std::string> lmImportBPFStringOf(const ArchivablePtr& object)
{
    const auto text = std::dynamic_pointer_cast<ArchivedString>(object);
    return text ? std::optional<std::string>(text->string()) : std::nullopt;
}

// A layer travels as an array of point objects; nil reads as no points.
ArchivablePtr lmImportBPFLayerObject(const std::vector<BreakPoint>& points)
{
    // The points are wrapped as new objects, so the archive holds copies. An empty layer is
    // written as an empty array, not as nil.
    std::vector<ArchivablePtr> objects;
    objects.reserve(points.size());
    for (const BreakPoint& point : points)
        objects.push_back(std::make_shared<BreakPoint>(point));
    return std::make_shared<ArchivedArray>(std::move(objects), "NSMutableArray");
}

std::vector<BreakPoint> lmImportBPFLayerOf(const ArchivablePtr& object)
{
    std::vector<BreakPoint> points;
    if (!object)
        return points;
    // A wrong object, or a wrong entry within the list, throws before copyLayerFrom is reached, so
    // a damaged layer is not taken over in part.
    const auto array = std::dynamic_pointer_cast<ArchivedArray>(object);
    if (!array)
        throw ArchiveError("\"" + std::string(object->archiveClassName()) + "\" where a list of points was expected");
    points.reserve(array->objects().size());
    for (const ArchivablePtr& entry : array->objects()) {
        const auto point = std::dynamic_pointer_cast<BreakPoint>(entry);
        if (!point)
            throw ArchiveError("a list of points holds \"" +
                               std::string(entry ? entry->archiveClassName() : "nil") + "\"");
        points.push_back(*point);
    }
    return points;
}

// The layer number is a template argument, so the lambdas can use it without capturing anything.
template <std::size_t Layer>
FieldsOf<LMImportBPF>::Field lmImportBPFLayerField(int32_t group, std::string_view key)
{
    return FieldsOf<LMImportBPF>::objectVia(
        group, key,
        [](const LMImportBPF& function) { return lmImportBPFLayerObject(function.layer(Layer)); },
        [](LMImportBPF& function, const ArchivablePtr& object) {
            function.copyLayerFrom(Layer, lmImportBPFLayerOf(object));
        })
        .copiedBy([](const LMImportBPF& from, LMImportBPF& to) { to.copyLayerFrom(Layer, from.layer(Layer)); });
}

// Lets the custom readers below ask about the version of the file being read, which they are not
// handed as an argument.
bool lmImportBPFFileCarries(int32_t version)
{
    return ArchiveContext::current().carries(version);
}

}  // namespace

const FieldTable<LMImportBPF>& LMImportBPF::archiveFields()
{
    using F = CompoundFieldsOf<LMImportBPF>;
    using B = LMImportBPF;
    // The first argument of each field is its group, and the list at the end gives the first
    // version holding groups 0 to 13: group 5 goes with LockAndOffset, groups 7 to 9 with
    // MiddleLayers. Group 14 has no entry there because its reader checks the versions itself.
    static const FieldTable<LMImportBPF> table {"breakPointFunction",
        {
            F::objectVia(
                0, "path", [](const B& function) { return lmImportBPFStringObject(function.m_path); },
                [](B& function, const ArchivablePtr& object) { function.m_path = lmImportBPFStringOf(object); })
                .copiedBy([](const B& from, B& to) { to.m_path = from.m_path; }),
            // Files before the frame was dropped kept one after the path; it is read and let go.
            F::custom(
                 1, "oldFrame", [](B&, Coder&) {},
                 [](B&, Coder& coder) {
                     // An unkeyed read moves through the file in order, so the frame must be
                     // consumed although it is dropped; otherwise the next fields would be read
                     // from its bytes. The keyed reader has nothing to skip.
                     if (!lmImportBPFFileCarries(firstVersionOf(ArchiveGroup::NoFrame)))
                         (void)coder.decodeRect();
                 },
                 [](B&, Coder&) {}, [](B&, Coder&) {})
                .typedAs("", {})
                .notCopied(),
            F::flag<&B::m_isHidden>(2, "isHidden"),
            F::flag<&B::m_lost>(2, "lost"),
            F::real<&B::m_domain>(2, "domain"),
            F::real<&B::m_range>(2, "range"),
            lmImportBPFLayerField<1>(3, "bpfArray"),
            F::objectVia(
                4, "title", [](const B& function) { return lmImportBPFStringObject(function.m_title); },
                [](B& function, const ArchivablePtr& object) { function.m_title = lmImportBPFStringOf(object); })
                .copiedBy([](const B& from, B& to) { to.m_title = from.m_title; }),
            F::flag<&B::m_isLocked>(5, "isLocked"),
            F::real<&B::m_rangeOffset>(5, "rangeOffset"),
            F::list<&B::m_markers>(6, "markerArray").copiedBy([](const B& from, B& to) {
                // Copying the pointers alone would leave both functions sharing their markers.
                to.copyMarkerArrayFrom(from.m_markers);
            }),
            lmImportBPFLayerField<2>(7, "bpf2Array"),
            lmImportBPFLayerField<3>(8, "bpf3Array"),
            lmImportBPFLayerField<4>(9, "bpf4Array"),
            lmImportBPFLayerField<5>(10, "bpf5Array"),
            lmImportBPFLayerField<6>(11, "bpf6Array"),
            F::integer<&B::m_bpfID>(12, "bpfID", unassignedID),
            F::flag<&B::m_shouldPlayBPF>(13, "shouldPlayBPF", true),
            F::flag<&B::m_shouldPlayMarkers>(13, "shouldPlayMarkers", true),
            // One version wrote a flag before the height; older ones neither.
            F::custom(
                 14, "bpfHeight",
                 [](B& function, Coder& coder) {
                     // The type string must match the number and types of the arguments, and the
                     // reader for current files uses the same one.
                     coder.encodeValuesOfObjCTypes("ff", function.m_bpfHeight, function.m_bpfDuration);
                 },
                 [](B& function, Coder& coder) {
                     // Three layouts exist: neither value, a flag and two floats, or the two
                     // floats alone. In the first case the duration is marked as unmeasured, which
                     // makes linkObjects work it out.
                     if (!lmImportBPFFileCarries(firstVersionOf(ArchiveGroup::Height))) {
                         function.m_bpfHeight = defaultHeight;
                         function.m_bpfDuration = unmeasuredDuration;
                     } else if (!lmImportBPFFileCarries(firstVersionOf(ArchiveGroup::NoFrame))) {
                         // Read only to get past it to the height; its value is not kept.
                         char split = 0;
                         coder.decodeValuesOfObjCTypes("cff", split, function.m_bpfHeight, function.m_bpfDuration);
                     } else {
                         coder.decodeValuesOfObjCTypes("ff", function.m_bpfHeight, function.m_bpfDuration);
                     }
                 },
                 [](B& function, Coder& coder) {
                     coder.encodeFloatForKey(function.m_bpfHeight, "bpfHeight");
                     coder.encodeFloatForKey(function.m_bpfDuration, "bpfDuration");
                 },
                 [](B& function, Coder& coder) {
                     // The same version steps as in the unkeyed reader, with the values found by
                     // name.
                     if (!lmImportBPFFileCarries(firstVersionOf(ArchiveGroup::Height))) {
                         function.m_bpfHeight = defaultHeight;
                         function.m_bpfDuration = unmeasuredDuration;
                         return;
                     }
                     if (!lmImportBPFFileCarries(firstVersionOf(ArchiveGroup::NoFrame)))
                         (void)coder.decodeBoolForKey("bpfIsSplit");
                     function.m_bpfHeight = coder.decodeFloatForKey("bpfHeight");
                     function.m_bpfDuration = coder.decodeFloatForKey("bpfDuration");
                 },
                 [](const B& from, B& to) {
                     to.m_bpfHeight = from.m_bpfHeight;
                     to.m_bpfDuration = from.m_bpfDuration;
                 })
                .typedAs("ff", {"bpfHeight", "bpfDuration"}),
        },
        {0, 0, 0, 0, 0, firstVersionOf(ArchiveGroup::LockAndOffset), firstVersionOf(ArchiveGroup::Markers),
            firstVersionOf(ArchiveGroup::MiddleLayers), firstVersionOf(ArchiveGroup::MiddleLayers),
            firstVersionOf(ArchiveGroup::MiddleLayers), firstVersionOf(ArchiveGroup::UpperLayers),
            firstVersionOf(ArchiveGroup::UpperLayers), firstVersionOf(ArchiveGroup::ID),
            firstVersionOf(ArchiveGroup::PlayFlags)}};
    return table;
}

// The base class part is written first, and initWithCoder reads in the same order; the two must
// stay matched for unkeyed archives.
void LMImportBPF::encodeWithCoder(Coder& coder)
{
    LMGraphics::encodeWithCoder(coder);
    archiveFields().encode(*this, coder);
}

void LMImportBPF::initWithCoder(Coder& coder)
{
    LMGraphics::initWithCoder(coder);
    const ArchiveContext& context = ArchiveContext::current();
    // Passes the version test on to the table, so groups newer than the file can be told apart
    // from those it holds.
    const auto carries = [&context](int32_t firstVersion) { return context.carries(firstVersion); };
    archiveFields().decode(*this, coder, FieldReading::through(carries));
}

void LMImportBPF::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMImportBPF>("LMImportBPF", 0, "LMGraphics");
    // The layout is given as a function, so the field table is not built until someone asks for
    // it.
    registry.setFieldLayout("LMImportBPF", [] { return archiveFields().layout(); });
}

namespace {

// A runaway axis would ask for more rows than any receiver takes.
constexpr int32_t mostTransferRows = 1 << 20;

// The row a break point's place falls on when a layer is sent unit by unit.
int32_t transferRowOf(float x)
{
    // Limiting the float first keeps a huge x from overflowing the conversion to an integer:
    // 5000000000 becomes 1048576, and -3 becomes -1 and then row 0. Clamping does not remove NaN,
    // so callers skip non-finite places beforehand.
    return std::clamp(iRound(std::clamp(x, -1.0f, static_cast<float>(mostTransferRows))), 0, mostTransferRows);
}

// How many rows a layer is sent as: one for its start and one for each unit its
// points move on (an axis that goes back is sent again as it moves on).
std::size_t transferRowsOf(const std::vector<BreakPoint>& points)
{
    // Must count exactly what buildHighResBPFWithArray produces. Points at 0, 10, 4 and 8 make 1 +
    // 10 + 4 = 15 rows: the step back adds none, but the way from 4 to 8 is counted again.
    std::size_t rows = 1;
    int32_t reached = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (!std::isfinite(points[i].getX()))
            continue;
        const int32_t x = transferRowOf(points[i].getX());
        if (x > reached)
            rows += static_cast<std::size_t>(x - reached);
        reached = x;
    }
    return rows;
}

}  // namespace

// Resamples one layer to a value per axis unit by straight lines between its points. The index
// counts from 0 here, unlike layer(), and one out of range falls back to 0. Values are appended,
// so the list should be empty on entry; an empty layer adds nothing.
void LMImportBPF::buildHighResBPFWithArray(int32_t index, std::vector<std::vector<float>>& lists) const
{
    if (index < 0 || index >= static_cast<int32_t>(maxLayers))
        index = 0;
    if (lists.size() <= static_cast<std::size_t>(index))
        lists.resize(static_cast<std::size_t>(index) + 1);
    const std::vector<BreakPoint>& points = m_layers[static_cast<std::size_t>(index)];
    if (points.empty())
        return;
    std::vector<float>& values = lists[static_cast<std::size_t>(index)];
    int32_t reached = 0;
    float before = points.front().getY();
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (!std::isfinite(points[i].getX()))
            continue;
        const int32_t x = transferRowOf(points[i].getX());
        const float y = points[i].getY();
        const int32_t span = x - reached;
        // The point's own value is left to the next stretch or to the final push, so it does not
        // appear twice. Points (0, 0) and (4, 1) give 0, 0.25, 0.5, 0.75 and, from that push, 1.
        // Two points on the same row add nothing, and the curve jumps.
        for (int32_t step = 0; step < span; ++step)
            values.push_back(before + (y - before) / static_cast<float>(span) * static_cast<float>(step));
        reached = x;
        before = y;
    }
    values.push_back(before);
}

// Returns the reason a transfer is refused, or an empty string when it may go ahead. It looks
// through the layers without building any values.
std::string LMImportBPF::transferRefusal() const
{
    for (const std::vector<BreakPoint>& points : m_layers) {
        if (points.empty())
            continue;
        const float last = points.back().getX();
        // The end is rounded to a row and row 0 counts as well, so it must round to at most
        // maxTransferRows - 1. If the limit were 1000, an end at 999.4 would pass with 1000 rows
        // and 999.5 would be refused. A non-finite end is caught here because the row count skips
        // such points.
        if (!std::isfinite(last) || last + 0.5f >= static_cast<float>(maxTransferRows))
            return "the function would be sent as more than " + std::to_string(maxTransferRows)
                + " rows (its axis ends at " + std::to_string(last) + ")";
        // Points that go back and on again are sent again.
        const std::size_t rows = transferRowsOf(points);
        if (rows > maxTransferRows)
            return "the function would be sent as more than " + std::to_string(maxTransferRows)
                + " rows (its axis goes back and on over " + std::to_string(rows) + ")";
    }
    return {};
}

// Hands the function to send as lines of text: a header, the data rows, then the markers. The size
// check comes first, so a refused function returns false with nothing sent.
bool LMImportBPF::passDataToNetwork(const std::function<void(std::string)>& send) const
{
    if (!transferRefusal().empty())
        return false;
    const int32_t layers = numLayers();
    std::vector<std::vector<float>> lists(static_cast<std::size_t>(layers));
    for (int32_t index = 0; index < layers; ++index)
        buildHighResBPFWithArray(index, lists);
    send("bpfTransfer dataSize " + std::to_string(lists[0].size()) + " ");
    char number[64];
    const auto formatted = [&number](float value) {
        // snprintf returns a negative number on failure and the full length when the text is cut
        // short. Clamping to 0 to 63 keeps the string within the buffer in both cases.
        const int length = std::snprintf(number, sizeof number, "%f", static_cast<double>(value));
        return std::string(number, static_cast<std::size_t>(std::clamp(length, 0, static_cast<int>(sizeof number) - 1)));
    };
    for (std::size_t row = 0; row < lists[0].size(); ++row) {
        // Layers may differ in length, and the line below reads list[row] from each of them, so a
        // row goes out only where they all have a value.
        if (!std::all_of(lists.begin(), lists.end(), [row](const std::vector<float>& list) { return row < list.size(); }))
            continue;
        std::string line = "bpfData";
        for (const std::vector<float>& list : lists)
            line += " " + formatted(list[row]);
        send(std::move(line));
    }
    for (const std::shared_ptr<RBMarker>& marker : m_markers) {
        if (!marker)
            continue;
        // A marker's place is sent as a fraction of the axis: 50 on an axis of 200 goes out as
        // 0.250000. An axis of zero length gives 0 and avoids the division.
        const float place = m_domain != 0.0f ? marker->startPos() / m_domain : 0.0f;
        send("bpfTransfer markerData " + formatted(place) + " " + marker->markerName());
    }
    return true;
}

}  // namespace tessarel
