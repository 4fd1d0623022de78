// One page's drawing pass: system frames, dividers, measure contents, measure
// numbers, score times, the printed page number and, on screen, the layout
// handles; and the single elements that other views draw on their own.
#include "model/pages/Page.h"

#include <algorithm>
#include <string>

#include "model/pages/ContinuedLines.h"
#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "model/lines/LMImportBPF.h"
#include "model/pages/MiniLockButton.h"
#include "model/core/Score.h"
#include "model/lines/LMExtendedSlur.h"
#include "model/lines/LMGraphics.h"
#include "model/lines/LMSmartSlur.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/signs/LMFermata.h"
#include "model/pages/LMSystemBrace.h"
#include "model/pages/PageNumber.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "platform/SystemLog.h"
#include "settings/Preferences.h"

namespace tessarel {

void Page::drawSystemStructure(const DrawContext& context) const
{
    const int32_t grid = m_score != nullptr && !Drawer::isPrinting(context.canvas) ? m_score->taddelGridType() : 0;
    for (const auto& system : m_systemList) {
        system->drawConductor(context);
        system->drawSystemStaves(context);
        system->brace().drawImage(context);
        system->drawSystemClefs(context);
        system->drawSystemKeySig(context);
        system->drawSystemTimeSigs(context);
        system->drawCautionaries(context.drawer, context.canvas);
        if (grid != 0) {
            system->drawTaddelGrid(context, grid);
        }
        system->drawBarlines(context);
    }
}

void Page::drawStaves(const DrawContext& context) const
{
    for (const auto& system : m_systemList) {
        system->drawConductor(context);
        system->drawSystemStaves(context);
    }
}

void Page::drawBraces(const DrawContext& context) const
{
    for (const auto& system : m_systemList) {
        system->brace().drawImage(context);
    }
}

void Page::drawClefs(const DrawContext& context) const
{
    for (const auto& system : m_systemList) {
        system->drawSystemClefs(context);
    }
}

void Page::drawKeySignature(const DrawContext& context) const
{
    for (const auto& system : m_systemList) {
        system->drawSystemKeySig(context);
    }
}

void Page::drawCautionaries(const DrawContext& context) const
{
    for (const auto& system : m_systemList) {
        system->drawCautionaries(context.drawer, context.canvas);
    }
}

void Page::drawBarlines(const DrawContext& context) const
{
    for (const auto& system : m_systemList) {
        system->drawBarlines(context);
    }
}

void Page::drawSpine(const DrawContext& context) const
{
    for (const auto& system : m_systemList) {
        system->redrawButtons(context);
    }
}

void Page::drawImages(const DrawContext& context) const
{
    if (m_score == nullptr) {
        return;
    }
    for (const auto& voice : m_score->voices()) {
        const auto count = static_cast<int32_t>(voice.size());
        for (int32_t measure = m_firstMeasure; measure <= m_lastMeasure && measure < count; ++measure) {
            if (measure >= 0 && voice[static_cast<std::size_t>(measure)]) {
                voice[static_cast<std::size_t>(measure)]->drawMeasure(context);
            }
        }
    }
    for (int32_t measure = m_firstMeasure; measure <= m_lastMeasure; ++measure) {
        if (const MeasureInfo* info = m_score->measureInfo(measure)) {
            info->drawMeasureNumber(context);
        }
    }
}

void Page::drawSplitGraphicsCrossing(const DrawContext& context) const
{
    if (m_score == nullptr) {
        return;
    }
    for (LMImage* image : m_score->splitGraphics()) {
        auto* graphic = dynamic_cast<LMGraphics*>(image);
        if (graphic == nullptr) {
            continue;
        }
        const int32_t own = graphic->measureNum();
        // A graphic whose own measure lies here was drawn with that measure.
        if (own >= m_firstMeasure && own <= m_lastMeasure) {
            continue;
        }
        const int32_t earlier = std::min(own, graphic->measureNum2());
        const int32_t later = std::max(own, graphic->measureNum2());
        if (earlier <= m_lastMeasure && later >= m_firstMeasure) {
            graphic->drawImage(context);
        }
    }
    // A slur that begins on an earlier page leaves its segments here to draw;
    // each draws only on the page of its own system.
    for (LMSmartSlur* slur : m_score->smartSlurs()) {
        if (slur->measureNum() < m_firstMeasure && slur->lastMeasureNum() >= m_firstMeasure
            && slur->nextSlur() != nullptr) {
            slur->nextSlur()->drawImage(context);
        }
    }
    // Break-point functions begun on an earlier page go on here; every
    // function shows its lock button on its start page.
    for (LMImportBPF* function : m_score->bpfList()) {
        if (function->routineCode() != LMImportBPF::bpfCode || function->lost() || !function->isFiled())
            continue;
        if (function->measureNum() < m_firstMeasure && m_firstMeasure <= function->measureNum2())
            function->drawPartialBPFFrom(context, m_firstMeasure);
        const MiniLockButton* lock = function->lockButton();
        if (lock != nullptr && lock->pageIndex() == context.drawingPage)
            lock->drawImage(context);
    }
}

void Page::drawScoreDurations(const DrawContext& context) const
{
    if (m_score == nullptr || !m_score->shouldDrawButtons()) {
        return;
    }
    const int32_t where = m_score->preferences().showScoreDuration();
    if (where != 1 && where != 2) {
        return;
    }
    for (const auto& system : m_systemList) {
        const int32_t first = where == 1 ? system->lastMeasure() : system->firstMeasure();
        for (int32_t measure = first; measure <= system->lastMeasure(); ++measure) {
            if (const MeasureInfo* info = m_score->measureInfo(measure)) {
                info->drawScoreDuration(context);
            }
        }
    }
}

void Page::drawBackgroundNumberIn(const DrawContext& context, int32_t number, const Rect& area) const
{
    (void)number;
    if (m_score == nullptr || (!m_score->shouldDrawButtons() && !m_score->preferences().inPerformanceMode())) {
        return;
    }
    // The page's place in the score, not the number printed on it.
    const std::string text = std::to_string(m_pageNumber + 1);
    static const Color hollinColor {1.0f, 0.89f, 0.784f, 1.0f};
    const DrawerFont font = context.drawer.makeFont("Helvetica", 200.0f);
    const auto x = static_cast<float>(area.x + area.width / 2.0) - Drawer::widthOfString(text, font) / 2.0f;
    const auto y = static_cast<float>(area.y + area.height / 2.0) - 80.0f;
    context.drawer.placeColouredCharAt(context.canvas, text, x, y, font, hollinColor);
}

void Page::drawSystemDividers(const DrawContext& context) const
{
    if (!m_hasSystemDividers) {
        return;
    }
    for (std::size_t i = 0; i + 1 < m_systemList.size(); ++i) {
        const LMStaff* above = m_systemList[i]->bottomStaff();
        const LMStaff* below = m_systemList[i + 1]->topStaff();
        const LMStaff* top = m_systemList[i]->topStaff();
        if (above == nullptr || below == nullptr || top == nullptr) {
            continue;
        }
        const float size = 0.75f * top->pointSize();
        const float x = std::min(above->x1(), below->x1()) - 0.75f * size;
        const float y = (above->bottomLine() + below->topLine()) / 2.0f + 0.1f * size;
        context.drawer.PSSystemDivider(context.canvas, x, y, x + 1.5f * size, size);
    }
}

void Page::drawPageNumber(const DrawContext& context) const
{
    if (m_pNumber) {
        m_pNumber->drawImage(context);
    }
}

void Page::drawPageButtons(const DrawContext& context) const
{
    for (const LayoutButton* button : {pageButtonT(), pageButtonB(), pageButtonL(), pageButtonR()}) {
        if (button != nullptr) {
            button->drawImage(context);
        }
    }
}

void Page::drawButtons(const DrawContext& context) const
{
    if (m_score == nullptr || !m_score->shouldDrawButtons()) {
        return;
    }
    drawPageButtons(context);
    for (const auto& system : m_systemList) {
        system->redrawButtons(context);
    }
}

void Page::adjustCrescAndTrillsCrossing(int32_t measure) const
{
    (void)measure;
    systemLog("DEPRECATED adjustCrescAndTrillsCrossing");
}

void Page::drawCrescAndTrillsCrossing(const DrawContext& context, int32_t measure) const
{
    (void)context;
    (void)measure;
    // The split hairpins and trill lines draw their own segments on each system.
    systemLog("DEPRECATED drawCrescAndTrillsCrossing");
}

void Page::drawPage(const DrawContext& context) const
{
    drawBackGroundGraphics(context);
    drawSystemStructure(context);
    drawSystemDividers(context);
    drawImages(context);
    drawSplitGraphicsCrossing(context);
    // Duration bars and trill lines of notes on earlier pages that reach this page
    // draw their part from its first measure on; they may begin any number of
    // pages back.
    if (context.continuedLines != nullptr)
        context.continuedLines->draw(context, m_firstMeasure);
    else if (m_score != nullptr)
        ContinuedLines::drawLookingAtEveryNote(context, *m_score, m_firstMeasure);
    if (m_score != nullptr)
        m_score->drawTextOnPage(context);
    drawScoreDurations(context);
    drawPageNumber(context);
    drawButtons(context);
}

}  // namespace tessarel
