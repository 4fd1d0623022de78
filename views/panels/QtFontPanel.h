#pragma once

#include <QFont>
#include <QObject>

#include <functional>

#include "settings/TextFontChoices.h"

class QFontDialog;
class QWidget;

namespace tessarel {

// The platform's font panel for a view that changes one font: Qt's font
// dialog, shown without blocking, opened on the font being changed; every
// font the user picks in it is handed to the view at once.
class QtFontPanel : public QObject {
    Q_OBJECT
public:
    using Changed = std::function<void(const FontSpec&)>;

    explicit QtFontPanel(QWidget* owner);

    // Brings the panel to the front showing `font`; picks go to `changed`.
    void show(const FontSpec& font, Changed changed);
    // The dialog, made on first showing (null before).
    QFontDialog* dialog() const { return m_dialog; }

    // A font as the preferences name it: the family, or "Family-Bold",
    // "Family-Italic", "Family-BoldItalic"; and back.
    static FontSpec choiceOf(const QFont& font);
    static QFont fontOf(const FontSpec& choice);

private:
    QWidget* m_owner;
    QFontDialog* m_dialog = nullptr;
    Changed m_changed;
};

}  // namespace tessarel
