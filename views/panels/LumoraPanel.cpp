/*
 * Builds a floating tool window whose buttons call NotationLumoraTools, then ask the owner to
 * redraw through done(). Accidental and position buttons sit in button groups and send their id,
 * while the remaining tools come from a table of titles and closures. The tools object is held by
 * reference and must outlive the panel.
 */
#include "views/panels/LumoraPanel.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

#include "views/panels/NotationLumoraTools.h"

namespace tessarel {

LumoraPanel::LumoraPanel(NotationLumoraTools& actions, std::function<void()> redraw, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , m_actions(actions)
    , m_redraw(std::move(redraw))
{
    setObjectName(QStringLiteral("LumoraPanel"));
    setWindowTitle(QStringLiteral("Lumora Tools"));
    auto* column = new QVBoxLayout(this);

    auto* accidentals = new QGroupBox(QStringLiteral("Accidental"), this);
    auto* signs = new QHBoxLayout(accidentals);
    m_accidentals = new QButtonGroup(this);
    // The number is the button's id and goes unchanged to doLMAccidental, so a click on the sharp
    // sends 4. The titles are read as UTF-8 because the music signs lie outside Latin-1.
    const std::pair<int, const char*> signTags[] = {
        {1, "\u266d\u266d"}, {2, "\u266d"}, {3, "\u266e"}, {4, "\u266f"}, {5, "x"}, {8, "Hide"}};
    for (const auto& [tag, title] : signTags) {
        auto* button = new QPushButton(QString::fromUtf8(title), accidentals);
        m_accidentals->addButton(button, tag);
        signs->addWidget(button);
    }
    column->addWidget(accidentals);

    auto* positions = new QGroupBox(QStringLiteral("Accidental position"), this);
    auto* steps = new QHBoxLayout(positions);
    m_positions = new QButtonGroup(this);
    // A button group's ids cannot be negative: 1 steps away, 0 towards the head.
    const std::pair<int, const char*> positionTags[] = {{1, "Further"}, {0, "Closer"}};
    for (const auto& [tag, title] : positionTags) {
        auto* button = new QPushButton(QString::fromLatin1(title), positions);
        m_positions->addButton(button, tag);
        steps->addWidget(button);
    }
    column->addWidget(positions);

    auto* tools = new QGridLayout;
    const std::pair<const char*, std::function<void()>> toolActions[] = {
        {"Ledgers On", [this] { m_actions.addLMLedgers(); }},
        {"Ledgers Off", [this] { m_actions.removeLMLedgers(); }},
        {"Next Staff", [this] { m_actions.nextLMStaff(); }},
        {"Previous Staff", [this] { m_actions.previousLMStaff(); }},
        {"Nearest Staff", [this] { m_actions.findClosestLMStaff(); }},
    };
    int place = 0;
    // Two buttons go in a row: place 2, "Next Staff", lands in row 1, column 0. The click handler
    // copies the closure, since the table is gone when the constructor returns.
    for (const auto& entry : toolActions) {
        auto* button = new QPushButton(QString::fromLatin1(entry.first), this);
        connect(button, &QPushButton::clicked, this, [this, tool = entry.second] {
            tool();
            done();
        });
        tools->addWidget(button, place / 2, place % 2);
        ++place;
    }
    column->addLayout(tools);

    connect(m_accidentals, &QButtonGroup::idClicked, this, [this](int tag) {
        m_actions.doLMAccidental(tag);
        done();
    });
    connect(m_positions, &QButtonGroup::idClicked, this, [this](int tag) {
        // Turns the id back into a signed step: "Further" sends 1 and "Closer", whose id is 0,
        // sends -1.
        m_actions.doLMAccPos(tag == 1 ? 1 : -1);
        done();
    });
}

// Searches the panel's push buttons, including those for accidentals and positions, by exact
// title. The result is null when no title matches, so changing a title also changes what callers
// must ask for.
QAbstractButton* LumoraPanel::toolButton(const QString& title) const
{
    for (auto* button : findChildren<QPushButton*>())
        if (button->text() == title)
            return button;
    return nullptr;
}

void LumoraPanel::done()
{
    if (m_redraw)
        m_redraw();
}

}  // namespace tessarel
