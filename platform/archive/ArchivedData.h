/*
 * Holds a block of bytes as an archivable value that owns them. The class name is fixed at
 * construction and reported to the archive, so a mutable block is told apart by name alone.
 */
#pragma once

#include "platform/archive/Archivable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tessarel {

// The platform byte block (NSData, NSMutableData).
class ArchivedData : public Archivable {
public:
    explicit ArchivedData(std::vector<std::uint8_t> bytes = {}, std::string className = "NSData");

    // The view points into m_className and is valid only while this object lives.
    std::string_view archiveClassName() const override { return m_className; }
    bool isArchivedValue() const override { return true; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;

    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }
    void setBytes(std::vector<std::uint8_t> bytes) { m_bytes = std::move(bytes); }

private:
    std::string m_className;
    std::vector<std::uint8_t> m_bytes;
};

} // namespace tessarel
