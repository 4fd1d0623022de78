#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

#include "app/QVApp.h"
#include "platform/LargePageHeap.h"

// tessarelpro [SCORE.qv ...]: the windows open at the last quit come back, and
// each score named opens in its own window. A program that cannot show its
// windows says why and ends with status 2; a failing run ends with 1.
// --quit-after-start ends the run as Quit does once the first window has
// painted: the start-up's check (and its timing) without a person at the screen.
int main(int argc, char** argv)
{
    // Before the heap grows: a large score opened now is built on large pages.
    tessarel::LargePageHeap::prepare();
    tessarel::QVApp app(argc, argv);
    if (const std::optional<std::string> problem = tessarel::QVApp::interfaceProblem()) {
        std::fprintf(stderr, "%s\n", problem->c_str());
        return 2;
    }
    QStringList files = tessarel::QVApp::arguments();
    if (!files.isEmpty())
        files.removeFirst();
    const bool quitAfterStart = files.removeAll(QStringLiteral("--quit-after-start")) > 0;
    // No music font installed and the user chose to quit.
    if (!app.start(files))
        return 0;
    if (quitAfterStart) {
        QTimer::singleShot(0, &app, [&app] {
            for (QWidget* window : tessarel::QVApp::topLevelWidgets()) {
                if (window->isVisible())
                    window->repaint();
            }
            // Ended as the Quit command ends a run: the open panels and windows
            // recorded, the preferences written.
            if (!app.quitRequested())
                tessarel::QVApp::quit();
        });
    }
    const int status = app.exec() == 0 ? 0 : 1;
    // Taking the program apart had been a tenth of a short run; the process's
    // end frees all of it.
    if (app.readyToEndWithoutTearDown()) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
