/*
 * Builds a tool window for designing a custom staff and carries its controls' actions to m_editor,
 * which holds the rows, the two colours and the message. The usual path is a button calling a
 * panel method, the method changing the editor, and showEditor() writing the editor's state back
 * into the switches, wells, label and picture. The line switches take a shorter one: they set
 * their row directly and just repaint the picture. Loading from and installing in a score go
 * through m_staves.mainScore(), fetched at the time of the call, and setInScore() then emits
 * installed().
 */
#include "views/panels/CustomStaffPanel.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "views/panels/SideFileFolder.h"
#include "views/panels/StaffCustomView.h"
#include "views/panels/StaffHost.h"

namespace tessarel {

namespace {

// The editor's picture: 200 points wide, its rows 8 points apart, the
// treble clef's G line on row 11.
constexpr int customStaffViewHeight = 194;
constexpr int customStaffSwitchWidth = 18;
constexpr int customStaffSwitchHeight = 8;

// The channels pass as fractions with 1.0 as full, the range fromRgbF() takes. Alpha goes along,
// so a translucent colour opens in the dialog as it is.
QColor customStaffQColor(const Colour& colour)
{
    return QColor::fromRgbF(colour.red(), colour.green(), colour.blue(), colour.alpha());
}

// Inverse of customStaffQColor(): takes the dialog's choice back to the editor's type, alpha
// included.
Colour customStaffColour(const QColor& colour)
{
    return Colour::calibratedRGB(static_cast<float>(colour.redF()), static_cast<float>(colour.greenF()),
        static_cast<float>(colour.blueF()), static_cast<float>(colour.alphaF()));
}

void customStaffShowWell(QPushButton& well, const Colour& colour)
{
    const QColor shown = customStaffQColor(colour);
    // HexArgb puts alpha first: an opaque red becomes #ffff0000, a half transparent one #80ff0000.
    // Qt style sheets read eight digits in this order, so the well keeps the transparency.
    well.setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid #707070; "
                                      "border-radius: 3px; min-width: 44px; min-height: 18px; }")
                           .arg(shown.name(QColor::HexArgb)));
}

}  // namespace

