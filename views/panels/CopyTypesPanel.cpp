/*
 * Builds one check box per row of a fixed table and ties it by tag to a copy-type choice that is
 * owned elsewhere. A toggle writes straight into that choice, while showCopyTypes goes the other
 * way and reads the choice back into the boxes.
 */
#include "views/panels/CopyTypesPanel.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "views/panels/NotationCopyTypes.h"

namespace tessarel {

namespace {

struct CopyTypeRow {
    int32_t tag;
    const char* title;
};

// The forms by clipboard tag; 3, 5, 7 and 9 have none.
constexpr CopyTypeRow copyTypeRows[] {
    {0, "TessarelPro music"},
    {1, "PDF picture"},
    {2, "TIFF picture"},
    {10, "EPS picture"},
    {6, "qlist text"},
    {4, "MIDI file as text"},
    {8, "GMN text"},
};

}  // namespace

CopyTypesPanel::CopyTypesPanel(NotationCopyTypes& copyTypes, QWidget* parent)
    : QWidget(parent, Qt::Tool), m_choice(copyTypes)
{
    setObjectName(QStringLiteral("CopyTypesPanel"));
    setWindowTitle(QStringLiteral("Copy All Types"));
    auto* column = new QVBoxLayout(this);
    for (const CopyTypeRow& row : copyTypeRows) {
        auto* box = new QCheckBox(QString::fromUtf8(row.title), this);
        box->setObjectName(QStringLiteral("copyType%1").arg(row.tag));
        // The tag is captured by value because the lambda outlives the loop's reference to the
        // row.
        connect(box, &QCheckBox::toggled, this,
            [this, tag = row.tag](bool on) { m_choice.setCopyType(tag, on); });
        m_copyTypes.emplace(row.tag, box);
        column->addWidget(box);
    }
    // The text forms share the clipboard's one text entry.
    auto* note = new QLabel(QStringLiteral("Of the text forms the lowest checked is kept."), this);
    note->setWordWrap(true);
    column->addWidget(note);
    showCopyTypes();
}

QCheckBox* CopyTypesPanel::copyTypeBox(int32_t tag) const
{
    // Looking up with find, unlike operator[], adds no null entry for an unknown tag.
    const auto found = m_copyTypes.find(tag);
    return found != m_copyTypes.end() ? found->second : nullptr;
}

void CopyTypesPanel::showCopyTypes()
{
    const NotationCopyTypes& actions = m_choice;
    for (const auto& [tag, box] : m_copyTypes) {
        // Without the blocker, setChecked would emit toggled and write the value just read back
        // into the choice.
        const QSignalBlocker quiet(box);
        box->setChecked(actions.copyTypeAt(tag));
    }
}

}  // namespace tessarel
