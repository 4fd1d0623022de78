#pragma once

#include <filesystem>
#include <string>

#include "document/checks/MeasureErrorCheck.h"
#include "platform/text/RichText.h"

namespace tessarel {

// The error-check report as the panel shows and saves it: the report's lines
// as rich text (faults red, empty measures blue), saved as an RTF file.
class ErrorCheckLog {
public:
    static RichText richTextOf(const MeasureErrorCheck::Report& report);
    // Writes the text as RTF through AtomicFile; false, with the reason in
    // *error, when the file cannot be written (any old file stays as it was).
    static bool save(const RichText& text, const std::filesystem::path& path, std::string* error);
};

}  // namespace tessarel
