#pragma once

#include <functional>

#include <QWidget>

#include "interaction/panels/VelocityEditor.h"

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QPushButton;
class QScrollArea;

namespace tessarel {

class VelocityView;

// The velocity editor's panel ("VelocityEditor", frame name "VelocityPanel"):
// the scrolled graph, the velocity label, the four tools, the four scaling
// buttons, the magnification buttons and Load, Save, Revert, Clear and Play.
// What reaches outside goes through the handlers: the main score's selection
// to load, the notes to play, and what follows a save.
class VelocityPanel : public QWidget {
    Q_OBJECT
public:
    struct Handlers {
        // The main score's selection; empty without a main score.
        std::function<VelocityEditor::ImageList()> selection;
        // Plays the notes (with their edited velocities); false when nothing
        // started, and the velocities go back at once.
        std::function<bool(const VelocityEditor::ImageList&)> play;
        // After a load (the main score's edit rectangle goes) and a save (the
        // score redraws, the main window comes to the front).
        std::function<void()> loaded;
        std::function<void()> saved;
    };

    explicit VelocityPanel(Handlers handlers, QWidget* parent = nullptr);

    VelocityEditor& editor() { return m_editor; }
    VelocityView* velocityView() const { return m_view; }
    QScrollArea* enclosingScrollView() const { return m_scroll; }
    QLabel* velocityLabel() const { return m_label; }
    QPushButton* playButton() const { return m_play; }
    // Tool buttons by tag 0-3, scaling buttons by tag 0-3.
    QAbstractButton* toolButton(int tag) const;
    QAbstractButton* scaleButton(int tag) const;
    QPushButton* loadButton() const { return m_load; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* revertButton() const { return m_revert; }
    QPushButton* clearButton() const { return m_clear; }
    QPushButton* magnifyButton() const { return m_magnify; }
    QPushButton* reduceButton() const { return m_reduce; }

    // ---- The actions ----
    void loadNotes();
    void saveChanges();
    void revertNotes();
    void clearNotes();
    void playNotes();
    void selectTool(int tag);
    void scaleVelocities(int tag);
    void changeMagnification(int tag);
    // The playback of the editor's notes ended: the play button goes off and
    // the notes take back their velocities.
    void stopPlaying();
    // A score closes: the editor empties when it holds that score's notes.
    void scoreLeaving(const Score* score);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void redraw();

    Handlers m_handlers;
    VelocityEditor m_editor;
    VelocityView* m_view = nullptr;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_label = nullptr;
    QButtonGroup* m_tools = nullptr;
    QButtonGroup* m_scales = nullptr;
    QPushButton* m_play = nullptr;
    QPushButton* m_load = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_revert = nullptr;
    QPushButton* m_clear = nullptr;
    QPushButton* m_magnify = nullptr;
    QPushButton* m_reduce = nullptr;
};

}  // namespace tessarel
