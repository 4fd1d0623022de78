// The braces, brackets and lines joining a system's staves at their start, and
// the left barline where the system has one.
#include "model/pages/LMSystemBrace.h"

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "model/pages/System.h"
#include "model/signs/LMBrace.h"
#include "model/staves/LMStaff.h"

namespace tessarel {

void LMSystemBrace::drawImage(const DrawContext& context)
{
    if (m_system == nullptr || m_system->staffList().empty()) {
        return;
    }
    Drawer& drawer = context.drawer;
    Canvas& canvas = context.canvas;
    const LMStaff& first = *m_system->staffList().front();
    const float x = first.x1();
    const float size = first.pointSize();
    setColor(canvas);
    if (drawsLeftBarline()) {
        drawLeftBarline(context);
    }
    for (const auto& brace : m_braceList) {
        if (!brace) {
            continue;
        }
        const LMStaff* upper = m_system->staffAt(brace->startStaff());
        const LMStaff* lower = m_system->staffAt(brace->endStaff());
        if (upper == nullptr || lower == nullptr) {
            continue;
        }
        const float braceX = x - 4.0f - static_cast<float>(brace->offset()) * 0.5f * size;
        const float low = lower->bottomLine();
        const float high = upper->topLine();
        switch (brace->routineCode()) {
        case LMBrace::pianoBraceCode:
            drawer.PSPianoBrace(canvas, braceX, low, 0.0f, high, size);
            break;
        case LMBrace::bracketCode:
        case LMBrace::thinBracketCode: {
            const float width = brace->routineCode() == LMBrace::bracketCode ? 0.2f * size : 0.08f * size;
            drawer.PSFillRect(canvas, {braceX - width, low - 0.1f * size, width, high - low + 0.2f * size});
            // The hooks at both ends.
            drawer.PSFillRect(canvas, {braceX - width, high + 0.1f * size, 0.4f * size, 0.06f * size});
            drawer.PSFillRect(canvas, {braceX - width, low - 0.16f * size, 0.4f * size, 0.06f * size});
            break;
        }
        case LMBrace::lineCode: drawer.drawLineWithWidth(canvas, braceX, low, braceX, high, 0.04f * size); break;
        default: break;
        }
    }
}

void LMSystemBrace::drawLeftBarline(const DrawContext& context) const
{
    context.drawer.drawLineWithWidth(context.canvas, x1(), top(), x1(), leftBarlineBottom(), pointSize() / 48.0f);
}

}  // namespace tessarel
