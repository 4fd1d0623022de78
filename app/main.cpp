#include <QStringList>

#include "app/QVApp.h"

// tessarelpro [SCORE.qv ...]: the windows open at the last quit come back, and
// each score named opens in its own window.
int main(int argc, char** argv)
{
    tessarel::QVApp app(argc, argv);
    QStringList files = tessarel::QVApp::arguments();
    if (!files.isEmpty())
        files.removeFirst();
    // No music font installed and the user chose to quit.
    if (!app.start(files))
        return 0;
    return app.exec() == 0 ? 0 : 1;
}
