#pragma once

#include <memory>
#include <string_view>

#include "platform/archive/Archivable.h"

namespace tessarel {

class ClassRegistry;

// The data of a follower action group that a note belongs to. Each member note
// keeps its own copy; the group's actions are edited by the follower panels.
class GFWDData : public Archivable {
public:
    std::shared_ptr<GFWDData> copy() const { return std::make_shared<GFWDData>(*this); }

    std::string_view archiveClassName() const override { return "GFWDData"; }
    void encodeWithCoder(Coder& coder) override { (void)coder; }
    void initWithCoder(Coder& coder) override { (void)coder; }
    static void registerClass(ClassRegistry& registry);
};

}  // namespace tessarel
