/*
 * Gathers a key, a staff scope and a measure scope from three combo boxes and applies them through
 * a SignatureActions made for the occasion on the controller. Choosing a key redraws the preview
 * and the set-up page at once, while the score is changed by Apply and the buttons at the cursor,
 * each followed by the done callback. Two further panels are made when first asked for and then
 * kept, which is why the drawer and the notehead score are stored.
 */
#include "views/panels/KeySigPane.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Controller.h"
#include "app/SignatureActions.h"
#include "interaction/panels/CustomKeySigEditor.h"
#include "interaction/panels/SignaturePaneLabels.h"
#include "views/panels/CustomKeySigPanel.h"
#include "views/panels/CustomNoteHeadPanel.h"
#include "views/panels/KeySigView.h"

namespace tessarel {

namespace {

// The length is passed along because a string_view need not end in a null character.
QString keySigPaneText(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

KeySigPane::KeySigPane(Controller& controller, NotationMainScore& noteheadScore, Drawer& drawer,
    std::function<void()> done, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_noteheadScore(noteheadScore), m_drawer(drawer), m_done(std::move(done))
{
    setObjectName(QStringLiteral("clefKeySubview"));
    m_key = new QComboBox(this);
    // Each item carries its key as data, so keySig() and setKeyTo() work with key numbers and
    // don't depend on the item's position.
    for (int key = SignaturePaneLabels::firstKey; key <= SignaturePaneLabels::lastKey; ++key)
        m_key->addItem(QString::fromStdString(SignaturePaneLabels::keyName(key)), key);
    // Here the position is the value: staffScope() returns the current index, as measureScope()
    // does for the next list, so reordering the labels changes what changeKeySig is given.
    m_staffScope = new QComboBox(this);
    for (std::string_view text : SignaturePaneLabels::keyStaffScopes)
        m_staffScope->addItem(keySigPaneText(text));
    m_measureScope = new QComboBox(this);
    for (std::string_view text : SignaturePaneLabels::keyMeasureScopes)
        m_measureScope->addItem(keySigPaneText(text));
    // The score is handed over as a function, so the preview asks the controller for its current
    // score view when it needs one and holds no pointer that could go stale.
    m_preview = new KeySigView(
        m_drawer, [this] { return static_cast<const ScoreView*>(m_controller.scoreView()); },
        [this] { m_controller.redrawSetupPreview(); }, this);
    m_preview->setFixedSize(120, 60);
    // The key view.
    m_preview->setObjectName(QStringLiteral("kSViewOutlet"));
    connect(m_key, &QComboBox::currentIndexChanged, this, [this] { m_preview->drawKeySig(keySig()); });
    // The list was filled before the connection was made, so filling it drew nothing. With keys
    // running from -7, key 0 is found at index 7; the combo box took index 0 with its first item,
    // so the index changes and the signal draws the preview and the set-up page.
    setKeyTo(0);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Key:"), m_key);
    form->addRow(QStringLiteral("Staves:"), m_staffScope);
    form->addRow(QStringLiteral("Measures:"), m_measureScope);
    auto* top = new QHBoxLayout;
    top->addLayout(form, 1);
    top->addWidget(m_preview, 0, Qt::AlignTop);

    // Wraps an action for a click handler. The inner lambda copies the action, since it runs long
    // after this constructor has returned, and makes a new SignatureActions on each click before
    // calling done.
    const auto act = [this](auto action) {
        return [this, action] {
            SignatureActions actions(m_controller);
            action(actions);
            if (m_done)
                m_done();
        };
    };
    auto* apply = new QPushButton(QStringLiteral("Apply"), this);
    apply->setObjectName(QStringLiteral("changeKeySig"));
    apply->setDefault(true);
    connect(apply, &QPushButton::clicked, this, [this] { changeKeySig(); });
    auto* custom = new QPushButton(QStringLiteral("Custom..."), this);
    custom->setToolTip(QStringLiteral("Edit the score's two custom key signatures"));
    connect(custom, &QPushButton::clicked, this, [this] { showCustomKeySigPanel(); });
    auto* noteheads = new QPushButton(QStringLiteral("Noteheads..."), this);
    noteheads->setObjectName(QStringLiteral("showCustomNoteheadPanel"));
    noteheads->setToolTip(QStringLiteral("Design the score's custom noteheads and give them to the selected notes"));
    connect(noteheads, &QPushButton::clicked, this, [this] { showCustomNoteheadPanel(); });
    auto* applyRow = new QHBoxLayout;
    applyRow->addWidget(custom);
    applyRow->addWidget(noteheads);
    applyRow->addStretch(1);
    applyRow->addWidget(apply);

    auto* atCursor = new QGroupBox(QStringLiteral("At the cursor"), this);
    auto* grid = new QGridLayout(atCursor);
    auto* show = new QPushButton(QStringLiteral("Show"), atCursor);
    connect(show, &QPushButton::clicked, this, act([](SignatureActions& a) { a.showKeySig(); }));
    auto* hide = new QPushButton(QStringLiteral("Hide"), atCursor);
    connect(hide, &QPushButton::clicked, this, act([](SignatureActions& a) { a.hideKeySig(); }));
    auto* hideStaff = new QPushButton(QStringLiteral("Hide on This Staff"), atCursor);
    connect(hideStaff, &QPushButton::clicked, this, act([](SignatureActions& a) { a.hideKeySigOneStaff(); }));
    grid->addWidget(show, 0, 0);
    grid->addWidget(hide, 0, 1);
    grid->addWidget(hideStaff, 0, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(applyRow);
    layout->addWidget(atCursor);
    layout->addStretch(1);
}

int KeySigPane::keySig() const { return m_key->currentData().toInt(); }

// A key that isn't in the list gives index -1 and leaves the choice as it was. A new index redraws
// the preview through the combo box's signal; the current one set again sends no signal.
void KeySigPane::setKeyTo(int key)
{
    const int index = m_key->findData(key);
    if (index >= 0)
        m_key->setCurrentIndex(index);
}

int KeySigPane::staffScope() const { return m_staffScope->currentIndex(); }
int KeySigPane::measureScope() const { return m_measureScope->currentIndex(); }

void KeySigPane::changeKeySig()
{
    SignatureActions(m_controller).changeKeySig(staffScope(), measureScope(), keySig());
    if (m_done)
        m_done();
}

void KeySigPane::showCustomKeySigPanel()
{
    // The signal is connected only when the panel is made. Connecting on each call would run done
    // once more per installed key every time the panel had been opened.
    if (m_custom == nullptr) {
        m_custom = new CustomKeySigPanel(m_controller, m_drawer, this);
        // A custom key installed shows at once when the pane names it.
        connect(m_custom, &CustomKeySigPanel::installed, this, [this] {
            m_preview->update();
            // The measures in that key are drawn again in the window.
            if (m_done)
                m_done();
        });
    }
    // A second call hides the panel again, so the button works as a toggle.
    if (m_custom->isVisible()) {
        m_custom->hide();
        return;
    }
    m_custom->show();
    m_custom->raise();
}

void KeySigPane::showCustomNoteheadPanel()
{
    // Unlike the key-signature panel this one never toggles: a call while it is showing raises it
    // and reads the score again, so noteheads changed in the meantime are picked up.
    if (m_noteheads == nullptr)
        m_noteheads = new CustomNoteHeadPanel(m_noteheadScore, m_drawer, this);
    m_noteheads->show();
    m_noteheads->raise();
    m_noteheads->updateFromScore();
}

}  // namespace tessarel
