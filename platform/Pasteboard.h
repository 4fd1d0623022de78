#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tessarel {

// The program's view of a system clipboard: an ordered list of declared types,
// each with the bytes written for it. A writer declares every type first (which
// empties the board), then sets data for some of them; a type declared and never
// given data answers no data. Readers walk the types in the order declared.
// Types are MIME types. The board belongs to the platform (the Qt clipboard in
// the application, an in-memory board in tests); the core never owns one.
class Pasteboard {
public:
    // The program's own music: a typed-stream archive of the copied objects.
    static constexpr std::string_view TessarelPboardType = "application/x-tessarel-type2.0";
    static constexpr std::string_view pdfType = "application/pdf";
    static constexpr std::string_view tiffType = "image/tiff";
    static constexpr std::string_view epsType = "application/postscript";
    static constexpr std::string_view plainTextType = "text/plain";
    static constexpr std::string_view rtfType = "text/rtf";

    virtual ~Pasteboard();

    // Empties the board and declares the types, in order; a type named twice
    // is declared once, at its first place.
    virtual void declareTypes(const std::vector<std::string>& types) = 0;
    // Data for a declared type (false for a type not declared); a later call
    // replaces the earlier data.
    virtual bool setData(std::string_view type, std::vector<std::uint8_t> bytes) = 0;
    bool setString(std::string_view type, std::string_view text);

    virtual std::vector<std::string> types() const = 0;
    // The bytes of a type, none when the type is absent or has no data.
    virtual std::optional<std::vector<std::uint8_t>> dataForType(std::string_view type) const = 0;
    // Counts every declaration, so a reader can tell whether the board changed
    // since it last looked (another program may write to it at any time).
    virtual std::uint64_t changeCount() const = 0;

    bool hasType(std::string_view type) const;
};

} // namespace tessarel
