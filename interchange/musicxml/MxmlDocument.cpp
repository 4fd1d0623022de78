#include "interchange/musicxml/MxmlDocument.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "interchange/gmn/GmnParser.h"
#include "interchange/musicxml/TRational.h"
#include "platform/DecodeBudget.h"
#include "platform/PrintableText.h"
#include "platform/SideBySide.h"
#include "platform/archive/ArchiveError.h"
#include "platform/archive/ZipContainer.h"

namespace tessarel {

namespace {

// What the parsed tree keeps per element beyond the text it copies: the node,
// its name and attribute records (an estimate, as the budget wants).
constexpr std::uint64_t mxmlBytesPerElement = 96;

std::string mxmlPlace(const std::uint8_t* data, std::size_t size, std::ptrdiff_t offset)
{
    if (offset < 0 || static_cast<std::size_t>(offset) > size)
        return "byte " + std::to_string(offset);
    // UTF-16 is reported by byte: its lines are not counted here.
    if (size >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF)))
        return "byte " + std::to_string(offset);
    long line = 1;
    long column = 1;
    for (std::ptrdiff_t index = 0; index < offset; ++index) {
        if (data[index] == '\n') {
            ++line;
            column = 1;
        } else if ((data[index] & 0xC0) != 0x80) {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The text measuresWithin reads, by unit: UTF-8 (or any single-byte text),
// where the library's searches find the next markup character (the scan is on
// the way of every import, ahead of the parse), and UTF-16 of either byte order,
// whose units outside ASCII are no markup character.
struct MxmlByteUnits {
    std::string_view text;

    std::size_t size() const { return text.size(); }
    unsigned at(std::size_t i) const { return static_cast<unsigned char>(text[i]); }
    bool startsWith(std::size_t i, std::string_view start) const
    {
        return size() - i >= start.size() && text.compare(i, start.size(), start) == 0;
    }
    std::size_t after(std::size_t i, std::string_view end) const
    {
        const std::size_t found = text.find(end, i);
        return found == std::string_view::npos ? size() : found + end.size();
    }
    std::size_t nextMarkup(std::size_t i) const
    {
        const std::size_t found = text.find('<', i);
        return found == std::string_view::npos ? size() : found;
    }
};

struct MxmlWideUnits {
    const std::uint8_t* data;
    std::size_t units;
    bool little;

    std::size_t size() const { return units; }
    unsigned at(std::size_t i) const
    {
        const unsigned low = little ? data[2 * i] : data[2 * i + 1];
        const unsigned high = little ? data[2 * i + 1] : data[2 * i];
        return high == 0 ? low : 0x100;
    }
    bool startsWith(std::size_t i, std::string_view text) const
    {
        if (units - i < text.size())
            return false;
        for (std::size_t k = 0; k < text.size(); ++k)
            if (at(i + k) != static_cast<unsigned char>(text[k]))
                return false;
        return true;
    }
    std::size_t after(std::size_t i, std::string_view end) const
    {
        while (i < units && !startsWith(i, end))
            ++i;
        return i < units ? i + end.size() : units;
    }
    std::size_t nextMarkup(std::size_t i) const
    {
        while (i < units && at(i) != '<')
            ++i;
        return i;
    }
};

template <class Units>
bool mxmlMeasuresWithin(const Units& text, std::size_t limit)
{
    const std::size_t size = text.size();
    // A name ends where a tag's name does; "part-list" is not "part".
    const auto isTag = [&](std::size_t i, std::string_view name) {
        if (!text.startsWith(i, name))
            return false;
        const std::size_t end = i + name.size();
        if (end == size)
            return true;
        const unsigned next = text.at(end);
        return next == '>' || next == '/' || next == ' ' || next == '\t' || next == '\n' || next == '\r';
    };
    std::size_t measures = 0;
    for (std::size_t i = text.nextMarkup(0); i < size; i = text.nextMarkup(i)) {
        // The unit after the "<" tells which of the kinds it can be, so most
        // markup is passed by one comparison.
        const unsigned next = i + 1 < size ? text.at(i + 1) : 0;
        if (next == '!') {
            if (text.startsWith(i, "<!--"))
                i = text.after(i + 4, "-->");
            else if (text.startsWith(i, "<![CDATA["))
                i = text.after(i + 9, "]]>");
            else
                i = text.after(i + 2, ">");
        } else if (next == '?') {
            i = text.after(i + 2, "?>");
        } else {
            if (next == 'p' && isTag(i + 1, "part"))
                measures = 0;
            else if (next == 'm' && isTag(i + 1, "measure") && ++measures > limit)
                return false;
            ++i;
        }
    }
    return true;
}

// What the check of the parsed elements finds: the elements, whether one
// stands deeper than a document may nest them, and the first element holding
// a text or attribute longer than the score's texts are converted to (every
// text becomes one GMN text).
struct MxmlElementCheck {
    std::size_t count = 0;
    bool tooDeep = false;
    std::string tooLongIn;
    std::size_t tooLongBytes = 0;

    bool stopped() const { return tooDeep || !tooLongIn.empty(); }
};

// The check of the nodes a walk meets, at the walk's depth and `above` levels
// more (the document element's children are at depth 0 of a walk over it).
class MxmlElementCounter final : public pugi::xml_tree_walker {
public:
    explicit MxmlElementCounter(MxmlElementCheck& check, int above = 0) : m_check(check), m_above(above) {}

    bool for_each(pugi::xml_node& node) override
    {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
            return keepsWithin(node.parent().name(), node.value());
        if (node.type() != pugi::node_element)
            return true;
        ++m_check.count;
        if (depth() + m_above + 2 > MxmlDocument::maximumDepth) {
            m_check.tooDeep = true;
            return false;
        }
        for (const pugi::xml_attribute& attribute : node.attributes())
            if (!keepsWithin(node.name(), attribute.value()))
                return false;
        return true;
    }

private:
    bool keepsWithin(const char* element, const char* text)
    {
        const std::size_t bytes = std::strlen(text);
        if (bytes <= GmnParser::maxTextBytes)
            return true;
        m_check.tooLongIn = element;
        m_check.tooLongBytes = bytes;
        return false;
    }

    MxmlElementCheck& m_check;
    int m_above;
};

// The check of one child of the document element and all it holds, as the
// walk over the whole element meets them.
MxmlElementCheck mxmlCheckChild(pugi::xml_node child)
{
    MxmlElementCheck check;
    MxmlElementCounter itself(check);
    if (itself.for_each(child) && child.first_child()) {
        MxmlElementCounter below(check, 1);
        child.traverse(below);
    }
    return check;
}

// The check of everything below the document element, its children's shares
// taken side by side on up to that many threads (this one among them): the
// count is their sum, and what stops the check is what stops the first share
// in document order to stop, which is where one walk over the whole stops.
MxmlElementCheck mxmlCheckElements(pugi::xml_node top, std::size_t threads)
{
    std::vector<pugi::xml_node> children;
    for (pugi::xml_node child = top.first_child(); child; child = child.next_sibling())
        children.push_back(child);
    std::vector<MxmlElementCheck> shares(children.size());
    SideBySide::forEachPart(threads, children.size(), [&](std::size_t k) { shares[k] = mxmlCheckChild(children[k]); });
    MxmlElementCheck total;
    for (MxmlElementCheck& share : shares) {
        if (share.stopped())
            return std::move(share);
        total.count += share.count;
    }
    return total;
}

} // namespace

struct MxmlDocument::Parsed {
    pugi::xml_document document;
};

MxmlDocument::MxmlDocument() : m_parsed(std::make_unique<Parsed>()) {}
MxmlDocument::~MxmlDocument() = default;

MxmlNode MxmlDocument::root() const
{
    return MxmlNode(m_parsed->document.document_element().internal_object());
}

bool MxmlDocument::isCompressed(const std::uint8_t* data, std::size_t size)
{
    return ZipContainer::looksLikeZip(data, size);
}

bool MxmlDocument::measuresWithin(const std::uint8_t* data, std::size_t size, std::size_t limit)
{
    const bool little = size >= 2 && data[0] == 0xFF && data[1] == 0xFE;
    const bool big = size >= 2 && data[0] == 0xFE && data[1] == 0xFF;
    if (!little && !big)
        return mxmlMeasuresWithin(MxmlByteUnits {std::string_view(reinterpret_cast<const char*>(data), size)}, limit);
    return mxmlMeasuresWithin(MxmlWideUnits {data, size / 2, little}, limit);
}

std::unique_ptr<MxmlDocument> MxmlDocument::read(
    const std::uint8_t* data, std::size_t size, DecodeBudget& budget, std::size_t threads)
{
    std::unique_ptr<MxmlDocument> document(new MxmlDocument());
    if (isCompressed(data, size)) {
        const std::vector<std::uint8_t> expanded = expandContainer(data, size);
        document->parse(expanded.data(), expanded.size(), budget, threads);
    } else {
        document->parse(data, size, budget, threads);
    }
    return document;
}

std::vector<std::uint8_t> MxmlDocument::expandContainer(const std::uint8_t* data, std::size_t size,
    const std::function<void(std::span<const std::uint8_t>)>& inflating)
{
    try {
        ZipContainer container(data, size);
        std::string entry;
        if (container.hasEntry("META-INF/container.xml")) {
            const std::vector<std::uint8_t> manifest = container.read("META-INF/container.xml");
            // The manifest is read as a file of its own size would be.
            DecodeBudget budget(manifest.size());
            const std::unique_ptr<MxmlDocument> parsed(new MxmlDocument());
            try {
                parsed->parse(manifest.data(), manifest.size(), budget);
            } catch (const MusicXMLError& error) {
                throw MusicXMLError("the compressed file's container.xml: " + std::string(error.what()));
            }
            // The first rootfile is the score; others are other renderings.
            for (const MxmlNode& rootfiles : parsed->root().children("rootfiles")) {
                for (const MxmlNode& rootfile : rootfiles.children("rootfile")) {
                    entry = rootfile.attribute("full-path");
                    if (!entry.empty())
                        break;
                }
                if (!entry.empty())
                    break;
            }
            if (entry.empty())
                throw MusicXMLError("the compressed file's container.xml names no score");
            if (!container.hasEntry(entry))
                throw MusicXMLError("the compressed file's container.xml names the score " + quotedText(entry) +
                                    ", which the file does not hold");
        } else {
            // Without a manifest, the first XML entry outside META-INF is the score.
            for (const std::string& name : container.entryNames()) {
                const bool xml = name.size() > 4 &&
                                 (name.compare(name.size() - 4, 4, ".xml") == 0 ||
                                     (name.size() > 9 && name.compare(name.size() - 9, 9, ".musicxml") == 0));
                if (xml && name.rfind("META-INF/", 0) != 0) {
                    entry = name;
                    break;
                }
            }
            if (entry.empty())
                throw MusicXMLError("the compressed file holds no score");
        }
        return container.read(entry, inflating);
    } catch (const ArchiveError& error) {
        throw MusicXMLError("the compressed file cannot be read: " + error.message());
    }
}

void MxmlDocument::parse(const std::uint8_t* data, std::size_t size, DecodeBudget& budget, std::size_t threads)
{
    // The parser keeps its own copy of the text (converted to UTF-8 when it
    // came as UTF-16, which takes at most half again as much).
    if (!budget.charge(size, 2))
        throw MusicXMLError(budget.refusal("bytes of XML text"));
    const pugi::xml_parse_result result =
        m_parsed->document.load_buffer(data, size, pugi::parse_default, pugi::encoding_auto);
    if (!result)
        throw MusicXMLError(mxmlPlace(data, size, result.offset) + ": " + result.description());
    if (!m_parsed->document.document_element())
        throw MusicXMLError("the file holds no XML element");
    // Depth and size, walked without recursion so a deep file cannot exhaust
    // the stack. Below an element with children the library walks its tree
    // itself, a call for each node where the walk by hand made five or six.
    std::size_t count = 0;
    pugi::xml_node top = m_parsed->document.document_element();
    if (top.first_child()) {
        const MxmlElementCheck counter = mxmlCheckElements(top, threads);
        if (counter.tooDeep)
            throw MusicXMLError("elements are nested more than " + std::to_string(maximumDepth) + " deep");
        if (!counter.tooLongIn.empty())
            throw MusicXMLError("<" + counter.tooLongIn + "> holds a text of " + std::to_string(counter.tooLongBytes)
                + " bytes, more than the " + std::to_string(GmnParser::maxTextBytes) + " a score's text holds");
        count = counter.count + 1;
    }
    pugi::xml_node node = top.first_child() ? pugi::xml_node() : top;
    int depth = 1;
    while (node) {
        if (node.type() == pugi::node_element) {
            ++count;
            if (depth > maximumDepth)
                throw MusicXMLError("elements are nested more than " + std::to_string(maximumDepth) + " deep");
        }
        if (node.first_child()) {
            node = node.first_child();
            ++depth;
            continue;
        }
        while (node && !node.next_sibling()) {
            node = node.parent();
            --depth;
            if (node == top || depth <= 0) {
                node = pugi::xml_node();
                break;
            }
        }
        if (node)
            node = node.next_sibling();
    }
    if (!budget.charge(count, mxmlBytesPerElement))
        throw MusicXMLError(budget.refusal("XML elements"));
    m_elementCount += count;
}

} // namespace tessarel
