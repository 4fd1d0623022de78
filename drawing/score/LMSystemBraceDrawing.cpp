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
    setColor(context.canvas);
    if (drawsLeftBarline()) {
        drawLeftBarline(context);
    }
    for (const auto& brace : m_braceList) {
        if (brace) {
            brace->drawImage(context);
        }
    }
}

void LMSystemBrace::drawLeftBarline(const DrawContext& context) const
{
    context.drawer.drawLineWithWidth(context.canvas, x1(), top(), x1(), leftBarlineBottom(), pointSize() / 48.0f);
}

}  // namespace tessarel
