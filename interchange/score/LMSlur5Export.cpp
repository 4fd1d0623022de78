// The exchange records of a five-point slur: those of the free slur, except
// that Lumora has no form for two arcs.
#include "interchange/LumoraRecordWriter.h"
#include "model/lines/LMSlur5.h"

namespace tessarel {

void LMSlur5::writeLMImage(LumoraRecordWriter& out) const
{
    (void)out;
}

}  // namespace tessarel
