#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "layout/LayoutContext.h"
#include "model/core/LabelFont.h"

namespace tessarel {

class Page;
class ScoreBuilder;
class ScoreView;
class System;

// Builds an imported score's pages from its layout description, before the
// importer adds the notes: the set-up record from the description's first
// page, then pages, systems and staves as described (staff and system
// distances, indents, staves switched off, labels, braces) and finally the
// described keys, meters, short measures and clef changes on the measures.
//
// The state kept while building (the next system's index, which staves are
// switched on) belongs to this one import: a builder is made for one
// description and thrown away after it.
class DescriptionPageBuilder {
public:
    // A system holds at most this many staves; a description of more is refused.
    static constexpr int32_t maxStaves = 80;

    DescriptionPageBuilder(ScoreView& score, const ScoreBuilder& description);

    // Builds the whole score. False, with a message (error()) and a line in the
    // system log, when the description names more staves than a system holds;
    // the score is left untouched then.
    bool createPagesUsing();
    const std::string& error() const { return m_error; }

    // Every measure the description reports, its last one included.
    static int32_t measureBound(int32_t lastMeasure) { return lastMeasure < 0 ? 0 : lastMeasure + 1; }

    void initSetupBlockFrom();
    void buildCustomBracesUsingScoreBuilder(int32_t staves);
    void createPagesUntilMeasureUsing(int32_t bound);
    // Fills a page with its described systems from a first measure and system
    // index; answers the number of systems.
    int32_t createStavesUsing(Page& page, int32_t firstMeasure, int32_t firstSystem);
    float addSystemOnPageUsing(Page& page, int32_t firstMeasure, int32_t measures, float y);
    void buildStavesOnPageUsing(float& y, int32_t firstMeasure, System& system, float x1);
    // A described clef change; false when the code has no clef-change form or
    // the staff is not shown there.
    bool insertNewClef(int32_t clefCode, int32_t measure, int32_t staff, float position);

    // The system's spines with the described meter, barline and begin repeat
    // of each of its measures.
    void buildSystemSpineStartingInWithUsing(System& system, int32_t firstMeasure, int32_t measures);
    // The clef holds on the staff over the measures: their clef data and the
    // start clefs of the systems that begin among them.
    void forceNewClefFromTo(int32_t clefCode, int32_t staff, int32_t from, int32_t to);

    int32_t systemCounter() const { return m_systemCounter; }
    const std::vector<uint8_t>& staffOnOffArray() const { return m_staffOnOffArray; }

private:
    int32_t staffCount() const;
    float staffGap(int32_t staff) const;
    // Whether two neighbouring staves are one instrument's and share a label:
    // always in a description without braces, else when a piano brace holds both.
    bool oneInstrument(int32_t upper, int32_t lower) const;
    // From the top line of the next system's first staff to the bottom line of its last.
    float nextSystemHeight() const;
    // The staves' label font: the set-up font at the staves' proportion.
    std::optional<LabelFont> labelFont() const;
    // The room left of a system's staves that its widest label needs with the
    // system's label offset; 0 when no staff has a label.
    float labelRoom(int32_t firstMeasure, float offset) const;
    void layKeys(int32_t bound);
    void showKey(int32_t key, int32_t measure);
    void layMeters(int32_t bound);
    void layClefs(int32_t bound);

    ScoreView& m_score;
    const ScoreBuilder& m_description;
    LayoutContext m_context;
    int32_t m_cPage = 0;
    int32_t m_bound = 0;
    int32_t m_systemCounter = 0;
    std::vector<uint8_t> m_staffOnOffArray;
    std::string m_error;
};

}  // namespace tessarel
