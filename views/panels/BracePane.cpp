/*
 * Collects the choices for adding, changing or removing a brace and passes them to two handlers.
 * Clicking a kind cell is the command itself; the staff fields, the where cells and the check box
 * do nothing when changed and are read at that moment. The pane does not touch the score, and
 * either handler may be empty, in which case its command does nothing.
 */
#include "views/panels/BracePane.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "views/panels/ButtonMatrix.h"
#include "views/panels/PaneButton.h"

namespace tessarel {

BracePane::BracePane(Handlers handlers, QWidget* parent)
    : QWidget(parent), m_handlers(std::move(handlers))
{
    setObjectName(QStringLiteral("bracesSubview"));
    auto* kinds = new QGroupBox(QStringLiteral("Brace"), this);
    // The cell tags are the kind numbers given to the handler, so they must stay within 0 to
    // kindCount - 1.
    m_kind = new ButtonMatrix({{0, QStringLiteral("Bracket")}, {1, QStringLiteral("Piano Brace")},
                                  {2, QStringLiteral("Thin Bracket")}, {3, QStringLiteral("Line")}},
        2, kinds);
    m_kind->setObjectName(QStringLiteral("braceKindOutlet"));
    connect(m_kind, &ButtonMatrix::tagClicked, this, [this](int32_t kind) { addOrChangeBrace(kind); });
    m_changeThis = new QCheckBox(QStringLiteral("Change the brace at the cursor's staff"), kinds);
    m_changeThis->setObjectName(QStringLiteral("changeThisBraceOutlet"));
    auto* kindColumn = new QVBoxLayout(kinds);
    kindColumn->addWidget(m_kind);
    kindColumn->addWidget(m_changeThis);

    auto* staves = new QGroupBox(QStringLiteral("Staves"), this);
    // Staves are counted from 1. The starting values, 1 and 2, match the defaults of Choice.
    const auto staffField = [staves](const QString& name, int value) {
        auto* field = new QSpinBox(staves);
        field->setObjectName(name);
        field->setRange(1, 99);
        field->setValue(value);
        return field;
    };
    m_first = staffField(QStringLiteral("braceStartOutlet"), 1);
    m_last = staffField(QStringLiteral("braceEndOutlet"), 2);
    m_where = new ButtonMatrix({{0, QStringLiteral("This System")}, {1, QStringLiteral("And Later Systems")}}, 2, staves);
    m_where->setObjectName(QStringLiteral("braceWhereOutlet"));
    m_where->selectTag(0);
    auto* form = new QFormLayout(staves);
    form->addRow(QStringLiteral("From staff:"), m_first);
    form->addRow(QStringLiteral("To staff:"), m_last);
    form->addRow(QStringLiteral("Where:"), m_where);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(paneButton(QStringLiteral("Remove Brace"), QStringLiteral("removeBrace"), this, [this] { removeBrace(); }));

    auto* column = new QVBoxLayout(this);
    column->addWidget(kinds);
    column->addWidget(staves);
    column->addLayout(buttons);
    column->addStretch(1);
}

// Taken afresh at each command. The staves go out as entered, without being put in order: from 5
// to 2 gives firstStaff 5 and lastStaff 2.
BracePane::Choice BracePane::choice() const
{
    Choice choice;
    choice.where = m_where->selectedTag(0);
    choice.firstStaff = m_first->value();
    choice.lastStaff = m_last->value();
    choice.changeThis = m_changeThis->isChecked();
    return choice;
}

void BracePane::addOrChangeBrace(int32_t kind)
{
    // Kinds 0 to 3 pass; -1 or 4 ends here, before the handler.
    if (kind < 0 || kind >= kindCount)
        return;
    if (m_handlers.addOrChange)
        m_handlers.addOrChange(kind, choice());
}

void BracePane::removeBrace()
{
    // Only the where tag is sent; the staff fields and the check box play no part in a removal.
    if (m_handlers.remove)
        m_handlers.remove(m_where->selectedTag(0));
}

}  // namespace tessarel
