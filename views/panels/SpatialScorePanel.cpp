/*
 * Keeps a switch and a paste button in step with the main score, which is asked for through a hook
 * at each use instead of being stored. A user's toggle goes to setSpatial, which changes the
 * score, marks it dirty, tells the program and then refreshes the controls from the score.
 */
#include "views/panels/SpatialScorePanel.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "document/score/ScoreView.h"
#include "views/panels/PaneButton.h"

namespace tessarel {

SpatialScorePanel::SpatialScorePanel(Hooks hooks, QWidget* parent) : QWidget(parent, Qt::Tool), m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("spatialPanel"));
    setWindowTitle(QStringLiteral("Spatial Score"));
    m_spatial = new QCheckBox(QStringLiteral("Spatial score (time in seconds)"), this);
    m_spatial->setObjectName(QStringLiteral("spatialScoreOutlet"));
    // toggled fires for setChecked as well, so refresh has to block signals or it would call
    // setSpatial again.
    connect(m_spatial, &QCheckBox::toggled, this, [this](bool on) { setSpatial(on); });
    m_paste = paneButton(QStringLiteral("Paste Spatially"), QStringLiteral("spatialPasteData"), this, [this] {
        if (m_hooks.paste)
            m_hooks.paste();
    });
    auto* note = new QLabel(QStringLiteral("Pastes the clipboard at the cursor by the spatial beat grid."), this);
    note->setWordWrap(true);
    auto* column = new QVBoxLayout(this);
    column->addWidget(m_spatial);
    column->addWidget(m_paste);
    column->addWidget(note);
    column->addStretch(1);
    // Sets both controls' first state, so both must have been made.
    refresh();
}

void SpatialScorePanel::refresh()
{
    const ScoreView* main = m_hooks.mainScore ? m_hooks.mainScore() : nullptr;
    const QSignalBlocker quiet(m_spatial);
    m_spatial->setChecked(main != nullptr && main->spatialScore());
    m_spatial->setEnabled(main != nullptr);
    m_paste->setEnabled(main != nullptr);
}

void SpatialScorePanel::setSpatial(bool spatial)
{
    ScoreView* main = m_hooks.mainScore ? m_hooks.mainScore() : nullptr;
    // Nothing to change here, and the score isn't marked dirty. The refresh puts the switch back
    // to the real state, unchecked when there is no score.
    if (main == nullptr || main->spatialScore() == spatial) {
        refresh();
        return;
    }
    main->changeSpatialScore(spatial);
    main->setDirty(true);
    // Told last, so the listener finds the score already changed and marked dirty.
    if (m_hooks.changed)
        m_hooks.changed();
    refresh();
}

void SpatialScorePanel::showEvent(QShowEvent* event)
{
    // The main score may have changed while the panel was hidden.
    refresh();
    QWidget::showEvent(event);
}

}  // namespace tessarel
