// Small-rest drawing: the rest routines of the matching regular rest at the
// small rest's own point size.
#include "model/notes/LMGraceRest.h"

#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "model/beams/LMBeam.h"
#include "model/beams/LMTuplet.h"
#include "model/signs/LMFermata.h"

namespace tessarel {

// Draws a small rest by picking the rest routine from its routine code, then whatever hangs on it:
// a beam, up to two tuplets, its stem and a fermata, with the control points last. A code outside
// 310 to 317 leaves at once, so nothing attached to it is drawn either.
void LMGraceRest::drawImage(const DrawContext& context)
{
    if (!context.meets(imageBounds()))
        return;
    setColor(context.canvas);
    switch (routineCode()) {
    case 310: drawWhole(context); break;
    case 311: drawHalf(context); break;
    case 312: drawQuarter(context); break;
    case 313: drawEighth(context); break;
    case 314: drawSixteenth(context); break;
    case 315: drawThirtySecond(context); break;
    case 316: drawSixtyFourth(context); break;
    case 317: drawOneTwentyEighth(context); break;
    default: return;
    }
    // The first note alone passes the call on to the beam, so a shared beam is not painted once
    // per member.
    if (isFirstNote() && beam())
        beam()->drawImage(context);
    if (drawsTuplet() && tupletImage())
        tupletImage()->drawImage(context);
    if (drawsTuplet2() && tupletImage2())
        tupletImage2()->drawImage(context);
    if (isBeamed() && stemOn())
        drawStem(context);
    if (hasFermata() && fermata())
        fermata()->drawImage(context);
    drawCP(context.drawer, context.canvas);
}

}  // namespace tessarel
