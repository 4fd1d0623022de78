#pragma once

#include "drawing/MusicFontCheck.h"

class QWidget;

namespace tessarel {

// The start-up check's warning that no music font is installed, as a modal message
// box; its texts go through the application's translations, the English text being
// the key.
class QtMusicFontAlert : public MusicFontAlert {
public:
    explicit QtMusicFontAlert(QWidget* parent = nullptr)
        : m_parent(parent)
    {
    }
    Answer noMusicFontsInstalled(std::string_view message, std::string_view informativeText,
        std::string_view firstButton, std::string_view secondButton) override;

private:
    QWidget* m_parent;
};

} // namespace tessarel
