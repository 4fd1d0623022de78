/*
 * Empties one export's lists; clear() has the actions drop their own references before it lets go
 * of them.
 */
#include "interchange/AntescofoExport.h"

namespace tessarel {

void AntescofoExport::clearTempi()
{
    tempoList.clear();
    timeList.clear();
    measureList.clear();
    perfArray.clear();
}

void AntescofoExport::clear()
{
    for (const auto& event : gfwdArray)
        event->releaseReferences();
    gfwdArray.clear();
    gfwdNoteArray.clear();
    tempScore = nullptr;
    clearTempi();
}

}  // namespace tessarel
