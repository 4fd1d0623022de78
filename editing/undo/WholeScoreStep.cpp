#include "editing/undo/WholeScoreStep.h"

#include <algorithm>
#include <utility>

#include "document/files/ScoreFile.h"
#include "document/score/ScoreView.h"
#include "editing/undo/Undoer.h"
#include "model/core/LMImage.h"
#include "model/pages/Page.h"
#include "model/pages/PageNumber.h"

namespace tessarel {

WholeScoreStep::WholeScoreStep(ScoreView& score, std::string title)
    : m_score(score), m_title(std::move(title)), m_before(ScoreFile::encode(score, ScoreFile::Kind::Typed))
{
    std::string error;
    std::unique_ptr<ScoreView> copy = ScoreFile::decode(m_before, &error, score.controller());
    if (!copy)
        return;
    Undoer& undoer = score.undoer();
    m_newestBefore = undoer.newestRecord();
    m_droppedBefore = undoer.timesDropped();
    m_selection = score.editList();
    // A page number read back has the width of one without a font until its
    // data is next set; the copy's numbers stand where the score's stand.
    const auto& pages = score.pageList();
    const auto& copied = copy->pageList();
    for (size_t page = 0; page < std::min(pages.size(), copied.size()); ++page)
        if (pages[page] && copied[page] && pages[page]->pNumber() && copied[page]->pNumber())
            copied[page]->pNumber()->takeWidthFrom(*pages[page]->pNumber());
    // The change runs on the copy; the document found stays as it was, for
    // the undo to give back, with the objects the records before it name.
    score.tradeDocumentWith(*copy, true);
    ScoreView::ImageList selected;
    for (const auto& image : m_selection)
        if (image)
            if (LMImage* found = score.findImageWithID(image->imageID(), image->measureNum(), image->voiceNum()))
                selected.push_back(found->shared_from_this());
    score.setEditList(std::move(selected));
    score.undoer().placeCursorAgain();
    m_found = std::move(copy);
    // What the records before name stays in the step: none need go.
    undoer.keepRecordsWhole(true);
    // Read again, the copy may hold stored places its drawing left otherwise:
    // the change is measured against the copy as it stands.
    m_before = ScoreFile::encode(score, ScoreFile::Kind::Typed);
}

WholeScoreStep::~WholeScoreStep()
{
    if (!m_finished)
        finish();
}

bool WholeScoreStep::finish()
{
    if (m_finished || !m_found)
        return false;
    m_finished = true;
    m_score.undoer().keepRecordsWhole(false);
    // A change that left every byte where it was (a scope that met nothing,
    // a question answered no) gives the score back the document it found.
    if (ScoreFile::encode(m_score, ScoreFile::Kind::Typed) == m_before) {
        m_score.tradeDocumentWith(*m_found, false);
        m_score.setEditList(std::move(m_selection));
        m_score.undoer().placeCursorAgain();
        m_found.reset();
        return false;
    }
    Undoer& undoer = m_score.undoer();
    undoer.setQVScore(&m_score);
    undoer.recordWholeScore(std::shared_ptr<Score>(std::move(m_found)), m_newestBefore, m_droppedBefore, m_title);
    return true;
}

}  // namespace tessarel
