/*
 * Lets the user set up an ordinary or an additive meter and passes it, with the measures it
 * covers, to the SignatureHost. Edits in the controls go to a preview view, and the previews
 * signal back so that the controls show what the views hold; signals are blocked on the way back
 * to keep the two from calling each other in a loop. Apply then reads the meter from the views'
 * side rather than from the controls. The additive parts live in the host's shared time-signature
 * views, not in the pane. Actions that change signatures end with the `done` callback when one is
 * given.
 */
#include "views/panels/TimeSigPane.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "views/panels/BeatGroupView.h"
#include "views/panels/IrrationalTimePanel.h"
#include "views/panels/MeterRangeBox.h"
#include "interaction/panels/TimeSigViewModels.h"
#include "views/panels/MTSView.h"
#include "views/panels/SignatureHost.h"
#include "views/panels/TSView.h"
#include "views/panels/SpatialTimeSettingsView.h"

namespace tessarel {

namespace {

// A denominator chosen among the powers of two; the item's data is the exponent.
QComboBox* timeSigPaneDenominators(QWidget* parent)
{
    // Exponents are added from 0 without gaps, so an item's index equals its exponent: index 3
    // stands for 8. Code below relies on this when it sets an index directly, so a new item may
    // only go at the end.
    auto* menu = new QComboBox(parent);
    for (int exponent = 0; exponent <= 5; ++exponent)
        menu->addItem(QString::number(TimeSigChoices::denominatorOfExponent(exponent)), exponent);
    return menu;
}

// Shows a denominator without reporting it as the user's choice. Unblocked, the index change would
// reach readAdditive() while showAdditive() is still halfway through its parts, and old control
// values would be written over the new ones.
void timeSigPaneShowDenominator(QComboBox& menu, int denominator)
{
    const QSignalBlocker quiet(&menu);
    menu.setCurrentIndex(TimeSigChoices::exponentOf(denominator));
}

QPushButton* timeSigPaneButton(const QString& title, QWidget* parent, std::function<void()> action)
{
    // The parent is also the connection's context, so the action is disconnected when the parent
    // is destroyed and cannot run on a dead pane.
    auto* button = new QPushButton(title, parent);
    QObject::connect(button, &QPushButton::clicked, parent, std::move(action));
    return button;
}

}  // namespace

// The order of the tabs matters: additiveShown() tests for index 1 and the tab handler below for
// index 2, so a tab inserted before either needs both changed. `m_done` is moved in by the
// initializer list, so the body must use the member and not the emptied parameter.
TimeSigPane::TimeSigPane(SignatureHost& signatures, Drawer& drawer, std::function<void()> done, QWidget* parent)
    : QWidget(parent), m_signatures(signatures), m_drawer(drawer), m_done(std::move(done))
{
    setObjectName(QStringLiteral("timeSigSubview"));
    m_tabs = new QTabWidget(this);
    m_tabs->addTab(buildOrdinary(), QStringLiteral("Meter"));
    m_tabs->addTab(buildAdditive(), QStringLiteral("Additive"));
    m_beatGroups = new BeatGroupView(m_signatures, m_drawer, m_done, this);
    m_tabs->addTab(m_beatGroups, QStringLiteral("Beat Groups"));
    m_spatial = new SpatialTimeSettingsView(m_signatures.spatialTimeView(), m_drawer, this);
    m_tabs->addTab(m_spatial, QStringLiteral("Spatial"));
    m_range = new MeterRangeBox(QStringLiteral("tS"), this);

    // Not wrapped in `act` below, because doTimeSignature() calls `m_done` itself.
    auto* apply = timeSigPaneButton(QStringLiteral("Apply"), this, [this] { doTimeSignature(); });
    apply->setObjectName(QStringLiteral("applyTimeSignature"));
    apply->setDefault(true);
    auto* fromCursor = timeSigPaneButton(QStringLiteral("From Cursor"), this, [this] { resetTSView(); });
    fromCursor->setObjectName(QStringLiteral("resetTSView"));
    fromCursor->setToolTip(QStringLiteral("Show the meter of the measure holding the insertion cursor"));
    auto* irrational = timeSigPaneButton(QStringLiteral("Irrational..."), this, [this] { showIrrationalPanel(); });
    auto* applyBar = new QWidget(this);
    auto* applyRow = new QHBoxLayout(applyBar);
    applyRow->setContentsMargins(0, 0, 0, 0);
    applyRow->addWidget(fromCursor);
    applyRow->addWidget(irrational);
    applyRow->addStretch(1);
    applyRow->addWidget(apply);

    // The one signature at the cursor and the selection.
    const auto act = [this](auto action) {
        return [this, action] {
            action(m_signatures);
            if (m_done)
                m_done();
        };
    };
    auto* signs = new QGroupBox(QStringLiteral("Signatures"), this);
    auto* signGrid = new QGridLayout(signs);
    signGrid->addWidget(timeSigPaneButton(QStringLiteral("Show"), this, act([](SignatureHost& a) { a.showThisTimeSig(); })), 0, 0);
    signGrid->addWidget(timeSigPaneButton(QStringLiteral("Hide"), this, act([](SignatureHost& a) { a.hideThisTimeSig(); })), 0, 1);
    signGrid->addWidget(
        timeSigPaneButton(QStringLiteral("Delete Selected"), this, act([](SignatureHost& a) { a.deleteTimeSigs(); })), 0, 2);
    signGrid->addWidget(
        timeSigPaneButton(QStringLiteral("Halve All Meters"), this, act([](SignatureHost& a) { a.halveAllTimeSigs(); })), 1, 0);
    signGrid->addWidget(
        timeSigPaneButton(QStringLiteral("Double All Meters"), this, act([](SignatureHost& a) { a.doubleAllTimeSigs(); })), 1, 1);
    auto* cautionary = new QToolButton(this);
    cautionary->setText(QStringLiteral("Cautionary"));
    cautionary->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(cautionary);
    struct Cautionary {
        const char* title;
        int tag;
    };
    for (const Cautionary& item : {Cautionary {"Time Signatures On for the Score", 21000},
             Cautionary {"Time Signatures Off for the Score", 21001}, Cautionary {"Time Signatures On for This System", 21002},
             Cautionary {"Time Signatures Off for This System", 21003}, Cautionary {"Key Signatures On for the Score", 22000},
             Cautionary {"Key Signatures Off for the Score", 22001}, Cautionary {"Key Signatures On for This System", 22002},
             Cautionary {"Key Signatures Off for This System", 22003}}) {
        // The first key-signature item; the separator divides it from the time-signature items
        // above.
        if (item.tag == 22000)
            menu->addSeparator();
        // Copied out because the handler runs long after the loop's list is gone. The copy also
        // picks the command: 21003 is below 22000 and goes to doCautionaryTS, 22003 goes to
        // doCautionaryKS.
        const int tag = item.tag;
        connect(menu->addAction(QString::fromLatin1(item.title)), &QAction::triggered, this, act([tag](SignatureHost& a) {
            if (tag < 22000)
                a.doCautionaryTS(tag);
            else
                a.doCautionaryKS(tag);
        }));
    }
    cautionary->setMenu(menu);
    signGrid->addWidget(cautionary, 1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(m_range);
    layout->addWidget(applyBar);
    // The beat groups have their own range and buttons.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this, applyBar](int index) {
        m_range->setVisible(index != 2);
        applyBar->setVisible(index != 2);
        // The beat group view is filled anew at each switch to its tab, so it doesn't show what it
        // held at the last visit.
        if (index == 2)
            m_beatGroups->setBeatGroupView();
    });
    layout->addWidget(signs);
    layout->addStretch(1);
}

