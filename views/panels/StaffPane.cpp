/*
 * Builds a tabbed form and turns its buttons into calls on the staff host or, for clefs, on
 * ClefCommands over the main score. The constructor builds all the tabs at once, so an action may
 * read another tab's field. Label actions copy the text fields into a LabelCells, let the host
 * change it and write the result back. Several menus pass their row on as a number, so the order
 * of their entries carries meaning. Actions that reach the host end in finish(), which runs the
 * owner's callback; the clef actions get there through clefFrame().
 */
#include "views/panels/StaffPane.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QMessageBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "document/score/ScoreView.h"
#include "editing/structure/ClefCommands.h"
#include "interaction/panels/StaffKindPreview.h"
#include "model/signs/LMClef.h"
#include "views/panels/ClefView.h"
#include "views/panels/CustomStaffPanel.h"
#include "views/panels/StaffHost.h"
#include "views/panels/StaffView.h"

namespace tessarel {

namespace {

// The length is passed along because a string_view need not end in a null character.
QString staffPaneText(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The entries carry no item data, so a choice is known only by its row. Reordering or inserting
// labels changes the numbers the host receives.
QComboBox* staffPaneChoice(std::initializer_list<const char*> labels, QWidget* parent)
{
    auto* menu = new QComboBox(parent);
    for (const char* label : labels)
        menu->addItem(QString::fromUtf8(label));
    return menu;
}

// The rows match the host's scope numbers: row 0 is scope 0, the cursor's system, and row 1 is
// scope 1, that system and every later one.
QComboBox* staffPaneScope(QWidget* parent)
{
    return staffPaneChoice({"The cursor's system", "This and every later system"}, parent);
}

QComboBox* staffPaneKinds(StaffView* view, QWidget* parent)
{
    auto* menu = new QComboBox(parent);
    for (int index = 0; index < StaffKindPreview::kindCount; ++index)
        menu->addItem(staffPaneText(StaffKindPreview::nameOf(index)), index);
    // Chosen before the signal is connected, so this first choice does not call setStaff() on the
    // view.
    menu->setCurrentIndex(StaffKindPreview::fiveLines);
    // The view is the connection's context object, so the connection ends with it and the captured
    // pointer is not used after its deletion. The rows were added in kind order from 0, so the row
    // can be passed as the kind index.
    QObject::connect(menu, &QComboBox::currentIndexChanged, view, [view](int index) { view->setStaff(index); });
    return menu;
}

QSpinBox* staffPaneNumber(QWidget* parent)
{
    auto* field = new QSpinBox(parent);
    // The range lets callers pass value() on without a check of their own: it stays within 1 to
    // 80. A new spin box holds 0, which the range raises to 1, so the field starts at the first
    // staff.
    field->setRange(1, 80);
    return field;
}

// The parent serves as the connection's context too, so an action that captures the pane is
// dropped when the page is destroyed.
QPushButton* staffPaneButton(const QString& title, QWidget* parent, std::function<void()> action)
{
    auto* button = new QPushButton(title, parent);
    QObject::connect(button, &QPushButton::clicked, parent, std::move(action));
    return button;
}

// The label cells as the actions take them, and back once they used them.
StaffHost::LabelCells staffPaneLabels(const QLineEdit& main, const QLineEdit& second)
{
    // Qt converts to UTF-8 here and back from it in staffPaneShowLabels(), so accented labels
    // survive the round trip.
    StaffHost::LabelCells cells;
    cells.main = main.text().toStdString();
    cells.second = second.text().toStdString();
    return cells;
}

// Cells the action emptied clear their fields; cells it left alone put the same text back.
void staffPaneShowLabels(const StaffHost::LabelCells& cells, QLineEdit& main, QLineEdit& second)
{
    main.setText(QString::fromStdString(cells.main));
    second.setText(QString::fromStdString(cells.second));
}

}  // namespace

StaffPane::StaffPane(StaffHost& staves, Drawer& drawer, std::function<void()> done, QWidget* parent)
    : QWidget(parent), m_staves(staves), m_drawer(drawer), m_done(std::move(done))
{
    setObjectName(QStringLiteral("staffSubview"));
    auto* tabs = new QTabWidget(this);
    // The order of these calls is the order of the tabs. Each page is made as a child of the pane
    // and taken over by the tab widget here. The build functions also set the member pointers that
    // the actions read without a null check, so a tab left out would leave its actions with null
    // fields.
    tabs->addTab(buildChange(), QStringLiteral("Change"));
    tabs->addTab(buildNew(), QStringLiteral("New Staff"));
    tabs->addTab(buildShowHide(), QStringLiteral("Show / Hide"));
    tabs->addTab(buildClef(), QStringLiteral("Clef"));
    tabs->addTab(buildSize(), QStringLiteral("Size"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
}

QWidget* StaffPane::buildChange()
{
    auto* page = new QWidget(this);
    // The score is asked for at each call instead of being kept, so the view does not hold on to a
    // main score that has since been replaced.
    const auto mainScore = [this]() -> const ScoreView* { return m_staves.mainScore(); };
    m_staffView = new StaffView(m_drawer, mainScore, page);
    // The view has to exist before its kind menu, which uses it as the receiver of its signal.
    m_kind = staffPaneKinds(m_staffView, page);
    m_staffNumber = staffPaneNumber(page);
    m_staffWhere = staffPaneScope(page);
    // The change and the labels share the scope.
    m_staffWhere->setObjectName(QStringLiteral("staffWhereOutlet"));
    // Row 0 is the host's dash 0, solid lines. The New Staff tab has no such menu, so addStaff()
    // and insertStaff() read this one as well.
    m_dash = staffPaneChoice({"Solid", "Dotted"}, page);
    m_dash->setObjectName(QStringLiteral("staffLineDashOutlet"));
    // Only changeStaffType() reads this box; sISChangeStaff() does not pass it on.
    m_changeFromCursor = new QCheckBox(QStringLiteral("From the cursor"), page);
    m_changeFromCursor->setObjectName(QStringLiteral("changeFromCursorOutlet"));
    m_changeFromCursor->setToolTip(QStringLiteral("Change Kind starts the new kind at the insertion cursor"));
    m_mainLabel = new QLineEdit(page);
    m_mainLabel->setObjectName(QStringLiteral("sISStaffLabels"));
    m_shortLabel = new QLineEdit(page);
    // setJustification() sends the row itself: 0 for right, 1 for left.
    m_justify = staffPaneChoice({"Right", "Left"}, page);
    m_justify->setObjectName(QStringLiteral("justifyOutlet"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Staff:"), m_staffNumber);
    form->addRow(QStringLiteral("Kind:"), m_kind);
    form->addRow(QStringLiteral("Lines:"), m_dash);
    form->addRow(QStringLiteral("Where:"), m_staffWhere);
    form->addRow(QString(), m_changeFromCursor);
    form->addRow(QStringLiteral("Label:"), m_mainLabel);
    form->addRow(QStringLiteral("Short label:"), m_shortLabel);
    form->addRow(QStringLiteral("Labels justified:"), m_justify);
    auto* top = new QHBoxLayout;
    top->addLayout(form, 1);
    top->addWidget(m_staffView, 0, Qt::AlignTop);
    auto* change = staffPaneButton(QStringLiteral("Change Staff"), page, [this] { sISChangeStaff(); });
    change->setObjectName(QStringLiteral("sISChangeStaff"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(staffPaneButton(QStringLiteral("Justify Labels"), page, [this] { setJustification(); }));
    auto* custom = staffPaneButton(QStringLiteral("Custom Staff..."), page, [this] { showCustomStaffPanel(); });
    custom->setObjectName(QStringLiteral("showCustomStaffPanel"));
    buttons->addWidget(custom);
    buttons->addStretch(1);
    buttons->addWidget(staffPaneButton(QStringLiteral("Change Labels"), page, [this] { changeLabels(); }));
    auto* clear = staffPaneButton(QStringLiteral("Clear Labels"), page, [this] { clearTheStaffLabels(); });
    clear->setObjectName(QStringLiteral("clearTheStaffLabels"));
    buttons->addWidget(clear);
    auto* kindOnly = staffPaneButton(QStringLiteral("Change Kind"), page, [this] { changeStaffType(); });
    kindOnly->setObjectName(QStringLiteral("changeStaffType"));
    buttons->addWidget(kindOnly);
    buttons->addWidget(change);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->addStretch(1);
    return page;
}

// This tab has its own view, kind, scope and label fields, so choices made here leave those of the
// Change tab as they are. The line style is the exception and comes from the Change tab.
QWidget* StaffPane::buildNew()
{
    auto* page = new QWidget(this);
    const auto mainScore = [this]() -> const ScoreView* { return m_staves.mainScore(); };
    m_newStaffView = new StaffView(m_drawer, mainScore, page);
    m_newKind = staffPaneKinds(m_newStaffView, page);
    m_newStaffNumber = staffPaneNumber(page);
    m_newWhere = staffPaneScope(page);
    m_newWhere->setObjectName(QStringLiteral("newStaffWhereOutlet"));
    m_newClef = new QComboBox(page);
    // Only the indexes that select a clef.
    for (int index = 0; index < 32; ++index) {
        // Indexes without a clef are skipped, so row and index can part ways: if index 3 alone
        // were skipped, row 3 would hold index 4. The index is therefore stored as item data, and
        // the actions read currentData() instead of the row.
        const int32_t code = ClefCommands::clefCodeOf(index);
        if (code > 0 && LMClef::typeName(code) != "Nothing")
            m_newClef->addItem(staffPaneText(LMClef::typeName(code)), index);
    }
    m_newMainLabel = new QLineEdit(page);
    m_newMainLabel->setObjectName(QStringLiteral("newStaffLabelsOutlet"));
    m_newShortLabel = new QLineEdit(page);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Kind:"), m_newKind);
    form->addRow(QStringLiteral("Clef:"), m_newClef);
    form->addRow(QStringLiteral("Where:"), m_newWhere);
    form->addRow(QStringLiteral("Label:"), m_newMainLabel);
    form->addRow(QStringLiteral("Short label:"), m_newShortLabel);
    // Only insertStaff() reads this number; addStaff() puts the staff at the bottom and needs
    // none.
    form->addRow(QStringLiteral("Insert before staff:"), m_newStaffNumber);
    auto* top = new QHBoxLayout;
    top->addLayout(form, 1);
    top->addWidget(m_newStaffView, 0, Qt::AlignTop);
    auto* add = staffPaneButton(QStringLiteral("Add at Bottom"), page, [this] { addStaff(); });
    add->setObjectName(QStringLiteral("addStaff"));
    auto* insert = staffPaneButton(QStringLiteral("Insert"), page, [this] { insertStaff(); });
    insert->setObjectName(QStringLiteral("insertStaff"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(add);
    buttons->addWidget(insert);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->addStretch(1);
    return page;
}

QWidget* StaffPane::buildShowHide()
{
    auto* page = new QWidget(this);
    m_showStaff = staffPaneNumber(page);
    m_showWhere = staffPaneScope(page);
    // Showing and hiding share the staff and the scope.
    m_showWhere->setObjectName(QStringLiteral("showStaffWhereOutlet"));
    // The row is sent as the brace number, 0 to 4, and the row of the barline menu below as the
    // barline number, 0 to 3.
    m_showBrace = staffPaneChoice({"Join the brace above", "Join the brace below", "Own bracket", "Own piano brace", "None"}, page);
    // Row 4 is "None". The barline menu is not set and so starts at row 0, joining the barline
    // above.
    m_showBrace->setCurrentIndex(4);
    m_showBrace->setObjectName(QStringLiteral("showStaffBraceOutlet"));
    m_showBarline = staffPaneChoice({"Join the barline above", "Join the barline below", "Own barline", "None"}, page);
    m_showBarline->setObjectName(QStringLiteral("showStaffBarlineOutlet"));
    // Read when a staff is hidden; sISShowStaff() does not pass it on.
    m_reposition = new QCheckBox(QStringLiteral("Space the systems again instead of centring them"), page);
    m_reposition->setObjectName(QStringLiteral("centreStaves2Outlet"));
    m_showStaff->setObjectName(QStringLiteral("showStaffIDOutlet"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Staff:"), m_showStaff);
    form->addRow(QStringLiteral("Where:"), m_showWhere);
    form->addRow(QStringLiteral("Brace when shown:"), m_showBrace);
    form->addRow(QStringLiteral("Barline when shown:"), m_showBarline);
    form->addRow(QString(), m_reposition);
    auto* show = staffPaneButton(QStringLiteral("Show"), page, [this] { sISShowStaff(); });
    show->setObjectName(QStringLiteral("sISShowStaff"));
    auto* hide = staffPaneButton(QStringLiteral("Hide"), page, [this] { sISHideStaff(); });
    hide->setObjectName(QStringLiteral("sISHideStaff"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(show);
    buttons->addWidget(hide);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addStretch(1);
    return page;
}

QWidget* StaffPane::buildSize()
{
    auto* page = new QWidget(this);
    m_sizeStaff = staffPaneNumber(page);
    m_sizeStaff->setObjectName(QStringLiteral("staffSizeNumOutlet"));
    m_sizeSize = new QSpinBox(page);
    // Staves of a few points to poster sizes; the score's own default is 24.
    m_sizeSize->setRange(4, 96);
    m_sizeSize->setValue(24);
    m_sizeSize->setSuffix(QStringLiteral(" pt"));
    m_sizeSize->setObjectName(QStringLiteral("staffSizeSizeOutlet"));
    m_sizeWhere = staffPaneScope(page);
    m_sizeWhere->setObjectName(QStringLiteral("staffSizeWhereOutlet"));
    m_sizeAll = new QCheckBox(QStringLiteral("Every staff"), page);
    m_sizeAll->setObjectName(QStringLiteral("staffSizeChangeAllOutlet"));
    // With every staff chosen a single number has no meaning, so the field is greyed out. Its
    // value is kept and still passed to the host beside the flag.
    connect(m_sizeAll, &QCheckBox::toggled, m_sizeStaff, [this](bool all) { m_sizeStaff->setEnabled(!all); });
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Staff:"), m_sizeStaff);
    form->addRow(QStringLiteral("Size:"), m_sizeSize);
    form->addRow(QStringLiteral("Where:"), m_sizeWhere);
    form->addRow(QString(), m_sizeAll);
    auto* apply = staffPaneButton(QStringLiteral("Apply"), page, [this] { changeStaffSize(); });
    apply->setObjectName(QStringLiteral("changeStaffSize"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(apply);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addStretch(1);
    return page;
}

void StaffPane::changeStaffSize()
{
    m_staves.changeStaffSize(
        m_sizeStaff->value(), m_sizeSize->value(), m_sizeWhere->currentIndex(), m_sizeAll->isChecked());
    finish();
}

// The kind is read from the view and not from the menu beside it. No labels are passed and the
// label fields stay as typed, unlike in sISChangeStaff().
void StaffPane::changeStaffType()
{
    m_staves.changeStaffType(m_staffView->staffType(), m_staffNumber->value(), m_staffWhere->currentIndex(),
        m_changeFromCursor->isChecked(), m_dash->currentIndex());
    finish();
}

// Runs after the host call whatever came of it: the bool that addStaff() and insertStaff() return
// is not looked at. The callback may be empty, and calling an empty std::function would throw.
void StaffPane::finish()
{
    if (m_done)
        m_done();
}

// The clef actions end as the layout actions do: the cursor placed again and
// the main window in front.
void StaffPane::clefFrame()
{
    // The score is asked for again and may be null, as after removeClef() without a main score.
    // The window is then still brought to the front and the callback still runs.
    if (ScoreView* main = m_staves.mainScore())
        main->setCursor(main->cPage(), main->cMeasure());
    m_staves.activateMainWindow();
    finish();
}

void StaffPane::sISChangeStaff()
{
    // The host works on this copy by reference. If "Violin" is typed and the host empties the cell
    // after use, writing the copy back empties the field; without that step the next action would
    // apply "Violin" a second time.
    StaffHost::LabelCells labels = staffPaneLabels(*m_mainLabel, *m_shortLabel);
    m_staves.sISChangeStaff(m_staffView->staffType(), m_staffWhere->currentIndex(), m_staffNumber->value(), labels,
        m_dash->currentIndex());
    staffPaneShowLabels(labels, *m_mainLabel, *m_shortLabel);
    // Both label matrices are emptied.
    m_newMainLabel->clear();
    m_newShortLabel->clear();
    finish();
}

// The staff comes before the scope here, while sISChangeStaff() takes the scope first. Both are
// int32_t, so the compiler does not notice a swap.
void StaffPane::changeLabels()
{
    StaffHost::LabelCells labels = staffPaneLabels(*m_mainLabel, *m_shortLabel);
    m_staves.changeLabels(m_staffNumber->value(), m_staffWhere->currentIndex(), labels);
    staffPaneShowLabels(labels, *m_mainLabel, *m_shortLabel);
    finish();
}

// The clef is the index stored with the menu entry, not its row, and the line style is the Change
// tab's. The staff number field plays no part.
void StaffPane::addStaff()
{
    StaffHost::LabelCells labels = staffPaneLabels(*m_newMainLabel, *m_newShortLabel);
    m_staves.addStaff(m_newStaffView->staffType(), m_newWhere->currentIndex(), m_newClef->currentData().toInt(), labels,
        m_dash->currentIndex());
    staffPaneShowLabels(labels, *m_newMainLabel, *m_newShortLabel);
    finish();
}

// The number names the staff the new one goes before: with 3 typed, the host is asked to insert in
// front of staff 3.
void StaffPane::insertStaff()
{
    StaffHost::LabelCells labels = staffPaneLabels(*m_newMainLabel, *m_newShortLabel);
    m_staves.insertStaff(m_newStaffNumber->value(), m_newStaffView->staffType(), m_newWhere->currentIndex(),
        m_newClef->currentData().toInt(), labels, m_dash->currentIndex());
    staffPaneShowLabels(labels, *m_newMainLabel, *m_newShortLabel);
    finish();
}

// This tab has no label fields, so those of the Change tab go along. Text left there is thus
// offered to the staff being shown, and the fields afterwards hold whatever the host left in the
// cells.
void StaffPane::sISShowStaff()
{
    StaffHost::LabelCells labels = staffPaneLabels(*m_mainLabel, *m_shortLabel);
    m_staves.sISShowStaff(m_showWhere->currentIndex(), m_showStaff->value(), m_showBrace->currentIndex(),
        m_showBarline->currentIndex(), labels);
    staffPaneShowLabels(labels, *m_mainLabel, *m_shortLabel);
    finish();
}

// Uses the staff and scope fields that showing uses; the brace and barline menus are not read.
void StaffPane::sISHideStaff()
{
    m_staves.sISHideStaff(m_reposition->isChecked(), m_showWhere->currentIndex(), m_showStaff->value());
    finish();
}

// Works on a scope alone: the staff number on the same tab is not sent.
void StaffPane::setJustification()
{
    m_staves.setJustification(m_staffWhere->currentIndex(), m_justify->currentIndex());
    finish();
}

QWidget* StaffPane::buildClef()
{
    auto* page = new QWidget(this);
    m_clefType = new QComboBox(page);
    m_clefType->setObjectName(QStringLiteral("clefTypeOutlet"));
    // Only the indexes that select a clef.
    for (int index = 0; index < 32; ++index) {
        const int32_t code = ClefCommands::clefCodeOf(index);
        if (code > 0 && LMClef::typeName(code) != "Nothing")
            m_clefType->addItem(staffPaneText(LMClef::typeName(code)), index);
    }
    // insertClef() passes the row on as the way to insert, so these three entries must keep their
    // order.
    m_clefAdjust = staffPaneChoice({"Until the next clef change", "To the end of the score", "Clef sign only"}, page);
    m_clefAdjust->setObjectName(QStringLiteral("clefAdjustOutlet"));
    m_clefBeats = new QDoubleSpinBox(page);
    m_clefBeats->setObjectName(QStringLiteral("clefBeatsOutlet"));
    // Lengths are counted in quarters: the starting value of 4 is one measure of 4/4, and the
    // least, 0.25, is a sixteenth note. Two decimals are needed to show that minimum.
    m_clefBeats->setRange(0.25, 256.0);
    m_clefBeats->setSingleStep(1.0);
    m_clefBeats->setDecimals(2);
    m_clefBeats->setValue(4.0);
    m_clefBeats->setSuffix(QStringLiteral(" quarters"));
    // The menu's item data is the clef kind the sample draws (the first, 0,
    // the sample's own at its start).
    m_clefView = new ClefView(m_drawer, [this] { m_staves.activateMainWindow(); }, page);
    m_clefView->setObjectName(QStringLiteral("clefView"));
    // Connected once the menu is filled and the view exists, so filling the menu does not call
    // drawClef() on a null view. The row the signal carries is ignored in favour of the item data.
    connect(m_clefType, &QComboBox::currentIndexChanged, this,
        [this] { m_clefView->drawClef(m_clefType->currentData().toInt()); });
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Clef:"), m_clefType);
    form->addRow(QStringLiteral("Insert:"), m_clefAdjust);
    form->addRow(QStringLiteral("Change for:"), m_clefBeats);
    auto* top = new QHBoxLayout;
    top->addLayout(form, 1);
    top->addWidget(m_clefView, 0, Qt::AlignTop);
    auto* insert = staffPaneButton(QStringLiteral("Insert Clef"), page, [this] { insertClef(); });
    insert->setObjectName(QStringLiteral("insertClef"));
    auto* change = staffPaneButton(QStringLiteral("Change Clef"), page, [this] { changeClef(); });
    change->setObjectName(QStringLiteral("changeClef"));
    auto* remove = staffPaneButton(QStringLiteral("Remove Clef"), page, [this] { removeClef(); });
    remove->setObjectName(QStringLiteral("removeClef"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(remove);
    buttons->addStretch(1);
    buttons->addWidget(change);
    buttons->addWidget(insert);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->addStretch(1);
    return page;
}

// Without a main score this returns before clefFrame(), so neither the window nor the callback is
// touched. With one, clefFrame() runs even if the user answers No.
void StaffPane::insertClef()
{
    ScoreView* main = m_staves.mainScore();
    if (main == nullptr)
        return;
    // Passed to the command, which decides whether to ask. Only Yes gives true; dismissing the box
    // with Escape counts as No.
    const auto confirm = [this] {
        return QMessageBox::question(this, QString::fromUtf8(ClefCommands::redundantMessage),
                   QString::fromUtf8(ClefCommands::redundantText), QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes;
    };
    ClefCommands(*main).insertClef(m_clefType->currentData().toInt(), m_clefAdjust->currentIndex(), confirm);
    clefFrame();
}

void StaffPane::changeClef()
{
    ScoreView* main = m_staves.mainScore();
    if (main == nullptr)
        return;
    const auto confirm = [this] {
        return QMessageBox::question(this, QString::fromUtf8(ClefCommands::redundantMessage),
                   QString::fromUtf8(ClefCommands::redundantText), QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes;
    };
    // The command takes a float. Quarter fractions such as 0.25 or 1.5 convert exactly, while a
    // value such as 0.3 is rounded.
    ClefCommands(*main).changeClef(m_clefType->currentData().toInt(), static_cast<float>(m_clefBeats->value()), confirm);
    clefFrame();
}

// Goes on to clefFrame() even without a main score, unlike insertClef() and changeClef(), so the
// callback runs in that case too.
void StaffPane::removeClef()
{
    if (ScoreView* main = m_staves.mainScore())
        ClefCommands(*main).removeClef();
    clefFrame();
}

// Empties only the typed text. The score is not changed and finish() is not called;
// clearTheStaffLabels() is the one that acts on the score.
void StaffPane::clearStaffLabels()
{
    m_mainLabel->clear();
    m_shortLabel->clear();
}

// The text typed in the pane's label fields stays; only the host is asked to empty the staff's
// labels.
void StaffPane::clearTheStaffLabels()
{
    m_staves.clearTheStaffLabels(m_staffNumber->value(), m_staffWhere->currentIndex());
    finish();
}

void StaffPane::clearNewStaffLabels()
{
    m_newMainLabel->clear();
    m_newShortLabel->clear();
}

void StaffPane::showCustomStaffPanel()
{
    // The panel is made once and kept as a child of the pane, which deletes it. The connection is
    // made in the same branch, because connecting at each opening would repeat the redraw and the
    // callback for every installed staff.
    if (m_customStaff == nullptr) {
        m_customStaff = new CustomStaffPanel(m_staves, m_drawer, this);
        connect(m_customStaff, &CustomStaffPanel::installed, this, [this] {
            m_staffView->update();
            m_newStaffView->update();
            // The staves showing it are drawn again in the window.
            if (m_done)
                m_done();
        });
    }
    // A new panel is not yet visible, so the first call falls through and shows it. One merely
    // covered by another window still counts as visible, so calling again hides it.
    if (m_customStaff->isVisible()) {
        m_customStaff->hide();
        return;
    }
    m_customStaff->show();
    m_customStaff->raise();
}

}  // namespace tessarel
