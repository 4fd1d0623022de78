/*
 * Holds plain public fields that a test can set, archive and compare after reading, with the
 * references to other objects kept as shared pointers.
 */
#pragma once

// A test class that archives one value of every kind the coder offers, in both forms.

#include "platform/archive/Coder.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tessarel {

class ProbeObject : public Archivable {
public:
    std::string_view archiveClassName() const override { return "ProbeObject"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    // A child and its parent can hold each other through shared pointers, and such a ring would
    // never be freed by itself; dropping all four references breaks it.
    void releaseReferences() override
    {
        m_child.reset();
        m_parent.reset();
        m_maybe.reset();
        m_payload.reset();
    }

    std::int32_t m_int = 0;
    std::uint32_t m_unsigned = 0;
    std::int16_t m_short = 0;
    std::uint16_t m_unsignedShort = 0;
    std::int64_t m_long = 0;
    std::uint64_t m_unsignedLong = 0;
    char m_char = 0;
    bool m_flag = false;
    float m_float = 0;
    double m_double = 0;
    std::string m_text;
    // Unset and empty are different values, and both forms must keep them apart.
    std::optional<std::string> m_cString;
    // The sizes 16, 5 and 13 are repeated in the type string used by both coding methods, so they
    // must change together.
    std::array<char, 16> m_name{};
    std::array<std::int32_t, 5> m_head{};
    std::array<std::int32_t, 13> m_table{};
    ArchiveRect m_rect;
    ArchivePoint m_point;
    ArchiveSize m_size;
    std::vector<std::uint8_t> m_bytes;
    std::shared_ptr<ProbeObject> m_child;
    std::shared_ptr<ProbeObject> m_parent;
    ArchivablePtr m_maybe;   // archived conditionally
    ArchivablePtr m_payload; // any value object
};

} // namespace tessarel
