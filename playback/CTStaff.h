#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace tessarel {

// One staff's playback dynamics: its dynamic marks and hairpins as markers
// at performance times (beats), kept in order, and the volume events
// (controller 7) they become: a level at each dynamic, linear ramps along
// hairpins. The velocities of the notes are not touched.
class CTStaff {
public:
    // Marker types: a dynamic, a crescendo's start and end, a diminuendo's.
    enum MarkerType : int32_t { Dynamic = 0, CrescStart = 1, CrescEnd = 2, DimStart = 3, DimEnd = 4 };
    struct DynamicMarker {
        int32_t dynamicType = Dynamic;
        float dynamicValue = 0.0f;
        float scorePos = 0.0f;
        friend bool operator==(const DynamicMarker&, const DynamicMarker&) = default;
    };
    // The output-device bit of the outside sample player, whose scale is fixed.
    static constexpr int32_t outsidePlayerBit = 65536;
    // The preferences' velocity of a single dynamic's code (40 ffff ... 49
    // pppp); without one, the preferences' defaults.
    using DynamicValue = std::function<float(int32_t)>;

    explicit CTStaff(int32_t staffID = 0, DynamicValue preferences = {})
        : m_staffID(staffID), m_preferences(std::move(preferences))
    {
    }

    int32_t staffID() const { return m_staffID; }
    void setStaffID(int32_t staff) { m_staffID = staff; }
    const std::vector<DynamicMarker>& dynamicMarkers() const { return m_markers; }

    // The scales of a dynamic's routine code (39-63; any other code 80).
    static float valueFromCTDynamic(int32_t code);
    static float secondValueFromCTDynamic(int32_t code);
    float valueFromDynamic(int32_t code) const;
    float secondValueFromDynamic(int32_t code) const;
    static bool isDoubleDynamic(int32_t code);
    // The preferences' defaults: ppp 40, pp 50, p 60, mp 70, mf 80, f 95,
    // ff 110, fff and ffff 125, pppp 20.
    static float defaultDynamicValue(int32_t code);

    // After the markers at the same place.
    void addMarker(const DynamicMarker& marker);
    // A dynamic at the position on the staff's scale; a first one before beat
    // 1 starts the staff at 80 from 0; a double dynamic's second value follows
    // a quarter beat later.
    void addDynamicMarker(int32_t code, int32_t deviceBit, float position);
    // A hairpin at the position, its signed length in beats (below 0 a
    // diminuendo that ends at the position).
    void addCrescMarker(float position, float length);

    // The volume events, in order: value and time.
    void sendDynamics(const std::function<void(float value, float time)>& volume) const;
    // A ramp from (t0, L0) to (t1, L1): an event every 0.05 beat, each placed
    // 0.05 beat early.
    static void buildCresc(const std::function<void(float, float)>& volume, float t0, float l0, float t1, float l1);

private:
    int32_t m_staffID = 0;
    DynamicValue m_preferences;
    std::vector<DynamicMarker> m_markers;
};

}  // namespace tessarel
