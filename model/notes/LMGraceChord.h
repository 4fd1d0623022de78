#pragma once

#include <memory>

#include "model/notes/LMChord.h"

namespace tessarel {

// Grace notes struck together at one position (routine code 173); its members are
// grace notes and its qVNoteType the grace code of the note it was made from.
class LMGraceChord : public LMChord {
public:
    static std::shared_ptr<LMGraceChord> create();

    // Exactly one point size long, then the middle-line rule of every chord.
    void setChordStem(const LMNote& member) override;
    float durationFromGraceNote() const;
    void buildGuido(std::string& text) const override { (void)text; }
    void buildGuido(std::string& text, GuidoWriterState& state) const override
    {
        (void)text;
        (void)state;
    }

    std::shared_ptr<LMImage> copyWithZone() const override;
    std::string_view archiveClassName() const override { return "LMGraceChord"; }
    static void registerClass(ClassRegistry& registry);

protected:
    // A grace chord read back chooses its main note in full.
    void finishDecoding() override;
};

}  // namespace tessarel
