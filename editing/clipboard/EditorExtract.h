#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/core/ModelFwd.h"

namespace tessarel {

class Chooser;
class Editor;
class GNumArray;
class LMNote;
class Score;
class ScoreView;

// The music of an extracted part: the objects of some consecutive staves of
// one score, or of several scores one after another, copied into the part at
// their own measures and beats, on the part's staves in the extraction
// table's order.
//
// The copies travel through the program's own typed archive in memory, never
// through the pasteboard, and only the copies are moved or re-scored: a
// source's objects, its selection and its undo list stay exactly as they were,
// so an extraction that stops half-way can leave an open score no different.
// Nothing is recorded in the part's undo list either: the part starts with the
// music as its first state.
class EditorExtract {
public:
    using ImageList = std::vector<std::shared_ptr<LMImage>>;
    using SourceList = std::vector<const ScoreView*>;

    EditorExtract(Editor& editor, Chooser& chooser);
    ~EditorExtract();
    EditorExtract(const EditorExtract&) = delete;
    EditorExtract& operator=(const EditorExtract&) = delete;

    // ---- Commands ------------------------------------------------------------------------
    // The music of `count` staves from global staff g (the table's run) into
    // the part, whose measures match the source's. The number of objects placed.
    std::size_t extractPartFromToAt(
        const ScoreView& source, ScoreView& part, const GNumArray& table, int32_t gStaffNum, int32_t count);
    // The same from several scores appended in list order: source i starts at
    // the part's measure measureOffsets()[i]. At most maxSources take part.
    std::size_t extractPartMultFromToAt(
        const SourceList& sources, ScoreView& part, const GNumArray& table, int32_t gStaffNum, int32_t count);
    static constexpr std::size_t maxSources = 64;
    // The part's first measure of each source of the last multiple extraction.
    const std::vector<int32_t>& measureOffsets() const { return m_measureOffsets; }

    // ---- Steps ---------------------------------------------------------------------------
    // The objects of the staves in the source's staff order (chords as their
    // notes), then every global text and picture of the other staves; the
    // source is only read.
    static ImageList collectStaves(const ScoreView& source, int32_t gStaffNum, int32_t count);
    static void addGlobalTextInScoreExcept(const ScoreView& source, int32_t gStaffNum, int32_t count, ImageList& list);
    // Decoded copies of a list, time signatures left out (movable clefs
    // travel), linked again among themselves: ties, glissandi, tremolo beams,
    // chords, beams and tuplets.
    ImageList copyThroughArchive(const ImageList& list, const Score& source);
    // Every copy at its own measure and beat on the part's staff that its
    // staff's place in the table gives, counted from the staff of the list's
    // first note; copies of staves outside the run are left out. Global texts
    // and pictures go to the staff of that first note. The number placed.
    std::size_t extractPasteImagesInScoreOnGNum(const ImageList& list, ScoreView& part, const GNumArray& table);
    // One copy at a measure, staff index and offset in quarters; false when
    // the part has no such place.
    bool extractInsertImageAtOnInScore(
        const std::shared_ptr<LMImage>& image, int32_t measure, int32_t staff, float offset, ScoreView& part);
    void extractNoteOnInScore(LMNote& note, ScoreView& part);
    static void extractRestInScore(LMImage& rest, ScoreView& part);
    // The staff-kind changes of the extracted staves onto the part's staves.
    static void resetStaffTypesInWith(ScoreView& part, const ScoreView& source, int32_t gStaffNum, int32_t count);
    void resetStaffTypesMultInWith(ScoreView& part, const SourceList& sources, int32_t gStaffNum, int32_t count) const;

    // ---- Kept for callers of the list tools ----------------------------------------------
    // Stems of every beamed first note or rest laid out again.
    static void resetBeams(const ImageList& list);
    // Every object's point size multiplied by a factor.
    static void changeImageSizeBy(const ImageList& list, float factor);
    // Point sizes of an extraction stay as copied: nothing to do.
    static void scalePointSizesInExtractionInScore(const ImageList& list, ScoreView& part)
    {
        (void)list;
        (void)part;
    }

    // The range a text's staff steps keep in a part.
    static constexpr int32_t lowestTextSteps = -8;
    static constexpr int32_t highestTextSteps = 16;

private:
    static void copyStaffTypes(ScoreView& part, const ScoreView& source, int32_t gStaffNum, int32_t count,
        int32_t measureOffset, bool checkBreaks);

    struct Tools;
    Editor& m_editor;
    std::unique_ptr<Tools> m_tools;
    std::vector<int32_t> m_measureOffsets;
};

}  // namespace tessarel
