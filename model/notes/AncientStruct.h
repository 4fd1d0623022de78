#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/archive/Archivable.h"

namespace tessarel {

template <class Owner>
class FieldTable;

class ClassRegistry;

// What an early-notation note draws: the place of its glyph in the glyph
// table (-1 a rest), its duration kind (coded as numbered notation's), the key
// of the glyph, the circle that marks its place in the measure, an addition
// sign, its accidental and the tie sign at the next barline.
class AncientStruct : public Archivable {
public:
    static constexpr int32_t restDegree = -1;
    // The highest degree the glyph table holds for a pitched note.
    static constexpr int32_t lastDegree = 15;
    // Circles: first beat, middle beat, none.
    static constexpr int32_t firstBeatCircle = 0;
    static constexpr int32_t middleBeatCircle = 1;
    static constexpr int32_t noCircle = 2;
    static constexpr int32_t noAccidental = 3;
    static constexpr int32_t quarterType = 4;

    int32_t scaleDegree() const { return m_scaleDegree; }
    void setScaleDegree(int32_t degree) { m_scaleDegree = degree; }
    int32_t noteType() const { return m_noteType; }
    void setNoteType(int32_t type) { m_noteType = type; }
    int32_t pitch() const { return m_pitch; }
    void setPitch(int32_t pitch) { m_pitch = pitch; }
    int32_t circleType() const { return m_circleType; }
    void setCircleType(int32_t type) { m_circleType = type; }
    int32_t addition() const { return m_addition; }
    void setAddition(int32_t addition) { m_addition = addition; }
    int32_t ancientAccidental() const { return m_ancientAccidental; }
    void setAncientAccidental(int32_t accidental) { m_ancientAccidental = accidental; }
    bool hasTie() const { return m_hasTie; }
    void setHasTie(bool on) { m_hasTie = on; }

    // The semitones the accidental adds to the key when played (0 for none).
    int32_t alteration() const { return m_ancientAccidental == noAccidental ? 0 : m_ancientAccidental; }
    // Quarters a long figure stands for; every shorter kind counts one.
    int32_t numQuarters() const { return m_noteType >= 0 && m_noteType <= 2 ? 4 - m_noteType : 1; }

    // The MIDI key of a degree's glyph (0-15); 0 outside the table.
    static int32_t pitchFromScale(int32_t degree);

    std::shared_ptr<AncientStruct> copyWithZone() const;

    std::string_view archiveClassName() const override { return "AncientStruct"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);
    static const FieldTable<AncientStruct>& archiveFields();

private:
    int32_t m_scaleDegree = 1;
    int32_t m_noteType = quarterType;
    int32_t m_pitch = 0;
    int32_t m_circleType = noCircle;
    int32_t m_addition = 0;
    int32_t m_ancientAccidental = noAccidental;
    bool m_hasTie = false;
};

}  // namespace tessarel
