#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "model/core/LMImage.h"

namespace tessarel {

// A fermata-type sign (routine codes 440-474: fermatas, turns, mordents, trills,
// bowings, coda and segno) attached to a note or chord. Further signs on the same
// note chain from the first through nextSymbol.
//
// Ownership: the note holds the first sign, each sign the next one; noteAssoc is a
// non-owning back reference.
class LMFermata : public LMImage {
public:
    static constexpr int32_t turnCode = RoutineCode::Turn;
    static constexpr int32_t mordentCode = RoutineCode::Mordent;
    static constexpr int32_t invertedMordentCode = RoutineCode::InvertedMordent;
    static constexpr int32_t trillCode = RoutineCode::Trill;

    static std::shared_ptr<LMFermata> create(int32_t routineCode);

    LMNote* noteAssoc() const { return m_noteAssoc; }
    // Links this sign and every sign chained after it to the note.
    void setNoteAssoc(LMNote* note);
    const std::shared_ptr<LMFermata>& nextSymbol() const { return m_nextSymbol; }
    // Appends the sign at the end of the chain and links it to the note.
    void addNextSymbol(std::shared_ptr<LMFermata> sign, LMNote* note);
    // The alteration in semitones added to the diatonic neighbour of a turn,
    // mordent or trill.
    int32_t trillInterval() const { return m_trillInterval; }
    void setTrillInterval(int32_t semitones) { m_trillInterval = semitones; }
    // Text views belong to the page views; a sign without one has nothing to take out.
    void removeTextFromView() {}
    void preRelease() override { m_noteAssoc = nullptr; }
    void releaseReferences() override { m_nextSymbol.reset(); }

    std::shared_ptr<LMImage> copyWithZone() const override;
    std::string_view archiveClassName() const override { return "LMFermata"; }
    static void registerClass(ClassRegistry& registry);

private:
    LMNote* m_noteAssoc = nullptr;
    std::shared_ptr<LMFermata> m_nextSymbol;
    int32_t m_trillInterval = 0;
};

}  // namespace tessarel
