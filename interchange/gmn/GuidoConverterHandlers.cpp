// The tags the import reads and matches to their ends without making
// anything of them: formats of systems, staves and measures, and figured bass.
#include "interchange/gmn/GuidoConverter.h"

namespace tessarel {

void GuidoConverter::addFigureBassUsing(GuidoTag&) {}
void GuidoConverter::loadMeasureFormat(GuidoTag&) {}
void GuidoConverter::loadSysFormat(GuidoTag&) {}
void GuidoConverter::loadStaffFormat(GuidoTag&) {}

}  // namespace tessarel
