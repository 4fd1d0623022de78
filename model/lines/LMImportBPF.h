#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/lines/BreakPoint.h"
#include "model/lines/LMGraphics.h"

namespace tessarel {

class BPFPlaybackSink;
class MiniLockButton;
class RBMarker;

// A break-point function laid over a score (routine code 471): up to six
// layers of points sharing one x axis, with named markers, stretched as a box
// on one staff from a start measure and beat over a number of beats. Its start
// and end are the graphic's two control points; the end may lie pages later,
// so the score keeps every function in a list of its own.
class LMImportBPF : public LMGraphics {
public:
    static constexpr int32_t bpfCode = RoutineCode::LateGraphic;
    static constexpr std::size_t maxLayers = 6;
    static constexpr float defaultHeight = 32.0f;
    // The duration still to be measured when the function is linked.
    static constexpr float unmeasuredDuration = -1.0f;
    static constexpr int32_t unassignedID = -1;

    // An empty function as the break-point editor makes it: both play flags
    // on, the default height.
    LMImportBPF();
    ~LMImportBPF() override;

    // ---- Reading a "bpf" text file ------------------------------------------------------------
    // Texts larger than this are not break-point files.
    static constexpr std::uintmax_t maxFileBytes = 16u << 20;
    // A function read from the file at the path (or a file URL), both play
    // flags off and no height until it is placed; null, with the reason in
    // `why`, for a file that cannot be read or makes no usable function. A
    // title-less file is named after the score's next image id.
    static std::shared_ptr<LMImportBPF> initWithContentsOfFile(
        const std::filesystem::path& path, Score* score, std::string* why = nullptr);
    static std::shared_ptr<LMImportBPF> initWithContentsOfURL(
        std::string_view url, Score* score, std::string* why = nullptr);
    bool parseFile(const std::filesystem::path& path, Score* score, std::string* why = nullptr);
    // The text of a file: title or "message_" and the next id, an optional
    // "numLayers N", rows of an x and one value per layer, then after the
    // word "markers" triples of position, an unused word and a name. Refused
    // (false, nothing changed): a byte outside ASCII, no visible character,
    // no point, a last x at or below 0, a number that is not finite.
    bool parseText(std::string_view text, const std::function<int32_t()>& nextID, std::string* why = nullptr);
    static bool canInitWithPasteboard() { return false; }

    // The box fills: grey for a function Max plays, green for one the program plays.
    static const Colour& lightColor();
    static const Colour& lightGreenColor();

    // The axis, the values' span and the duration are all non-zero and finite:
    // only then is there anything to draw, play or stretch.
    bool isUsable() const;

