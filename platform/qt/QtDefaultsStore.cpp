/*
 * Keeps string defaults in a QSettings object, converting between std::string and QString on the
 * way in and out. Changes show in later reads at once, while sync() forces them to the file and
 * reports how that went.
 */
#include "platform/qt/QtDefaultsStore.h"

#include <QSettings>
#include <QStringList>

namespace tessarel {

// QSettings picks its file from the application's organisation and application names, so these
// must be set before this runs.
QtDefaultsStore::QtDefaultsStore()
    : m_settings(std::make_unique<QSettings>())
{
}

QtDefaultsStore::QtDefaultsStore(const QString& fileName)
    : m_settings(std::make_unique<QSettings>(fileName, QSettings::IniFormat))
{
}

QtDefaultsStore::~QtDefaultsStore() = default;

std::optional<std::string> QtDefaultsStore::value(const std::string& key) const
{
    const QVariant held = m_settings->value(QString::fromStdString(key));
    // An absent key gives an invalid variant, which keeps it apart from a key holding an empty
    // text.
    if (!held.isValid())
        return std::nullopt;
    // An unquoted comma in a hand-edited file makes a list of the text.
    if (held.metaType().id() == QMetaType::QStringList)
        return held.toStringList().join(QStringLiteral(", ")).toStdString();
    return held.toString().toStdString();
}

// QSettings also removes the keys below this one: removing "a" takes "a/b" with it.
void QtDefaultsStore::remove(const std::string& key)
{
    m_settings->remove(QString::fromStdString(key));
}

void QtDefaultsStore::setValue(const std::string& key, const std::string& value)
{
    m_settings->setValue(QString::fromStdString(key), QString::fromStdString(value));
}

void QtDefaultsStore::removeWithPrefix(const std::string& prefix)
{
    const QString start = QString::fromStdString(prefix);
    // allKeys() returns a list of its own, so removing entries does not disturb the loop. The
    // match is on plain text and case: "Win" takes both "Window" and "Win/x".
    for (const QString& key : m_settings->allKeys()) {
        if (key.startsWith(start))
            m_settings->remove(key);
    }
}

DefaultsStore::SyncStatus QtDefaultsStore::sync()
{
    m_settings->sync();
    switch (m_settings->status()) {
    case QSettings::NoError: return SyncStatus::Ok;
    case QSettings::FormatError: return SyncStatus::FormatError;
    case QSettings::AccessError: break;
    }
    return SyncStatus::AccessError;
}

std::vector<std::string> QtDefaultsStore::keys() const
{
    std::vector<std::string> held;
    for (const QString& key : m_settings->allKeys())
        held.push_back(key.toStdString());
    return held;
}

}  // namespace tessarel
