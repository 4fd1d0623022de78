#include "interchange/XmlWriter.h"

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

void XmlWriter::line(std::string_view markup)
{
    m_text.append(static_cast<std::size_t>(m_depth), '\t');
    m_text += markup;
    m_text += '\n';
}

void XmlWriter::unindentedLine(std::string_view markup)
{
    m_text += markup;
    m_text += '\n';
}

std::string XmlWriter::startTag(std::string_view name, Attributes attributes) const
{
    std::string tag = "<";
    tag += name;
    for (const Attribute& attribute : attributes) {
        tag += ' ';
        tag += attribute.name;
        tag += "=\"";
        tag += escape(attribute.value);
        tag += '"';
    }
    return tag;
}

void XmlWriter::openElement(std::string_view name, Attributes attributes)
{
    line(startTag(name, attributes) + ">");
    ++m_depth;
}

void XmlWriter::closeElement(std::string_view name)
{
    if (m_depth > 0)
        --m_depth;
    line("</" + std::string(name) + ">");
}

void XmlWriter::emptyElement(std::string_view name, Attributes attributes)
{
    line(startTag(name, attributes) + "/>");
}

void XmlWriter::textElement(std::string_view name, std::string_view content, Attributes attributes)
{
    line(startTag(name, attributes) + ">" + escape(content) + "</" + std::string(name) + ">");
}

}  // namespace tessarel
