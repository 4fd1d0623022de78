/*
 * Decides the file name for an export from its current extension, compared without regard to case.
 */
#include "document/files/ExportFileName.h"

#include <algorithm>
#include <cctype>

namespace tessarel {

namespace {

bool sameIgnoringCase(const std::string& a, const std::string& b)
{
    // tolower needs a value an unsigned char can hold, so each char is cast first.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

}  // namespace

std::filesystem::path ExportFileName::withExtension(
    const std::filesystem::path& path, const std::vector<std::string>& known, const std::string& extension)
{
    std::filesystem::path named = path;
    const std::string current = path.extension().string();
    if (current.size() > 1) {
        const std::string bare = current.substr(1);
        // With "tiff" chosen, "haydn.TIFF" comes back unchanged, while "Op.5" becomes "Op.5.tiff"
        // as long as "5" is not a known type.
        if (sameIgnoringCase(bare, extension))
            return path;
        if (std::ranges::any_of(known, [&bare](const std::string& one) { return sameIgnoringCase(bare, one); }))
            named.replace_extension();
    }
    named += "." + extension;
    return named;
}

}  // namespace tessarel
