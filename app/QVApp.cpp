#include "app/QVApp.h"

#include <QAction>
#include <QMenuBar>

#include "model/core/ModelClasses.h"
#include "platform/archive/ClassRegistry.h"
#include "views/ScoreWindow.h"

namespace tessarel {

QVApp::QVApp(int& argc, char** argv)
    : QApplication(argc, argv)
    , m_controller(std::make_unique<Controller>())
{
    setApplicationName(QStringLiteral("TessarelPro"));
    setOrganizationName(QStringLiteral("Tessarel"));
    // Score files name their classes; every archived model class must be known
    // before the first file is read.
    registerModelClasses(ClassRegistry::shared());
}

QVApp::~QVApp()
{
    delete m_mainWindow;
}

ScoreWindow* QVApp::openMainWindow()
{
    if (!m_mainWindow) {
        m_mainWindow = new ScoreWindow();
        buildMenus(*m_mainWindow);
    }
    m_mainWindow->show();
    return m_mainWindow;
}

void QVApp::buildMenus(QMainWindow& window)
{
    QMenuBar* bar = window.menuBar();

    // Items whose commands are not built yet stay disabled rather than doing nothing.
    auto addDisabled = [](QMenu* menu, const QString& title) { menu->addAction(title)->setEnabled(false); };

    QMenu* file = bar->addMenu(QStringLiteral("File"));
    addDisabled(file, QStringLiteral("New"));
    addDisabled(file, QStringLiteral("Open..."));
    addDisabled(file, QStringLiteral("Save"));
    file->addSeparator();
    QAction* quit = file->addAction(QStringLiteral("Quit TessarelPro"));
    quit->setShortcut(QKeySequence::Quit);
    quit->setMenuRole(QAction::QuitRole);
    connect(quit, &QAction::triggered, this, &QApplication::quit, Qt::QueuedConnection);

    QMenu* edit = bar->addMenu(QStringLiteral("Edit"));
    addDisabled(edit, QStringLiteral("Undo"));
    addDisabled(edit, QStringLiteral("Redo"));
    edit->addSeparator();
    addDisabled(edit, QStringLiteral("Cut"));
    addDisabled(edit, QStringLiteral("Copy"));
    addDisabled(edit, QStringLiteral("Paste"));

    QMenu* windowMenu = bar->addMenu(QStringLiteral("Window"));
    QAction* minimize = windowMenu->addAction(QStringLiteral("Minimize"));
    connect(minimize, &QAction::triggered, &window, &QWidget::showMinimized);
}

}  // namespace tessarel
