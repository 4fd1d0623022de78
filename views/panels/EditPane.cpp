/*
 * Lines up undo, redo and slur buttons with a hot button obtained from the host. Clicks run the
 * actions given at construction, while the owner reports through setUndoEnabled what can be undone
 * or redone.
 */
#include "views/panels/EditPane.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>

#include "interaction/window/HotButtonOutlets.h"
#include "views/panels/PaneButton.h"

namespace tessarel {

EditPane::EditPane(Actions actions, InspectorPaneHost host, QWidget* parent)
    : QWidget(parent), m_actions(std::move(actions)), m_host(std::move(host))
{
    setObjectName(QStringLiteral("editSubview"));
    // Each handler keeps its own copy of the action, and an empty one makes the click do nothing
    // instead of throwing.
    const auto run = [](const std::function<void()>& action) {
        return [action] {
            if (action)
                action();
        };
    };
    m_undo = paneButton(QStringLiteral("Undo"), QStringLiteral("controllerUndoOutlet"), this, run(m_actions.undo));
    m_redo = paneButton(QStringLiteral("Redo"), QStringLiteral("controllerRedoOutlet"), this, run(m_actions.redo));
    QPushButton* slur = paneButton(QStringLiteral("Slur"), QStringLiteral("slurNotes"), this, run(m_actions.slur));
    // The slur's code is 0; its button goes by the slur's own outlet name.
    m_slurHot = m_host.hotButton(0, this);
    // The length goes along with the pointer, so the name need not end in a null character.
    m_slurHot->setObjectName(QString::fromUtf8(HotButtonOutlets::slurOutlet.data(),
        static_cast<qsizetype>(HotButtonOutlets::slurOutlet.size())));
    auto* row = new QHBoxLayout(this);
    row->addWidget(m_undo);
    row->addWidget(m_redo);
    row->addSpacing(12);
    row->addWidget(slur);
    row->addWidget(m_slurHot);
    row->addStretch(1);
    // Both buttons stay disabled until the first report arrives.
    setUndoEnabled(false, false);
}

void EditPane::setUndoEnabled(bool canUndo, bool canRedo)
{
    m_undo->setEnabled(canUndo);
    m_redo->setEnabled(canRedo);
}

}  // namespace tessarel
