#include "views/panels/LyricPanel.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "app/Controller.h"
#include "app/NotationActions.h"
#include "settings/Preferences.h"
#include "views/panels/QtFontPanel.h"

namespace tessarel {

LyricPanel::LyricPanel(Controller& controller, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , m_controller(controller)
    , m_fontPanel(new QtFontPanel(this))
    , m_fontButton(new QPushButton(QStringLiteral("Font..."), this))
    , m_applyButton(new QPushButton(QStringLiteral("Apply Font"), this))
{
    setObjectName(QStringLiteral("LyricPanel"));
    setWindowTitle(QStringLiteral("Lyrics"));
    setFocusPolicy(Qt::StrongFocus);
    m_fontButton->setObjectName(QStringLiteral("selectNewFont"));
    m_applyButton->setObjectName(QStringLiteral("changeToNewFont"));
    auto* row = new QHBoxLayout(this);
    row->addWidget(m_fontButton);
    row->addWidget(m_applyButton);
    connect(m_fontButton, &QPushButton::clicked, this, &LyricPanel::selectNewFont);
    connect(m_applyButton, &QPushButton::clicked, this, &LyricPanel::changeToNewFont);
}

void LyricPanel::changeToNewFont()
{
    m_controller.notationActions().changeTheLyricFont();
}

void LyricPanel::selectNewFont()
{
    setFocus(Qt::OtherFocusReason);
    const Preferences::FontChoice lyric = m_controller.notationActions().selectLyricFont();
    m_fontPanel->show({lyric.name, lyric.size}, [this](const FontSpec& font) { changeFont(font); });
}

void LyricPanel::changeFont(const FontSpec& font)
{
    m_controller.getPreferences().changeFont(m_controller.newFont(), {font.name, font.size});
}

}  // namespace tessarel
