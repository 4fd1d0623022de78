#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "layout/GNumArray.h"
#include "layout/LayoutContext.h"
#include "settings/PartExtractionSettings.h"

namespace tessarel {

class MeasureInfo;
class Page;
class ScoreView;
class System;

// Builds the pages of an extracted part: chosen staves of one source score (or
// of several scores one after another). Each system takes as many measures as
// the typed note density allows, the measures are copies of the source's, and
// key and time signatures are shown where the source shows them.
//
// The staff table and the settings belong to this one extraction; the part's
// set-up record must have been built from them first (ScoreView::buildSetupBlock).
class PartPageBuilder {
public:
    using InfoList = std::vector<std::shared_ptr<MeasureInfo>>;
    using SourceList = std::vector<const ScoreView*>;

    PartPageBuilder(ScoreView& part, const GNumArray& table, const PartExtractionSettings& settings);

    void createPagesFrom(const InfoList& measures, const ScoreView& source);
    // measures: the copies of every source's list, concatenated in order.
    void createMorePagesFrom(const InfoList& measures, const SourceList& sources);

    // One page from a first measure; answers the measure after its last.
    int32_t addPartsPage(int32_t firstMeasure, const InfoList& measures, const ScoreView& source);
    int32_t addPartsPageMultiple(int32_t firstMeasure, const InfoList& measures, const SourceList& sources);
    void createPartsStaves(Page& page, int32_t firstMeasure, const InfoList& measures, const ScoreView& source);
    void createPartsStavesMultiple(Page& page, int32_t firstMeasure, const InfoList& measures, const SourceList& sources);

    // The number of notes and rests a system holds at the typed density, scaled
    // to the part's system width and point size.
    int32_t densityTarget() const;
    // The measures of the next system from a first one.
    int32_t calcLineDensity(int32_t firstMeasure, const InfoList& measures, const ScoreView& source) const;
    int32_t calcLineDensityMult(int32_t firstMeasure, const InfoList& measures, const SourceList& sources) const;
    // The most notes, rests and numbered-notation notes any extracted staff
    // holds in a source measure, at least the settings' emptyMeasures; an
    // empty measure counts 1 when its rests are compressed.
    int32_t countImagesInMeasureIn(int32_t measure, int32_t staves, const ScoreView& source, bool compressRests) const;

    float addSystemToPart(Page& page, int32_t firstMeasure, int32_t count, const InfoList& measures, float y);
    void buildPartStavesFromOnPage(const InfoList& measures, float& y, int32_t firstMeasure, System& system);
    // Whether the part needs a key signature at a measure: the first one, or a
    // key change on one of the extracted staves.
    bool reallyNeedsNewKeySig(const InfoList& measures, int32_t measure) const;
    // The system's spines with the meters of the copied measures (the list's
    // last one for measures past its end).
    void addSpineFromMInfo(System& system, const InfoList& measures, int32_t firstMeasure);

private:
    template <class Density>
    void buildPages(const InfoList& measures, bool markEveryShownKey, Density density);
    template <class Density>
    void fillPage(Page& page, int32_t firstMeasure, const InfoList& measures, Density density);
    template <class Density>
    int32_t addPage(int32_t firstMeasure, const InfoList& measures, Density density);

    ScoreView& m_part;
    const GNumArray& m_table;
    PartExtractionSettings m_settings;
    LayoutContext m_context;
    int32_t m_cPage = 0;
};

}  // namespace tessarel
