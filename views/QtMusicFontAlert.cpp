#include "views/QtMusicFontAlert.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <string>

namespace tessarel {

namespace {

QString localizedMusicFontText(std::string_view english)
{
    const std::string key(english);
    return QCoreApplication::translate("MusicFontCheck", key.c_str());
}

} // namespace

MusicFontAlert::Answer QtMusicFontAlert::noMusicFontsInstalled(std::string_view message,
    std::string_view informativeText, std::string_view firstButton, std::string_view secondButton)
{
    QMessageBox alert(m_parent);
    alert.setIcon(QMessageBox::Warning);
    alert.setText(QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size())));
    alert.setInformativeText(localizedMusicFontText(informativeText));
    QPushButton* goOn = alert.addButton(localizedMusicFontText(firstButton), QMessageBox::AcceptRole);
    QPushButton* quit = alert.addButton(localizedMusicFontText(secondButton), QMessageBox::RejectRole);
    alert.setDefaultButton(goOn);
    alert.exec();
    return alert.clickedButton() == quit ? Answer::Quit : Answer::OK;
}

} // namespace tessarel
