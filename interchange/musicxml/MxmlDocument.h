#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "interchange/musicxml/MxmlNode.h"

namespace tessarel {

class DecodeBudget;

// A MusicXML document read from bytes: plain XML in UTF-8 or UTF-16 (by its
// byte order mark or declaration), or the compressed form, a zip container
// whose META-INF/container.xml names the score's entry. No document type
// definition or external entity is fetched: the DOCTYPE is skipped and only
// XML's own entities are expanded.
//
// The expansion of a container, the parsed document and its depth are charged
// to the reader's budget; bytes that are not well-formed, too deep or too
// large throw MusicXMLError naming the place ("line L, column C: ...").
class MxmlDocument {
public:
    static constexpr int maximumDepth = 64;

    static std::unique_ptr<MxmlDocument> read(const std::uint8_t* data, std::size_t size, DecodeBudget& budget);
    ~MxmlDocument();

    // The root element (score-partwise for the scores the import converts).
    MxmlNode root() const;
    // Elements in the document.
    std::size_t elementCount() const { return m_elementCount; }

private:
    struct Parsed;
    MxmlDocument();
    void parse(const std::uint8_t* data, std::size_t size, DecodeBudget& budget);
    static std::vector<std::uint8_t> expandContainer(
        const std::uint8_t* data, std::size_t size, DecodeBudget& budget);

    std::unique_ptr<Parsed> m_parsed;
    std::size_t m_elementCount = 0;
};

} // namespace tessarel