    // ---- Data --------------------------------------------------------------------------------
    const std::optional<std::string>& path() const { return m_path; }
    void setBPFPath(std::optional<std::string> path) { m_path = std::move(path); }
    const std::optional<std::string>& title() const { return m_title; }
    void setBPFTitle(std::optional<std::string> title) { m_title = std::move(title); }
    float domain() const { return m_domain; }
    void setDomain(float domain) { m_domain = domain; }
    float range() const { return m_range; }
    void setRange(float range) { m_range = range; }
    float rangeOffset() const { return m_rangeOffset; }
    void setRangeOffset(float offset) { m_rangeOffset = offset; }
    // Layer 1 to 6; an empty list for any other number.
    const std::vector<BreakPoint>& layer(int32_t number) const;
    void copyLayerFrom(int32_t number, const std::vector<BreakPoint>& points);
    const std::vector<BreakPoint>& bpfArray() const { return m_layers[0]; }
    const std::vector<BreakPoint>& bpf2Array() const { return m_layers[1]; }
    const std::vector<BreakPoint>& bpf3Array() const { return m_layers[2]; }
    const std::vector<BreakPoint>& bpf4Array() const { return m_layers[3]; }
    const std::vector<BreakPoint>& bpf5Array() const { return m_layers[4]; }
    const std::vector<BreakPoint>& bpf6Array() const { return m_layers[5]; }
    void copyBPFArrayFrom(const std::vector<BreakPoint>& points) { copyLayerFrom(1, points); }
    void copyBPF2ArrayFrom(const std::vector<BreakPoint>& points) { copyLayerFrom(2, points); }
    void copyBPF3ArrayFrom(const std::vector<BreakPoint>& points) { copyLayerFrom(3, points); }
    void copyBPF4ArrayFrom(const std::vector<BreakPoint>& points) { copyLayerFrom(4, points); }
    void copyBPF5ArrayFrom(const std::vector<BreakPoint>& points) { copyLayerFrom(5, points); }
    void copyBPF6ArrayFrom(const std::vector<BreakPoint>& points) { copyLayerFrom(6, points); }
    // The highest layer holding a point; 1 when none above the first does.
    int32_t numLayers() const;
    const std::vector<std::shared_ptr<RBMarker>>& markerArray() const { return m_markers; }
    // The list holds copies: the function never shares its markers.
    void copyMarkerArrayFrom(const std::vector<std::shared_ptr<RBMarker>>& markers);
    int32_t bpfID() const { return m_bpfID; }
    void setbpfID(int32_t id) { m_bpfID = id; }
    bool shouldPlayBPF() const { return m_shouldPlayBPF; }
    void setShouldPlayBPF(bool on) { m_shouldPlayBPF = on; }
    bool shouldPlayMarkers() const { return m_shouldPlayMarkers; }
    void setShouldPlayMarkers(bool on) { m_shouldPlayMarkers = on; }
    float bpfHeight() const { return m_bpfHeight; }
    void setBPFHeight(float height) { m_bpfHeight = height; }
    float bpfDuration() const { return m_bpfDuration; }
    void setBPFDuration(float beats) { m_bpfDuration = beats; }
    bool isLocked() const { return m_isLocked; }
    void setIsLocked(bool locked);
    bool isHidden() const { return m_isHidden; }
    void toggleIsHidden() { m_isHidden = !m_isHidden; }
    bool lost() const { return m_lost; }
    void setLost(bool lost) { m_lost = lost; }

    // ---- Score ---------------------------------------------------------------------------
    // Sets the score and enters the score's list of functions.
    void attachToScore(Score* score);
    // After decoding: the score, an id when none was kept, the duration when
    // it was never measured, and the score's list.
    void linkObjects(Score* score) override;
    // Beats from the start to the end as the score counts them.
    float calcBeatDuration() const;
    // The beat of an end at x in the measure; the measure's last beat on its closing barline.
    float endBeatOf(float x, int32_t measure) const;
    // The end placed a duration after the start (at most the end of the
    // score), on the start staff's global staff in the end's system: after the
    // layout moved (keeping the duration), for a function just read from a file
    // (a hundredth of a beat per unit of its domain), and for a new duration.
    void adjustNewBPF() { placeEndAfter(m_bpfDuration); }
    void autoAdjustAfterInsert();
    void adjustBPFDuration(float beats);

    // Whether the function stands in the measure of its start (not taken out
    // by a deletion that an undo record still holds).
    bool isFiled() const;

    // ---- Placement after the layout moved ---------------------------------------------------
    // The end staff: the staff of the start staff's global number on the system
    // of the end measure; the start staff when that system has none.
    LMStaff* endStaff() const;
    void setX2FromBeatPos();
    void setY2FromHeight();
    void setBeatPosFromX2();
    // The width follows the beats.
    void setX2FromWidth() {}

    // ---- Ends as control points -------------------------------------------------------------
    // The start and end handles, 8 points wide beside the box.
    Rect getControlRect1() const override;
    Rect getControlRect2() const override;
    // Only the end is held.
    bool gotSecondCP() const { return (selectedCP() & 3u) == 2u; }
    // A locked function keeps its ends; the end's drag re-derives the
    // musical position all the same.
    void adjustToNewPoint(const Point& point) override;
    void adjustToNewPoint2(const Point& point);
    void calcValuesInMove() override { calcOffsets(); }
    void calcOffsets() override;
    void calcOffsets2();
    Rect getEraseRect() const override;
    void setx1(float x) override;
    // The box keeps its height.
    void sety1(float y) override;
    // On one system the end stays at least 24 points right of and above the start.
    void setx2(float x) override;
    void sety2(float y) override;
    void countSteps2();
    void adjustToStaff() override;
    void adjustToSpine() override;
    static constexpr float smallestExtent = 24.0f;

