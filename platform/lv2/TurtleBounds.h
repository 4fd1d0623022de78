#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tessarel {

// The limits a Turtle file (an LV2 manifest, plugin description or preset) is
// held to before lilv is given it. lilv's parser recurses once per nested
// blank node or collection, so a deeply nested file overflows the stack (at
// some ten thousand levels); and reading a preset takes time growing faster
// than its count of ports. Real files stay far inside every bound: a few
// levels of nesting, a few hundred ports, well under a megabyte.
class TurtleBounds {
public:
    static constexpr std::uintmax_t maxBytes = 4u * 1024u * 1024u;
    static constexpr std::size_t maxDepth = 32;
    // Every '[' and '(' of the file, wherever it stands: the parser cannot
    // nest deeper than this whatever it makes of the file's strings, so a file
    // that misleads the scan below still cannot overflow the stack.
    static constexpr std::size_t maxBrackets = 8192;
    // Brackets inside strings: were the parser to give up a line where the
    // scan does not, what the scan takes for a string would be read as
    // Turtle, nesting at most this much deeper than the scan saw.
    static constexpr std::size_t maxStringBrackets = 1024;
    static constexpr std::size_t maxStatements = 65536;
    static constexpr std::size_t maxPorts = 4096;

    // What the scan found. Nesting, statements and ports are counted outside
    // strings, IRIs and comments.
    struct Shape {
        std::size_t bytes = 0;
        std::size_t depth = 0;       // deepest nesting of [ ] and ( )
        std::size_t brackets = 0;    // '[' and '(' anywhere
        std::size_t stringBrackets = 0;  // '[' and '(' inside strings
        std::size_t statements = 0;  // ends of triples: ';', ',', '.', ']' and ')'
        std::size_t ports = 0;       // objects of a predicate named "port"
        bool nul = false;            // a NUL byte, never in Turtle text
    };

    static Shape measure(std::string_view text);
    // Why a file is refused; empty when it is within the bounds. A file that
    // cannot be read is refused as well.
    static std::string refusal(const std::filesystem::path& file);
    static std::string refusal(const Shape& shape);
    // The file is within the bounds; when not, says so in one log line.
    static bool admits(const std::filesystem::path& file);
};

}  // namespace tessarel
