#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/lines/BreakPoint.h"
#include "model/lines/LMGraphics.h"

namespace tessarel {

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
    void setIsLocked(bool locked) { m_isLocked = locked; }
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
    // The end placed a duration after the start (at most the end of the
    // score), on the start staff's global staff in the end's system: after the
    // layout moved (keeping the duration), for a function just read from a file
    // (a hundredth of a beat per unit of its domain), and for a new duration.
    void adjustNewBPF() { placeEndAfter(m_bpfDuration); }
    void autoAdjustAfterInsert();
    void adjustBPFDuration(float beats);

    // ---- Placement after the layout moved ---------------------------------------------------
    // The end staff: the staff of the start staff's global number on the system
    // of the end measure; the start staff when that system has none.
    LMStaff* endStaff() const;
    void setX2FromBeatPos();
    void setY2FromHeight();

    // ---- Transfer to Max ----------------------------------------------------------------------
    // Appends to lists[index] the values of layer index + 1 (index 0 for any
    // index outside 0-5) at every whole x from 0 to the rounded x of its last
    // point, straight between points; nothing for an empty layer.
    void buildHighResBPF(int32_t index, std::vector<std::vector<float>>& lists) const;
    // The whole function as the lines Max reads, each handed to `send` in
    // order: "bpfTransfer dataSize n ", one "bpfData" row of every layer's value
    // per x, then "bpfTransfer markerData" with each marker's place on the axis
    // (a fraction of the domain) and name. The caller paces and routes them.
    void passDataToNetwork(const std::function<void(std::string)>& send) const;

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
};

}  // namespace tessarel
