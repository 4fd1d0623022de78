#pragma once

#include "platform/archive/Archivable.h"

#include <string>

namespace tessarel {

// The platform string (NSString, NSMutableString). The text is kept as the UTF-8
// bytes the archive holds, so text that is not valid UTF-8 survives unchanged.
class ArchivedString : public Archivable {
public:
    explicit ArchivedString(std::string text = {}, std::string className = "NSString");

    std::string_view archiveClassName() const override { return m_className; }
    bool isArchivedValue() const override { return true; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;

    const std::string& string() const { return m_string; }
    void setString(std::string text) { m_string = std::move(text); }
    bool isMutable() const { return m_className == "NSMutableString"; }
    // Length in UTF-16 code units, the unit attribute runs are counted in.
    static std::size_t utf16Length(std::string_view utf8);
    // The text of an archived object that should be a string; empty for nil or
    // for an object of another class (a damaged record reads as no text).
    static std::string textOf(const ArchivablePtr& object)
    {
        const auto* text = dynamic_cast<const ArchivedString*>(object.get());
        return text != nullptr ? text->string() : std::string();
    }

private:
    std::string m_className;
    std::string m_string;
};

} // namespace tessarel
