#include "model/notes/GFWDData.h"

#include <algorithm>
#include <cstdio>

#include "model/notes/LMNote.h"
#include "platform/archive/ArchivedArray.h"
#include "platform/archive/ArchivedString.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"

namespace tessarel {

namespace {

    std::string formatted(const char* format, double value)
    {
        char text[64];
        const int length = std::snprintf(text, sizeof text, format, value);
        return std::string(text, static_cast<std::size_t>(std::clamp(length, 0, static_cast<int>(sizeof text) - 1)));
    }

}  // namespace

GFWDData::GFWDData(const LMNote& note, float offset, std::string_view name)
    : m_gfwdName(name)
{
    m_dataArray[DurOff] = formatted("%.3f", static_cast<double>(offset));
    m_dataArray[Name] = "foo";
    m_dataArray[Pitch] = std::to_string(note.keyNote());
    m_dataArray[Velocity] = std::to_string(note.velocity());
    m_dataArray[Duration] = formatted("%.3f", static_cast<double>(note.fullDuration()));
}

const std::string& GFWDData::getDataAt(std::size_t slot) const
{
    static const std::string none;
    return slot < slotCount ? m_dataArray[slot] : none;
}

void GFWDData::setDataAtIndex(std::string_view text, std::size_t slot)
{
    if (slot < slotCount)
        m_dataArray[slot] = std::string(text);
}

void GFWDData::encodeWithCoder(Coder& coder)
{
    if (coder.allowsKeyedCoding()) {
        std::vector<ArchivablePtr> slots;
        for (const std::string& slot : m_dataArray)
            slots.push_back(std::make_shared<ArchivedString>(slot));
        coder.encodeObjectForKey(std::make_shared<ArchivedArray>(std::move(slots), "NSMutableArray"), "dataArray");
        coder.encodeObjectForKey(std::make_shared<ArchivedString>(m_gfwdName), "gfwdName");
        return;
    }
    for (const std::string& slot : m_dataArray)
        coder.encodeObject(std::make_shared<ArchivedString>(slot));
    coder.encodeObject(std::make_shared<ArchivedString>(m_gfwdName));
}

void GFWDData::initWithCoder(Coder& coder)
{
    if (coder.allowsKeyedCoding()) {
        m_dataArray = {};
        if (const auto* slots = dynamic_cast<const ArchivedArray*>(coder.decodeObjectForKey("dataArray").get())) {
            const std::size_t count = std::min(slots->objects().size(), slotCount);
            for (std::size_t i = 0; i < count; ++i)
                m_dataArray[i] = ArchivedString::textOf(slots->objects()[i]);
        }
        m_gfwdName = ArchivedString::textOf(coder.decodeObjectForKey("gfwdName"));
        return;
    }
    for (std::string& slot : m_dataArray)
        slot = ArchivedString::textOf(coder.decodeObject());
    m_gfwdName = ArchivedString::textOf(coder.decodeObject());
}

void GFWDData::registerClass(ClassRegistry& registry)
{
    registry.registerClass<GFWDData>("GFWDData", 0, "NSObject");
}

}  // namespace tessarel
