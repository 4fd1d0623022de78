#pragma once

#include <functional>

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tessarel {

class FollowerMessageEditor;
class ScoreView;

// The follower message editor's window ("Follower Messages"): the kind and
// beat of the selected object shown, the text the outside follower is to
// read for it (editable), and the line it would read without one. Next walks
// the main score's selection, Save keeps the text typed and goes on, Clear
// empties the fields.
class FollowerMessageWindow : public QWidget {
    Q_OBJECT
public:
    // The main score is asked at each step (none: nothing to walk); the score
    // changed is told so that its window redraws the selection.
    FollowerMessageWindow(FollowerMessageEditor& editor, std::function<ScoreView*()> mainScore,
        std::function<void(ScoreView&)> scoreChanged, QWidget* parent = nullptr);

    QLineEdit* antescofoImageOutlet() const { return m_kind; }
    QLineEdit* antescofoBeatOutlet() const { return m_beat; }
    QPlainTextEdit* antescofoTextOutlet() const { return m_text; }
    QLineEdit* antescofoBasicOutlet() const { return m_basic; }
    QPushButton* nextButton() const { return m_next; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* clearButton() const { return m_clear; }

    void nextAntescofo();
    void saveAntescofo();
    void clearAntescofo();
    // The fields show the editor's values.
    void showValues();

private:
    void changed(ScoreView* score);

    FollowerMessageEditor& m_editor;
    std::function<ScoreView*()> m_mainScore;
    std::function<void(ScoreView&)> m_scoreChanged;
    QLineEdit* m_kind = nullptr;
    QLineEdit* m_beat = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QLineEdit* m_basic = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_clear = nullptr;
};

}  // namespace tessarel
