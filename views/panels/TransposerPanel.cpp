/*
 * Builds the transposition panel and links its choosers to the transposer kept by
 * NotationTransposition. Each user choice goes to the actions object, and showDisplays then reads
 * the result back, so the panel holds no transposition state of its own. Choosing a key can
 * therefore move the interval chooser, and changing the direction re-reads both keys. The
 * Transpose button runs the transposition and then emits transposed.
 */
#include "views/panels/TransposerPanel.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "editing/commands/Transposer.h"
#include "views/panels/NotationTransposition.h"

namespace tessarel {

namespace {

// Passes the length explicitly because a string_view need not end in a null character.
QString transposerPanelText(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// The actions object is kept by reference and used by every handler, so it must outlive the panel.
TransposerPanel::TransposerPanel(NotationTransposition& actions, QWidget* parent)
    : QWidget(parent, Qt::Tool), m_actions(actions)
{
    setWindowTitle(QStringLiteral("Transposition"));
    setObjectName(QStringLiteral("TransposerPanel"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);

    m_interval = new QComboBox(this);
    // Items are added in table order, so a chooser index is also an index into transposeText; the
    // keys below follow keyText in the same way. Sorting or inserting an item would break the
    // handlers, which pass the index straight on.
    for (const std::string_view name : Transposer::transposeText)
        m_interval->addItem(transposerPanelText(name));
    form->addRow(QStringLiteral("Interval:"), m_interval);
    m_fromKey = new QComboBox(this);
    m_toKey = new QComboBox(this);
    for (const std::string_view name : Transposer::keyText) {
        m_fromKey->addItem(transposerPanelText(name));
        m_toKey->addItem(transposerPanelText(name));
    }
    form->addRow(QStringLiteral("From key:"), m_fromKey);
    form->addRow(QStringLiteral("To key:"), m_toKey);
    m_direction = new QComboBox(this);
    // The direction's values are the transposer's: 1 up, -1 down.
    m_direction->addItem(QStringLiteral("Up"), 1);
    m_direction->addItem(QStringLiteral("Down"), -1);
    form->addRow(QStringLiteral("Direction:"), m_direction);

    m_transposeDisplay = new QLabel(this);
    m_fromKeyDisplay = new QLabel(this);
    m_toKeyDisplay = new QLabel(this);
    form->addRow(QStringLiteral("Transpose by:"), m_transposeDisplay);
    form->addRow(QStringLiteral("From:"), m_fromKeyDisplay);
    form->addRow(QStringLiteral("To:"), m_toKeyDisplay);
    m_transpose = new QPushButton(QStringLiteral("Transpose"), this);
    layout->addWidget(m_transpose);

    const Transposer& transposer = m_actions.transposer();
    m_fromKey->setCurrentIndex(transposer.fromKeyValue());
    m_toKey->setCurrentIndex(transposer.toKeyValue());
    // Turns the direction value into a row: 1 is row 0 (Up), anything else row 1 (Down).
    m_direction->setCurrentIndex(transposer.transDirection() == 1 ? 0 : 1);

    // activated fires only for a user's choice, not for setCurrentIndex. That lets showDisplays
    // and the direction handler move the choosers without setting off another calculation;
    // currentIndexChanged would not.
    connect(m_interval, &QComboBox::activated, this, [this](int index) {
        m_actions.calcIntervalString(index);
        showDisplays();
    });
    // The second argument says which key changed: 0 for the from key, 1 for the to key.
    connect(m_fromKey, &QComboBox::activated, this, [this](int index) {
        m_actions.intervalFromKey(index, 0);
        showDisplays();
    });
    connect(m_toKey, &QComboBox::activated, this, [this](int index) {
        m_actions.intervalFromKey(index, 1);
        showDisplays();
    });
    connect(m_direction, &QComboBox::activated, this, [this](int index) {
        // Sends the item's stored value, 1 or -1, not its row, 0 or 1.
        m_actions.setTransposeDir(m_direction->itemData(index).toInt());
        // The keys swapped: the choosers follow.
        m_fromKey->setCurrentIndex(m_actions.transposer().fromKeyValue());
        m_toKey->setCurrentIndex(m_actions.transposer().toKeyValue());
        showDisplays();
    });
    connect(m_transpose, &QPushButton::clicked, this, [this] {
        m_actions.doTranspose();
        // Emitted after the transposition, so a listener that redraws sees the moved notes.
        emit transposed();
    });
    showDisplays();
}

void TransposerPanel::showPanel()
{
    // The transposer may have changed while the panel was hidden, so the fields are refreshed
    // before it appears.
    showDisplays();
    show();
    raise();
}

void TransposerPanel::showDisplays()
{
    const Transposer& transposer = m_actions.transposer();
    // The interval chooser follows an interval worked out from the keys.
    for (std::size_t index = 0; index < Transposer::transposeText.size(); ++index) {
        // Matches by text. If no entry equals the transposer's interval, the chooser keeps its old
        // row while the label below still shows the current text.
        if (Transposer::transposeText[index] == transposer.transposeDisplay())
            m_interval->setCurrentIndex(static_cast<int>(index));
    }
    m_transposeDisplay->setText(transposerPanelText(transposer.transposeDisplay()));
    m_fromKeyDisplay->setText(transposerPanelText(transposer.fromKeyDisplay()));
    m_toKeyDisplay->setText(transposerPanelText(transposer.toKeyDisplay()));
}

}  // namespace tessarel
