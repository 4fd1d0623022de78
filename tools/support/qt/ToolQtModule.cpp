// The tools' Qt module (ToolQt.h): Qt's application object, picture reader and
// bitmap pages, opened by a tool at its first picture or bitmap page.

#include <QGuiApplication>

#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>

#include <unistd.h>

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

// Qt takes the thread that makes its application object for its main thread, and
// the object must end there, after everything else Qt made (a writer's thread
// ended first left the tool to crash in the object's end). The first picture may
// be met on one of the PDF writer's threads, drawing a page: the object is then
// made, and later ended, on a thread of its own that waits between the two.
// That thread must outlive the process's exit handlers too: the image format and
// platform plugins Qt loaded there are ended by Qt's own statics at exit, and each
// lets go of the thread's data as it ends; a thread gone by then has freed that
// data, and the release wrote into freed memory (the heap was found corrupt at
// exit, now and then). So once the object has ended, the thread stays, parked,
// until the process ends.
struct ToolQtOwner {
    std::mutex mutex;
    std::condition_variable changed;
    bool made = false;
    bool ending = false;
    bool ended = false;
    std::thread thread;
};

ToolQtOwner& toolQtOwner()
{
    static ToolQtOwner owner;
    return owner;
}

void toolQtMake()
{
    // The tool's own name, as its application object had when the tool linked Qt.
    static int qtArgc = 1;
    static char* qtArgv[] = {program_invocation_short_name, nullptr};
    toolQtApplication().emplace(qtArgc, qtArgv);
}

void toolQtStart()
{
    ToolQtOwner& owner = toolQtOwner();
    std::unique_lock lock(owner.mutex);
    if (owner.made)
        return;
    if (owner.thread.joinable()) {
        // Another page's thread is making it.
        owner.changed.wait(lock, [&owner] { return owner.made; });
        return;
    }
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (::gettid() == ::getpid()) {
        toolQtMake();
        owner.made = true;
        return;
    }
    owner.thread = std::thread([&owner] {
        toolQtMake();
        std::unique_lock held(owner.mutex);
        owner.made = true;
        owner.changed.notify_all();
        owner.changed.wait(held, [&owner] { return owner.ending; });
        toolQtApplication().reset();
        owner.ended = true;
        owner.changed.notify_all();
        held.unlock();
        for (;;)
            ::pause();
    });
    owner.changed.wait(lock, [&owner] { return owner.made; });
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
    ToolQtOwner& owner = toolQtOwner();
    {
        std::lock_guard lock(owner.mutex);
        if (!owner.thread.joinable()) {
            toolQtApplication().reset();
            owner.made = false;
            return;
        }
        owner.ending = true;
    }
    owner.changed.notify_all();
    std::unique_lock lock(owner.mutex);
    owner.changed.wait(lock, [&owner] { return owner.ended; });
    owner.thread.detach();
    owner.made = false;
    owner.ending = false;
    owner.ended = false;
}

const ToolQtCalls toolQtCalls {toolQtPictureReader, toolQtWritePage, toolQtFinish};

}  // namespace

extern "C" __attribute__((visibility("default"))) const ToolQtCalls* tessarel_tool_qt_calls()
{
    return &toolQtCalls;
}
