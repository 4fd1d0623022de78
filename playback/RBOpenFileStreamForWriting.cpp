/*
 * Settles the final file name, then hands the bytes to AtomicFile, whose result and error text go
 * back to the caller.
 */
#include "playback/RBOpenFileStreamForWriting.h"

#include <span>

#include "platform/AtomicFile.h"

namespace tessarel {

std::filesystem::path RBFileStreamPathWithExtension(const std::filesystem::path& path, const std::string& extension)
{
    // The extension is given without its dot. It is added, not swapped in: "take.v2" with "mid"
    // becomes "take.v2.mid".
    if (extension.empty() || path.extension() == "." + extension)
        return path;
    std::filesystem::path extended = path;
    extended += "." + extension;
    return extended;
}

bool RBOpenFileStreamForWriting(const std::filesystem::path& path, const std::string& extension,
    const std::vector<std::uint8_t>& data, std::string* error)
{
    // Checked before extending, since an empty path would otherwise become a file named ".mid".
    if (path.empty()) {
        if (error != nullptr)
            *error = "no path to write the file to";
        return false;
    }
    return AtomicFile::writeFile(
        RBFileStreamPathWithExtension(path, extension), std::span<const std::uint8_t>(data), error);
}

}  // namespace tessarel
