/*
 * Builds a centred tool window of stacked labels and answers their texts back. The version labels
 * are filled once in the constructor; the progress label is rewritten by showLoadingText() and
 * emptied by toggle().
 */
#include "views/InfoPanel.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace tessarel {

InfoPanel::InfoPanel(std::string_view version, std::string_view fileVersion, QWidget* parent)
    : QWidget(parent, Qt::Tool)
{
    setWindowTitle(QStringLiteral("About TessarelPro"));
    auto* layout = new QVBoxLayout(this);
    auto* name = new QLabel(QStringLiteral("TessarelPro"), this);
    QFont large = name->font();
    large.setPointSizeF(large.pointSizeF() * 2.0);
    large.setBold(true);
    name->setFont(large);
    name->setAlignment(Qt::AlignCenter);
    layout->addWidget(name);
    // The length is passed along because a string_view need not end in a null character.
    m_version = new QLabel(QString::fromUtf8(version.data(), static_cast<qsizetype>(version.size())), this);
    m_fileVersion = new QLabel(QString::fromUtf8(fileVersion.data(), static_cast<qsizetype>(fileVersion.size())), this);
    m_loading = new QLabel(this);
    m_loading->setMinimumWidth(260);
    for (QLabel* label : {m_version, m_fileVersion, m_loading}) {
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }
    // The final size must be known before the window is centred, since moveCenter() works on the
    // current geometry. Without a screen the position is left to the platform.
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

QString InfoPanel::versionText() const
{
    return m_version->text();
}

QString InfoPanel::fileVersionText() const
{
    return m_fileVersion->text();
}

QString InfoPanel::loadingText() const
{
    return m_loading->text();
}

void InfoPanel::showLoadingText(const QString& text)
{
    m_loading->setText(text);
    if (m_loading->isVisible())
        m_loading->repaint();
}

void InfoPanel::toggle()
{
    // Cleared on the way out as well as in, so old start-up text does not show at the next
    // opening.
    m_loading->clear();
    if (isVisible()) {
        hide();
        return;
    }
    show();
    raise();
}

}  // namespace tessarel
