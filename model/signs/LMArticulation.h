#pragma once

#include <memory>
#include <string_view>

#include "model/core/LMImage.h"

namespace tessarel {

// An articulation sign (routine codes 120-129 and their kin) attached to one note
// or chord. Its own values and drawing belong to the signs; the note side needs
// the link, the release and the archived record.
//
// Ownership: the note holds the articulation; noteAssoc is a non-owning back
// reference that the note sets when it takes the sign and that preRelease clears.
class LMArticulation : public LMImage {
public:
    static std::shared_ptr<LMArticulation> create(int32_t routineCode);

    LMNote* noteAssoc() const { return m_noteAssoc; }
    // Links the sign to its note.
    void setNoteAssoc(LMNote* note) { m_noteAssoc = note; }
    // Links the sign to its note and nothing more.
    void setNoteAssocNoEffect(LMNote* note) { m_noteAssoc = note; }
    void preRelease() override { m_noteAssoc = nullptr; }
    // The opening GMN tag of the kind ("\\accent(" ... "\\hornOpen(" for 120-129);
    // other kinds append nothing.
    void buildGuido(std::string& text) const override;

    std::shared_ptr<LMImage> copyWithZone() const override;
    std::string_view archiveClassName() const override { return "LMArticulation"; }
    static void registerClass(ClassRegistry& registry);

private:
    LMNote* m_noteAssoc = nullptr;
};

}  // namespace tessarel
