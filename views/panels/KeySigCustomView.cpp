/*
 * Shows the state of a CustomKeySigEditor with the base view's painting, whose paintEvent calls
 * the drawPicture here. Entry and pitch are kept in the editor, so the inherited keySig() doesn't
 * follow them, and the editor must outlive the view.
 */
#include "views/panels/KeySigCustomView.h"

#include "interaction/panels/CustomKeySigEditor.h"

namespace tessarel {

KeySigCustomView::KeySigCustomView(Drawer& drawer, CustomKeySigEditor& editor, QWidget* parent)
    : KeySigView(drawer, {}, {}, parent), m_editor(editor)
{
    setObjectName(QStringLiteral("KeySigCustomView"));
    setFixedSize(160, 80);
}

void KeySigCustomView::drawKeySig(int entry)
{
    m_editor.selectEntry(entry);
    update();
}

void KeySigCustomView::moveAccPitch(int pitch)
{
    m_editor.movePitch(pitch);
    update();
}

void KeySigCustomView::drawPicture(Drawer& drawer, Canvas& canvas, const Rect& bounds) const
{
    m_editor.draw(drawer, canvas, bounds);
}

}  // namespace tessarel
