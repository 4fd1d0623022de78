/*
 * Turns a colour into one kind byte and a run of floats, and back. The writer picks the kind from
 * the colour's space; the reader takes the kind first, as it alone tells how many values follow
 * and what they mean. The reader knows more kinds than the writer makes: CMYK becomes device RGB
 * on the way in, so writing it again gives kind 2, not 5.
 */
#include "platform/ArchivedColour.h"

#include <cstdint>
#include <memory>
#include <string>

#include "platform/archive/ArchiveError.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"

namespace tessarel {

namespace {

// These numbers are stored in the archive, so changing one would misread streams already written.
enum Kind : int8_t {
    CalibratedRGB = 1,
    DeviceRGB = 2,
    CalibratedWhite = 3,
    DeviceWhite = 4,
    DeviceCMYK = 5,
    Named = 6,
};

}  // namespace

void ArchivedColour::registerIn(ClassRegistry& registry)
{
    registry.registerClass<ArchivedColour>(std::string(className), 0, "NSObject");
}

void ArchivedColour::encodeWithCoder(Coder& coder)
{
    switch (m_colour.space()) {
    case Colour::Space::CalibratedWhite:
    case Colour::Space::DeviceWhite: {
        const int8_t kind = m_colour.space() == Colour::Space::CalibratedWhite ? CalibratedWhite : DeviceWhite;
        coder.encodeValueOfObjCType("c", kind);
        coder.encodeValuesOfObjCTypes("ff", m_colour.white(), m_colour.alpha());
        return;
    }
    case Colour::Space::CalibratedRGB:
    case Colour::Space::DeviceRGB:
    case Colour::Space::Other: {
        // Colours without plain components are written as their RGB look.
        const int8_t kind = m_colour.space() == Colour::Space::DeviceRGB ? DeviceRGB : CalibratedRGB;
        coder.encodeValueOfObjCType("c", kind);
        coder.encodeValuesOfObjCTypes(
            "ffff", m_colour.red(), m_colour.green(), m_colour.blue(), m_colour.alpha());
        return;
    }
    }
}

void ArchivedColour::initWithCoder(Coder& coder)
{
    int8_t kind = 0;
    coder.decodeValueOfObjCType("c", kind);
    float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f, e = 0.0f;
    switch (kind) {
    case CalibratedRGB:
    case DeviceRGB:
        coder.decodeValuesOfObjCTypes("ffff", a, b, c, d);
        m_colour = kind == CalibratedRGB ? Colour::calibratedRGB(a, b, c, d) : Colour::deviceRGB(a, b, c, d);
        return;
    case CalibratedWhite:
    case DeviceWhite:
        coder.decodeValuesOfObjCTypes("ff", a, b);
        m_colour = kind == CalibratedWhite ? Colour::calibratedWhite(a, b) : Colour::deviceWhite(a, b);
        return;
    case DeviceCMYK:
        coder.decodeValuesOfObjCTypes("fffff", a, b, c, d, e);
        // Black scales what each ink leaves, and e is the alpha: inks 0, 0.5 and 1 with black 0.2
        // give red 0.8, green 0.4 and blue 0.
        m_colour = Colour::deviceRGB((1.0f - a) * (1.0f - d), (1.0f - b) * (1.0f - d), (1.0f - c) * (1.0f - d), e);
        return;
    case Named: {
        ArchivablePtr catalogue;
        ArchivablePtr name;
        std::shared_ptr<ArchivedColour> fallback;
        // All three are read, though only the last is used, so that the stream stands past the
        // whole colour.
        coder.decodeValuesOfObjCTypes("@@@", catalogue, name, fallback);
        m_colour = fallback ? fallback->colour() : Colour::black();
        return;
    }
    default:
        // How much data follows an unknown kind cannot be told, so reading stops here with
        // m_colour unchanged.
        throw ArchiveError("colour of unknown kind " + std::to_string(kind));
    }
}

}  // namespace tessarel
