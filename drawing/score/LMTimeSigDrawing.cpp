// A time signature draws in the music font, centred over its width.
#include "model/signs/LMTimeSig.h"

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"

namespace tessarel {

void LMTimeSig::drawImage(const DrawContext& context)
{
    if (!context.meets(imageBounds())) {
        return;
    }
    setColor(context.canvas);
    context.drawer.setMusicFont(pointSize());
    context.drawer.PSDrawTS(context.canvas, m_num, m_type, context.drawer.musicFont(), x1() + timeSigWidth() / 2.0f,
        y1(), pointSize());
}

}  // namespace tessarel
