#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/archive/Archivable.h"
#include "platform/graphics/Geometry.h"

namespace tessarel {

class ClassRegistry;
class Coder;
class LMLumoraMultiBeam;
class LumoraRecordWriter;
struct DrawContext;
template <class Owner>
class FieldTable;

// One part of a Lumora multi-beam over which more beams are drawn than along
// the whole group: numBeams counts the master's first beam too. Not a score
// object: its multi-beam owns, draws, archives and re-places it, and it always
// lies on the master's line.
class LMLumoraSubBeam : public Archivable {
public:
    LMLumoraSubBeam() = default;

    LMLumoraMultiBeam* masterBeam() const { return m_masterBeam; }
    void setMasterBeam(LMLumoraMultiBeam* master) { m_masterBeam = master; }
    int32_t numBeams() const { return m_numBeams; }
    void setNumBeams(int32_t count) { m_numBeams = count; }
    int32_t direction() const { return m_direction; }
    void setBeamDirection(int32_t direction) { m_direction = direction; }
    void calcDirection();
    float x1() const { return m_x1; }
    float y1() const { return m_y1; }
    float x2() const { return m_x2; }
    float y2() const { return m_y2; }
    void setx1(float x) { m_x1 = x; }
    void setx2(float x) { m_x2 = x; }
    void sety1(float y) { m_y1 = y; }
    void sety2(float y) { m_y2 = y; }
    void setSBCoords(float x1, float y1, float x2, float y2);
    Point deltaPos1() const { return m_deltaPos1; }
    Point deltaPos2() const { return m_deltaPos2; }
    void setDeltaPos1(Point delta) { m_deltaPos1 = delta; }
    void setDeltaPos2(Point delta) { m_deltaPos2 = delta; }
    // The ends' offsets from a point (the master's first point), and back.
    void calcDeltaPosFrom(float x, float y);
    void recalcPos(float x, float y);
    float beamHeight() const;
    // A square of a third of the master's point size around the left end.
    Rect getControlRect1() const;

    // The sub-beam's record (type 133), or as a grace beam (type 95): left end
    // first, its beam count and direction word (interchange/score/LMLumoraEventsExport.cpp).
    void writeLMImage(LumoraRecordWriter& out) const;
    void lMGraceBeam(LumoraRecordWriter& out) const;

    // ---- Drawing (drawing/score/LMLumoraMultiBeamDrawing.cpp) ----
    // Puts both ends on the master's line, then draws the beams past the first.
    void drawBeams(const DrawContext& context);

    // Every field, the master shared.
    void copyDataTo(LMLumoraSubBeam& target) const;
    std::shared_ptr<LMLumoraSubBeam> copyWithZone() const;
    std::string_view archiveClassName() const override { return "LMLumoraSubBeam"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    void releaseReferences() override { m_masterBeam = nullptr; }
    static void registerClass(ClassRegistry& registry);
    static const FieldTable<LMLumoraSubBeam>& archiveFields();

private:
    LMLumoraMultiBeam* m_masterBeam = nullptr;
    int32_t m_numBeams = 0;
    int32_t m_direction = 0;
    float m_x1 = 0.0f;
    float m_y1 = 0.0f;
    float m_x2 = 0.0f;
    float m_y2 = 0.0f;
    Point m_deltaPos1;
    Point m_deltaPos2;
};

}  // namespace tessarel
