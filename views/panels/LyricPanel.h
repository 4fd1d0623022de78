#pragma once

#include <QWidget>

#include "settings/TextFontChoices.h"

class QDoubleSpinBox;
class QPushButton;
class QSlider;
class QSpinBox;

namespace tessarel {

class LyricEntry;
class QtFontPanel;

// The lyrics panel ("LyricPanel"): it takes the keyboard so the font panel's
// picks reach it, and hands them to lyric entry, which
// changes the font being changed (the lyric font once Font... was pressed).
// Apply Font gives the preferences' lyric font to the selected lyrics.
class LyricPanel : public QWidget {
    Q_OBJECT
public:
    explicit LyricPanel(LyricEntry& entry, QWidget* parent = nullptr);

    // Apply Font: the preferences' lyric font onto the selected lyrics.
    void changeToNewFont();
    // Font...: the font panel opened on the lyric font, which becomes the
    // font being changed.
    void selectNewFont();
    // A pick in the font panel, for the font being changed.
    void changeFont(const FontSpec& font);
    // The verse typed lyrics go to, counted from 1.
    void setVerse(int value);
    // The distance between verses in points: the slider's value goes by half
    // points into the field; a typed value is taken as it is.
    void setLeadingFromSlider(int hundredths);
    void setLeadingFromField();
    bool acceptsFirstResponder() const { return true; }

    QtFontPanel& fontPanel() const { return *m_fontPanel; }
    QPushButton* fontButton() const { return m_fontButton; }
    QPushButton* applyButton() const { return m_applyButton; }
    QSpinBox* verseForm() const { return m_verseForm; }
    QSlider* leadingSlider() const { return m_leadingSlider; }
    QDoubleSpinBox* leadingForm() const { return m_leadingForm; }
    // The slider's steps: hundredths of a point.
    static constexpr int leadingSliderScale = 100;

private:
    LyricEntry& m_entry;
    QtFontPanel* m_fontPanel;
    QPushButton* m_fontButton;
    QPushButton* m_applyButton;
    QSpinBox* m_verseForm;
    QSlider* m_leadingSlider;
    QDoubleSpinBox* m_leadingForm;
    void redrawLyrics();
};

}  // namespace tessarel
