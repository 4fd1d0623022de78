#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "model/LMImage.h"

namespace tessarel {

// A beam group over notes, chords and rests of one voice. Its runs, slope and
// drawing belong to the beam group itself; what the notes need of it is the
// member list with the start and end note, the replacement of one member by
// another and the release.
//
// Ownership: members are non-owning references; the measures own the notes.
class LMBeam : public LMImage {
public:
    const std::vector<LMImage*>& noteList() const { return m_noteList; }
    void addNote(LMImage* note);
    LMImage* startNote() const { return m_startNote; }
    LMImage* endNote() const { return m_endNote; }
    // The new member takes the old one's place as start note, end note and in the
    // list; nothing happens where the old one does not occur.
    void replaceNote(const LMImage* oldNote, LMImage* newNote);

    std::shared_ptr<LMImage> copyWithZone() const override;
    std::string_view archiveClassName() const override { return "LMBeam"; }
    static void registerClass(ClassRegistry& registry);

private:
    std::vector<LMImage*> m_noteList;
    LMImage* m_startNote = nullptr;
    LMImage* m_endNote = nullptr;
};

}  // namespace tessarel