    // ---- The lock button --------------------------------------------------------------------
    // The top-left corner of the box at its start.
    Point lockButtonOrigin() const;
    void initLockButton();
    MiniLockButton* lockButton() const { return m_lockButton.get(); }
    void toggleLock();
    // Onto the page of the start measure (not for a lost function), and off.
    void attachButton();
    void detachButton();

    // ---- Markers ----------------------------------------------------------------------------
    // Markers closer than this many axis units to a neighbour do not move.
    static constexpr float markerGap = 5.0f;
    bool markIsOnPage(const RBMarker& marker, int32_t page) const;
    // The next point of a marker drag; none when the button went up.
    using DragSource = std::function<std::optional<Point>()>;
    // A press on one of the function's markers drawn on that page: the marker
    // follows the drag until the button goes up. False when none was hit.
    bool findAndAdjustMarkerOnPage(const Point& point, const DragSource& drag, int32_t page);
    // The same drag a step at a time, for views that receive the mouse's
    // moves as events: the marker hit (none when the press missed), then
    // each new point.
    struct MarkerDrag {
        std::size_t index = 0;
        Point last;
        float lastBeat = 0.0f;
        int32_t lastMeasure = 0;
        int32_t page = 0;
    };
    std::optional<MarkerDrag> beginMarkerDrag(const Point& point, int32_t page);
    void continueMarkerDrag(MarkerDrag& drag, const Point& point);
    void adjustTheMarker2(RBMarker& marker, std::size_t index, const Point& point, const DragSource& drag,
        float beat, int32_t measure);
    // Moves marker `index` by a number of beats, stretching the curves between
    // its neighbours; false (nothing moved) when it would come within
    // markerGap of a neighbour or the function is not usable.
    bool doMarkerAdjust(RBMarker& marker, std::size_t index, float beats);
    // The editor's move from one view x to another in a view of that origin and width.
    void adjustMarkerAtFromToUsing(RBMarker& marker, std::size_t index, float from, float to, float origin, float width);
    void adjustBeatPointsFromToWithMarker(float from, float to, std::size_t index);

    // ---- Drawing (drawing/score/LMImportBPFDrawing.cpp) ----------------------------------------
    // A translucent box on its staff, a segment per measure across systems,
    // the curves of each measure's share of the axis inside; handles, title,
    // id and duration at the ends, markers as grey lines with their names.
    void drawImage(const DrawContext& context) override;
    // The part on the page that begins with that measure, for a function
    // begun on an earlier page.
    void drawPartialBPFFrom(const DrawContext& context, int32_t firstMeasure);
    // The curves and markers of the share a..b of the axis in the rectangle.
    void drawBPFFragment(const DrawContext& context, const Rect& rect, float a, float b);
    void drawMarkers(const DrawContext& context, const Rect& rect, float a, float b);
    // A curve segment p-q cut by the left edge (the part after fraction
    // 1 - e), the right edge (the part up to e), or both.
    static void drawAtBeginning(const DrawContext& context, Point p, Point q, float e);
    static void drawAtEnd(const DrawContext& context, Point p, Point q, float e);
    static void drawMiddle(const DrawContext& context, Point p, Point q, float e, float f);
    void displayBeatPos(const DrawContext& context, float x, float y) const;
    void displayBPFTitle() const {}

