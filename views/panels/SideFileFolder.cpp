/*
 * Resolves a folder for each kind of file under the application's data location and reports failed
 * saves. folderOf() only builds the path; startFolder() checks it without creating anything, while
 * folderForSaving() creates it.
 */
#include "views/panels/SideFileFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>

namespace tessarel {

QString SideFileFolder::folderOf(const char* kind)
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QString::fromUtf8(kind));
}

QString SideFileFolder::startFolder(const char* kind)
{
    const QString folder = folderOf(kind);
    return QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

QString SideFileFolder::folderForSaving(const char* kind)
{
    const QString folder = folderOf(kind);
    // mkpath() also creates missing parents and succeeds when the folder already exists.
    return QDir().mkpath(folder) ? folder : QDir::homePath();
}

void SideFileFolder::alertNotSaved(QWidget* parent, const QString& kind, const QString& path, const std::string& reason)
{
    QMessageBox alert(QMessageBox::Warning, QStringLiteral("Alert"), QStringLiteral("Alert"), QMessageBox::Ok, parent);
    // The three-argument arg() substitutes in one pass, so a %1 inside the path stays as it is.
    alert.setInformativeText(QStringLiteral("The %1 could not be saved as \u201c%2\u201d: %3")
                                 .arg(kind, QDir::toNativeSeparators(path), QString::fromStdString(reason)));
    alert.exec();
}

}  // namespace tessarel
