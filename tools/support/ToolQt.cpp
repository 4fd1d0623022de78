/*
 * Opens the Qt module on first need and forwards the picture reader's calls to it. The outcome is
 * settled once and shared, so a failed load is not tried again. Each reader method reaches the
 * module through toolQtReader and toolQt; when that fails it returns an empty result, with the
 * reason where the method takes an error. The session's end finishes Qt only if loading succeeded.
 */
#include "tools/support/ToolQt.h"

#include "platform/LoadedLibrary.h"

#include <atomic>

namespace tessarel::tools {

namespace {

struct ToolQtModule {
    const ToolQtCalls* calls = nullptr;
    // Empty once the module and its calls were found.
    std::string error;
};

std::atomic<bool> moduleLoaded {false};

const ToolQtModule& toolQtModule()
{
    // The static's initialisation runs once even when several threads ask together; the others
    // wait for it.
    static const ToolQtModule module = [] {
        ToolQtModule found;
        const auto callsOf
            = reinterpret_cast<ToolQtCallsOf>(LoadedLibrary::moduleEntry(TESSAREL_TOOL_QT_MODULE_INSTALLED,
                TESSAREL_TOOL_QT_MODULE_BUILT, toolQtCallsName, "Qt's pictures cannot be loaded: ", &found.error));
        found.calls = callsOf != nullptr ? callsOf() : nullptr;
        // Only a null table gets its reason here; for a missing entry, moduleEntry was handed the
        // error.
        if (callsOf != nullptr && found.calls == nullptr)
            found.error = std::string("Qt's pictures cannot be loaded: ") + toolQtCallsName + " gave no calls";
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
    // On success *error is left untouched, so a caller must judge by the returned pointer.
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

std::optional<RasterImage> ToolQtPictureReader::readBitmap(
    std::span<const std::uint8_t> bytes, std::string* error) const
{
    const PictureReader* reader = toolQtReader(error);
    return reader != nullptr ? reader->readBitmap(bytes, error) : std::nullopt;
}

std::vector<std::uint8_t> ToolQtPictureReader::pngOf(const RasterImage& image, int width, int height) const
{
    const PictureReader* reader = toolQtReader(nullptr);
    return reader != nullptr ? reader->pngOf(image, width, height) : std::vector<std::uint8_t> {};
}

std::shared_ptr<const VectorPicture> ToolQtPictureReader::readVectorPicture(
    std::span<const std::uint8_t> pdf, std::string* error) const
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
    // Asking the flag first keeps a tool that used no pictures from loading the module just to end
    // it; once set, calls is not null.
    if (moduleLoaded)
        toolQtModule().calls->finish();
}

}  // namespace tessarel::tools
