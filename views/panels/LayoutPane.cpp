/*
 * Builds three groups of controls and turns their clicks into calls on the LayoutHost. The pane
 * does no layout work itself: it reads the counts, the place and the centring from its controls at
 * the moment of a click, passes them on and then runs the owner's callback through finish(). The
 * place in the systems group travels differently: it goes to the host as soon as it changes, ahead
 * of the command it applies to. The host is held by reference, so it must outlive the pane.
 */
#include "views/panels/LayoutPane.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "views/panels/LayoutHost.h"

namespace tessarel {

namespace {

// The parent owns the button and is also the context of the connection, so the action is no longer
// called once the parent is gone.
QPushButton* layoutPaneButton(const QString& title, QWidget* parent, std::function<void()> action)
{
    auto* button = new QPushButton(title, parent);
    QObject::connect(button, &QPushButton::clicked, parent, std::move(action));
    return button;
}

}  // namespace

LayoutPane::LayoutPane(LayoutHost& host, std::function<void()> done, QWidget* parent)
    : QWidget(parent), m_layout(host), m_done(std::move(done))
{
    setObjectName(QStringLiteral("measuresSubview"));
    // Wraps a host action so that finish() follows it. The returned closure holds its own copies
    // of this and the action, so it stays valid after act, a local of the constructor, has gone.
    const auto act = [this](auto action) {
        return [this, action] {
            action(m_layout);
            finish();
        };
    };

    auto* format = new QGroupBox(QStringLiteral("Format again"), this);
    auto* formatRow = new QHBoxLayout(format);
    formatRow->addWidget(layoutPaneButton(QStringLiteral("Page"), format, act([](LayoutHost& a) { a.formatPage(); })));
    formatRow->addWidget(layoutPaneButton(QStringLiteral("System"), format, act([](LayoutHost& a) { a.formatSystem(); })));
    formatRow->addWidget(
        layoutPaneButton(QStringLiteral("Measures"), format, act([](LayoutHost& a) { a.formatMeasures(); })));

    auto* measures = new QGroupBox(QStringLiteral("Measures in a system"), this);
    m_measures = new QSpinBox(measures);
    // The spin box clamps to this range, so the host is asked for 1 to 64 measures.
    m_measures->setRange(1, 64);
    m_measures->setValue(4);
    m_measuresWhere = new QComboBox(measures);
    // The index of the chosen item is sent as the scope, so the order here must match the 0, 1, 2
    // of LayoutHost::doMeasuresInSystem.
    m_measuresWhere->addItems({QStringLiteral("The cursor's system"), QStringLiteral("Every system of the page"),
        QStringLiteral("This and every later system")});
    auto* measuresApply = layoutPaneButton(QStringLiteral("Apply"), measures, [this] { doMeasuresInSystem(); });
    measuresApply->setObjectName(QStringLiteral("doMeasuresInSystem"));
    auto* measuresForm = new QFormLayout;
    measuresForm->addRow(QStringLiteral("Measures:"), m_measures);
    measuresForm->addRow(QStringLiteral("Where:"), m_measuresWhere);
    auto* measuresButtons = new QHBoxLayout;
    measuresButtons->addWidget(
        layoutPaneButton(QStringLiteral("Wrap Back"), measures, act([](LayoutHost& a) { a.wrapBackward(); })));
    measuresButtons->addWidget(
        layoutPaneButton(QStringLiteral("Wrap Forward"), measures, act([](LayoutHost& a) { a.wrapForward(); })));
    measuresButtons->addStretch(1);
    measuresButtons->addWidget(measuresApply);
    auto* measuresLayout = new QVBoxLayout(measures);
    measuresLayout->addLayout(measuresForm);
    measuresLayout->addLayout(measuresButtons);

    auto* systems = new QGroupBox(QStringLiteral("Systems on a page"), this);
    m_systems = new QSpinBox(systems);
    m_systems->setRange(1, 40);
    m_systems->setValue(4);
    m_systemsWhere = new QComboBox(systems);
    // The index is the tag setThisPageOnly takes. The items go in before the signal is connected,
    // so the first one becoming current does not call the host.
    m_systemsWhere->addItems({QStringLiteral("The current page"), QStringLiteral("This and every later page")});
    // The formatter keeps the choice for the next command.
    connect(m_systemsWhere, &QComboBox::currentIndexChanged, this,
        [this](int tag) { m_layout.setThisPageOnly(tag); });
    m_centre = new QCheckBox(QStringLiteral("Centre the systems on the page"), systems);
    auto* systemsApply = layoutPaneButton(QStringLiteral("Apply"), systems, [this] { doSystemsOnPage(); });
    systemsApply->setObjectName(QStringLiteral("doSystemsOnPage"));
    auto* systemsForm = new QFormLayout;
    systemsForm->addRow(QStringLiteral("Systems:"), m_systems);
    systemsForm->addRow(QStringLiteral("Where:"), m_systemsWhere);
    systemsForm->addRow(QString(), m_centre);
    auto* systemsButtons = new QHBoxLayout;
    // Written out instead of using act, because the wrap also needs the state of the centre box
    // when the button is clicked.
    systemsButtons->addWidget(layoutPaneButton(QStringLiteral("Wrap Back"), systems,
        [this] {
            m_layout.wrapSysBackward(m_centre->isChecked());
            finish();
        }));
    systemsButtons->addWidget(layoutPaneButton(QStringLiteral("Wrap Forward"), systems,
        [this] {
            m_layout.wrapSysForward(m_centre->isChecked());
            finish();
        }));
    systemsButtons->addStretch(1);
    systemsButtons->addWidget(systemsApply);
    auto* systemsLayout = new QVBoxLayout(systems);
    systemsLayout->addLayout(systemsForm);
    systemsLayout->addLayout(systemsButtons);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(format);
    layout->addWidget(measures);
    layout->addWidget(systems);
    layout->addStretch(1);
}

void LayoutPane::finish()
{
    if (m_done)
        m_done();
}

// The third place with a count of 4 becomes doMeasuresInSystem(2, 4) on the host.
void LayoutPane::doMeasuresInSystem()
{
    m_layout.doMeasuresInSystem(m_measuresWhere->currentIndex(), m_measures->value());
    finish();
}

// The place is not an argument here: the host has it from setThisPageOnly, called when the combo
// box changed.
void LayoutPane::doSystemsOnPage()
{
    m_layout.doSystemsOnPage(m_systems->value(), m_centre->isChecked());
    finish();
}

}  // namespace tessarel
