#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "model/notes/CypherSymbol.h"
#include "model/notes/OrnStruct.h"
#include "platform/archive/Archivable.h"

namespace tessarel {

template <class Owner>
class FieldTable;

class ClassRegistry;

// What a numbered-notation note draws: its degree with octave dots, its duration
// kind, accidental, ornament and gift notes and free symbols. A descriptor owns
// its figures and symbols; a copy copies them, so two notes never share one.
class CypherStruct : public Archivable {
public:
    // Degrees beyond 1-7: a rest, the unpitched "X" and the extender dash.
    static constexpr int32_t restDegree = 0;
    static constexpr int32_t crossDegree = 8;
    static constexpr int32_t extenderDegree = 9;
    static constexpr int32_t noAccidental = OrnStruct::noAccidental;
    // Duration kinds, longest first (whole = 0 ... thirty-second = 9).
    static constexpr int32_t quarterType = 4;
    static constexpr int32_t lastType = 9;
    // Length in quarters of each duration kind (a triplet takes 2/3 of it, a
    // quintuplet 4/5).
    static constexpr std::array<float, 10> noteDurationArray {
        4.0f, 3.0f, 2.0f, 1.5f, 1.0f, 0.75f, 0.5f, 0.375f, 0.25f, 0.125f};
    // Room kept for symbols when a descriptor is made.
    static constexpr std::size_t symbolRoom = 4;
    // The first file version whose descriptors carry their size and bar flag.
    static constexpr int32_t firstVersionWithSize = 338;

    using SymbolList = std::vector<std::shared_ptr<CypherSymbol>>;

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

    // Null where the note has no such figure.
    const OrnStruct* orn1() const { return m_orn1.get(); }
    const OrnStruct* orn2() const { return m_orn2.get(); }
    const OrnStruct* orn3() const { return m_orn3.get(); }
    const OrnStruct* gift() const { return m_gift.get(); }
    // Keeps a copy of the figure. The entry panel numbers its slots from the far
    // left: 0 is the third ornament, 2 the one next to the note, 4 the gift; 3
    // and others are no slot.
    void passOrnStruct(const OrnStruct& figure, int32_t slot);

    bool hasAugDot() const { return m_noteType == 3 || m_noteType == 5 || m_noteType == 7; }
    // Quarters a long figure stands for; every shorter kind counts one.
    int32_t numQuarters() const { return m_noteType >= 0 && m_noteType <= 2 ? 4 - m_noteType : 1; }
    bool hasAccidental() const { return m_cypherAccidental != noAccidental; }

    const SymbolList& symbols() const { return m_symbols; }
    void addSymbol(const CypherSymbol& symbol) { m_symbols.push_back(symbol.copyWithZone()); }
    void setSymbols(SymbolList symbols) { m_symbols = std::move(symbols); }
    // Null past the end.
    const CypherSymbol* symbolAt(int32_t index) const;

    // A descriptor of its own: figures and symbols copied too.
    std::shared_ptr<CypherStruct> copyWithZone() const;

    std::string_view archiveClassName() const override { return "CypherStruct"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);
    static const FieldTable<CypherStruct>& archiveFields();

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
    std::shared_ptr<OrnStruct> m_orn1;
    std::shared_ptr<OrnStruct> m_orn2;
    std::shared_ptr<OrnStruct> m_orn3;
    std::shared_ptr<OrnStruct> m_gift;
    SymbolList m_symbols;
};

}  // namespace tessarel
