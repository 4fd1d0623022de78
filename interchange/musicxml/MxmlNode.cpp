#include "interchange/musicxml/MxmlNode.h"

#include <pugixml.hpp>

#include <cmath>
#include <cstdlib>

namespace tessarel {

namespace {

constexpr long mxmlNumberBound = 1000000000;

std::string mxmlTrim(const char* text)
{
    std::string value = text != nullptr ? text : "";
    const std::size_t first = value.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return "";
    const std::size_t last = value.find_last_not_of(" \t\r\n");
    return value.substr(first, last - first + 1);
}

} // namespace

std::string MxmlNode::name() const
{
    return pugi::xml_node(m_node).name();
}

std::string MxmlNode::text() const
{
    return mxmlTrim(pugi::xml_node(m_node).child_value());
}

bool MxmlNode::hasAttribute(const char* name) const
{
    return static_cast<bool>(pugi::xml_node(m_node).attribute(name));
}

std::string MxmlNode::attribute(const char* name) const
{
    return mxmlTrim(pugi::xml_node(m_node).attribute(name).value());
}

long MxmlNode::intAttribute(const char* name, long absent) const
{
    return hasAttribute(name) ? toInt(attribute(name), absent) : absent;
}

double MxmlNode::doubleAttribute(const char* name, double absent) const
{
    return hasAttribute(name) ? toDouble(attribute(name), absent) : absent;
}

MxmlNode MxmlNode::child(const char* name) const
{
    return MxmlNode(pugi::xml_node(m_node).child(name).internal_object());
}

std::vector<MxmlNode> MxmlNode::children() const
{
    std::vector<MxmlNode> result;
    for (pugi::xml_node node : pugi::xml_node(m_node).children()) {
        if (node.type() == pugi::node_element)
            result.emplace_back(node.internal_object());
    }
    return result;
}

std::vector<MxmlNode> MxmlNode::children(const char* name) const
{
    std::vector<MxmlNode> result;
    for (pugi::xml_node node : pugi::xml_node(m_node).children(name))
        result.emplace_back(node.internal_object());
    return result;
}

long MxmlNode::childInt(const char* name, long absent) const
{
    const MxmlNode found = child(name);
    return found ? toInt(found.text(), absent) : absent;
}

double MxmlNode::childDouble(const char* name, double absent) const
{
    const MxmlNode found = child(name);
    return found ? toDouble(found.text(), absent) : absent;
}

long MxmlNode::toInt(const std::string& text, long absent)
{
    if (text.empty())
        return absent;
    char* end = nullptr;
    // MusicXML writes some whole numbers as decimals ("2.0"); they count.
    const double value = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || !std::isfinite(value))
        return absent;
    if (value > static_cast<double>(mxmlNumberBound))
        return mxmlNumberBound;
    if (value < -static_cast<double>(mxmlNumberBound))
        return -mxmlNumberBound;
    return static_cast<long>(std::lround(value));
}

double MxmlNode::toDouble(const std::string& text, double absent)
{
    if (text.empty())
        return absent;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || !std::isfinite(value))
        return absent;
    if (value > static_cast<double>(mxmlNumberBound))
        return static_cast<double>(mxmlNumberBound);
    if (value < -static_cast<double>(mxmlNumberBound))
        return -static_cast<double>(mxmlNumberBound);
    return value;
}

} // namespace tessarel
