#pragma once

#include <QWidget>

#include "settings/TextFontChoices.h"

class QDoubleSpinBox;
class QPushButton;
class QSpinBox;

namespace tessarel {

class Controller;
class QtFontPanel;

// The lyrics panel ("LyricPanel"): it takes the keyboard so the font panel's
// picks reach it, and hands them to the application controller, which
// changes the font being changed (the lyric font once Font... was pressed).
// Apply Font gives the preferences' lyric font to the selected lyrics. The
// verse field (counted from 1) picks the verse new syllables go to, the
// leading field the distance between verse lines of the main score.
class LyricPanel : public QWidget {
    Q_OBJECT
public:
    explicit LyricPanel(Controller& controller, QWidget* parent = nullptr);

    // Apply Font: the preferences' lyric font onto the selected lyrics.
    void changeToNewFont();
    // Font...: the font panel opened on the lyric font, which becomes the
    // font being changed.
    void selectNewFont();
    // A pick in the font panel, for the font being changed.
    void changeFont(const FontSpec& font);
    bool acceptsFirstResponder() const { return true; }

    QtFontPanel& fontPanel() const { return *m_fontPanel; }
    QPushButton* fontButton() const { return m_fontButton; }
    QPushButton* applyButton() const { return m_applyButton; }
    QSpinBox* verseField() const { return m_verseField; }
    QDoubleSpinBox* leadingField() const { return m_leadingField; }

private:
    Controller& m_controller;
    QtFontPanel* m_fontPanel;
    QPushButton* m_fontButton;
    QPushButton* m_applyButton;
    QSpinBox* m_verseField;
    QDoubleSpinBox* m_leadingField;
};

}  // namespace tessarel
