// The handlers that give tags their own meaning (dynamics, tempo changes,
// texts and lyrics, barlines and repeats, page, system and staff layout,
// tuplets, tremolos, glissandi, ornaments, lines, marks). The dispatch calls
// each where the tag table puts it; here they record nothing yet, so these
// tags are read, matched to their ends and dropped.
#include "interchange/gmn/GuidoConverter.h"

namespace tessarel {

void GuidoConverter::addLyricUsing(GuidoTag&) {}
void GuidoConverter::addFigureBassUsing(GuidoTag&) {}
void GuidoConverter::addPageTextUsing(GuidoTag&) {}
void GuidoConverter::loadMeasureFormat(GuidoTag&) {}

}  // namespace tessarel