QWidget* TimeSigPane::buildOrdinary()
{
    auto* page = new QWidget(this);
    m_sign = new QComboBox(page);
    m_sign->addItem(QStringLiteral("Numbers"), 0);
    m_sign->addItem(QStringLiteral("Common time"), TimeSigChoices::commonTime);
    m_sign->addItem(QStringLiteral("Cut time"), TimeSigChoices::cutTime);
    m_numerator = new QSpinBox(page);
    m_numerator->setRange(1, TimeSigChoices::largestFigure);
    // The starting values, 4 here and index 2 (exponent 2, so 4) below, are set before the signals
    // are connected, so building the page doesn't push 4/4 into the shared views.
    m_numerator->setValue(4);
    m_numerator->setObjectName(QStringLiteral("numeratorOutlet"));
    m_denominator = timeSigPaneDenominators(page);
    m_denominator->setObjectName(QStringLiteral("denominatorOutlet"));
    m_denominator->setCurrentIndex(2);
    m_preview = new TSView(m_drawer, m_signatures.timeSigViews(), [this] { m_signatures.redrawSetupPreview(); }, page);
    m_preview->setObjectName(QStringLiteral("tSViewOutlet"));
    // The way back from the view: a meter given to the preview, as by resetTSView(), reaches the
    // controls through this signal.
    connect(m_preview, &TSView::controlsChanged, this, &TimeSigPane::showOrdinary);
    connect(m_sign, &QComboBox::currentIndexChanged, this, [this] { drawOrdinary(); });
    connect(m_numerator, &QSpinBox::valueChanged, this, [this] { drawOrdinary(); });
    connect(m_denominator, &QComboBox::currentIndexChanged, this, [this] { drawOrdinary(); });
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Sign:"), m_sign);
    form->addRow(QStringLiteral("Beats:"), m_numerator);
    form->addRow(QStringLiteral("Beat unit:"), m_denominator);
    m_changeSpine = new QCheckBox(QStringLiteral("Change spine only"), page);
    m_changeSpine->setObjectName(QStringLiteral("changeSpineOutlet"));
    m_changeSpine->setToolTip(QStringLiteral("The measures take the meter; the signatures they show stay"));
    form->addRow(m_changeSpine);
    auto* row = new QHBoxLayout(page);
    row->addLayout(form, 1);
    row->addWidget(m_preview, 0, Qt::AlignTop);
    return page;
}

