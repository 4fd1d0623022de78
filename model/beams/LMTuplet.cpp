#include "model/beams/LMTuplet.h"

#include "model/notes/LMNote.h"
#include "platform/archive/ClassRegistry.h"

namespace tessarel {

void LMTuplet::preRelease()
{
    for (LMImage* member : noteList()) {
        auto* note = dynamic_cast<LMNote*>(member);
        if (note == nullptr)
            continue;
        if (note->tupletImage().get() == this) {
            note->setTupletImage(nullptr);
            note->setDrawsTuplet(false);
        }
        if (note->tupletImage2().get() == this) {
            note->setTupletImage2(nullptr);
            note->setDrawsTuplet2(false);
        }
    }
    clearMembers();
}

std::shared_ptr<LMImage> LMTuplet::copyWithZone() const
{
    auto copy = std::make_shared<LMTuplet>();
    copyDataTo(*copy);
    copyMembersTo(*copy);
    return copy;
}

void LMTuplet::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMTuplet>("LMTuplet", 0, "LMImage");
}

}  // namespace tessarel
