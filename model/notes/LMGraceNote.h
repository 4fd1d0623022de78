#pragma once

#include <cstdint>
#include <memory>

#include "model/notes/LMNote.h"

namespace tessarel {

template <class Owner>
class FieldTable;

// A grace note (routine codes 164-172, double whole to hundred-twenty-eighth):
// drawn at a point size of its own and placed by its x, so its beat position is
// fractional and its x offset plays no part in placing it.
class LMGraceNote : public LMNote {
public:
    static constexpr int32_t firstGraceCode = RoutineCode::GraceDoubleWholeNote;
    static constexpr int32_t lastGraceCode = RoutineCode::GraceHundredTwentyEighthNote;
    // The file versions that carry the kind, and the one that carried the
    // duration line's end with it.
    static constexpr int32_t firstVersionWithType = 273;
    static constexpr int32_t versionWithLineEnd = 275;

    static std::shared_ptr<LMGraceNote> create(int32_t routineCode);

    // 0 with stem; 1 without stem; 2 with stem and a duration line; 3 a duration
    // line without stem. Any other value keeps a stemmed note without a line.
    int32_t graceNoteType() const { return m_graceNoteType; }
    void setGraceNoteType(int32_t kind);

    void halveDuration() override;
    void doubleDuration() override;
    // r = 0 whole ... 7 hundred-twenty-eighth, from code 165.
    void setRhythm(int32_t rhythm) override;
    void recalcDuration() override;
    // The undotted duration of the value; 1.0 outside the grace codes.
    float durationFromGraceNote() const;
    // The grace note's own point size, longer for the three shortest values.
    float calcDefaultStem() const override;
    int32_t minimumSteps() const override;
    void calcTremoloFrom(int32_t strokes);
    // 1-4 for eighth to sixty-fourth, else 0.
    int32_t lMOrigNoteType() const;
    // x from the spine of its beat, without the x offset.
    void adjustToSpine() override;
    void placeOnSpine() override { adjustToSpine(); }
    bool placesOnSpineAlone() const override { return false; }
    // Grace notes have no GMN form.
    void buildGuido(std::string& text) const override { (void)text; }
    void buildGuido(std::string& text, GuidoWriterState& state) const override
    {
        (void)text;
        (void)state;
    }

    std::shared_ptr<LMImage> copyWithZone() const override;
    void linkObjects(Score* score) override;

    std::string_view archiveClassName() const override { return "LMGraceNote"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);
    static const FieldTable<LMGraceNote>& archiveFields();

private:
    // Passes a new duration to the grace chord holding the note.
    void durationChanged();

    int32_t m_graceNoteType = 0;
};

}  // namespace tessarel
