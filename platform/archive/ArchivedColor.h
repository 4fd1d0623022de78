#pragma once

#include "platform/archive/Archivable.h"
#include "platform/archive/ArchiveValue.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tessarel {

// The platform colour (NSColor) as archived: a colour-space kind with its float
// components, or a named catalogue colour with its fallback colour.
class ArchivedColor : public Archivable {
public:
    enum Kind : std::int8_t {
        CalibratedRGB = 1,
        DeviceRGB = 2,
        CalibratedWhite = 3,
        DeviceWhite = 4,
        DeviceCMYK = 5,
        Named = 6,
    };

    ArchivedColor() = default;
    ArchivedColor(Kind kind, std::vector<float> components);

    static std::shared_ptr<ArchivedColor> calibratedRGB(float red, float green, float blue, float alpha = 1.0f);
    static std::shared_ptr<ArchivedColor> deviceRGB(float red, float green, float blue, float alpha = 1.0f);
    static std::shared_ptr<ArchivedColor> calibratedWhite(float white, float alpha = 1.0f);
    static std::shared_ptr<ArchivedColor> deviceWhite(float white, float alpha = 1.0f);
    static std::shared_ptr<ArchivedColor> deviceCMYK(float cyan, float magenta, float yellow, float black,
                                                     float alpha = 1.0f);
    static std::shared_ptr<ArchivedColor> named(ArchivablePtr catalogName, ArchivablePtr colorName,
                                                ArchivablePtr fallback);

    // The platform's black: calibrated white 0, alpha 1.
    static std::shared_ptr<ArchivedColor> blackColor() { return calibratedWhite(0.0f, 1.0f); }

    // Equal as the platform compares colours: the same colour space and the same
    // components (an RGB black is not the white-space black); named colours by
    // catalogue and colour name.
    bool isEqualToColor(const ArchivedColor& other) const;

    std::string_view archiveClassName() const override { return "NSColor"; }
    bool isArchivedValue() const override { return true; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    void releaseReferences() override;

    Kind kind() const { return m_kind; }
    const std::vector<float>& components() const { return m_components; }
    // Catalogue name, colour name and fallback colour of a named colour.
    const ArchivablePtr& catalogName() const { return m_catalogName; }
    const ArchivablePtr& colorName() const { return m_colorName; }
    const ArchivablePtr& fallback() const { return m_fallback; }

private:
    Kind m_kind = CalibratedWhite;
    std::vector<float> m_components{0.0f, 1.0f};
    ArchivablePtr m_catalogName;
    ArchivablePtr m_colorName;
    ArchivablePtr m_fallback;
    // Groups of a colour kind whose layout is unknown, kept to be written back.
    std::vector<ValueGroup> m_otherGroups;
};

} // namespace tessarel