// Builds three rows of check box, numerator and denominator, with index 0 to 2 as the part number
// throughout. A change in one row's figures sends all three rows to the view through
// readAdditive(). The closing showAdditive() fills the rows from the shared parts, so the page
// opens with what the views already hold.
QWidget* TimeSigPane::buildAdditive()
{
    auto* page = new QWidget(this);
    auto* grid = new QGridLayout;
    for (int part = 0; part < 3; ++part) {
        const auto at = static_cast<std::size_t>(part);
        m_partChecks[at] = new QCheckBox(QStringLiteral("Part %1").arg(part + 1), page);
        m_partNumerators[at] = new QSpinBox(page);
        // Keeps a part's figure below partBase; a larger range here would break that limit.
        m_partNumerators[at]->setRange(1, TimeSigChoices::Additive::partBase - 1);
        m_partDenominators[at] = timeSigPaneDenominators(page);
        grid->addWidget(m_partChecks[at], part, 0);
        grid->addWidget(m_partNumerators[at], part, 1);
        grid->addWidget(new QLabel(QStringLiteral("/"), page), part, 2);
        grid->addWidget(m_partDenominators[at], part, 3);
        connect(m_partNumerators[at], &QSpinBox::valueChanged, this, [this] { readAdditive(); });
        connect(m_partDenominators[at], &QComboBox::currentIndexChanged, this, [this] { readAdditive(); });
    }
    m_additivePreview = new MTSView(m_drawer, m_signatures.timeSigViews(), page);
    m_additivePreview->setObjectName(QStringLiteral("mtsViewOutlet"));
    connect(m_additivePreview, &MTSView::partsChanged, this, [this] { showAdditive(); });
    // The first part is always there.
    m_partChecks[0]->setChecked(true);
    m_partChecks[0]->setEnabled(false);
    m_additivePreview->setCheckOutlet(m_partChecks[0]);
    for (int tag = 1; tag <= 2; ++tag)
        connect(m_partChecks[static_cast<std::size_t>(tag)], &QCheckBox::toggled, this,
            [this, tag](bool on) { m_additivePreview->setCheck(tag, on); });
    m_changeSpineM = new QCheckBox(QStringLiteral("Change spine only"), page);
    m_changeSpineM->setObjectName(QStringLiteral("changeSpineMOutlet"));
    m_changeSpineM->setToolTip(QStringLiteral("The measures take the meter; the signatures they show stay"));
    grid->addWidget(m_changeSpineM, 3, 0, 1, 4);
    auto* row = new QHBoxLayout(page);
    row->addLayout(grid, 1);
    row->addWidget(m_additivePreview, 0, Qt::AlignTop);
    showAdditive();
    return page;
}

