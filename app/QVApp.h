#pragma once

#include <QApplication>
#include <memory>

#include "app/Controller.h"

class QMainWindow;

namespace tessarel {

class ScoreWindow;

// The application object: owns the application controller and builds the menu
// bar shared by the score windows.
class QVApp : public QApplication {
    Q_OBJECT
public:
    QVApp(int& argc, char** argv);
    ~QVApp() override;

    Controller& controller() { return *m_controller; }

    // Opens the first, empty score window.
    ScoreWindow* openMainWindow();
    ScoreWindow* mainWindow() const { return m_mainWindow; }

private:
    void buildMenus(QMainWindow& window);

    std::unique_ptr<Controller> m_controller;
    ScoreWindow* m_mainWindow = nullptr;
};

}  // namespace tessarel
