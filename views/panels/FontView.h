#pragma once

#include <QWidget>

#include <functional>
#include <optional>

#include "interaction/panels/FontPreview.h"

namespace tessarel {

class Drawer;
class QtFontPanel;

// The preferences' font sample: one of the six text fonts shown by its
// sample text. Its buttons choose the kind and open the font panel on that
// font; what the user picks there becomes the preferences' font of the
// kind. The preferences are reached through the two functions given.
class FontView : public QWidget {
    Q_OBJECT
public:
    // The preferences' font of a kind (none when it has none or it is not
    // installed), and the change of it.
    using FontOfKind = std::function<std::optional<FontSpec>(int kind)>;
    using ChangeFontOfKind = std::function<void(int kind, const FontSpec& font)>;

    FontView(Drawer& drawer, FontOfKind fontOfKind, ChangeFontOfKind changeFontOfKind, QWidget* parent = nullptr);

    int newFont() const { return m_preview.newFont(); }
    // A button whose tag is the kind: the view takes the keyboard and, for
    // the six kinds, the font panel comes up on the kind's font.
    void chooseFont(int kind);
    // A pick in the font panel, for the kind chosen last.
    void changeFont(const FontSpec& font);
    QtFontPanel& fontPanel() const { return *m_fontPanel; }

    QSize sizeHint() const override { return {160, 36}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Drawer& m_drawer;
    FontOfKind m_fontOfKind;
    ChangeFontOfKind m_changeFontOfKind;
    FontPreview m_preview;
    QtFontPanel* m_fontPanel;
};

}  // namespace tessarel
