#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tessarel {

// The name a score is exported under: a known export extension already on the
// name gives way to the chosen type's, so "haydn.mid" saved as TIFF becomes
// "haydn.tiff", never "haydn.mid.tiff". Any other dot stays part of the name.
class ExportFileName {
public:
    // `known` and `extension` are without the dot; case is ignored when matching.
    static std::filesystem::path withExtension(
        const std::filesystem::path& path, const std::vector<std::string>& known, const std::string& extension);
};

}  // namespace tessarel
