/*
 * Builds a column of button groups that act on ties and hands each press to NotationCommands. The
 * constructor wires everything: a plain command is kept as a member-function pointer, a nudge as
 * such a pointer with a direction tag, and an arch change as a step of +1 or -1. The command runs
 * first and finish() second, so the host's callback comes after the command has returned. The
 * commands are held by reference, so they must outlive the pane.
 */
#include "views/panels/TiesPane.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "views/panels/NotationCommands.h"
#include "views/panels/PaneButton.h"

namespace tessarel {

TiesPane::TiesPane(NotationCommands& commands, InspectorPaneHost host, QWidget* parent)
    : QWidget(parent), m_commands(commands), m_host(std::move(host))
{
    setObjectName(QStringLiteral("tiesSubview"));
    // Turns a command without arguments into a click action. The inner lambda outlives this
    // constructor, so it copies `run`; holding it by reference would leave the buttons with a
    // dangling pointer.
    const auto command = [this](void (NotationCommands::*run)()) {
        return [this, run] {
            (m_commands.*run)();
            finish();
        };
    };

    auto* ties = new QGroupBox(QStringLiteral("Ties"), this);
    auto* tieGrid = new QGridLayout(ties);
    tieGrid->addWidget(paneButton(QStringLiteral("Tie"), QStringLiteral("tieNotes"), ties, command(&NotationCommands::tieNotes)), 0, 0);
    tieGrid->addWidget(paneButton(QStringLiteral("Untie"), QStringLiteral("untieNotes"), ties, command(&NotationCommands::untieNotes)), 0, 1);
    tieGrid->addWidget(paneButton(QStringLiteral("Flip"), QStringLiteral("flipTie"), ties, command(&NotationCommands::flipTie)), 0, 2);
    tieGrid->addWidget(paneButton(QStringLiteral("Tie Groups"), QStringLiteral("tieGroups"), ties, command(&NotationCommands::tieGroups)), 1, 0);
    tieGrid->addWidget(paneButton(QStringLiteral("Absorb Tie"), QStringLiteral("swallowTie"), ties, command(&NotationCommands::swallowTie)), 1, 1);
    tieGrid->addWidget(paneButton(QStringLiteral("Merge Notes"), QStringLiteral("mergeNotes"), ties, command(&NotationCommands::mergeNotes)), 1, 2);
    tieGrid->addWidget(paneButton(QStringLiteral("Dashed"), QStringLiteral("makeTiesDashed"), ties, command(&NotationCommands::makeTiesDashed)), 2, 0);
    tieGrid->addWidget(paneButton(QStringLiteral("Solid"), QStringLiteral("makeTiesSolid"), ties, command(&NotationCommands::makeTiesSolid)), 2, 1);
    tieGrid->addWidget(m_host.hotButton(1, ties), 0, 3);

    // The four nudges of one end, by the tags the offsets take.
    const auto nudges = [this](const QString& title, const QString& name, void (NotationCommands::*nudge)(int32_t)) {
        auto* box = new QGroupBox(title, this);
        auto* row = new QHBoxLayout(box);
        const std::pair<int32_t, QString> moves[] = {{1, QStringLiteral("Left")}, {2, QStringLiteral("Right")},
            {3, QStringLiteral("Up")}, {4, QStringLiteral("Down")}};
        for (const auto& [tag, label] : moves) {
            // The tag both completes the name and is the command's argument: with the prefix
            // offsetStartNote, tag 3 gives offsetStartNote3 and nudges up. `tag = tag` makes a
            // copy of its own, because a structured binding cannot be captured plainly before
            // C++20 and the lambda outlives the loop.
            row->addWidget(paneButton(label, name + QString::number(tag), box, [this, nudge, tag = tag] {
                (m_commands.*nudge)(tag);
                finish();
            }));
        }
        return box;
    };
    auto* starts = nudges(QStringLiteral("Start of the tie"), QStringLiteral("offsetStartNote"), &NotationCommands::offsetTieStart);
    auto* ends = nudges(QStringLiteral("End of the tie"), QStringLiteral("offsetEndNote"), &NotationCommands::offsetTieEnd);

    auto* arch = new QGroupBox(QStringLiteral("Arch"), this);
    auto* archRow = new QHBoxLayout(arch);
    archRow->addWidget(paneButton(QStringLiteral("Higher"), QStringLiteral("offsetHeightUp"), arch, [this] {
        m_commands.offsetTieHeight(1);
        finish();
    }));
    archRow->addWidget(paneButton(QStringLiteral("Flatter"), QStringLiteral("offsetHeightDown"), arch, [this] {
        m_commands.offsetTieHeight(-1);
        finish();
    }));

    auto* column = new QVBoxLayout(this);
    column->addWidget(ties);
    column->addWidget(starts);
    column->addWidget(ends);
    column->addWidget(arch);
    column->addStretch(1);
}

// The last step of the command buttons wired above. A host may leave `done` unset; the command has
// then still run and nothing follows it.
void TiesPane::finish()
{
    if (m_host.done)
        m_host.done();
}

}  // namespace tessarel
