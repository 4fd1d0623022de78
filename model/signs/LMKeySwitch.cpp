#include "model/signs/LMKeySwitch.h"

#include <algorithm>
#include <cctype>

#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"

namespace tessarel {

namespace {

// C D E F G A B above the octave -1, so that C4 is 60.
int32_t noteBase(char letter)
{
    switch (std::toupper(static_cast<unsigned char>(letter))) {
    case 'C': return 12;
    case 'D': return 14;
    case 'E': return 16;
    case 'F': return 17;
    case 'G': return 19;
    case 'A': return 21;
    case 'B': return 23;
    default: return -1;
    }
}

}  // namespace

std::string_view LMKeySwitch::hexText() const
{
    const auto end = std::find(m_hexData.begin(), m_hexData.end(), '\0');
    return {m_hexData.data(), static_cast<std::size_t>(end - m_hexData.begin())};
}

void LMKeySwitch::setHexData(std::string_view text)
{
    m_hexData.fill('\0');
    const std::size_t count = std::min(text.size(), hexDataSize - 1);
    std::copy_n(text.begin(), count, m_hexData.begin());
    // A zero inside the text ends it, as it always did.
}

void LMKeySwitch::setHexDataFrom(std::string_view text)
{
    setHexData(text);
    const std::string_view kept = hexText();
    int32_t key = 12;
    if (!kept.empty() && std::isdigit(static_cast<unsigned char>(kept.front())) != 0) {
        key = leadingInteger(kept);
    } else if (!kept.empty() && noteBase(kept.front()) >= 0) {
        key = noteBase(kept.front());
        std::size_t next = 1;
        if (next < kept.size() && (kept[next] == 'b' || kept[next] == '#')) {
            key += kept[next] == 'b' ? -1 : 1;
            ++next;
        }
        std::size_t digits = next;
        while (digits < kept.size() && std::isdigit(static_cast<unsigned char>(kept[digits])) != 0) {
            ++digits;
        }
        key += 12 * leadingInteger(kept.substr(next, digits - next));
    }
    m_num = std::clamp(key, 0, maxDataByte);
}

std::shared_ptr<LMImage> LMKeySwitch::copyWithZone() const
{
    auto copy = std::make_shared<LMKeySwitch>();
    copyDataTo(*copy);
    return copy;
}

void LMKeySwitch::copyDataTo(LMImage& target) const
{
    LMPatchChange::copyDataTo(target);
    if (auto* mark = dynamic_cast<LMKeySwitch*>(&target)) {
        mark->m_hexData = m_hexData;
    }
}

const FieldTable<LMKeySwitch>& LMKeySwitch::archiveFields()
{
    using F = FieldsOf<LMKeySwitch>;
    static const FieldTable<LMKeySwitch> table {"key switch",
        {
            // The whole array, terminator included; what a file holds past 7
            // characters is cut so the text always ends.
            F::custom(
                0, "hexData",
                [](LMKeySwitch& self, Coder& coder) {
                    coder.encodeArrayOfObjCType("c", std::span<const char>(self.m_hexData));
                },
                [](LMKeySwitch& self, Coder& coder) {
                    HexData read {};
                    coder.decodeArrayOfObjCType("c", std::span<char>(read));
                    self.setHexData(std::string_view(read.data(), read.size()));
                },
                [](LMKeySwitch& self, Coder& coder) {
                    const auto* bytes = reinterpret_cast<const std::uint8_t*>(self.m_hexData.data());
                    coder.encodeBytesForKey(std::span<const std::uint8_t>(bytes, hexDataSize), "hexData");
                },
                [](LMKeySwitch& self, Coder& coder) {
                    const std::vector<std::uint8_t> bytes = coder.decodeBytesForKey("hexData");
                    const std::size_t count = std::min(bytes.size(), hexDataSize);
                    self.setHexData(std::string_view(reinterpret_cast<const char*>(bytes.data()), count));
                })
                .typedAs("[8c]", {"hexData"}),
        }};
    return table;
}

void LMKeySwitch::encodeWithCoder(Coder& coder)
{
    LMPatchChange::encodeWithCoder(coder);
    archiveFields().encode(*this, coder);
}

void LMKeySwitch::initWithCoder(Coder& coder)
{
    LMPatchChange::initWithCoder(coder);
    archiveFields().decode(*this, coder);
}

void LMKeySwitch::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMKeySwitch>("LMKeySwitch", 0, "LMPatchChange");
    registry.setFieldLayout("LMKeySwitch", [] { return archiveFields().layout(); });
}

}  // namespace tessarel
