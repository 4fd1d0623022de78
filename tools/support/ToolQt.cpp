#include "tools/support/ToolQt.h"

#include <dlfcn.h>

#include <atomic>
#include <system_error>

namespace tessarel::tools {

namespace {

struct ToolQtModule {
    const ToolQtCalls* calls = nullptr;
    // Empty once the module and its calls were found.
    std::string error;
};

std::atomic<bool> moduleLoaded {false};

// Installed tools find the module beside their folder (bin/ and lib/tessarelpro/);
// tools in the build tree find it where it was built.
const ToolQtModule& toolQtModule()
{
    static const ToolQtModule module = [] {
        ToolQtModule found;
        std::vector<std::string> places;
        std::error_code failed;
        const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
        if (!failed)
            places.push_back((program.parent_path().parent_path() / TESSAREL_TOOL_QT_MODULE_INSTALLED).string());
        places.push_back(TESSAREL_TOOL_QT_MODULE_BUILT);
        for (const std::string& place : places) {
            // Kept for the rest of the process: pictures hold its code.
            void* handle = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (handle == nullptr) {
                const char* reason = ::dlerror();
                if (found.error.empty() || std::filesystem::exists(place, failed))
                    found.error = std::string("Qt's pictures cannot be loaded: ") + (reason != nullptr ? reason : place);
                continue;
            }
            const auto callsOf = reinterpret_cast<ToolQtCallsOf>(::dlsym(handle, toolQtCallsName));
            found.calls = callsOf != nullptr ? callsOf() : nullptr;
            found.error = found.calls != nullptr ? std::string()
                                                 : "Qt's pictures cannot be loaded: " + place + " has no " + toolQtCallsName;
            break;
        }
        moduleLoaded = found.calls != nullptr;
        return found;
    }();
    return module;
}

const PictureReader* toolQtReader(std::string* error)
{
    const ToolQtCalls* calls = toolQt(error);
    return calls != nullptr ? &calls->pictureReader() : nullptr;
}

}  // namespace

const ToolQtCalls* toolQt(std::string* error)
{
    const ToolQtModule& module = toolQtModule();
    if (module.calls == nullptr && error != nullptr)
        *error = module.error;
    return module.calls;
}

bool toolQtLoaded()
{
    return moduleLoaded;
}

std::optional<Size> ToolQtPictureReader::bitmapSize(std::span<const std::uint8_t> bytes) const
{
    const PictureReader* reader = toolQtReader(nullptr);
    return reader != nullptr ? reader->bitmapSize(bytes) : std::nullopt;
}

std::optional<RasterImage> ToolQtPictureReader::readBitmap(std::span<const std::uint8_t> bytes,
    std::string* error) const
{
    const PictureReader* reader = toolQtReader(error);
    return reader != nullptr ? reader->readBitmap(bytes, error) : std::nullopt;
}

std::vector<std::uint8_t> ToolQtPictureReader::pngOf(const RasterImage& image, int width, int height) const
{
    const PictureReader* reader = toolQtReader(nullptr);
    return reader != nullptr ? reader->pngOf(image, width, height) : std::vector<std::uint8_t> {};
}

std::shared_ptr<const VectorPicture> ToolQtPictureReader::readVectorPicture(std::span<const std::uint8_t> pdf,
    std::string* error) const
{
    const PictureReader* reader = toolQtReader(error);
    return reader != nullptr ? reader->readVectorPicture(pdf, error) : nullptr;
}

std::vector<std::string> ToolQtPictureReader::bitmapExtensions() const
{
    const PictureReader* reader = toolQtReader(nullptr);
    return reader != nullptr ? reader->bitmapExtensions() : std::vector<std::string> {};
}

ToolQtSession::~ToolQtSession()
{
    if (moduleLoaded)
        toolQtModule().calls->finish();
}

}  // namespace tessarel::tools
