#pragma once

#include <QWidget>

#include <functional>

class QComboBox;

namespace tessarel {

class Controller;
class CustomKeySigPanel;
class CustomNoteHeadPanel;
class Drawer;
class KeySigView;
class NotationMainScore;

// The inspector's key-signature pane: the key (seven flats to seven sharps,
// or the score's two custom keys) with its preview, the staves and measures
// it goes to, and the actions showing, hiding and changing the key at the
// cursor; Custom... opens the custom key-signature editor. Values go to the
// signature actions on the main score; `done` runs after each.
class KeySigPane : public QWidget {
    Q_OBJECT
public:
    KeySigPane(Controller& controller, NotationMainScore& noteheadScore, Drawer& drawer, std::function<void()> done,
        QWidget* parent = nullptr);

    // -7..7, 8 and 9 the custom keys.
    int keySig() const;
    void setKeyTo(int key);
    int staffScope() const;
    int measureScope() const;
    void changeKeySig();
    CustomKeySigPanel* customPanel() const { return m_custom; }
    void showCustomKeySigPanel();
    // The custom notehead panel, made on first use as a floating panel; every
    // call brings it to the front with the main score's noteheads.
    CustomNoteHeadPanel* customNoteheadPanel() const { return m_noteheads; }
    void showCustomNoteheadPanel();

    QComboBox* kSViewOutlet() const { return m_key; }
    KeySigView* keySigView() const { return m_preview; }
    QComboBox* keySigStaffOutlet() const { return m_staffScope; }
    QComboBox* keySigMeasureOutlet() const { return m_measureScope; }

private:
    Controller& m_controller;
    // The main score the custom notehead panel works on.
    NotationMainScore& m_noteheadScore;
    Drawer& m_drawer;
    std::function<void()> m_done;
    QComboBox* m_key = nullptr;
    QComboBox* m_staffScope = nullptr;
    QComboBox* m_measureScope = nullptr;
    KeySigView* m_preview = nullptr;
    CustomKeySigPanel* m_custom = nullptr;
    CustomNoteHeadPanel* m_noteheads = nullptr;
};

}  // namespace tessarel
