#include "model/ModelClasses.h"

#include "model/LMImage.h"
#include "platform/archive/ClassRegistry.h"

namespace tessarel {

void registerModelClasses(ClassRegistry& registry)
{
    LMImage::registerClass(registry);
}

}  // namespace tessarel
