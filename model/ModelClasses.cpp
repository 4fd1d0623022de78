#include "model/ModelClasses.h"

#include "model/CustomKeySig.h"
#include "model/CustomStaff.h"
#include "model/LMImage.h"
#include "model/StaffSwitch.h"
#include "platform/archive/ClassRegistry.h"

namespace tessarel {

void registerModelClasses(ClassRegistry& registry)
{
    LMImage::registerClass(registry);
    StaffSwitch::registerClass(registry);
    CustomStaff::registerClass(registry);
    CustomKeySig::registerClass(registry);
}

}  // namespace tessarel