    // ---- Playback and follower texts --------------------------------------------------------
    // Controller kinds by title: "vol" 1, "pan" 2, "mod" 3, "bend" 4, "cc" and
    // a number 5 (the number in `controller`), anything else 0 (Max texts).
    static int32_t controllerKindOf(std::string_view title, int32_t& controller);
    // Layer index 0 is named by the title, 1-5 by the title and "_1" to "_5".
    std::string layerName(int32_t index) const;
    void scheduleBPFInPlaybackinVoiceWithPlayer(
        int32_t voice, float delay, float tempo, float start, BPFPlaybackSink& player) const;
    void passBPFArrayWithPlayer(const std::vector<BreakPoint>& layer, const std::string& name, float start,
        float duration, float delay, float tempo, BPFPlaybackSink& player, int32_t kind, int32_t controller) const;
    static float getYValueAtPosInArray(float position, const std::vector<BreakPoint>& layer);
    // The follower action text of layer index 0-5 sampled every `resolution` beats.
    std::string generateGFWDAtResolutionInLayer(float resolution, int32_t index) const;

    // ---- Transfer to Max ----------------------------------------------------------------------
    // Receivers take at most this many rows of a function.
    static constexpr std::size_t maxTransferRows = 100000;
    // Why the function cannot be sent whole; empty when it can.
    std::string transferRefusal() const;
    // Appends to lists[index] the values of layer index + 1 (index 0 for any
    // index outside 0-5) at every whole x from 0 to the rounded x of its last
    // point, straight between points; nothing for an empty layer.
    void buildHighResBPFWithArray(int32_t index, std::vector<std::vector<float>>& lists) const;
    // The whole function as the lines Max reads, each handed to `send` in
    // order: "bpfTransfer dataSize n ", one "bpfData" row of every layer's value
    // per x, then "bpfTransfer markerData" with each marker's place on the axis
    // (a fraction of the domain) and name. The caller paces and routes them.
    // Nothing is sent (false) when transferRefusal() says why.
    bool passDataToNetwork(const std::function<void(std::string)>& send) const;

    bool buildQList(std::string& text) const override
    {
        (void)text;
        return false;
    }

    std::shared_ptr<LMImage> copyWithZone() const override;
    void copyDataTo(LMImage& target) const override;

    // File versions that changed the record: the markers, the lock and offset,
    // the layers 2-4 and 5-6, the id, the play flags and the height with the
    // duration (after a first form that also kept a flag); before the last one
    // a frame followed the path.
    enum class ArchiveGroup { LockAndOffset, Markers, MiddleLayers, UpperLayers, ID, PlayFlags, Height, NoFrame };
    static constexpr int32_t firstVersionOf(ArchiveGroup group)
    {
        switch (group) {
        case ArchiveGroup::LockAndOffset: return 252;
        case ArchiveGroup::Markers: return 254;
        case ArchiveGroup::MiddleLayers: return 255;
        case ArchiveGroup::ID: return 264;
        case ArchiveGroup::PlayFlags: return 266;
        case ArchiveGroup::Height: return 267;
        case ArchiveGroup::NoFrame: return 268;
        case ArchiveGroup::UpperLayers: return 269;
        }
        return 0;
    }
    std::string_view archiveClassName() const override { return "LMImportBPF"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);
    static const FieldTable<LMImportBPF>& archiveFields();

private:
    void placeEndAfter(float beats);
    bool sameSystemEnds() const;
    void moveLockButton();
    // The measure under a page point, on the system nearest it on that page.
    int32_t measureUnder(const Point& point, int32_t page) const;

    std::optional<std::string> m_path;
    bool m_isHidden = false;
    bool m_lost = false;
    float m_domain = 0.0f;
    float m_range = 0.0f;
    std::optional<std::string> m_title;
    std::array<std::vector<BreakPoint>, maxLayers> m_layers;
    bool m_isLocked = false;
    float m_rangeOffset = 0.0f;
    std::vector<std::shared_ptr<RBMarker>> m_markers;
    int32_t m_bpfID = 0;
    bool m_shouldPlayBPF = true;
    bool m_shouldPlayMarkers = true;
    float m_bpfHeight = defaultHeight;
    float m_bpfDuration = 0.0f;
    std::shared_ptr<MiniLockButton> m_lockButton;
    // While one drawing pass walks the segments: which layers run in axis
    // order, found once for all segments rather than once per segment.
    struct LayerOrder {
        bool known = false;
        std::array<bool, maxLayers> ordered {};
    };
    LayerOrder m_layerOrder;
    void findLayerOrder();
};

}  // namespace tessarel
