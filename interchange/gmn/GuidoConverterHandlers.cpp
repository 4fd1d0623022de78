// The tags the import reads and matches to their ends without making
// anything of them: formats of systems and measures, and figured bass.
#include "interchange/gmn/GuidoConverter.h"

namespace tessarel {

void GuidoConverter::addFigureBassUsing(GuidoTag&) {}
void GuidoConverter::loadMeasureFormat(GuidoTag&) {}
void GuidoConverter::loadSysFormat(GuidoTag&) {}

}  // namespace tessarel
