/*
 * Shows a tool window with one button per command and reports a click as commandChosen, with the
 * command's tag and the state of the check box. The panel doesn't hide itself; the receiver of the
 * signal gets the flag to act on.
 */
#include "views/CommandListPanel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessarel {

namespace {

constexpr int commandListColumns = 12;

}  // namespace

CommandListPanel::CommandListPanel(int count, const CommandText& commandText, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , m_count(count)
{
    setWindowTitle(QStringLiteral("Command List"));
    auto* column = new QVBoxLayout(this);
    auto* grid = new QGridLayout();
    grid->setSpacing(1);
    for (int tag = 0; tag < m_count; ++tag) {
        // The view need not end in a zero byte, so its size is passed on to fromUtf8 below.
        const std::string_view text = commandText(tag);
        // "&" is typed as itself, not taken as a button's mnemonic mark.
        QString label = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        label.replace(QLatin1Char('&'), QStringLiteral("&&"));
        auto* cell = new QPushButton(label, this);
        cell->setProperty("tag", tag);
        cell->setMinimumWidth(36);
        // A click leaves the keyboard focus where it was.
        cell->setFocusPolicy(Qt::NoFocus);
        connect(cell, &QPushButton::clicked, this, [this, tag] { emit commandChosen(tag, hideAfterChoice()); });
        // Rows fill from the left, twelve to a row: tag 25 lands in row 2, column 1, both counted
        // from 0.
        grid->addWidget(cell, tag / commandListColumns, tag % commandListColumns);
    }
    column->addLayout(grid);
    m_hideImageList = new QCheckBox(QStringLiteral("Hide after choice"), this);
    column->addWidget(m_hideImageList);
}

bool CommandListPanel::hideAfterChoice() const
{
    return m_hideImageList->isChecked();
}

void CommandListPanel::setHideAfterChoice(bool hide)
{
    m_hideImageList->setChecked(hide);
}

QPushButton* CommandListPanel::button(int tag) const
{
    if (tag < 0 || tag >= m_count)
        return nullptr;
    // Relies on the constructor's order: the grid is the column's first item, and its buttons were
    // added by rising tag, so the item index equals the tag.
    return static_cast<QPushButton*>(layout()->itemAt(0)->layout()->itemAt(tag)->widget());
}

}  // namespace tessarel
