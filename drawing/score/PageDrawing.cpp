// One page's drawing pass: system frames, measure contents, measure numbers, the
// printed page number and, on screen, the layout handles.
#include "model/pages/Page.h"

#include "model/core/Score.h"
#include "drawing/DrawContext.h"
#include "model/pages/LMSystemBrace.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/pages/PageNumber.h"
#include "model/pages/System.h"

namespace tessarel {

void Page::drawSystemStructure(const DrawContext& context) const
{
    for (const auto& system : m_systemList) {
        system->drawSystemStaves(context);
        system->brace().drawImage(context);
        system->drawSystemClefs(context);
        system->drawSystemKeySig(context);
        system->drawSystemTimeSigs(context);
        system->drawCautionaries(context.drawer, context.canvas);
        system->drawBarlines(context);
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

void Page::drawPageNumber(const DrawContext& context) const
{
    if (m_pNumber) {
        m_pNumber->drawImage(context);
    }
}

void Page::drawButtons(const DrawContext& context) const
{
    if (m_score == nullptr || !m_score->shouldDrawButtons()) {
        return;
    }
    for (const auto& system : m_systemList) {
        system->redrawButtons(context);
    }
}

void Page::drawPage(const DrawContext& context) const
{
    drawSystemStructure(context);
    drawImages(context);
    drawPageNumber(context);
    drawButtons(context);
}

}  // namespace tessarel
