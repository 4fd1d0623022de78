#include "app/QVApp.h"

int main(int argc, char** argv)
{
    tessarel::QVApp app(argc, argv);
    app.openMainWindow();
    return app.exec() == 0 ? 0 : 1;
}
