#pragma once

#include "views/panels/KeySigView.h"

namespace tessarel {

class CustomKeySigEditor;

// The custom key-signature editor's view: the entries being edited on the
// short treble staff, and the accidental about to be added after them in red.
class KeySigCustomView : public KeySigView {
    Q_OBJECT
public:
    KeySigCustomView(Drawer& drawer, CustomKeySigEditor& editor, QWidget* parent = nullptr);

    // The entry matrix chose an entry (negative for none): the message names
    // it and the view draws again.
    void drawKeySig(int entry) override;
    // The pitch slider moved.
    void moveAccPitch(int pitch);

protected:
    void drawPicture(Drawer& drawer, Canvas& canvas, const Rect& bounds) const override;

private:
    CustomKeySigEditor& m_editor;
};

}  // namespace tessarel
