#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/archive/Archivable.h"

namespace tessarel {

class ClassRegistry;
class LMNote;

// The row a note of a follower action group carries: the group's name and ten
// texts (offset from the group's previous note, event name, pitch, velocity,
// duration and five free parameters). An empty slot holds no value and the
// follower score leaves it out. Each member note keeps its own copy.
class GFWDData : public Archivable {
public:
    static constexpr std::size_t slotCount = 10;
    enum Slot : std::size_t { DurOff = 0, Name, Pitch, Velocity, Duration, P1, P2, P3, P4, P5 };

    GFWDData() = default;
    // A row made from a note: its offset from the previous note of the group,
    // the event name "foo", its key, velocity and full duration.
    GFWDData(const LMNote& note, float offset, std::string_view name);
    static std::shared_ptr<GFWDData> initWithNoteOffsetName(const LMNote& note, float offset, std::string_view name)
    {
        return std::make_shared<GFWDData>(note, offset, name);
    }
    static std::shared_ptr<GFWDData> initWithGFWDData(const GFWDData& other) { return other.copy(); }

    std::shared_ptr<GFWDData> copy() const { return std::make_shared<GFWDData>(*this); }

    const std::string& gfwdName() const { return m_gfwdName; }
    void setGFWDName(std::string_view name) { m_gfwdName = std::string(name); }
    // Slots 0-9; an empty text for any other index, which setting ignores.
    const std::string& getDataAt(std::size_t slot) const;
    void setDataAtIndex(std::string_view text, std::size_t slot);
    const std::array<std::string, slotCount>& dataArray() const { return m_dataArray; }

    std::string_view archiveClassName() const override { return "GFWDData"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);

    bool operator==(const GFWDData&) const = default;

private:
    std::string m_gfwdName;
    std::array<std::string, slotCount> m_dataArray;
};

}  // namespace tessarel
