/*
 * Keeps one non-modal font dialog and turns its picks into FontSpec values for whichever caller
 * showed it last. The connection is made once, with the dialog, and looks up m_changed at the
 * moment of each pick, so a later show redirects picks without reconnecting. choiceOf and fontOf
 * translate between QFont and a name whose style follows a hyphen.
 */
#include "views/panels/QtFontPanel.h"

#include <QFontDialog>
#include <QWidget>

namespace tessarel {

QtFontPanel::QtFontPanel(QWidget* owner)
    : QObject(owner)
    , m_owner(owner)
{
}

void QtFontPanel::show(const FontSpec& font, Changed changed)
{
    m_changed = std::move(changed);
    if (m_dialog == nullptr) {
        m_dialog = new QFontDialog(m_owner);
        m_dialog->setObjectName(QStringLiteral("fontPanel"));
        m_dialog->setWindowTitle(QStringLiteral("Fonts"));
        m_dialog->setOption(QFontDialog::NoButtons);
        m_dialog->setModal(false);
        connect(m_dialog, &QFontDialog::currentFontChanged, this, [this](const QFont& picked) {
            if (m_changed)
                m_changed(choiceOf(picked));
        });
    }
    {
        // Showing the font being changed is no pick.
        const QSignalBlocker quiet(m_dialog);
        m_dialog->setCurrentFont(fontOf(font));
    }
    m_dialog->show();
    m_dialog->raise();
}

FontSpec QtFontPanel::choiceOf(const QFont& font)
{
    std::string name = font.family().toStdString();
    const bool bold = font.bold();
    const bool italic = font.italic();
    if (bold && italic)
        name += "-BoldItalic";
    else if (bold)
        name += "-Bold";
    else if (italic)
        name += "-Italic";
    // pointSizeF is -1 for a font sized in pixels, so such a font is reported as 12 points.
    const double size = font.pointSizeF() > 0.0 ? font.pointSizeF() : 12.0;
    return {name, static_cast<float>(size)};
}

QFont QtFontPanel::fontOf(const FontSpec& choice)
{
    QString family = QString::fromStdString(choice.name);
    bool bold = false;
    bool italic = false;
    // The last hyphen is taken so that a family may contain others; a name that starts with its
    // only hyphen is left whole.
    const qsizetype dash = family.lastIndexOf(QLatin1Char('-'));
    if (dash > 0) {
        const QString style = family.mid(dash + 1);
        if (style == QLatin1String("Bold") || style == QLatin1String("BoldItalic") || style == QLatin1String("BoldOblique"))
            bold = true;
        if (style.contains(QLatin1String("Italic")) || style.contains(QLatin1String("Oblique")))
            italic = true;
        // Only a recognised style is cut off: "Times-Roman" becomes plain "Times", while
        // "Foo-Light" stays whole as the family. "Helvetica-BoldOblique" becomes bold italic
        // Helvetica, which choiceOf would name "Helvetica-BoldItalic".
        if (bold || italic || style == QLatin1String("Roman"))
            family = family.left(dash);
    }
    QFont font(family);
    font.setBold(bold);
    font.setItalic(italic);
    font.setPointSizeF(choice.size > 0.0f ? choice.size : 12.0);
    return font;
}

}  // namespace tessarel
