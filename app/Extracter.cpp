/*
 * Builds a new part score from chosen staves of one open score or of several joined in order. The
 * controls' request goes through extractPart to the single-score or the multiple-score path; both
 * have newPart create the document and its pages, let EditorExtract fill in the music, then call
 * finish and saveOrMiniaturize. The staff mapping in m_gNumArray is shared state: newPart rebuilds
 * it and the extraction reads it, so newPart has to run first. A null result means there was no
 * score to extract from.
 */
#include "app/Extracter.h"

#include <algorithm>
#include <memory>

#include "app/Controller.h"
#include "app/DocumentController.h"
#include "document/score/ScoreView.h"
#include "editing/clipboard/EditorExtract.h"
#include "editing/commands/Editor.h"
#include "editing/entry/Chooser.h"
#include "editing/structure/MeasureRests.h"
#include "layout/Formatter.h"
#include "layout/LayoutContext.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"

namespace tessarel {

Extracter::Extracter(Controller& controller, DocumentController& documents)
    : m_controller(controller), m_documents(documents)
{
}

ScoreView* Extracter::doExtract()
{
    const ExtractControls::Request request = m_controls.doExtract();
    return extractPart(request.width, request.height, request.imageSize, request.systemsPerPage,
        request.stavesPerSystem, request.firstStaff);
}

ScoreView* Extracter::extractPart(
    double width, double height, int32_t imageSize, int32_t systemsPerPage, int32_t stavesPerSystem, int32_t staff)
{
    if (m_extractMultiple) {
        // The list is gathered before the part's own document is created, so the part cannot
        // become one of its own sources.
        std::vector<ScoreView*> sources;
        for (const auto& document : m_documents.documents())
            if (document && document->score)
                sources.push_back(document->score.get());
        return extractAllFiles(sources, width, height, imageSize, systemsPerPage, stavesPerSystem, staff);
    }
    ScoreView* source = m_controller.scoreView();
    if (source == nullptr)
        return nullptr;
    return extractSingleFile(*source, width, height, imageSize, systemsPerPage, stavesPerSystem, staff);
}

ScoreView& Extracter::newPart(const std::vector<const ScoreView*>& sources, double width, double height,
    int32_t imageSize, int32_t systemsPerPage, int32_t stavesPerSystem, int32_t staff)
{
    // Measure infos are joined in source order, so scores of 10 and 12 measures give 22 entries.
    // The copies are shared pointers to the sources' own MeasureInfo objects.
    std::vector<std::shared_ptr<MeasureInfo>> infos;
    for (const ScoreView* source : sources)
        infos.insert(infos.end(), source->mInfoList().begin(), source->mInfoList().end());
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    ScoreView& part = m_controller.createPartDocument(w, h);
    // The sources must not be empty; both callers see to that. With several sources, the first
    // alone supplies the staff list for the mapping.
    const ScoreView& first = *sources.front();
    m_gNumArray = GNumArray();
    m_gNumArray.setGNumArray(first.staffDataList(), staff, stavesPerSystem);
    const MeasureInfo* meter = infos.empty() ? nullptr : infos.front().get();
    const PartExtractionSettings settings = m_controls.settings();
    // The block takes edge positions rather than margins on the top and right: a height of 792
    // with a top margin of 36 gives 756. The meter is that of the first measure, or 4/4 when there
    // are no measures, and a count of systems or staves below 1 is raised to 1.
    part.buildSetupBlock(std::max(systemsPerPage, 1), std::max(stavesPerSystem, 1), imageSize,
        meter != nullptr ? meter->numBeats() : 4, w, h, h - static_cast<float>(m_controls.exMarginTop()),
        static_cast<float>(m_controls.exMarginBottom()), static_cast<float>(m_controls.exMarginLeft()),
        w - static_cast<float>(m_controls.exMarginRight()), meter != nullptr ? meter->typeBeats() : 4, infos,
        first, m_gNumArray, settings);
    if (sources.size() == 1)
        part.createPagesFrom(infos, first, m_gNumArray, settings);
    else
        part.createMorePagesFrom(infos, sources, m_gNumArray, settings);
    return part;
}

ScoreView* Extracter::extractSingleFile(ScoreView& source, double width, double height, int32_t imageSize,
    int32_t systemsPerPage, int32_t stavesPerSystem, int32_t staff)
{
    ScoreView& part = newPart({&source}, width, height, imageSize, systemsPerPage, stavesPerSystem, staff);
    Editor editor;
    Chooser chooser;
    EditorExtract(editor, chooser).extractPartFromToAt(source, part, m_gNumArray, m_gNumArray.at(0), stavesPerSystem);
    finish(part, stavesPerSystem);
    saveOrMiniaturize(source, part);
    return &part;
}

ScoreView* Extracter::extractAllFiles(const std::vector<ScoreView*>& sources, double width, double height,
    int32_t imageSize, int32_t systemsPerPage, int32_t stavesPerSystem, int32_t staff)
{
    std::vector<const ScoreView*> from;
    // Null entries are skipped and do not use up a place; sources beyond maxSources are left out
    // of the part.
    for (ScoreView* source : sources)
        if (source != nullptr && from.size() < EditorExtract::maxSources)
            from.push_back(source);
    if (from.empty())
        return nullptr;
    ScoreView& part = newPart(from, width, height, imageSize, systemsPerPage, stavesPerSystem, staff);
    Editor editor;
    Chooser chooser;
    EditorExtract(editor, chooser).extractPartMultFromToAt(from, part, m_gNumArray, m_gNumArray.at(0), stavesPerSystem);
    finish(part, stavesPerSystem);
    saveOrMiniaturize(*sources.front(), part);
    return &part;
}

void Extracter::finish(ScoreView& part, int32_t stavesPerSystem)
{
    // Compression and the courtesy signatures come before formatAllPages, so that the layout is
    // computed from the final content. Saving happens after finish, so a saved part already has
    // this layout.
    for (int32_t staff = 0; staff < stavesPerSystem; ++staff)
        multMeasureCompression(part, staff);
    // A part can start in another key or meter on a later system than its
    // source did, so its courtesy signatures are worked out afresh.
    part.checkCautionaryTimeSigs();
    part.checkCautionaryKeySigs();
    m_controller.formatter().formatAllPages(LayoutContext::of(part));
    // Hairpins of a part stay where the extraction put them until unlocked.
    part.setCrescLocked(true);
    part.setCursor(0, 0);
    // The part is new music the user has not saved: closing it asks.
    part.setDirty(true);
    m_controller.presentPart(part);
}

int32_t Extracter::multMeasureCompression(ScoreView& part, int32_t staff)
{
    // With the option off the staff is left as it is and the count is 0.
    if (!m_controls.exCompressRestsOutlet)
        return 0;
    Editor editor;
    return MeasureRests(editor, m_controller.formatter(), part).compressEmptyRunsOn(staff);
}

void Extracter::saveOrMiniaturize(ScoreView& source, ScoreView& part)
{
    (void)source;
    // Type 2 saves the part and leaves it open, type 3 also closes it, and other types do neither.
    const int32_t kind = m_controls.exCreateType();
    if (kind == 2) {
        m_documents.saveThisDocument(part);
    } else if (kind == 3) {
        // The part is closed only when the save returns true; otherwise it stays open, since
        // closing it would lose music that exists nowhere else.
        if (m_documents.saveThisDocument(part))
            m_controller.closeScore(part);
    }
}

}  // namespace tessarel
