#pragma once

#include <QWidget>

#include <array>

#include "interaction/panels/CustomKeySigEditor.h"

class QButtonGroup;
class QLabel;
class QSlider;

namespace tessarel {

class Drawer;
class KeySigCustomView;
class SignatureHost;

// The custom key-signature panel ("CustomKeySig"): the editor's view of the
// signature being built, the seven entry buttons, the nine accidentals, the
// staff step, Set and Clear, the two buttons installing it as the main
// score's first or second custom key, and Load and Save of its side file.
// The message line names the last action.
class CustomKeySigPanel : public QWidget {
    Q_OBJECT
public:
    CustomKeySigPanel(SignatureHost& signatures, Drawer& drawer, QWidget* parent = nullptr);

    CustomKeySigEditor& editor() { return m_editor; }
    QButtonGroup* positionOutlet() const { return m_positions; }
    QButtonGroup* whichAccOutlet() const { return m_accidentals; }
    QSlider* pitchSliderOutlet() const { return m_pitch; }
    QLabel* textDisplay() const { return m_message; }
    KeySigCustomView* keySigCustomView() const { return m_view; }

    void setThisKeySig();
    void clearKeySig();
    // k 0 the first custom key, 1 the second.
    void setInScore(int k);
    // The file panels, then the editor's reading or writing; a file that
    // does not read raises the alert.
    void loadKeySig();
    void saveKeySig();
    bool readKeySig(const QString& path);

signals:
    void installed();

private:
    void showEditor();

    SignatureHost& m_signatures;
    CustomKeySigEditor m_editor;
    KeySigCustomView* m_view = nullptr;
    QButtonGroup* m_positions = nullptr;
    QButtonGroup* m_accidentals = nullptr;
    QSlider* m_pitch = nullptr;
    QLabel* m_message = nullptr;
};

}  // namespace tessarel
