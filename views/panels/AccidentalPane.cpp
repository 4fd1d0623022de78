#include "views/panels/AccidentalPane.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QToolButton>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "interaction/menus/CommandRouter.h"
#include "views/panels/ButtonMatrix.h"
#include "views/panels/NotationCommands.h"

namespace tessarel {

AccidentalPane::AccidentalPane(NotationCommands& commands, InspectorPaneHost host, QWidget* parent)
    : QWidget(parent), m_commands(commands), m_host(std::move(host))
{
    setObjectName(QStringLiteral("accSubview"));
    // Codes: -2 double flat to 2 double sharp (0 a natural once shown), 3 the key's.
    m_accidental = new ButtonMatrix({{-2, QStringLiteral("\u266D\u266D")}, {-1, QStringLiteral("\u266D")},
                                        {0, QStringLiteral("\u266E")}, {1, QStringLiteral("\u266F")},
                                        {2, QStringLiteral("\u00D7")}, {3, QStringLiteral("Key")}},
        6, this);
    m_accidental->setObjectName(QStringLiteral("accidentalOutlet"));
    connect(m_accidental, &ButtonMatrix::tagClicked, this, [this](int32_t tag) { addThisAccidental(tag); });

    using Action = void (*)(NotationCommands&);
    struct Item {
        const char* title;
        const char* name;
        Action action;
    };
    static constexpr Item items[] {
        {"Force", "forceAccidental", [](NotationCommands& a) { a.forceAccidental(); }},
        {"Unforce", "unforceAccidental", [](NotationCommands& a) { a.unforceAccidental(); }},
        {"Sharps/Flats", "forceSharpsFlats", [](NotationCommands& a) { a.forceSharpsFlats(); }},
        {"Show", "showAccidental", [](NotationCommands& a) { a.showAccidental(); }},
        {"Hide", "hideAccidental", [](NotationCommands& a) { a.hideAccidental(); }},
        {"Brackets", "toggleAccBrackets", [](NotationCommands& a) { a.toggleAccBrackets(); }},
        {"Ficta", "toggleFicta", [](NotationCommands& a) { a.toggleFicta(); }},
        {"Move Left", "shiftAccidentalLeft", [](NotationCommands& a) { a.shiftAccidental(1); }},
        {"Move Right", "shiftAccidentalRight", [](NotationCommands& a) { a.shiftAccidental(-1); }},
        {"Enharmonic Up", "enharmonicUp", [](NotationCommands& a) { a.enharmonic(1); }},
        {"Enharmonic Down", "enharmonicDown", [](NotationCommands& a) { a.enharmonic(-1); }},
    };
    auto* grid = new QGridLayout;
    int index = 0;
    for (const Item& item : items) {
        auto* button = new QPushButton(QString::fromUtf8(item.title), this);
        button->setObjectName(QString::fromUtf8(item.name));
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, action = item.action] {
            action(m_commands);
            finish();
        });
        grid->addWidget(button, index / 3, index % 3);
        ++index;
    }
    auto* column = new QVBoxLayout(this);
    auto* cells = new QHBoxLayout;
    cells->addWidget(m_accidental, 1);
    cells->addWidget(m_host.hotButton(96, this));
    column->addLayout(cells);
    column->addLayout(grid);
}

void AccidentalPane::addThisAccidental(int32_t tag)
{
    m_commands.addThisAccidental(tag);
    finish();
}

void AccidentalPane::routeCommands(CommandRouter& router)
{
    // The hot key's sender has no cell: the pane's chosen one; none chosen
    // adds nothing.
    QPointer<AccidentalPane> pane(this);
    router.setWindowCommand("addThisAccidental:", [pane](const CommandRouter::Call&) {
        if (pane && pane->m_accidental->hasSelection())
            pane->addThisAccidental(pane->m_accidental->selectedTag());
    });
}

void AccidentalPane::finish()
{
    if (m_host.done)
        m_host.done();
}

}  // namespace tessarel
