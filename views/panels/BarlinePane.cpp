/*
 * Offers barline kinds and staff actions as buttons and passes each click to the SignatureHost.
 * The format, place and staff settings do nothing by themselves; they are read at the moment a
 * button is clicked. Both groups of buttons then call the optional done callback, the kinds
 * through doBarline() and the staff actions through a shared wrapper.
 */
#include "views/panels/BarlinePane.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "interaction/panels/SignaturePaneLabels.h"
#include "views/panels/SignatureHost.h"

namespace tessarel {

namespace {

// A string_view need not end in a null character, so its length is passed along.
QString barlinePaneText(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

BarlinePane::BarlinePane(SignatureHost& signatures, std::function<void()> done, QWidget* parent)
    : QWidget(parent), m_signatures(signatures), m_done(std::move(done))
{
    setObjectName(QStringLiteral("barlineSubview"));
    auto* kinds = new QGroupBox(QStringLiteral("Barline"), this);
    auto* kindGrid = new QGridLayout(kinds);
    m_kinds = new QButtonGroup(this);
    // A kind is its position in the label table and serves as the button's id, so the table's
    // order decides what doBarline() receives. With three to a row, kind 4 sits in row 1, column
    // 1.
    for (int kind = 0; kind < static_cast<int>(SignaturePaneLabels::barlineKinds.size()); ++kind) {
        auto* button = new QPushButton(barlinePaneText(SignaturePaneLabels::barlineKinds[static_cast<std::size_t>(kind)]), kinds);
        m_kinds->addButton(button, kind);
        kindGrid->addWidget(button, kind / 3, kind % 3);
    }
    connect(m_kinds, &QButtonGroup::idClicked, this, [this](int kind) { doBarline(kind); });

    m_format = new QComboBox(this);
    // The row number is what format() returns, so the labels' order matters here too; the same
    // holds for where() below.
    for (std::string_view text : SignaturePaneLabels::barlineFormats)
        m_format->addItem(barlinePaneText(text));
    m_where = new QComboBox(this);
    for (std::string_view text : SignaturePaneLabels::barlineWhere)
        m_where->addItem(barlinePaneText(text));
    m_thisStaff = new QCheckBox(QStringLiteral("The cursor's staff only"), this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Set:"), m_format);
    form->addRow(QStringLiteral("Where:"), m_where);
    form->addRow(QString(), m_thisStaff);

    // Wraps an action into a click handler. The action is captured by copy because the array below
    // ends with the constructor, and where() is called inside so that it gives the choice at the
    // click.
    const auto act = [this](auto action) {
        return [this, action] {
            action(m_signatures, where());
            if (m_done)
                m_done();
        };
    };
    auto* staff = new QGroupBox(QStringLiteral("The cursor's staff"), this);
    auto* staffGrid = new QGridLayout(staff);
    struct Action {
        const char* title;
        std::function<void(SignatureHost&, int)> run;
    };
    // All share one signature so that they fit one table; only the two Above actions use the
    // place.
    const std::array<Action, 5> actions {Action {"Join Above", [](SignatureHost& a, int w) { a.blJoinAbove(w); }},
        Action {"Break Above", [](SignatureHost& a, int w) { a.blBreakAbove(w); }},
        Action {"Hide / Show", [](SignatureHost& a, int) { a.hideShowBarline(); }},
        Action {"Mensural", [](SignatureHost& a, int) { a.toggleMensur(); }},
        Action {"Tick", [](SignatureHost& a, int) { a.toggleTick(); }}};
    for (std::size_t index = 0; index < actions.size(); ++index) {
        auto* button = new QPushButton(QString::fromLatin1(actions[index].title), staff);
        connect(button, &QPushButton::clicked, this, act(actions[index].run));
        staffGrid->addWidget(button, static_cast<int>(index / 3), static_cast<int>(index % 3));
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(kinds);
    layout->addLayout(form);
    layout->addWidget(staff);
    layout->addStretch(1);
}

// Qt selects the first item added to an empty combo box, so this is 0 until the user chooses.
int BarlinePane::format() const { return m_format->currentIndex(); }
int BarlinePane::where() const { return m_where->currentIndex(); }
bool BarlinePane::thisStaffOnly() const { return m_thisStaff->isChecked(); }

void BarlinePane::doBarline(int kind)
{
    m_signatures.doBarline(kind, format(), where(), thisStaffOnly());
    if (m_done)
        m_done();
}

}  // namespace tessarel
