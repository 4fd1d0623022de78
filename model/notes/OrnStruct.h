#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/archive/Archivable.h"

namespace tessarel {

template <class Owner>
class FieldTable;

class ClassRegistry;

// One small figure drawn beside a numbered-notation note: an ornament note
// before it or the gift note after it. Each note owns its own figures.
class OrnStruct : public Archivable {
public:
    // The accidental value that means "none".
    static constexpr int32_t noAccidental = 3;

    int32_t scaleDegree() const { return m_scaleDegree; }
    void setScaleDegree(int32_t degree) { m_scaleDegree = degree; }
    int32_t octave() const { return m_octave; }
    void setOctave(int32_t octave) { m_octave = octave; }
    // 0 curve, 1 square hook, 2 curve with arrow, 3 square hook with arrow,
    // 4 angle with arrow.
    int32_t hookType() const { return m_hookType; }
    void setHookType(int32_t type) { m_hookType = type; }
    int32_t cypherAccidental() const { return m_cypherAccidental; }
    void setCypherAccidental(int32_t accidental) { m_cypherAccidental = accidental; }
    int32_t pitch() const { return m_pitch; }
    void setPitch(int32_t pitch) { m_pitch = pitch; }
    bool accBracketOn() const { return m_accBracketOn; }
    void setAccBracketOn(bool on) { m_accBracketOn = on; }
    bool hasAccidental() const { return m_cypherAccidental != noAccidental; }

    std::shared_ptr<OrnStruct> copyWithZone() const;

    std::string_view archiveClassName() const override { return "OrnStruct"; }
    // The pitch goes before the accidental in the typed group.
    void encodeWithCoder(Coder& coder) override;
    // Reading starts from nothing: a key the keyed form lacks reads as 0.
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);
    static const FieldTable<OrnStruct>& archiveFields();

private:
    int32_t m_scaleDegree = -1;
    int32_t m_octave = 0;
    int32_t m_hookType = 0;
    int32_t m_cypherAccidental = noAccidental;
    int32_t m_pitch = 0;
    bool m_accBracketOn = false;
};

}  // namespace tessarel
