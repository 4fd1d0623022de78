#pragma once

#include <cstdint>
#include <vector>

#include "interaction/panels/ExtractControls.h"
#include "layout/GNumArray.h"

namespace tessarel {

class Controller;
class DocumentController;
class ScoreView;

// Makes a new score holding one part of the main score, or one part of every
// open score joined one after another, laid out with the extraction panel's
// page settings: the part's pages are built from the sources' measures, the
// music of the chosen staves is copied in (the sources untouched), runs of
// empty measures become multi-measure rests when the panel asks, and the part
// is formatted, shown and left open, saved, or saved and closed.
//
// The part starts changed, with an empty undo list. One extracter serves the
// application; the staff table belongs to the extraction in progress.
class Extracter {
public:
    Extracter(Controller& controller, DocumentController& documents);

    ExtractControls& controls() { return m_controls; }
    const ExtractControls& controls() const { return m_controls; }

    // The panel's Extract: the panel's request handed to extractPart. The
    // part; null when there is no main score.
    ScoreView* doExtract();
    // Page in points, staff size, systems per page, staves per system, first
    // staff from 0: every open score when extract-multiple is on, else the
    // main score.
    ScoreView* extractPart(
        double width, double height, int32_t imageSize, int32_t systemsPerPage, int32_t stavesPerSystem, int32_t staff);
    ScoreView* extractSingleFile(ScoreView& source, double width, double height, int32_t imageSize,
        int32_t systemsPerPage, int32_t stavesPerSystem, int32_t staff);
    ScoreView* extractAllFiles(const std::vector<ScoreView*>& sources, double width, double height, int32_t imageSize,
        int32_t systemsPerPage, int32_t stavesPerSystem, int32_t staff);
    // Runs of two or more measures without notes, numbered notes or texts on
    // one staff of the part become multi-measure rests (only when the panel's
    // compress-rests box is on). The number of runs.
    int32_t multMeasureCompression(ScoreView& part, int32_t staff);
    // The panel's create kind: 2 saves the part, 3 saves and closes it,
    // others leave it open (1, miniaturize, leaves it open: windows are not
    // miniaturized here).
    void saveOrMiniaturize(ScoreView& source, ScoreView& part);

    bool shouldExtractMultiple() const { return m_extractMultiple; }
    void setExtractMultiple(bool multiple) { m_extractMultiple = multiple; }
    const GNumArray& gNumArray() const { return m_gNumArray; }

private:
    ScoreView& newPart(const std::vector<const ScoreView*>& sources, double width, double height, int32_t imageSize,
        int32_t systemsPerPage, int32_t stavesPerSystem, int32_t staff);
    void finish(ScoreView& part, int32_t stavesPerSystem);

    Controller& m_controller;
    DocumentController& m_documents;
    ExtractControls m_controls;
    GNumArray m_gNumArray;
    bool m_extractMultiple = false;
};

}  // namespace tessarel
