#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "model/notes/CypherSymbol.h"
#include "model/notes/OrnStruct.h"

namespace tessarel {

// What a numbered-notation note draws: its degree with octave dots, its duration
// kind, accidental, ornament and gift notes and free symbols. A value: copying
// one copies its figures and symbols, so two notes never share them.
class CypherStruct {
public:
    // Degrees beyond 1-7: a rest, the unpitched "X" and the extender dash.
    static constexpr int32_t restDegree = 0;
    static constexpr int32_t crossDegree = 8;
    static constexpr int32_t extenderDegree = 9;
    static constexpr int32_t noAccidental = OrnStruct::noAccidental;
    // Duration kinds, longest first (whole = 0 ... thirty-second = 9).
    static constexpr int32_t quarterType = 4;
    static constexpr int32_t lastType = 9;
    // Room kept for symbols when a descriptor is made.
    static constexpr std::size_t symbolRoom = 4;

    CypherStruct() { m_symbols.reserve(symbolRoom); }

    int32_t scaleDegree() const { return m_scaleDegree; }
    void setScaleDegree(int32_t degree) { m_scaleDegree = degree; }
    int32_t octave() const { return m_octave; }
    void setOctave(int32_t octave) { m_octave = octave; }
    int32_t noteType() const { return m_noteType; }
    void setNoteType(int32_t type) { m_noteType = type; }
    int32_t cypherAccidental() const { return m_cypherAccidental; }
    void setCypherAccidental(int32_t accidental) { m_cypherAccidental = accidental; }
    int32_t pitch() const { return m_pitch; }
    void setPitch(int32_t pitch) { m_pitch = pitch; }
    int32_t key() const { return m_key; }
    void setKey(int32_t key) { m_key = key; }
    int32_t noteSize() const { return m_noteSize; }
    void setNoteSize(int32_t size) { m_noteSize = size; }
    bool durationBar() const { return m_durationBar; }
    void setDurationBar(bool on) { m_durationBar = on; }
    bool accBracketOn() const { return m_accBracketOn; }
    void setAccBracketOn(bool on) { m_accBracketOn = on; }

    const std::optional<OrnStruct>& orn1() const { return m_orn1; }
    const std::optional<OrnStruct>& orn2() const { return m_orn2; }
    const std::optional<OrnStruct>& orn3() const { return m_orn3; }
    const std::optional<OrnStruct>& gift() const { return m_gift; }
    // The entry panel numbers its slots from the far left: 0 is the third
    // ornament, 2 the one next to the note, 4 the gift; 3 and others are no slot.
    void passOrnStruct(const OrnStruct& figure, int32_t slot);

    bool hasAugDot() const { return m_noteType == 3 || m_noteType == 5 || m_noteType == 7; }
    // Quarters a long figure stands for; every shorter kind counts one.
    int32_t numQuarters() const { return m_noteType >= 0 && m_noteType <= 2 ? 4 - m_noteType : 1; }
    bool hasAccidental() const { return m_cypherAccidental != noAccidental; }

    const std::vector<CypherSymbol>& symbols() const { return m_symbols; }
    void addSymbol(const CypherSymbol& symbol) { m_symbols.push_back(symbol); }
    void setSymbols(std::vector<CypherSymbol> symbols) { m_symbols = std::move(symbols); }
    // Null past the end.
    const CypherSymbol* symbolAt(int32_t index) const;

private:
    int32_t m_scaleDegree = 1;
    int32_t m_octave = 0;
    int32_t m_noteType = quarterType;
    int32_t m_cypherAccidental = noAccidental;
    int32_t m_pitch = 0;
    int32_t m_key = 0;
    int32_t m_noteSize = 0;
    bool m_durationBar = true;
    bool m_accBracketOn = false;
    std::optional<OrnStruct> m_orn1;
    std::optional<OrnStruct> m_orn2;
    std::optional<OrnStruct> m_orn3;
    std::optional<OrnStruct> m_gift;
    std::vector<CypherSymbol> m_symbols;
};

}  // namespace tessarel
