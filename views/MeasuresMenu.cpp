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

}  // namespace

BlankPagePanel* blankPagePanel(ScoreWindow& window) { return window.findChild<BlankPagePanel*>(); }

BlankPagePanel& insertBlankPage(ScoreWindow& window, MeasureHost& host, const MenuItemRoute& route)
{
    ScoreWindow* target = &window;
    MeasureHost* shell = &host;
    BlankPagePanel* panel = blankPagePanel(window);
    if (panel == nullptr)
        panel = new BlankPagePanel(
            [target, shell, route](int systems, int measures, int where) {
                route(*target, QStringLiteral("Insert Blank Page"), [&] {
                    shell->insertBlankPageWith(systems, measures, where, measuresMenuAsk(*target));
                });
            },
            target);
    panel->showPanel();
    return *panel;
}

void buildMeasuresMenu(QMenu& menu, ScoreWindow& window, MeasureHost& host, const MenuItemRoute& route)
{
    ScoreWindow* target = &window;
    MeasureHost* shell = &host;
    const auto item = [&](const QString& title, std::function<void()> command) {
        addRoutedItem(menu, title, window, route, std::move(command));
    };
    item(QStringLiteral("Insert Blank Measure"), [shell] { shell->insertBlankMeasure(); });
    item(QStringLiteral("Insert Blank System Before"), [shell] { shell->insertBlankSystemBefore(); });
    item(QStringLiteral("Insert Blank System After"), [shell] { shell->insertBlankSystemAfter(); });
    QAction* blankPage = menu.addAction(QStringLiteral("Insert Blank Page..."));
    QObject::connect(
        blankPage, &QAction::triggered, target, [target, shell, route] { insertBlankPage(*target, *shell, route); });
    menu.addSeparator();
    item(QStringLiteral("Delete Measure"), [target, shell] { shell->deleteThisMeasure(measuresMenuAsk(*target)); });
    item(QStringLiteral("Delete Page"), [target, shell] { shell->deleteThisPage(measuresMenuAsk(*target)); });
    QAction* deleteAfter = menu.addAction(QStringLiteral("Delete Pages After..."));
    QObject::connect(deleteAfter, &QAction::triggered, target, [target, shell, route] {
        const ScoreView* score = target->score();
        if (score == nullptr || score->lastPage() < 2)
            return;
        bool chosen = false;
        const int keep = QInputDialog::getInt(target, QStringLiteral("Delete Pages"), QStringLiteral("Pages to keep:"),
            score->cPage() + 1, 1, score->lastPage() - 1, 1, &chosen);
        if (chosen)
            route(*target, QStringLiteral("Delete Pages After"),
                [&] { shell->deleteAllPages(keep, measuresMenuAsk(*target)); });
    });
    QObject::connect(&menu, &QMenu::aboutToShow, target, [target, &menu, deleteAfter] {
        for (QAction* action : menu.actions())
            action->setEnabled(target->score() != nullptr);
        // A score of one page has no pages after it to delete.
        deleteAfter->setEnabled(target->score() != nullptr && target->score()->lastPage() >= 2);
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
        for (std::size_t i = 0; i < alert.buttons.size(); ++i) {
            const bool cancels = static_cast<int>(i) == alert.cancelButton;
            buttons.push_back(box.addButton(QString::fromStdString(alert.buttons[i]),
                cancels ? QMessageBox::RejectRole : QMessageBox::AcceptRole));
            // Escape and the close button leave the score as it is.
            if (cancels)
                box.setEscapeButton(buttons.back());
        }
        box.exec();
        for (std::size_t i = 0; i < buttons.size(); ++i)
            if (box.clickedButton() == buttons[i])
                return static_cast<int>(i);
        return -1;
    };
}

}  // namespace tessarel
