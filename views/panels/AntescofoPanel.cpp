/*
 * Shows the state of an AntescofoController as two sets of toggle buttons, a score file path and a
 * network line, and sends clicks and edits back to it. The controller owns the state: after an
 * action, refresh() sets the widgets again from what it reports, with their signals blocked so
 * that showing a value is not taken for entering one. The controller also calls the panel through
 * two handlers, set at the end of the constructor and removed in the destructor. The break-point
 * options appear only when an export object is given.
 */
#include "views/panels/AntescofoPanel.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "interaction/panels/AntescofoController.h"
#include "views/panels/PlaybackFollowerExport.h"

namespace tessarel {

// Both the controller and the export options, when given, are used for as long as the panel lives
// and must outlive it. The destructor still calls the controller.
AntescofoPanel::AntescofoPanel(AntescofoController& controller, PlaybackFollowerExport* exportOptions, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , m_controller(controller)
    , m_options(exportOptions)
{
    setObjectName(QString::fromLatin1(AntescofoController::autosaveName));
    setWindowTitle(QStringLiteral("Follower Transport"));
    auto* layout = new QVBoxLayout(this);
    struct Row {
        int32_t code;
        const char* title;
        const char* name;
    };
    // The two boxes hold the same four actions under different codes. The set number is also added
    // to the object names, giving followButton1 and followButton2, so each button can be found by
    // name.
    for (int set = 1; set <= 2; ++set) {
        auto* box = new QGroupBox(set == 1 ? QStringLiteral("Now") : QStringLiteral("Save, reload, then"), this);
        auto* grid = new QGridLayout(box);
        const Row rows[] = {
            {set == 1 ? AntescofoController::Follow1 : AntescofoController::Follow2, "Follow", "followButton"},
            {set == 1 ? AntescofoController::FollowFrom1 : AntescofoController::FollowFrom2, "Follow From Here",
                "followFromButton"},
            {set == 1 ? AntescofoController::Play1 : AntescofoController::Play2, "Play", "playButton"},
            {set == 1 ? AntescofoController::PlayFrom1 : AntescofoController::PlayFrom2, "Play From Here",
                "playFromButton"},
        };
        int column = 0;
        for (const Row& row : rows) {
            auto* button = new QPushButton(QString::fromLatin1(row.title), box);
            button->setCheckable(true);
            button->setObjectName(QString::fromLatin1(row.name) + QString::number(set));
            // Copied out of the row because the rows are gone when the pass ends, while the click
            // handler keeps the code.
            const int32_t code = row.code;
            // The toggle has flipped itself; the controller flips its own
            // state the same way before the action runs.
            connect(button, &QPushButton::clicked, this, [this, code] {
                m_controller.click(code);
                refresh();
            });
            // Four buttons make two rows of two: the third has column 2 and lands in row 1, column
            // 0.
            grid->addWidget(button, column / 2, column % 2);
            // The code serves as the index, which lets button() and refresh() find a button
            // without searching.
            m_buttons[static_cast<std::size_t>(code)] = button;
            ++column;
        }
        layout->addWidget(box);
    }
    auto* fileRow = new QHBoxLayout;
    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("antescofoPathOutlet"));
    m_path->setPlaceholderText(QStringLiteral("No follower score file"));
    // textChanged is sent for each keystroke and also for setText(), so the controller has the
    // current path before Save or Link is clicked, and refresh() has to block the signal when it
    // writes the field.
    connect(m_path, &QLineEdit::textChanged, this,
        [this](const QString& text) { m_controller.setAntescofoPathOutlet(text.toStdString()); });
    m_save = new QPushButton(QStringLiteral("Save..."), this);
    m_link = new QPushButton(QStringLiteral("Link..."), this);
    // The controller may come back with another path or button state after saving or linking, so
    // the panel is read afresh.
    connect(m_save, &QPushButton::clicked, this, [this] {
        m_controller.saveAntescofoFile();
        refresh();
    });
    connect(m_link, &QPushButton::clicked, this, [this] {
        m_controller.linkAntescofoFile();
        refresh();
    });
    fileRow->addWidget(m_path, 1);
    fileRow->addWidget(m_save);
    fileRow->addWidget(m_link);
    layout->addLayout(fileRow);
    if (m_options != nullptr) {
        // What Save writes of the break-point functions.
        auto* options = new QHBoxLayout;
        m_includeBPF = new QCheckBox(QStringLiteral("Break-point functions as actions"), this);
        m_includeBPF->setObjectName(QStringLiteral("asShouldIncludeBFPOutlet"));
        m_bpfResolution = new QDoubleSpinBox(this);
        m_bpfResolution->setObjectName(QStringLiteral("asBPFBeatResolutionOutlet"));
        // A step of zero would write no steps at all; the finest is a
        // thousandth of a beat.
        m_bpfResolution->setRange(0.001, 16.0);
        m_bpfResolution->setDecimals(3);
        m_bpfResolution->setSingleStep(0.125);
        m_bpfResolution->setSuffix(QStringLiteral(" beat"));
        // These handlers use m_options without a test, which holds because the controls exist only
        // inside this branch.
        connect(m_includeBPF, &QCheckBox::toggled, this, [this](bool on) { m_options->setAsShouldIncludeBPF(on); });
        connect(m_bpfResolution, &QDoubleSpinBox::valueChanged, this,
            [this](double beats) { m_options->setAsBPFBeatResolution(static_cast<float>(beats)); });
        options->addWidget(m_includeBPF);
        options->addWidget(new QLabel(QStringLiteral("every"), this));
        options->addWidget(m_bpfResolution);
        options->addStretch(1);
        layout->addLayout(options);
    }
    m_network = new QLabel(this);
    m_network->setObjectName(QStringLiteral("networkOutlet"));
    layout->addWidget(m_network);

    // Lets the controller set a single button without a full refresh. A code with no button is
    // ignored.
    m_controller.setButtonHandler([this](int32_t code, bool on) {
        if (QPushButton* shown = button(code)) {
            const QSignalBlocker quiet(shown);
            shown->setChecked(on);
        }
    });
    // The widgets are brought up to date before the window appears, so it does not open with old
    // values, and raise() brings it forward if it was already open behind others.
    m_controller.setVisibilityHandler([this](bool visible) {
        if (visible) {
            refresh();
            show();
            raise();
        } else {
            hide();
        }
    });
    // The handlers only tell of changes from now on, so the state the controller already has must
    // be read once here.
    refresh();
}

// Both handlers hold a pointer to this panel, and the controller lives on, so they are replaced
// with empty ones before the panel goes.
AntescofoPanel::~AntescofoPanel()
{
    m_controller.setButtonHandler({});
    m_controller.setVisibilityHandler({});
}

// The range is checked before the code is used as an index, so an unknown code gives null.
QPushButton* AntescofoPanel::button(int32_t code) const
{
    if (code < AntescofoController::Follow1 || code > AntescofoController::PlayFrom2)
        return nullptr;
    return m_buttons[static_cast<std::size_t>(code)];
}

// Copies the controller's state, and the options when present, into the widgets.
void AntescofoPanel::refresh()
{
    for (int32_t code = AntescofoController::Follow1; code <= AntescofoController::PlayFrom2; ++code) {
        // The buttons are used without a null test, so each code from Follow1 to PlayFrom2 must
        // have been given one in the constructor. A code added to that range needs a row there
        // too.
        const QSignalBlocker quiet(button(code));
        button(code)->setChecked(m_controller.isOn(code));
    }
    const QString path = QString::fromStdString(m_controller.antescofoPathOutlet());
    // setText() moves the text cursor to the end, so an unchanged path is left alone and the
    // user's place in the field is kept.
    if (m_path->text() != path) {
        const QSignalBlocker quiet(m_path);
        m_path->setText(path);
    }
    m_network->setText(QString::fromStdString(m_controller.networkOutlet()));
    if (m_options != nullptr) {
        // With the signals blocked, the field's rounding to three decimals stays on screen: a
        // float of 0.1 is slightly off as a double, shows as 0.100, and is not written back to the
        // options.
        const QSignalBlocker quietSwitch(m_includeBPF);
        const QSignalBlocker quietField(m_bpfResolution);
        m_includeBPF->setChecked(m_options->asShouldIncludeBPF());
        m_bpfResolution->setValue(static_cast<double>(m_options->asBPFBeatResolution()));
    }
}

}  // namespace tessarel
