#include "model/notes/GFWDData.h"

#include "platform/archive/ClassRegistry.h"

namespace tessarel {

void GFWDData::registerClass(ClassRegistry& registry)
{
    registry.registerClass<GFWDData>("GFWDData", 0, "NSObject");
}

}  // namespace tessarel
