#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace tessarel {

// Builds XML text one line at a time: every line starts with one tab for each
// open nesting level. Element names are the caller's constants; attribute values
// and text content are escaped here, so no value can break the markup.
class XmlWriter {
public:
    struct Attribute {
        std::string_view name;
        std::string value;
    };
    using Attributes = std::initializer_list<Attribute>;

    // &, <, >, " and ' as entities; other bytes (UTF-8 included) unchanged.
    // Control characters that XML 1.0 cannot carry (all below 0x20 except tab,
    // line feed and carriage return) are dropped.
    static std::string escape(std::string_view text);

    const std::string& text() const { return m_text; }
    int32_t depth() const { return m_depth; }
    void clear();
    // Room for the given number of bytes, so a long document is not copied as
    // it grows.
    void reserve(std::size_t bytes);
    // Hands the text over and starts an empty one at depth 0.
    std::string takeText();

    // One line of finished markup at the current depth.
    void line(std::string_view markup);
    // One line of finished markup at the left edge, whatever the depth.
    void unindentedLine(std::string_view markup);
    // <name a="v"> and one level deeper; closeElement goes back a level first.
    void openElement(std::string_view name, Attributes attributes = {});
    void closeElement(std::string_view name);
    // <name a="v"/>
    void emptyElement(std::string_view name, Attributes attributes = {});
    // <name a="v">text</name>
    void textElement(std::string_view name, std::string_view content, Attributes attributes = {});

private:
    // The text is written straight into the document, without copies.
    void appendEscaped(std::string_view text);
    void appendStartTag(std::string_view name, Attributes attributes);

    std::string m_text;
    int32_t m_depth = 0;
};

}  // namespace tessarel
