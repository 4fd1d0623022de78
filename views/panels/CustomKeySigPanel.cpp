/*
 * Lets the user build a custom key signature, which lives in m_editor; the widgets only mirror it.
 * A widget's signal changes the editor, directly or through m_view, and showEditor then copies the
 * editor's state back into the buttons, slider and message line and has the picture redrawn.
 * Reading and writing files goes through the editor as well, with the panel adding the dialogs and
 * alerts. A new control needs the same two steps, or the panel will show stale values.
 */
#include "views/panels/CustomKeySigPanel.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "views/panels/KeySigCustomView.h"
#include "views/panels/SideFileFolder.h"
#include "views/panels/SignatureHost.h"

namespace tessarel {

namespace {

// Indexed by the editor's accidental type, which is also the button's id, so the order must match
// the editor's numbering.
constexpr std::array<const char*, CustomKeySigEditor::accidentalKinds> customKeyAccidentalNames {"Double flat",
    "Flat", "Natural", "Sharp", "Double sharp", "\u00be flat", "\u00bc flat", "\u00bc sharp", "\u00be sharp"};
// The staff steps an accidental may stand on: below the staff to above it.
constexpr int customKeyLowestStep = 0;
constexpr int customKeyHighestStep = 12;

}  // namespace

CustomKeySigPanel::CustomKeySigPanel(SignatureHost& signatures, Drawer& drawer, QWidget* parent)
    : QWidget(parent, Qt::Tool), m_signatures(signatures)
{
    setWindowTitle(QStringLiteral("Custom Key Signature"));
    setObjectName(QStringLiteral("CustomKeySig"));
    m_view = new KeySigCustomView(drawer, m_editor, this);
    m_pitch = new QSlider(Qt::Vertical, this);
    m_pitch->setRange(customKeyLowestStep, customKeyHighestStep);
    m_pitch->setFixedHeight(80);
    m_pitch->setToolTip(QStringLiteral("Staff step: 1 the bottom line, 5 the middle line"));
    // Connected after setRange, so setting up the slider does not reach the editor. Later moves
    // come from the user, as showEditor blocks the slider's signals.
    connect(m_pitch, &QSlider::valueChanged, this, [this](int step) {
        m_view->moveAccPitch(step);
        showEditor();
    });

    auto* entries = new QGroupBox(QStringLiteral("Accidental"), this);
    auto* entryRow = new QHBoxLayout(entries);
    m_positions = new QButtonGroup(this);
    for (int entry = 0; entry < CustomKeySig::entryCount; ++entry) {
        auto* button = new QPushButton(QString::number(entry + 1), entries);
        button->setCheckable(true);
        button->setFixedWidth(30);
        // The id counts from 0 while the label counts from 1: the button marked 3 selects entry 2.
        m_positions->addButton(button, entry);
        entryRow->addWidget(button);
    }
    // idClicked answers to clicks and not to setChecked, so showEditor can mark a button without
    // coming back here.
    connect(m_positions, &QButtonGroup::idClicked, this, [this](int entry) {
        m_view->drawKeySig(entry);
        showEditor();
    });

    auto* kinds = new QGroupBox(QStringLiteral("Kind"), this);
    auto* kindGrid = new QGridLayout(kinds);
    m_accidentals = new QButtonGroup(this);
    for (int type = 0; type < CustomKeySigEditor::accidentalKinds; ++type) {
        // The names hold fraction signs outside ASCII, hence the decoding as UTF-8.
        auto* button = new QPushButton(QString::fromUtf8(customKeyAccidentalNames[static_cast<std::size_t>(type)]), kinds);
        button->setCheckable(true);
        m_accidentals->addButton(button, type);
        // Three to a row: type 5 goes to row 1, column 2.
        kindGrid->addWidget(button, type / 3, type % 3);
    }
    connect(m_accidentals, &QButtonGroup::idClicked, this, [this](int type) {
        m_editor.selectType(type);
        showEditor();
    });

    auto* set = new QPushButton(QStringLiteral("Set"), this);
    set->setObjectName(QStringLiteral("setThisKeySig"));
    connect(set, &QPushButton::clicked, this, [this] { setThisKeySig(); });
    auto* clear = new QPushButton(QStringLiteral("Clear"), this);
    connect(clear, &QPushButton::clicked, this, [this] { clearKeySig(); });
    auto* first = new QPushButton(QStringLiteral("Use as Custom Key 1"), this);
    first->setObjectName(QStringLiteral("setInScore1"));
    // The buttons are labelled from 1, but setInScore counts the custom keys from 0.
    connect(first, &QPushButton::clicked, this, [this] { setInScore(0); });
    auto* second = new QPushButton(QStringLiteral("Use as Custom Key 2"), this);
    second->setObjectName(QStringLiteral("setInScore2"));
    connect(second, &QPushButton::clicked, this, [this] { setInScore(1); });
    auto* load = new QPushButton(QStringLiteral("Load..."), this);
    connect(load, &QPushButton::clicked, this, [this] { loadKeySig(); });
    auto* save = new QPushButton(QStringLiteral("Save..."), this);
    connect(save, &QPushButton::clicked, this, [this] { saveKeySig(); });
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("textDisplay"));
    m_message->setMinimumWidth(220);

