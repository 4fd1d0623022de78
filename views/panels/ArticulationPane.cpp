/*
 * Builds a pane of cells and buttons and turns clicks on them into NotationCommands calls. A click
 * on a kind cell adds that mark at once, while side and distance are only settings, read when a
 * command runs. Each edit that is carried out ends in finish(), which tells the host through its
 * optional callback. routeCommands() opens the same two methods to the router, so named commands
 * and clicks share one path.
 */
#include "views/panels/ArticulationPane.h"
#include "views/panels/PaneButton.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include "interaction/menus/CommandRouter.h"
#include "views/panels/ButtonMatrix.h"
#include "views/panels/NotationCommands.h"

namespace tessarel {

ArticulationPane::ArticulationPane(NotationCommands& commands, InspectorPaneHost host, QWidget* parent)
    : QWidget(parent), m_commands(commands), m_host(std::move(host))
{
    setObjectName(QStringLiteral("fermataSubview"));
    // The tags are the kind codes themselves and reach the command unchanged through tagClicked.
    // Cells may be reordered freely, but a changed number adds another kind; the codes jump from 9
    // to 60.
    m_kind = new ButtonMatrix({{0, QStringLiteral("Accent")}, {1, QStringLiteral("Staccato")},
                                  {2, QStringLiteral("Tenuto")}, {3, QStringLiteral("Marcato")},
                                  {4, QStringLiteral("Staccatissimo")}, {5, QStringLiteral("Tenuto Staccato")},
                                  {6, QStringLiteral("Accent Staccato")}, {7, QStringLiteral("Accent Tenuto")},
                                  {8, QStringLiteral("Stopped")}, {9, QStringLiteral("Open")},
                                  {60, QStringLiteral("L.v.")}, {61, QStringLiteral("Accent L.v.")},
                                  {62, QStringLiteral("Tenuto L.v.")}, {63, QStringLiteral("Marcato L.v.")}},
        3, this);
    m_kind->setObjectName(QStringLiteral("articulationOutlet"));
    connect(m_kind, &ButtonMatrix::tagClicked, this, [this](int32_t kind) { addArticulation(kind); });

    m_position = new ButtonMatrix(
        {{0, QStringLiteral("Above")}, {1, QStringLiteral("Below")}, {2, QStringLiteral("At the Head")}}, 3, this);
    m_position->setObjectName(QStringLiteral("articulationPos"));
    // A side is chosen from the start, so the first cell clicked already has a position to go with
    // it.
    m_position->selectTag(0);
    m_offset = new QSpinBox(this);
    m_offset->setObjectName(QStringLiteral("articulationOffset"));
    // The distance is never negative; the direction comes from the side alone.
    m_offset->setRange(0, 40);
    m_offset->setSuffix(QStringLiteral(" steps"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Side:"), m_position);
    form->addRow(QStringLiteral("Distance:"), m_offset);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(paneButton(
        QStringLiteral("Change Position"), QStringLiteral("changeArtPosition"), this, [this] { changeArtPosition(); }));
    // Higher and Lower pass a relative move of 1 or -1 and ignore the pane's side and distance.
    buttons->addWidget(paneButton(QStringLiteral("Higher"), QStringLiteral("articHigher"), this, [this] {
        m_commands.changeArticHeight(1);
        finish();
    }));
    buttons->addWidget(paneButton(QStringLiteral("Lower"), QStringLiteral("articLower"), this, [this] {
        m_commands.changeArticHeight(-1);
        finish();
    }));
    buttons->addWidget(paneButton(QStringLiteral("Clear"), QStringLiteral("clearArticulation"), this, [this] {
        m_commands.clearArticulation();
        finish();
    }));

    buttons->addWidget(m_host.hotButton(100, this));
    auto* column = new QVBoxLayout(this);
    auto* cells = new QHBoxLayout;
    cells->addWidget(m_kind, 1);
    cells->addWidget(m_host.hotButton(102, this), 0, Qt::AlignTop);
    column->addLayout(cells);
    column->addLayout(form);
    column->addLayout(buttons);
}

// The chooser is asked for anew on each call. Without one nothing is added, and finish() is not
// called either, so the host hears of no edit.
void ArticulationPane::addArticulation(int32_t kind)
{
    Chooser* chooser = m_host.chooser ? m_host.chooser() : nullptr;
    if (chooser == nullptr)
        return;
    m_commands.addArticulation(kind, m_position->selectedTag(0), m_offset->value(), *chooser);
    finish();
}

void ArticulationPane::changeArtPosition()
{
    m_commands.changeArtPosition(m_position->selectedTag(0), m_offset->value());
    finish();
}

void ArticulationPane::routeCommands(CommandRouter& router)
{
    // The handlers are kept by the router and may be called after the pane is gone. The QPointer
    // copied into each one turns null when the widget is destroyed, and the command then does
    // nothing.
    QPointer<ArticulationPane> pane(this);
    router.setWindowCommand("addArticulation:", [pane](const CommandRouter::Call&) {
        if (pane)
            pane->addArticulation(pane->m_kind->selectedTag());
    });
    // The hot buttons name their kind; side and distance are the pane's.
    router.setWindowCommand("setArticulationTo:", [pane](const CommandRouter::Call& call) {
        if (pane)
            pane->addArticulation(call.value);
    });
    router.setWindowCommand("changeArtPosition:", [pane](const CommandRouter::Call&) {
        if (pane)
            pane->changeArtPosition();
    });
}

void ArticulationPane::finish()
{
    // The callback is optional; calling an empty std::function would throw.
    if (m_host.done)
        m_host.done();
}

}  // namespace tessarel
