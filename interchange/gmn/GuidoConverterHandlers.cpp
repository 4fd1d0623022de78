// The handlers that give tags their own meaning (dynamics, tempo changes,
// texts and lyrics, barlines and repeats, page, system and staff layout,
// tuplets, tremolos, glissandi, ornaments, lines, marks). The dispatch calls
// each where the tag table puts it; here they record nothing yet, so these
// tags are read, matched to their ends and dropped.
#include "interchange/gmn/GuidoConverter.h"

namespace tessarel {

void GuidoConverter::calcTremolo(GuidoTag&) {}
void GuidoConverter::loadRBBarline(GuidoTag&) {}
void GuidoConverter::loadREBarline(GuidoTag&) {}
void GuidoConverter::loadBarline(GuidoTag&) {}
void GuidoConverter::loadDBarline(GuidoTag&) {}
void GuidoConverter::startTie(GuidoTag&) {}
void GuidoConverter::endTie(GuidoTag&) {}
void GuidoConverter::addLyricUsing(GuidoTag&) {}
void GuidoConverter::addFigureBassUsing(GuidoTag&) {}
void GuidoConverter::setAlterInterval(GuidoTag&) {}
void GuidoConverter::addPageTextUsing(GuidoTag&) {}
void GuidoConverter::loadRBothBarline(GuidoTag&) {}
void GuidoConverter::loadThinDoubleBarline(GuidoTag&) {}
void GuidoConverter::loadDottedBarline(GuidoTag&) {}
void GuidoConverter::loadVolta(GuidoTag&) {}
void GuidoConverter::loadArticulation(GuidoTag&) {}
void GuidoConverter::setStemPos(GuidoTag&) {}
void GuidoConverter::addArpeggioUsing(GuidoTag&) {}
void GuidoConverter::loadMeasureFormat(GuidoTag&) {}
void GuidoConverter::loadTickBarline(GuidoTag&) {}
void GuidoConverter::loadShortBarline(GuidoTag&) {}
void GuidoConverter::loadNoBarline(GuidoTag&) {}
void GuidoConverter::loadSymbol(GuidoTag&) {}
void GuidoConverter::loadDocScale(GuidoTag&) {}

}  // namespace tessarel
