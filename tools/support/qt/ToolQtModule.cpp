// The tools' Qt module (ToolQt.h): Qt's application object, picture reader and
// bitmap pages, opened by a tool at its first picture or bitmap page.

#include <QGuiApplication>

#include <cerrno>
#include <cstdlib>
#include <optional>

#include "platform/qt/QtImageCanvas.h"
#include "platform/qt/QtPictureReader.h"
#include "tools/support/ToolQt.h"

namespace {

using tessarel::tools::ToolQtCalls;

// Made at the first call that draws through Qt, ended by finish once the
// tool's pictures are gone (they hold Qt's objects).
std::optional<QGuiApplication>& toolQtApplication()
{
    static std::optional<QGuiApplication> application;
    return application;
}

void toolQtStart()
{
    auto& application = toolQtApplication();
    if (application)
        return;
    // The tool's own name, as its application object had when the tool linked Qt.
    static int qtArgc = 1;
    static char* qtArgv[] = {program_invocation_short_name, nullptr};
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    application.emplace(qtArgc, qtArgv);
}

const tessarel::PictureReader& toolQtPictureReader()
{
    toolQtStart();
    return tessarel::QtPictureReader::shared();
}

ToolQtCalls::PageResult toolQtWritePage(tessarel::Size size, double pixelsPerPoint,
    const std::function<void(tessarel::Canvas&)>& draw, const std::filesystem::path& file, std::string* error)
{
    toolQtStart();
    tessarel::QtImageCanvas canvas(size, pixelsPerPoint);
    if (!canvas.isValid())
        return ToolQtCalls::PageResult::Invalid;
    draw(canvas);
    return canvas.save(file, error) ? ToolQtCalls::PageResult::Written : ToolQtCalls::PageResult::Failed;
}

void toolQtFinish()
{
    toolQtApplication().reset();
}

const ToolQtCalls toolQtCalls {toolQtPictureReader, toolQtWritePage, toolQtFinish};

}  // namespace

extern "C" __attribute__((visibility("default"))) const ToolQtCalls* tessarel_tool_qt_calls()
{
    return &toolQtCalls;
}
