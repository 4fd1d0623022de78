// A system's furniture in the page's drawing pass: staves, start clefs, key and
// time signatures, the barlines of its measures, its layout handles on screen,
// and the cautionary signatures after its final barline.
#include "model/pages/System.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/lines/LMGraphics.h"
#include "model/measures/CustomKeySig.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/LayoutButton.h"
#include "model/pages/MSpine.h"
#include "model/pages/SystemKeySig.h"
#include "model/pages/SystemTimeSig.h"
#include "model/signs/LMClef.h"
#include "model/signs/LMKeySig.h"
#include "model/signs/LMTimeSig.h"
#include "model/signs/Signatures.h"
#include "model/staves/LMStaff.h"
#include "platform/SystemLog.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/SymbolCode.h"
#include "settings/Preferences.h"

namespace tessarel {

void System::drawSystemStaves(const DrawContext& context) const
{
    for (const auto& staff : m_staffList) {
        staff->drawImage(context);
    }
}

void System::drawSystemClefs(const DrawContext& context) const
{
    for (const auto& clef : m_clefList) {
        if (clef) {
            clef->drawImage(context);
        }
    }
}

namespace {

// Whether the measure of the signature's voice holds it, or a copy of it on its staff.
bool measureHoldsTimeSig(const Score& score, const LMTimeSig& signature, int32_t measure)
{
    const Measure* holder = score.measureMaster().measureAt(signature.voiceNum(), measure);
    if (holder == nullptr)
        return false;
    return std::any_of(holder->noteList().begin(), holder->noteList().end(), [&](const auto& image) {
        const auto* held = dynamic_cast<const LMTimeSig*>(image.get());
        return held != nullptr && (held == &signature || held->staffAssoc() == signature.staffAssoc());
    });
}

}  // namespace

void System::drawSystemTimeSigs(const DrawContext& context) const
{
    if (m_score == nullptr) {
        return;
    }
    for (int32_t measure = m_firstMeasure; measure <= lastMeasure(); ++measure) {
        const MeasureInfo* info = m_score->measureInfo(measure);
        if (info == nullptr || !info->displayTimeSig() || !info->timeSigObject()) {
            continue;
        }
        for (const auto& signature : info->timeSigObject()->timeSigList()) {
            // One its measure holds is drawn with the measure's objects.
            if (signature && !measureHoldsTimeSig(*m_score, *signature, measure)) {
                signature->drawImage(context);
            }
        }
    }
}

void System::drawSystemKeySig(const DrawContext& context) const
{
    if (m_score == nullptr) {
        return;
    }
    for (int32_t measure = m_firstMeasure; measure <= lastMeasure(); ++measure) {
        const MeasureInfo* info = m_score->measureInfo(measure);
        if (info == nullptr || !info->displayKeySig() || !info->keySigObj()) {
            continue;
        }
        for (const auto& signature : info->keySigObj()->keySigList()) {
            if (signature) {
                signature->drawImage(context);
            }
        }
    }
}

void System::drawBarlines(const DrawContext& context) const
{
    for (const auto& spine : m_systemSpine) {
        if (spine) {
            spine->drawBarline(context);
        }
    }
}

void System::drawConductor(const DrawContext& context) const
{
    const LMStaff* top = topStaff();
    if (top == nullptr || m_score == nullptr || !m_score->preferences().shouldDrawConductor()) {
        return;
    }
    context.canvas.setFillColor(Color::black());
    context.canvas.setStrokeColor(Color::black());
    context.drawer.PSConductor(context.canvas, top->x1(), top->y1(), top->x2());
    for (const auto& spine : m_systemSpine) {
        if (spine) {
            spine->drawConductorBarline(context);
        }
    }
}

void System::drawTaddelGrid(const DrawContext& context, int32_t kind) const
{
    for (const auto& spine : m_systemSpine) {
        spine->drawGridLines(context.drawer, context.canvas, kind);
    }
}

void System::redrawButtons(const DrawContext& context) const
{
    if (!context.canvas.isDrawingToScreen()) {
        return;
    }
    for (const auto& spine : m_systemSpine) {
        for (const auto& button : spine->buttons()) {
            button->drawImage(context);
        }
    }
    for (const LayoutButton* button : {m_systemButtonH.get(), m_systemButtonV.get(), m_systemLabelButton.get(),
             m_systemAddButton.get(), m_systemSubButton.get(), m_lockButton.get(), m_formatButton.get()}) {
        if (button != nullptr) {
            button->drawImage(context);
        }
    }
    const bool lyrics = m_score != nullptr && m_score->preferences().lyricButtonsOn();
    for (const ButtonList* list : {&m_staffButtons, &m_lyricButtons, &m_muteButtons, &m_soloButtons}) {
        if (list == &m_lyricButtons && !lyrics) {
            continue;
        }
        for (const auto& button : *list) {
            if (button) {
                button->drawImage(context);
            }
        }
    }
}

// ---- Cautionaries ------------------------------------------------------------------------
// The cautionary key and time signatures a system draws after its final barline;
// they are not score objects, so the system places every symbol.

namespace {

constexpr int32_t commonTimeSymbol = SymbolCode::CommonTime;
constexpr int32_t cutTimeSymbol = SymbolCode::CutTime;
constexpr int32_t placeValue = 40;
constexpr int32_t termCount = 6;

float sizeOnStaff(const MeasureInfo& info, int32_t gStaffNum)
{
    const auto& times = info.timeSigObject();
    return times ? times->getTSSizeAt(gStaffNum) : SystemTimeSig::defaultSize;
}

}  // namespace

void System::drawKeySig(
    Drawer& drawer, Canvas& canvas, float x, float y, int32_t oldKey, int32_t newKey, int32_t clef, float size) const
{
    canvas.setFillColor(Color::black());
    canvas.setStrokeColor(Color::black());
    drawer.setMusicFont(size);
    // A cautionary is no score object: a key signature standing where it goes draws it.
    LMKeySig signature;
    signature.setQVScore(m_score);
    signature.setPointSize(size);
    signature.setKeySig(newKey);
    signature.setKSClefType(clef);
    signature.setCoords(x, y, x, y);
    signature.drawKeyAfter(drawer, canvas, oldKey);
}

void System::drawTSAt(Drawer& drawer, Canvas& canvas, int32_t num, int32_t den, float x, float y, float size)
{
    drawer.PSDrawTS(canvas, num, den, drawer.musicFont(), x, y, size);
}

void System::drawTimeSig(Drawer& drawer, Canvas& canvas, float x, float y, int32_t num, int32_t den, float size)
{
    canvas.setFillColor(Color::black());
    drawer.setMusicFont(size);
    if (num == MeasureInfo::commonTimeCode || num == MeasureInfo::cutTimeCode) {
        const int32_t symbol = num == MeasureInfo::commonTimeCode ? commonTimeSymbol : cutTimeSymbol;
        drawer.placeMusicCharCodeAt(canvas, symbol, 1, x - size / 6.0f, y, size);
        return;
    }
    int32_t numTerms = num;
    int32_t denTerms = den;
    Drawer::TimeSigTerm before;
    for (int32_t k = 0; k < termCount; ++k) {
        const int32_t numDigit = numTerms % placeValue;
        const int32_t denDigit = denTerms % placeValue;
        numTerms /= placeValue;
        denTerms /= placeValue;
        if (k == 0) {
            drawTSAt(drawer, canvas, numDigit, denDigit, x, y, size);
            before = {numDigit, denDigit, x};
        } else if (numDigit != 0 && denDigit != 0) {
            const Drawer::TimeSigTerm after {numDigit, denDigit, x + 0.85f * static_cast<float>(k) * size};
            drawer.PSDrawTSPlus(canvas, before, after, y, size);
            drawTSAt(drawer, canvas, numDigit, denDigit, after.x, y, size);
            before = after;
        }
    }
}

void System::drawCautionaries(Drawer& drawer, Canvas& canvas) const
{
    const MeasureInfo* last = m_score != nullptr ? m_score->measureInfo(lastMeasure()) : nullptr;
    const MeasureInfo* next = m_score != nullptr ? m_score->measureInfo(lastMeasure() + 1) : nullptr;
    if (last == nullptr || next == nullptr || m_systemSpine.empty()) {
        return;
    }
    const float finalX = finalBarlineX();
    if (m_displayCautionaryKeySig && !m_hideCautionaryKeySig) {
        for (const auto& staff : m_staffList) {
            const int32_t g = staff->gStaffNum();
            drawKeySig(drawer, canvas, finalX + signatures::afterBarlineShare * staff->pointSize(), staff->midLine(),
                last->keySigOn(g), next->keySigOn(g), next->clefOnAt(g, 0.0f), staff->pointSize());
        }
    }
    if (m_displayCautionaryTimeSig && !m_hideCautionaryTimeSig) {
        const int32_t num = next->encodeNum();
        const int32_t den = next->encodeDenom();
        const float x = finalX + m_ksWidth + startLocationOfTS(num, den, sizeOnStaff(*next, 0));
        for (const auto& staff : m_staffList) {
            drawTimeSig(drawer, canvas, x, staff->midLine(), num, den, sizeOnStaff(*next, staff->gStaffNum()));
        }
    }
}

}  // namespace tessarel

