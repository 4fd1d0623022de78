/*
 * Shows the controller's parameter matrix in a column of spin boxes and applies it to the main
 * score. The controller's matrix is the shared state: takeMatrix copies the fields into it and
 * showMatrix copies it back, so typed values count only once they are taken. Converting to
 * extended notes and setting a note take the fields first, while loading a note or the defaults
 * just shows the new matrix. The actions that work on the score's notes end in edited(), which
 * refreshes the fields and calls the done function, even when there was no score to work on.
 */
#include "views/panels/ExtendedNotesPanel.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

#include "interaction/panels/ExtendedNoteController.h"
#include "views/panels/NotationMainScore.h"

namespace tessarel {

namespace {

// Labels stand in row order and must follow the controller's rows. The length comes from rowCount,
// so a missing name would compile and leave a null pointer at the end.
constexpr std::array<const char*, ExtendedNoteController::rowCount> extendedNotesRowNames {"Pitch", "Velocity",
    "Channel", "Duration (ms)", "Pitch fraction", "Pan left-right", "Pan front-back", "Pan bottom-top", "C2M",
    "C2M 2", "Stretch factor", "Grain size", "Extra 1", "Extra 2", "Extra float 1", "Extra float 2"};

}  // namespace

// The score and the controller are kept as references, so both must outlive the panel.
ExtendedNotesPanel::ExtendedNotesPanel(
    NotationMainScore& score, ExtendedNoteController& notes, std::function<void()> done, QWidget* parent)
    : QWidget(parent, Qt::Tool), m_score(score), m_notes(notes), m_done(std::move(done))
{
    setWindowTitle(QStringLiteral("Extended Notes"));
    setObjectName(QStringLiteral("ExtendedNotes"));
    auto* matrix = new QFormLayout;
    for (int row = 0; row < ExtendedNoteController::rowCount; ++row) {
        // Both kinds of field are stored through their common base class; showMatrix and
        // takeMatrix find the real type again with qobject_cast.
        QAbstractSpinBox* field = nullptr;
        if (ExtendedNoteController::cellKind(row) == ExtendedNoteController::CellKind::Integer) {
            auto* whole = new QSpinBox(this);
            // The byte rows keep 0-255; a typed value never wraps.
            if (row <= 2)
                whole->setRange(0, 255);
            else
                whole->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
            field = whole;
        } else {
            auto* real = new QDoubleSpinBox(this);
            // Decimals are set before the range because the box rounds its range to them. Values
            // are rounded too: 0.12344 is held as 0.1234, and takeMatrix would hand on that
            // rounded number.
            real->setDecimals(4);
            real->setRange(-1.0e6, 1.0e6);
            real->setSingleStep(0.1);
            field = real;
        }
        field->setObjectName(QStringLiteral("extendedNoteData%1").arg(row));
        m_rows[static_cast<std::size_t>(row)] = field;
        matrix->addRow(QString::fromLatin1(extendedNotesRowNames[static_cast<std::size_t>(row)]), field);
    }
    m_parameterNum = new QSpinBox(this);
    m_parameterNum->setObjectName(QStringLiteral("parameterNumOutlet"));
    // Counts from one, unlike the row index in the object names above: number 1 is row 0.
    m_parameterNum->setRange(1, ExtendedNoteController::rowCount);
    m_parameterValue = new QDoubleSpinBox(this);
    m_parameterValue->setObjectName(QStringLiteral("parameterValueOutlet"));
    m_parameterValue->setDecimals(4);
    m_parameterValue->setRange(-1.0e9, 1.0e9);
    auto* parameter = new QHBoxLayout;
    parameter->addWidget(m_parameterNum);
    parameter->addWidget(m_parameterValue);
    auto* setOne = new QPushButton(QStringLiteral("Set Parameter"), this);
    setOne->setObjectName(QStringLiteral("setParameter"));
    connect(setOne, &QPushButton::clicked, this, [this] { setParameter(); });
    parameter->addWidget(setOne);

    auto* buttons = new QGridLayout;
    const auto button = [this, buttons](const char* title, const char* name, int row, int column, auto action) {
        auto* made = new QPushButton(QString::fromLatin1(title), this);
        made->setObjectName(QString::fromLatin1(name));
        connect(made, &QPushButton::clicked, this, action);
        buttons->addWidget(made, row, column);
    };
    button("To Extended Notes", "convertToExtendedNote", 0, 0, [this] { convertToExtendedNote(); });
    button("To Regular Notes", "convertFromExtendedNote", 0, 1, [this] { convertFromExtendedNote(); });
    button("First", "getFirstImage", 1, 0, [this] { getFirstImage(); });
    button("Next", "getNextImage", 1, 1, [this] { getNextImage(); });
    button("Set Note", "setExtendedNoteData", 2, 0, [this] { setExtendedNoteData(); });
    button("Defaults", "setDefaultValues", 2, 1, [this] { setDefaultValues(); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(matrix);
    layout->addLayout(parameter);
    layout->addLayout(buttons);
    showMatrix();
}

void ExtendedNotesPanel::showMatrix()
{
    const ExtendedNoteController::Matrix& values = m_notes.matrix();
    for (int row = 0; row < ExtendedNoteController::rowCount; ++row) {
        const double value = values[static_cast<std::size_t>(row)];
        // A whole-number field drops the fraction, so 64.9 shows as 64. setValue also clamps to
        // the field's range, so 300 in a byte row shows as 255.
        if (auto* whole = qobject_cast<QSpinBox*>(extendedNoteDataOutlet(row)))
            whole->setValue(static_cast<int>(value));
        else if (auto* real = qobject_cast<QDoubleSpinBox*>(extendedNoteDataOutlet(row)))
            real->setValue(value);
    }
}

void ExtendedNotesPanel::showEvent(QShowEvent* event)
{
    // A window given back by the system (after being minimised) is no opening.
    if (!event->spontaneous()) {
        // The fields are overwritten from the controller at each such opening, so values typed
        // earlier that no action had taken are lost.
        m_notes.openExtendedNotePanel(false, m_score.mainScore());
        showMatrix();
    }
    QWidget::showEvent(event);
}

// Hands over all rows, not just the edited ones, so any clamping or rounding done when the fields
// were filled goes into the controller too.
void ExtendedNotesPanel::takeMatrix()
{
    for (int row = 0; row < ExtendedNoteController::rowCount; ++row) {
        if (auto* whole = qobject_cast<QSpinBox*>(extendedNoteDataOutlet(row)))
            m_notes.setCell(row, whole->value());
        else if (auto* real = qobject_cast<QDoubleSpinBox*>(extendedNoteDataOutlet(row)))
            m_notes.setCell(row, real->value());
    }
}

// Common end of the actions on the score. The fields are refreshed first, so the done function
// runs with the panel already showing the controller's matrix.
void ExtendedNotesPanel::edited()
{
    showMatrix();
    if (m_done)
        m_done();
}

void ExtendedNotesPanel::convertToExtendedNote()
{
    // Must come before the conversion, so that the controller holds the typed values when it
    // converts. It happens even without a main score.
    takeMatrix();
    if (ScoreView* main = m_score.mainScore())
        m_notes.convertToExtendedNote(*main);
    edited();
}

void ExtendedNotesPanel::convertFromExtendedNote()
{
    // The fields are not taken here, so edited() replaces untaken typing with the controller's
    // matrix.
    if (ScoreView* main = m_score.mainScore())
        m_notes.convertFromExtendedNote(*main);
    edited();
}

void ExtendedNotesPanel::setParameter()
{
    // The number goes on counted from one, as the field shows it. The matrix fields are not taken,
    // so untaken typing in them is overwritten by edited().
    if (ScoreView* main = m_score.mainScore())
        m_notes.setParameter(*main, m_parameterNum->value(), m_parameterValue->value());
    edited();
}

void ExtendedNotesPanel::setExtendedNoteData()
{
    takeMatrix();
    // The controller gets the pointer itself here, null when there is no main score, whereas the
    // conversions test it first and pass a reference.
    m_notes.setExtendedNoteData(m_score.mainScore());
    edited();
}

void ExtendedNotesPanel::getFirstImage()
{
    // Browsing does not take the fields first, so typed values that were not set are replaced. The
    // done function is not called.
    m_notes.getFirstImage(m_score.mainScore());
    showMatrix();
}

void ExtendedNotesPanel::getNextImage()
{
    m_notes.getNextImage(m_score.mainScore());
    showMatrix();
}

void ExtendedNotesPanel::setDefaultValues()
{
    // No score is passed, so this changes what the panel shows; a later action such as Set Note
    // has to carry the defaults into a note.
    m_notes.setDefaultValues();
    showMatrix();
}

}  // namespace tessarel
