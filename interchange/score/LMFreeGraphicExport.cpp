// A free graphic is a drawing on the page: it sends nothing to a qlist and has
// no Lumora record.
#include <string>

#include "interchange/LumoraRecordWriter.h"
#include "model/lines/LMFreeGraphic.h"

namespace tessarel {

bool LMFreeGraphic::buildQList(std::string& text) const
{
    (void)text;
    return false;
}

void LMFreeGraphic::writeLMImage(LumoraRecordWriter& out) const
{
    (void)out;
}

}  // namespace tessarel
