#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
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
// A container is inflated under the container's own bounds (ZipContainer), and
// the score it holds is then read as a plain file of its inflated size would
// be: its budget is the caller's, made for that size. The parsed document and
// its depth are charged to the budget; bytes that are not well-formed, too
// deep or too large throw MusicXMLError naming the place ("line L, column C:
// ...").
class MxmlDocument {
public:
    static constexpr int maximumDepth = 64;

    // Whether the bytes are the compressed form.
    static bool isCompressed(const std::uint8_t* data, std::size_t size);
    // The score's XML bytes inside the compressed form; MusicXMLError when the
    // container is damaged, leads outside itself, inflates past its bounds or
    // names no score it holds. The score's beginning is shown to inflating as
    // it grows (ZipContainer::read), which may refuse it by throwing.
    static std::vector<std::uint8_t> expandContainer(const std::uint8_t* data, std::size_t size,
        const std::function<void(std::span<const std::uint8_t>)>& inflating = {});
    // Whether no part of the plain XML holds more than limit measures, found by
    // a look at its markup before anything is built from it (comments, CDATA
    // and declarations skipped; UTF-16 read by its code units). It counts
    // every measure start tag after a part's start tag, so it never counts
    // fewer than the parsed document holds.
    static bool measuresWithin(const std::uint8_t* data, std::size_t size, std::size_t limit);
    // Reads plain XML; the compressed form is expanded first. The parsed
    // elements are checked (depth, text sizes, count) on up to that many
    // threads, this one among them, with the same outcome on any number.
    static std::unique_ptr<MxmlDocument> read(
        const std::uint8_t* data, std::size_t size, DecodeBudget& budget, std::size_t threads = 1);
    ~MxmlDocument();

    // The root element (score-partwise for the scores the import converts).
    MxmlNode root() const;
    // Elements in the document.
    std::size_t elementCount() const { return m_elementCount; }

private:
    struct Parsed;
    MxmlDocument();
    void parse(const std::uint8_t* data, std::size_t size, DecodeBudget& budget, std::size_t threads = 1);

    std::unique_ptr<Parsed> m_parsed;
    std::size_t m_elementCount = 0;
};

} // namespace tessarel
