#pragma once

#include "views/panels/LyricEntry.h"

namespace tessarel {

class Controller;

// Lyric entry as the controller keeps it: the entry state's verse and
// leading, the notation actions' lyric font and the preferences' fonts.
class AppLyricEntry final : public LyricEntry {
public:
    explicit AppLyricEntry(Controller& controller) : m_controller(controller) { }

    const ScoreView* mainScore() const override;
    int32_t verseForm() const override;
    void setVerse(int32_t verse) override;
    float setLeading(float value, bool fromSlider) override;
    void redrawMainScore() override;
    void changeTheLyricFont() override;
    Preferences::FontChoice selectLyricFont() override;
    void changeFont(const Preferences::FontChoice& font) override;

private:
    Controller& m_controller;
};

}  // namespace tessarel
