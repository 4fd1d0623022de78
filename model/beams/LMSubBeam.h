#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "model/core/ModelFwd.h"
#include "platform/archive/Archivable.h"

namespace tessarel {

class ClassRegistry;
class Coder;
class LumoraRecordWriter;
class Score;
struct DrawContext;
template <class Owner>
class FieldTable;

// One stretch of a beam group over which the same number of beams is drawn: its
// first and last member (the same member for a partial beam), the beam count, the
// side further beams stack towards, the side of a partial beam and an optional
// feathered shape. Not a score object: the group owns its runs and draws, archives
// and relinks them on its behalf.
//
// Ownership: the members and the group are non-owning references; after decoding
// the group sets itself as master and relinks the members from the saved ids.
class LMSubBeam : public Archivable {
public:
    static constexpr int32_t maxBeams = 12;
    static constexpr int32_t maxFeatherType = 6;

    LMSubBeam() = default;
    ~LMSubBeam() override = default;
    LMSubBeam(const LMSubBeam&) = delete;
    LMSubBeam& operator=(const LMSubBeam&) = delete;

    LMImage* startNote() const { return m_startNote; }
    void setStartNote(LMImage* member) { m_startNote = member; }
    LMImage* endNote() const { return m_endNote; }
    // A run ending where it starts is a partial beam: it points right on the
    // group's start note, else where the group decides.
    virtual void setEndNote(LMImage* member);
    LMBeam* masterBeam() const { return m_masterBeam; }
    void setMasterBeam(LMBeam* beam) { m_masterBeam = beam; }
    int32_t numBeams() const { return m_numBeams; }
    void setNumBeams(int32_t count) { m_numBeams = count; }
    int32_t direction() const { return m_direction; }
    void setBeamDirection(int32_t direction) { m_direction = direction; }
    int32_t shortBeamDirection() const { return m_shortBeamDirection; }
    void setShortBeamDirection(int32_t side) { m_shortBeamDirection = side; }
    int32_t featherType() const { return m_featherType; }
    void setFeatherType(int32_t type) { m_featherType = type; }
    int32_t saveStartNote() const { return m_saveStartNote; }
    int32_t saveEndNote() const { return m_saveEndNote; }
    void setSaveNotes(int32_t start, int32_t end)
    {
        m_saveStartNote = start;
        m_saveEndNote = end;
    }
    float x1() const { return m_x1; }
    float y1() const { return m_y1; }
    float x2() const { return m_x2; }
    float y2() const { return m_y2; }
    void setSBCoords(float x1, float y1, float x2, float y2);

    bool isShortBeam() const { return m_startNote == m_endNote; }
    // The further beams stack away from the start member's stem.
    void calcDirection();
    void clearFeatherBeams() { m_featherType = 0; }
    virtual float beamHeight() const;
    void checkEndBeamDraw() {}

    // ---- Drawing (drawing/score/LMSubBeamDrawing.cpp) ---------------------------------
    virtual void drawImage(const DrawContext& context);
    void drawShortBeam(const DrawContext& context);
    virtual void drawBeams(const DrawContext& context);
    virtual void drawFeatherBeams(const DrawContext& context);

    // ---- Relinking ------------------------------------------------------------------------
    // Finds both members in the list by their saved ids (a chord by the id of one
    // of its notes); a missing start takes the list's last element for both, a
    // missing end the last element.
    void findStartEndNotesFrom(std::span<LMImage* const> members);
    // The same among the members of one score; a missing start clears both, a
    // missing end takes the start.
    void findStartEndNotesFromAndScore(std::span<LMImage* const> members, const Score* score);
    // Each member looked up in the group's score by its saved id.
    void findStartEndNotes();

    // ---- Copy and archive ------------------------------------------------------------------
    // Every field, sharing the members and the group.
    void copyDataTo(LMSubBeam& target) const;
    virtual std::shared_ptr<LMSubBeam> copyWithZone() const;
    std::string_view archiveClassName() const override { return "LMSubBeam"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    void releaseReferences() override {}
    static void registerClass(ClassRegistry& registry);
    static const FieldTable<LMSubBeam>& archiveFields();

    // ---- Lumora records (interchange/score/LMSubBeamExport.cpp) -------------------------
    // One sub-beam record; a partial beam ends at its own drawn end, a grid step
    // to its side. Nothing without both members.
    void writeLMImage(LumoraRecordWriter& out) const;
    // The same run as a grace-beam record, without the partial-beam rule.
    void lMGraceBeam(LumoraRecordWriter& out) const;

protected:
    void setEndMemberOnly(LMImage* member) { m_endNote = member; }
    // The group's point size, or the first member's for a run without a group.
    float groupPointSize() const;

private:
    friend struct SubBeamArchiveTable;

    LMImage* m_startNote = nullptr;
    LMImage* m_endNote = nullptr;
    LMBeam* m_masterBeam = nullptr;
    int32_t m_numBeams = 0;
    int32_t m_direction = 0;
    int32_t m_saveStartNote = 0;
    int32_t m_saveEndNote = 0;
    int32_t m_shortBeamDirection = 0;
    float m_x1 = 0.0f;
    float m_y1 = 0.0f;
    float m_x2 = 0.0f;
    float m_y2 = 0.0f;
    int32_t m_featherType = 0;
};

// The y at x on the line from (x1, y1) to (x2, y2); y1 unless x2 > x1.
float calcYPos(float x1, float x, float x2, float y1, float y2);

}  // namespace tessarel
