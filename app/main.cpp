#include <QStringList>

#include <cstdio>

#include "app/QVApp.h"

// tessarelpro [SCORE.qv ...]: the windows open at the last quit come back, and
// each score named opens in its own window. A program that cannot show its
// windows says why and ends with status 2; a failing run ends with 1.
int main(int argc, char** argv)
{
    tessarel::QVApp app(argc, argv);
    if (const std::optional<std::string> problem = tessarel::QVApp::interfaceProblem()) {
        std::fprintf(stderr, "%s\n", problem->c_str());
        return 2;
    }
    QStringList files = tessarel::QVApp::arguments();
    if (!files.isEmpty())
        files.removeFirst();
    app.start(files);
    return app.exec() == 0 ? 0 : 1;
}
