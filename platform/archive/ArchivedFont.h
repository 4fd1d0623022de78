#pragma once

#include "platform/archive/Archivable.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tessarel {

// The platform font (NSFont) as archived: its PostScript name and point size.
// The typed form stores the name inside a small old-style property list; the
// bytes read are kept and written back while the name is unchanged.
class ArchivedFont : public Archivable {
public:
    ArchivedFont() = default;
    ArchivedFont(std::string name, float size);

    std::string_view archiveClassName() const override { return "NSFont"; }
    bool isArchivedValue() const override { return true; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;

    const std::string& name() const { return m_name; }
    float size() const { return m_size; }
    // The four one-byte groups after the size (meaning unknown; written as read).
    const std::array<std::int8_t, 4>& flags() const { return m_flags; }

    // The name as the old property-list format stores it (a UTF-16 string with a
    // byte-order mark), and back. Names in the 8-bit form are read too.
    static std::vector<std::uint8_t> namePropertyList(const std::string& name);
    static std::string nameFromPropertyList(const std::vector<std::uint8_t>& bytes);

private:
    std::string m_name;
    float m_size = 12.0f;
    std::array<std::int8_t, 4> m_flags{0, 1, 0, 0};
    std::string m_nameRead;
    std::vector<std::uint8_t> m_nameBytesRead;
};

} // namespace tessarel