// A reference into the host's views, so each call sees the present parts. Nothing is copied here,
// and a caller who keeps the reference sees later changes too.
const TimeSigChoices::Additive& TimeSigPane::additive() const { return m_signatures.timeSigViews().additive; }

// Sends the figures of all three rows, including rows switched off. Whether a part is on isn't
// passed here; that goes to the view through setCheck. For rows 3/8, 2/4 and 2/4 the arrays are
// {3, 2, 2} and {3, 2, 2}, since the second holds exponents.
void TimeSigPane::readAdditive()
{
    std::array<int, 3> numerators {};
    std::array<int, 3> exponents {};
    for (int part = 0; part < 3; ++part) {
        const auto at = static_cast<std::size_t>(part);
        numerators[at] = m_partNumerators[at]->value();
        exponents[at] = m_partDenominators[at]->currentData().toInt();
    }
    m_additivePreview->drawParts(numerators, exponents);
}

// The chosen sign or figures go to the ordinary views' meter.
void TimeSigPane::drawOrdinary()
{
    // 0 is the data of "Numbers"; the two signs carry their own codes. The code goes to drawTS in
    // the numerator's place with a fixed beat unit, 4 for common and 2 for cut time, so the
    // figures are locked while a sign is chosen.
    const int sign = m_sign->currentData().toInt();
    const bool numbers = sign == 0;
    m_numerator->setEnabled(numbers);
    m_denominator->setEnabled(numbers);
    if (sign == TimeSigChoices::commonTime)
        m_preview->drawTS(TimeSigChoices::commonTime, TimeSigChoices::exponentOf(4));
    else if (sign == TimeSigChoices::cutTime)
        m_preview->drawTS(TimeSigChoices::cutTime, TimeSigChoices::exponentOf(2));
    else
        m_preview->drawTS(m_numerator->value(), m_denominator->currentData().toInt());
}

// The controls show a meter given to the view: the signs by the sign menu.
void TimeSigPane::showOrdinary(int numerator, int exponent)
{
    // The blockers last until the function ends. Without them, setting the sign alone would run
    // drawOrdinary() with the old figures and overwrite the meter being shown.
    const QSignalBlocker quietSign(m_sign);
    const QSignalBlocker quietNumerator(m_numerator);
    const QSignalBlocker quietDenominator(m_denominator);
    const bool sign = numerator == TimeSigChoices::commonTime || numerator == TimeSigChoices::cutTime;
    // A meter of 6 with exponent 3 selects "Numbers" and shows 6 and 8. A sign selects its own
    // item and leaves the figures as they were, so they are still there when the user goes back to
    // numbers. An exponent outside the menu is not found, and index -1 leaves the menu without a
    // selection.
    m_sign->setCurrentIndex(m_sign->findData(sign ? numerator : 0));
    if (!sign) {
        m_numerator->setValue(numerator);
        m_denominator->setCurrentIndex(m_denominator->findData(exponent));
    }
    m_numerator->setEnabled(!sign);
    m_denominator->setEnabled(!sign);
}

// Copies the shared parts into the rows; a part that is off still shows its figures, but greyed
// out.
void TimeSigPane::showAdditive()
{
    for (int part = 0; part < 3; ++part) {
        const auto at = static_cast<std::size_t>(part);
        const TimeSigChoices::Meter shown = additive().part(part);
        const bool on = additive().partOn(part);
        {
            // Blocked so that setting the box doesn't call setCheck and setting the figure doesn't
            // call readAdditive(), both of which would write back to the parts being read.
            const QSignalBlocker quietCheck(m_partChecks[at]);
            const QSignalBlocker quietNumerator(m_partNumerators[at]);
            m_partChecks[at]->setChecked(on);
            m_partNumerators[at]->setValue(shown.numerator);
        }
        timeSigPaneShowDenominator(*m_partDenominators[at], shown.denominator);
        m_partNumerators[at]->setEnabled(on);
        m_partDenominators[at]->setEnabled(on);
    }
    // The third part can be switched only while the second is on, so parts are added in order.
    // This must come after the loop, which sets the box but not whether it is enabled.
    m_partChecks[2]->setEnabled(additive().partOn(1));
}