CustomStaffPanel::CustomStaffPanel(StaffHost& staves, Drawer& drawer, QWidget* parent)
    : QWidget(parent, Qt::Tool), m_staves(staves)
{
    setWindowTitle(QStringLiteral("Custom Staff"));
    setObjectName(QStringLiteral("CustomStaff"));
    // The view gets the editor once, here; afterwards the panel hands it no data and just calls
    // update() after a change.
    m_view = new StaffCustomView(drawer, m_editor, this);

    // The switches stand beside the rows they draw: row r's line is 41 + 8r
    // points from the picture's top.
    auto* column = new QWidget(this);
    column->setObjectName(QStringLiteral("staffLineButtons"));
    // No layout manages the column, as the switches are placed by move(). It therefore needs a
    // fixed size, as tall as the picture, for the two to line up.
    column->setFixedSize(customStaffSwitchWidth, customStaffViewHeight);
    for (int row = 0; row < CustomStaffEditor::rowCount; ++row) {
        auto* button = new QToolButton(column);
        button->setCheckable(true);
        button->setFixedSize(customStaffSwitchWidth, customStaffSwitchHeight - 1);
        // 194 - 153 gives 41 for row 0, and taking off half of 8 puts the switch's top at 37, so
        // that it straddles its line. Row 18 comes to 181 and still ends inside the 194 points.
        button->move(0, customStaffViewHeight - 153 + 8 * row - customStaffSwitchHeight / 2);
        // Tooltips count from the bottom while rows count from the top: with 19 rows, row 0 reads
        // 18 and row 18 reads 0.
        button->setToolTip(QStringLiteral("Line position %1").arg(CustomStaffEditor::rowCount - 1 - row));
        button->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid #8a8a8a; border-radius: 2px; "
                                             "background: #f4f4f4; } QToolButton:checked { background: #3b78d8; "
                                             "border-color: #2a5aa8; }"));
        // The row is captured by value, since the loop variable is gone by the time a switch is
        // used. The signal also fires for setChecked(), which is why showEditor() blocks it.
        connect(button, &QToolButton::toggled, this, [this, row](bool on) {
            m_editor.setRow(row, on);
            m_view->update();
        });
        m_rows[static_cast<std::size_t>(row)] = button;
    }

    m_lineWell = new QPushButton(this);
    m_lineWell->setObjectName(QStringLiteral("lineColorWell"));
    connect(m_lineWell, &QPushButton::clicked, this, [this] { chooseColour(true); });
    m_backgroundWell = new QPushButton(this);
    m_backgroundWell->setObjectName(QStringLiteral("backgroundColorWell"));
    connect(m_backgroundWell, &QPushButton::clicked, this, [this] { chooseColour(false); });
    auto* colours = new QGroupBox(QStringLiteral("Colours"), this);
    auto* colourForm = new QVBoxLayout(colours);
    auto* lineRow = new QHBoxLayout;
    lineRow->addWidget(new QLabel(QStringLiteral("Lines:"), colours));
    lineRow->addStretch(1);
    lineRow->addWidget(m_lineWell);
    auto* backgroundRow = new QHBoxLayout;
    backgroundRow->addWidget(new QLabel(QStringLiteral("Background:"), colours));
    backgroundRow->addStretch(1);
    backgroundRow->addWidget(m_backgroundWell);
    colourForm->addLayout(lineRow);
    colourForm->addLayout(backgroundRow);

    auto* clear = new QPushButton(QStringLiteral("Clear"), this);
    clear->setObjectName(QStringLiteral("clearDisplay"));
    connect(clear, &QPushButton::clicked, this, [this] { clearDisplay(); });

    auto* score = new QGroupBox(QStringLiteral("Score"), this);
    m_which = new QComboBox(score);
    m_which->setObjectName(QStringLiteral("whichCustomStaff"));
    // The label counts from 1 and the item's data from 0. The two score buttons read the data, so
    // "Custom staff 1" reaches the editor as 0.
    for (int k = 0; k < 4; ++k)
        m_which->addItem(QStringLiteral("Custom staff %1").arg(k + 1), k);
    auto* fromScore = new QPushButton(QStringLiteral("Load from Score"), score);
    fromScore->setObjectName(QStringLiteral("loadFromScore"));
    connect(fromScore, &QPushButton::clicked, this, [this] { loadFromScore(m_which->currentData().toInt()); });
    auto* inScore = new QPushButton(QStringLiteral("Set in Score"), score);
    inScore->setObjectName(QStringLiteral("setInScore"));
    connect(inScore, &QPushButton::clicked, this, [this] { setInScore(m_which->currentData().toInt()); });
    auto* scoreColumn = new QVBoxLayout(score);
    scoreColumn->addWidget(m_which);
    scoreColumn->addWidget(fromScore);
    scoreColumn->addWidget(inScore);

    auto* load = new QPushButton(QStringLiteral("Load..."), this);
    connect(load, &QPushButton::clicked, this, [this] { loadCustomStaff(); });
    auto* save = new QPushButton(QStringLiteral("Save..."), this);
    connect(save, &QPushButton::clicked, this, [this] { saveCustomStaff(); });
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("textDisplay"));
    m_message->setMinimumWidth(220);

    auto* side = new QVBoxLayout;
    side->addWidget(colours);
    side->addWidget(score);
    side->addWidget(clear, 0, Qt::AlignLeft);
    side->addStretch(1);
    auto* picture = new QHBoxLayout;
    picture->setSpacing(4);
    // View and column are both aligned to the top; the switch positions match the rows just as
    // long as their upper edges are level.
    picture->addWidget(m_view, 0, Qt::AlignTop);
    picture->addWidget(column, 0, Qt::AlignTop);
    picture->addSpacing(8);
    picture->addLayout(side, 1);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_message, 1);
    fileRow->addWidget(load);
    fileRow->addWidget(save);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(picture);
    layout->addLayout(fileRow);
    // Has to come last, since it writes to the switches, wells, label and view made above.
    showEditor();
}

// Gives null for a row outside 0 to rowCount - 1, so a caller with an unchecked row must test the
// result.
QToolButton* CustomStaffPanel::staffLineButton(int row) const
{
    if (row < 0 || row >= CustomStaffEditor::rowCount)
        return nullptr;
    return m_rows[static_cast<std::size_t>(row)];
}

