#pragma once

#include <memory>
#include <string_view>

#include "model/core/LMImage.h"

namespace tessarel {

// The beam drawn between two notes or chords that alternate in a measured
// tremolo. Its drawing belongs to the beams; the notes set its two ends.
//
// Ownership: both notes hold the beam; its start and end notes are non-owning.
class LMTremoloBeam : public LMImage {
public:
    LMNote* startNote() const { return m_startNote; }
    void setStartNote(LMNote* note) { m_startNote = note; }
    LMNote* endNote() const { return m_endNote; }
    void setEndNote(LMNote* note) { m_endNote = note; }

    std::shared_ptr<LMImage> copyWithZone() const override;
    std::string_view archiveClassName() const override { return "LMTremoloBeam"; }
    static void registerClass(ClassRegistry& registry);

private:
    LMNote* m_startNote = nullptr;
    LMNote* m_endNote = nullptr;
};

}  // namespace tessarel
