/*
 * Draws a sample of the chosen text font and hands font panel picks on to the preferences. The
 * kind kept in m_preview links the steps: chooseFont sets it, and both changeFont and paintEvent
 * read it back.
 */
#include "views/panels/FontView.h"

#include <QPainter>

#include "platform/qt/QtPainterCanvas.h"
#include "views/panels/QtFontPanel.h"

namespace tessarel {

FontView::FontView(Drawer& drawer, FontOfKind fontOfKind, ChangeFontOfKind changeFontOfKind, QWidget* parent)
    : QWidget(parent)
    , m_drawer(drawer)
    , m_fontOfKind(std::move(fontOfKind))
    , m_changeFontOfKind(std::move(changeFontOfKind))
    , m_fontPanel(new QtFontPanel(this))
{
    setObjectName(QStringLiteral("fontView"));
    // The font panel's picks reach the view that has the keyboard.
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(sizeHint());
}

void FontView::chooseFont(int kind)
{
    m_preview.setNewFont(kind);
    setFocus(Qt::OtherFocusReason);
    // A kind without a slot changes the sample only and leaves the font panel alone.
    if (FontPreview::slotOfKind(kind)) {
        const std::optional<FontSpec> current = m_fontOfKind ? m_fontOfKind(kind) : std::nullopt;
        m_fontPanel->show(current.value_or(FontSpec {"Helvetica", 12.0f}), [this](const FontSpec& font) { changeFont(font); });
    }
    update();
}

void FontView::changeFont(const FontSpec& font)
{
    // The kind is read when the pick arrives, so a pick goes to the kind chosen last.
    const int kind = m_preview.newFont();
    if (FontPreview::slotOfKind(kind) && m_changeFontOfKind)
        m_changeFontOfKind(kind, font);
    update();
}

void FontView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QtPainterCanvas canvas(painter, height(), true);
    const int kind = m_preview.newFont();
    // Asked again at each paint, so update() is enough to show a changed font.
    const std::optional<FontSpec> font = m_fontOfKind ? m_fontOfKind(kind) : std::nullopt;
    m_preview.draw(m_drawer, canvas, {0.0, 0.0, static_cast<double>(width()), static_cast<double>(height())}, font);
}

}  // namespace tessarel
