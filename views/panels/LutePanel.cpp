/*
 * Builds a floating window for lute entry and connects its controls to LuteCourseControls, the
 * preferences and the owner's handlers. A fret or bass click arrives in luteEvent as a tag;
 * LuteCourseControls turns it, with the checked step and the chord box, into an entry for the
 * enter handler. Flags and cursor moves read the same step. These four actions end in done(),
 * which lets the owner take the focus back, whereas a tuning change goes straight into the
 * preferences.
 */
#include "views/panels/LutePanel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <string>
#include <utility>

#include "settings/Preferences.h"

namespace tessarel {

namespace {

constexpr const char* lutePanelStepTitles[LuteCourseControls::stepCount] {
    "Half", "Dotted quarter", "Quarter", "Dotted eighth", "Eighth", "Dotted 16th", "16th", "32nd"};
// The basses in French tablature: the open letter under one to four strokes.
constexpr const char* lutePanelBassLetters[] {"a", "/a", "//a", "///a"};

// The range is set before the value, because a new spin box stops at 99 and would cut a key of 100
// down to that. The connection comes last, so showing the stored tuning does not write it back.
// The preferences are captured by reference and must outlive the field.
QSpinBox* lutePanelTuningField(Preferences& preferences, int32_t course)
{
    auto* field = new QSpinBox;
    field->setRange(0, 127);
    field->setValue(LuteCourseControls::courseTuning(preferences, course));
    field->setToolTip(QString("Course %1, open (MIDI key)").arg(course));
    QObject::connect(field, &QSpinBox::valueChanged, field,
        [&preferences, course](int key) { LuteCourseControls::setCourseTuning(preferences, course, key); });
    return field;
}

}  // namespace

LutePanel::LutePanel(Preferences& preferences, Handlers handlers, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , m_preferences(preferences)
    , m_handlers(std::move(handlers))
{
    setObjectName("LutePanel");
    setWindowTitle("Lute");
    auto* top = new QVBoxLayout(this);

    // The fretted courses, the highest on top as on the tablature staff.
    auto* courses = new QGroupBox("Courses");
    auto* grid = new QGridLayout(courses);
    grid->setHorizontalSpacing(2);
    m_frets = new QButtonGroup(this);
    // Courses count from 1 and serve as grid rows, while the array and the tags count from 0.
    // Course 3 with fret 0 is therefore row 3, column 2, m_courses[2] and tagOf(2, 0); columns 0
    // and 1 hold the number and the tuning.
    for (int32_t course = 1; course <= LuteCourseControls::frettedCourses; ++course) {
        grid->addWidget(new QLabel(QString::number(course)), course, 0);
        m_courses[static_cast<std::size_t>(course - 1)] = lutePanelTuningField(m_preferences, course);
        grid->addWidget(m_courses[static_cast<std::size_t>(course - 1)], course, 1);
        for (int32_t fret = 0; fret < LuteCourseControls::fretsPerCourse; ++fret) {
            auto* button = new QToolButton;
            button->setText(LuteCourseControls::fretLetter(fret));
            button->setFixedWidth(26);
            m_frets->addButton(button, LuteCourseControls::tagOf(course - 1, fret));
            grid->addWidget(button, course, fret + 2);
        }
    }
    top->addWidget(courses);

    auto* basses = new QGroupBox("Basses");
    auto* bassGrid = new QGridLayout(basses);
    // The basses continue the course numbers, so after six fretted courses bass 0 is course 7,
    // stored in m_courses[6]. Each bass takes three columns: bass 2 fills columns 6 to 8.
    for (int32_t bass = 0; bass < 4; ++bass) {
        const int32_t course = LuteCourseControls::frettedCourses + 1 + bass;
        bassGrid->addWidget(new QLabel(QString::number(course)), 0, bass * 3);
        m_courses[static_cast<std::size_t>(course - 1)] = lutePanelTuningField(m_preferences, course);
        bassGrid->addWidget(m_courses[static_cast<std::size_t>(course - 1)], 0, bass * 3 + 1);
        auto* button = new QToolButton;
        button->setText(lutePanelBassLetters[bass]);
        button->setFixedWidth(36);
        // The basses share one course index in their tags, and the bass number stands where a fret
        // would.
        m_frets->addButton(button, LuteCourseControls::tagOf(LuteCourseControls::bassCourseIndex, bass));
        bassGrid->addWidget(button, 0, bass * 3 + 2);
    }
    top->addWidget(basses);
    connect(m_frets, &QButtonGroup::idClicked, this, &LutePanel::luteEvent);

    auto* lower = new QHBoxLayout;
    auto* steps = new QGroupBox("Entry step");
    auto* stepGrid = new QGridLayout(steps);
    m_increment = new QButtonGroup(this);
    for (int tag = 0; tag < static_cast<int>(LuteCourseControls::stepCount); ++tag) {
        auto* cell = new QRadioButton(lutePanelStepTitles[tag]);
        m_increment->addButton(cell, tag);
        // Steps run down four rows before the next column begins: tag 5 goes to row 1, column 1.
        stepGrid->addWidget(cell, tag % 4, tag / 4);
    }
    // Starts on the quarter. The group is exclusive, so from here on one step stays checked and
    // checkedId() does not return -1, the id for no button.
    m_increment->button(2)->setChecked(true);
    lower->addWidget(steps);
    auto* side = new QVBoxLayout;
    m_chord = new QCheckBox("Chord entry");
    side->addWidget(m_chord);
    auto* flag = new QPushButton("Flag");
    flag->setToolTip("A rhythm flag of the entry step above the tablature");
    connect(flag, &QPushButton::clicked, this, &LutePanel::luteInsertFlag);
    side->addWidget(flag);
    auto* moves = new QHBoxLayout;
    auto* left = new QPushButton("<");
    auto* right = new QPushButton(">");
    left->setToolTip("Cursor back");
    right->setToolTip("Cursor on by the entry step");
    connect(left, &QPushButton::clicked, this, &LutePanel::luteShiftLeft);
    connect(right, &QPushButton::clicked, this, &LutePanel::luteShiftRight);
    moves->addWidget(left);
    moves->addWidget(right);
    side->addLayout(moves);
    side->addStretch();
    lower->addLayout(side);
    top->addLayout(lower);
}

// Null when no button carries the tag.
QAbstractButton* LutePanel::fretButton(int32_t tag) const
{
    return m_frets->button(tag);
}

// The check comes before the subtraction, so course 0 or one past the last gives null instead of
// an index outside the array.
QSpinBox* LutePanel::courseOutlet(int32_t course) const
{
    if (course < 1 || course > LuteCourseControls::courseCount)
        return nullptr;
    return m_courses[static_cast<std::size_t>(course - 1)];
}

float LutePanel::luteIncrement() const
{
    return LuteCourseControls::increment(m_increment->checkedId());
}

bool LutePanel::luteChordOn() const
{
    return m_chord->isChecked();
}

// A tag may yield no entry; then nothing is entered, but the focus still goes back.
void LutePanel::luteEvent(int32_t tag)
{
    const auto entry = LuteCourseControls::luteEvent(m_preferences, tag, m_increment->checkedId(), luteChordOn());
    if (entry && m_handlers.enter)
        m_handlers.enter(*entry);
    done();
}

void LutePanel::luteInsertFlag()
{
    if (m_handlers.enter)
        m_handlers.enter(LuteCourseControls::luteInsertFlag(m_increment->checkedId()));
    done();
}

void LutePanel::luteShiftLeft()
{
    if (m_handlers.stepBack)
        m_handlers.stepBack();
    done();
}

// The cursor moves on by the checked step, while luteShiftLeft passes no distance and leaves it to
// the handler.
void LutePanel::luteShiftRight()
{
    if (m_handlers.stepOn)
        m_handlers.stepOn(luteIncrement());
    done();
}

void LutePanel::done()
{
    if (m_handlers.refocus)
        m_handlers.refocus();
}

}  // namespace tessarel