    auto* picture = new QHBoxLayout;
    picture->addWidget(m_view);
    picture->addWidget(m_pitch);
    picture->addStretch(1);
    auto* editRow = new QHBoxLayout;
    editRow->addWidget(set);
    editRow->addWidget(clear);
    editRow->addStretch(1);
    auto* scoreRow = new QHBoxLayout;
    scoreRow->addWidget(first);
    scoreRow->addWidget(second);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_message, 1);
    fileRow->addWidget(load);
    fileRow->addWidget(save);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(picture);
    layout->addWidget(entries);
    layout->addWidget(kinds);
    layout->addLayout(editRow);
    layout->addLayout(scoreRow);
    layout->addLayout(fileRow);
    // Puts the editor into its cleared state before the widgets first copy from it.
    m_editor.clearKeySig();
    showEditor();
    // showEditor has just shown the editor's message, but a newly opened panel should start with
    // an empty line.
    m_message->clear();
}

void CustomKeySigPanel::showEditor()
{
    // button() returns null for an id that is not in the group, in which case the marks stay as
    // they are.
    if (QAbstractButton* entry = m_positions->button(m_editor.selectedEntry()))
        entry->setChecked(true);
    if (QAbstractButton* kind = m_accidentals->button(m_editor.selectedType()))
        kind->setChecked(true);
    {
        // Without the blocker, setValue would run the slider's handler, which moves the accidental
        // and calls showEditor again.
        const QSignalBlocker quiet(m_pitch);
        m_pitch->setValue(m_editor.pitch());
    }
    m_message->setText(QString::fromStdString(m_editor.message()));
    m_view->update();
}

void CustomKeySigPanel::setThisKeySig()
{
    m_editor.setThisKeySig();
    showEditor();
}

void CustomKeySigPanel::clearKeySig()
{
    m_editor.clearKeySig();
    showEditor();
}

void CustomKeySigPanel::setInScore(int k)
{
    // The main score is asked for at each call and not kept, so the key goes to whichever score is
    // the main one now.
    m_editor.setInScore(m_signatures.mainScore(), k);
    showEditor();
    // Emitted last, so that receivers find the panel already showing the result.
    emit installed();
}

void CustomKeySigPanel::loadKeySig()
{
    // Stands while the dialog is open; after a file is picked, showEditor replaces it with the
    // editor's own message.
    m_message->setText(QStringLiteral("loading Custom Key Signature from file..."));
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Open Custom Key Signature"),
        SideFileFolder::startFolder(SideFileFolder::customKeySignatures), QStringLiteral("Custom key signatures (*.qks)"));
    if (!path.isEmpty())
        readKeySig(path);
}

bool CustomKeySigPanel::readKeySig(const QString& path)
{
    std::string error;
    const bool read = m_editor.readKeySig(path.toStdString(), &error);
    // Done before the alert, whose exec blocks, so the panel behind it already shows the outcome
    // of the reading.
    showEditor();
    if (!read) {
        QMessageBox alert(QMessageBox::Warning, QStringLiteral("Alert"), QStringLiteral("Alert"), QMessageBox::Ok, this);
        alert.setInformativeText(QString::fromStdString(error));
        alert.exec();
    }
    return read;
}

void CustomKeySigPanel::saveKeySig()
{
    m_message->setText(QStringLiteral("saving Custom Key Signature to file..."));
    // The activity stays at 4 through both the dialog and the writing.
    m_signatures.setActivity(4);
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Tessarel Save Custom Key Signature"),
        SideFileFolder::folderForSaving(SideFileFolder::customKeySignatures),
        QStringLiteral("Custom key signatures (*.qks)"));
    if (!path.isEmpty()) {
        // A name typed without the extension gets it: "tune" becomes "tune.qks". The comparison is
        // case-sensitive.
        if (!path.endsWith(QStringLiteral(".qks")))
            path += QStringLiteral(".qks");
        std::string error;
        const bool saved = m_editor.saveKeySig(path.toStdString(), &error);
        // As in readKeySig, the panel is brought up to date before an alert can block.
        showEditor();
        if (!saved)
            SideFileFolder::alertNotSaved(this, QStringLiteral("custom key signature"), path, error);
    }
    // Outside the test for an empty path, so cancelling the dialog resets the activity too.
    m_signatures.setActivity(0);
}

}  // namespace tessarel
