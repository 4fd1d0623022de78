/*
 * Grows a document in one string, with a nesting depth that sets the tabs as the only other state.
 * The three element writers share appendStartTag, which writes the indent, name and attributes but
 * leaves the tag unfinished, so that each can end it in its own way. Names of open elements are
 * not kept: the caller must close them in reverse order with the matching names.
 */
#include "interchange/XmlWriter.h"

#include "platform/LargeBuffer.h"

namespace tessarel {

std::string XmlWriter::escape(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char ch : text) {
        switch (ch) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&apos;";
            break;
        default:
            // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative
            // there, compare below 0x20 and be lost.
            if (static_cast<unsigned char>(ch) < 0x20 && ch != '\t' && ch != '\n' && ch != '\r')
                break;
            escaped += ch;
        }
    }
    return escaped;
}

void XmlWriter::clear()
{
    m_text.clear();
    m_depth = 0;
}

void XmlWriter::reserve(std::size_t bytes)
{
    if (bytes <= m_text.capacity())
        return;
    m_text.reserve(bytes);
    // Done after reserve, since growing may move the buffer to a new address.
    adviseLargeBuffer(m_text.data(), m_text.capacity());
}

void XmlWriter::line(std::string_view markup)
{
    // The depth stays as it is even when the markup holds a start or end tag.
    m_text.append(static_cast<std::size_t>(m_depth), '\t');
    m_text += markup;
    m_text += '\n';
}

std::string XmlWriter::takeText()
{
    std::string text = std::move(m_text);
    // A moved-from string has unspecified content, so it is emptied explicitly, along with the
    // depth.
    clear();
    return text;
}

void XmlWriter::unindentedLine(std::string_view markup)
{
    m_text += markup;
    m_text += '\n';
}

void XmlWriter::appendEscaped(std::string_view text)
{
    // Runs without markup characters are copied whole.
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        // Stays null for a character that belongs to the current run; otherwise the run ends and
        // this goes in the character's place.
        const char* entity = nullptr;
        switch (ch) {
        case '&': entity = "&amp;"; break;
        case '<': entity = "&lt;"; break;
        case '>': entity = "&gt;"; break;
        case '"': entity = "&quot;"; break;
        case '\'': entity = "&apos;"; break;
        default:
            if (static_cast<unsigned char>(ch) < 0x20 && ch != '\t' && ch != '\n' && ch != '\r')
                entity = "";
            break;
        }
        if (entity == nullptr)
            continue;
        // For "a<b" this copies "a" at i = 1, the entity follows and start becomes 2; the append
        // after the loop adds "b".
        m_text.append(text.data() + start, i - start);
        m_text += entity;
        start = i + 1;
    }
    m_text.append(text.data() + start, text.size() - start);
}

void XmlWriter::appendStartTag(std::string_view name, Attributes attributes)
{
    m_text.append(static_cast<std::size_t>(m_depth), '\t');
    m_text += '<';
    m_text += name;
    for (const Attribute& attribute : attributes) {
        m_text += ' ';
        m_text += attribute.name;
        m_text += "=\"";
        appendEscaped(attribute.value);
        m_text += '"';
    }
}

void XmlWriter::openElement(std::string_view name, Attributes attributes)
{
    appendStartTag(name, attributes);
    m_text += ">\n";
    // Raised after the tag is written, so the tag stands at its parent's level and its children
    // one tab deeper.
    ++m_depth;
}

void XmlWriter::closeElement(std::string_view name)
{
    // Lowered first, so the end tag lines up with its start tag. The guard keeps the depth from
    // going negative, which the cast to size_t would turn into a huge tab count.
    if (m_depth > 0)
        --m_depth;
    m_text.append(static_cast<std::size_t>(m_depth), '\t');
    m_text += "</";
    m_text += name;
    m_text += ">\n";
}

void XmlWriter::emptyElement(std::string_view name, Attributes attributes)
{
    appendStartTag(name, attributes);
    m_text += "/>\n";
}

void XmlWriter::textElement(std::string_view name, std::string_view content, Attributes attributes)
{
    // Content and end tag follow on the same line, since a break or tabs in between would become
    // part of the element's text.
    appendStartTag(name, attributes);
    m_text += '>';
    appendEscaped(content);
    m_text += "</";
    m_text += name;
    m_text += ">\n";
}

}  // namespace tessarel