void CustomStaffPanel::showEditor()
{
    for (int row = 0; row < CustomStaffEditor::rowCount; ++row) {
        QToolButton* button = m_rows[static_cast<std::size_t>(row)];
        // setChecked() emits toggled when the state changes, and that handler would call setRow()
        // while the rows are still being read. The blocker lasts for one pass of the loop, so
        // later clicks get through.
        const QSignalBlocker quiet(button);
        button->setChecked(m_editor.row(row));
    }
    customStaffShowWell(*m_lineWell, m_editor.lineColor());
    customStaffShowWell(*m_backgroundWell, m_editor.backgroundColor());
    m_message->setText(QString::fromStdString(m_editor.message()));
    m_view->update();
}

void CustomStaffPanel::chooseColour(bool lines)
{
    const Colour current = lines ? m_editor.lineColor() : m_editor.backgroundColor();
    const QColor chosen = QColorDialog::getColor(customStaffQColor(current), this,
        lines ? QStringLiteral("Line Colour") : QStringLiteral("Background Colour"), QColorDialog::ShowAlphaChannel);
    // A cancelled dialog returns an invalid colour, and the editor then stays as it was.
    if (!chosen.isValid())
        return;
    if (lines)
        setLineColor(customStaffColour(chosen));
    else
        setBackgroundColor(customStaffColour(chosen));
}

void CustomStaffPanel::setLineColor(const Colour& colour)
{
    m_editor.setLineColor(colour);
    showEditor();
}

void CustomStaffPanel::setBackgroundColor(const Colour& colour)
{
    m_editor.setBackgroundColor(colour);
    showEditor();
}

void CustomStaffPanel::clearDisplay()
{
    m_editor.clearDisplay();
    showEditor();
}

void CustomStaffPanel::loadFromScore(int k)
{
    m_editor.loadFromScore(m_staves.mainScore(), k);
    showEditor();
}

void CustomStaffPanel::setInScore(int k)
{
    m_editor.setInScore(m_staves.mainScore(), k);
    showEditor();
    // Sent after the editor's call, so that a listener which redraws at once reads the score as
    // that call left it.
    emit installed();
}

void CustomStaffPanel::loadCustomStaff()
{
    // Written to the label and not to the editor, so the showEditor() in readCustomStaff()
    // replaces it with the editor's own message.
    m_message->setText(QStringLiteral("loading Custom Staff from file..."));
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Open Custom Staff"),
        SideFileFolder::startFolder(SideFileFolder::customStaves), QStringLiteral("Custom staves (*.qst)"));
    if (!path.isEmpty())
        readCustomStaff(path);
}

bool CustomStaffPanel::readCustomStaff(const QString& path)
{
    std::string error;
    const bool read = m_editor.readCustomStaff(path.toStdString(), &error);
    // Runs on failure too, and before the alert: exec() waits for the user, and the panel behind
    // it should already show what the editor holds after the attempt.
    showEditor();
    if (!read) {
        QMessageBox alert(QMessageBox::Warning, QStringLiteral("Alert"), QStringLiteral("Alert"), QMessageBox::Ok, this);
        alert.setInformativeText(QString::fromStdString(error));
        alert.exec();
    }
    return read;
}

void CustomStaffPanel::saveCustomStaff()
{
    // Here the text goes into the editor, because showEditor() would overwrite one set on the
    // label alone.
    m_editor.setMessage("saving Custom Staff to file...");
    showEditor();
    // The activity stays at 4 while the dialog is open and the file is written. Cancelling, saving
    // and a failed write all reach the setActivity(0) at the end; an early return would skip it.
    m_staves.setActivity(4);
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Tessarel Save Custom Staff"),
        SideFileFolder::folderForSaving(SideFileFolder::customStaves), QStringLiteral("Custom staves (*.qst)"));
    if (!path.isEmpty()) {
        // A name typed without the extension gets it here: "solo" becomes "solo.qst", while
        // "solo.qst" stays as it is.
        if (!path.endsWith(QStringLiteral(".qst")))
            path += QStringLiteral(".qst");
        std::string error;
        if (!m_editor.saveCustomStaff(path.toStdString(), &error))
            SideFileFolder::alertNotSaved(this, QStringLiteral("custom staff"), path, error);
    }
    m_staves.setActivity(0);
}

}  // namespace tessarel
