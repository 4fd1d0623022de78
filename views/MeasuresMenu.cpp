#include "views/MeasuresMenu.h"

#include <QAction>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include "document/score/ScoreView.h"
#include "views/ScoreWindow.h"
#include "views/panels/BlankPagePanel.h"

namespace tessarel {

namespace {

// An alert on the window.
MeasureAsk measuresMenuAsk(ScoreWindow& window)
{
    return measureAlertOn(&window);
}

// The window's score made the main score for the action, then the window
// shows what it did.
template <class Action>
void measuresMenuRun(ScoreWindow& window, MeasureHost& host, Action action)
{
    if (window.score() == nullptr)
        return;
    host.setMainWindowScore(window.score());
    action(host);
    window.refresh();
}

}  // namespace

BlankPagePanel* blankPagePanel(ScoreWindow& window) { return window.findChild<BlankPagePanel*>(); }

BlankPagePanel& insertBlankPage(ScoreWindow& window, MeasureHost& host)
{
    ScoreWindow* target = &window;
    MeasureHost* shell = &host;
    BlankPagePanel* panel = blankPagePanel(window);
    if (panel == nullptr)
        panel = new BlankPagePanel(
            [target, shell](int systems, int measures, int where) {
                measuresMenuRun(*target, *shell, [&](MeasureHost& a) {
                    a.insertBlankPageWith(systems, measures, where, measuresMenuAsk(*target));
                });
            },
            target);
    panel->showPanel();
    return *panel;
}

void buildMeasuresMenu(QMenu& menu, ScoreWindow& window, MeasureHost& host)
{
    ScoreWindow* target = &window;
    MeasureHost* shell = &host;
    QAction* blankMeasure = menu.addAction(QStringLiteral("Insert Blank Measure"));
    QObject::connect(blankMeasure, &QAction::triggered, target,
        [target, shell] { measuresMenuRun(*target, *shell, [](MeasureHost& a) { a.insertBlankMeasure(); }); });
    QAction* systemBefore = menu.addAction(QStringLiteral("Insert Blank System Before"));
    QObject::connect(systemBefore, &QAction::triggered, target,
        [target, shell] { measuresMenuRun(*target, *shell, [](MeasureHost& a) { a.insertBlankSystemBefore(); }); });
    QAction* systemAfter = menu.addAction(QStringLiteral("Insert Blank System After"));
    QObject::connect(systemAfter, &QAction::triggered, target,
        [target, shell] { measuresMenuRun(*target, *shell, [](MeasureHost& a) { a.insertBlankSystemAfter(); }); });
    QAction* blankPage = menu.addAction(QStringLiteral("Insert Blank Page..."));
    QObject::connect(blankPage, &QAction::triggered, target, [target, shell] { insertBlankPage(*target, *shell); });
    menu.addSeparator();
    QAction* deleteMeasure = menu.addAction(QStringLiteral("Delete Measure"));
    QObject::connect(deleteMeasure, &QAction::triggered, target, [target, shell] {
        measuresMenuRun(*target, *shell, [target](MeasureHost& a) { a.deleteThisMeasure(measuresMenuAsk(*target)); });
    });
    QAction* deletePage = menu.addAction(QStringLiteral("Delete Page"));
    QObject::connect(deletePage, &QAction::triggered, target, [target, shell] {
        measuresMenuRun(*target, *shell, [target](MeasureHost& a) { a.deleteThisPage(measuresMenuAsk(*target)); });
    });
    QAction* deleteAfter = menu.addAction(QStringLiteral("Delete Pages After..."));
    QObject::connect(deleteAfter, &QAction::triggered, target, [target, shell] {
        const ScoreView* score = target->score();
        if (score == nullptr || score->lastPage() < 2)
            return;
        bool chosen = false;
        const int keep = QInputDialog::getInt(target, QStringLiteral("Delete Pages"), QStringLiteral("Pages to keep:"),
            score->cPage() + 1, 1, score->lastPage() - 1, 1, &chosen);
        if (chosen)
            measuresMenuRun(
                *target, *shell, [&](MeasureHost& a) { a.deleteAllPages(keep, measuresMenuAsk(*target)); });
    });
    QObject::connect(&menu, &QMenu::aboutToShow, target, [target, &menu] {
        for (QAction* action : menu.actions())
            action->setEnabled(target->score() != nullptr);
    });
}

MeasureAsk measureAlertOn(QWidget* parent)
{
    return [parent = QPointer<QWidget>(parent)](const MeasureAlert& alert) {
        QMessageBox box(parent);
        box.setIcon(QMessageBox::Warning);
        box.setText(QString::fromStdString(alert.message));
        box.setInformativeText(QString::fromStdString(alert.informativeText));
        std::vector<QAbstractButton*> buttons;
        for (const std::string& title : alert.buttons)
            buttons.push_back(box.addButton(QString::fromStdString(title), QMessageBox::AcceptRole));
        box.exec();
        for (std::size_t i = 0; i < buttons.size(); ++i)
            if (box.clickedButton() == buttons[i])
                return static_cast<int>(i);
        return -1;
    };
}

}  // namespace tessarel