// ---- Graphics split over this system's breaks ------------------------------------------------
// Kept for old callers: split graphics draw their own pieces on every system.

namespace tessarel {

namespace {

// The objects of every voice in the system's measures that are split graphics.
std::vector<LMGraphics*> systemDrawnSplitGraphics(const System& system)
{
    std::vector<LMGraphics*> found;
    const Score* score = system.score();
    if (score == nullptr)
        return found;
    for (const auto& voice : score->voices()) {
        for (int32_t m = system.firstMeasure(); m <= system.lastMeasure(); ++m) {
            if (m < 0 || m >= static_cast<int32_t>(voice.size()) || voice[static_cast<std::size_t>(m)] == nullptr)
                continue;
            for (const auto& image : voice[static_cast<std::size_t>(m)]->noteList()) {
                auto* graphic = dynamic_cast<LMGraphics*>(image.get());
                if (graphic != nullptr && isAGraphic(graphic->routineCode()) && graphic->isSplitGraphic())
                    found.push_back(graphic);
            }
        }
    }
    return found;
}

}  // namespace

void System::drawCrescTrillCrossing(const DrawContext& context, int32_t measure) const
{
    for (LMGraphics* graphic : systemDrawnSplitGraphics(*this))
        if (crossesMeasure(*graphic, measure))
            graphic->drawImage(context);
}

void System::drawCrescEndings(const DrawContext& context) const
{
    systemLog("DEPreCATED drawCrescEndings");
    for (LMGraphics* graphic : systemDrawnSplitGraphics(*this)) {
        const bool cutAtEnd = graphic->isSplit() == LMGraphics::SplitCresc || graphic->isSplitLineKind();
        if (cutAtEnd && m_score->findSystemFromMeasure(graphic->measureNum2()) != this)
            graphic->drawImage(context);
    }
}

void System::drawDecrescBeginnings(const DrawContext& context) const
{
    for (LMGraphics* graphic : systemDrawnSplitGraphics(*this))
        if (graphic->isSplit() == LMGraphics::SplitDecresc && m_score->findSystemFromMeasure(graphic->measureNum2()) != this)
            graphic->drawImage(context);
}

}  // namespace tessarel