// Taken from the preview, so a sign arrives as its code in the numerator and not as 4/4 or 2/2.
TimeSigChoices::Meter TimeSigPane::meter() const { return {m_preview->numerator(), m_preview->denominator()}; }

bool TimeSigPane::additiveShown() const { return m_tabs->currentIndex() == 1; }

bool TimeSigPane::spineOnly() const
{
    // Any one of the three boxes is enough, whichever tab is shown. The irrational panel is
    // created on first use, so until then it has no box to ask.
    return m_changeSpine->isChecked() || m_changeSpineM->isChecked()
        || (m_irrational != nullptr && m_irrational->changeSpine2Outlet()->isChecked());
}

// Asks the host twice: resetMTSView() for the meter as displayed, resetTSView() for the counted
// meter and the measure. Either may return nothing, and then the controls that depend on it stay
// as they are. The spine boxes are cleared only when a displayed meter came back.
void TimeSigPane::resetTSView()
{
    const auto shown = m_signatures.resetMTSView();
    if (shown) {
        m_changeSpine->setChecked(false);
        m_changeSpineM->setChecked(false);
    }
    if (const auto pane = m_signatures.resetTSView()) {
        m_range->setToMeasure(pane->toMeasure);
        // The meter counts 4/4 or 2/2 under the two signs; the displayed
        // code (kept negative by the score) tells them apart.
        const int code = shown ? (shown->numerator < 0 ? -shown->numerator : shown->numerator) : 0;
        const bool sign = code == TimeSigChoices::commonTime || code == TimeSigChoices::cutTime;
        // For a displayed code of minus cutTime with a counted 2/2, this passes cutTime and 2; for
        // common time, commonTime and 4; a plain 6/8 goes through as 6 and 8. The second argument
        // is the denominator itself, unlike drawTS, which takes the exponent.
        m_preview->setInitialValues(sign ? code : pane->numerator, sign && code == TimeSigChoices::cutTime ? 2
                                                                     : sign ? 4 : pane->denominator);
    }
    // Signs are kept negative, so this test keeps their codes out of the additive view, where they
    // would be read as figures.
    if (shown && shown->numerator > 0)
        m_additivePreview->setInitialValues(shown->numerator, shown->denominator);
}

void TimeSigPane::doMTimeSignature()
{
    // Brings the parts in line with the rows first, because the numerator and denominator below
    // are read from the shared parts and not from the controls.
    readAdditive();
    m_signatures.doMTimeSignature(additive().numerator(), additive().denominator(), m_range->scope(),
        m_range->toMeasure(), m_range->adjust(), m_range->beam(), m_changeSpineM->isChecked());
    // Spine-only is for one change at a time.
    m_changeSpineM->setChecked(false);
    if (m_done)
        m_done();
}

// Applies the meter of the tab shown. The additive branch returns at once because
// doMTimeSignature() has already called `m_done`; going on would apply a second meter.
void TimeSigPane::doTimeSignature()
{
    if (additiveShown()) {
        doMTimeSignature();
        return;
    }
    const TimeSigChoices::Meter chosen = meter();
    m_signatures.doTimeSignature(chosen.numerator, chosen.denominator, m_range->scope(), m_range->toMeasure(),
        m_range->adjust(), m_range->beam(), m_changeSpine->isChecked());
    // Cleared after the call that reads it and before `m_done`, so the callback finds the box
    // already off and the next Apply is an ordinary one.
    m_changeSpine->setChecked(false);
    if (m_done)
        m_done();
}

// Each press switches the panel between shown and hidden. It is made once and kept as a child of
// the pane, so hiding it doesn't destroy it, and spineOnly() goes on reading its box while it is
// hidden.
void TimeSigPane::showIrrationalPanel()
{
    if (m_irrational == nullptr)
        m_irrational = new IrrationalTimePanel(m_signatures, m_drawer, m_done, this);
    if (m_irrational->isVisible()) {
        m_irrational->hide();
        return;
    }
    m_irrational->show();
    m_irrational->raise();
}

}  // namespace tessarel
