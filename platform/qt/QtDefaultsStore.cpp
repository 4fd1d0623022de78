#include "platform/qt/QtDefaultsStore.h"

#include <QSettings>
#include <QStringList>

namespace tessarel {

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
    if (!held.isValid())
        return std::nullopt;
    return held.toString().toStdString();
}

void QtDefaultsStore::setValue(const std::string& key, const std::string& value)
{
    m_settings->setValue(QString::fromStdString(key), QString::fromStdString(value));
}

void QtDefaultsStore::removeWithPrefix(const std::string& prefix)
{
    const QString start = QString::fromStdString(prefix);
    for (const QString& key : m_settings->allKeys()) {
        if (key.startsWith(start))
            m_settings->remove(key);
    }
}

void QtDefaultsStore::sync()
{
    m_settings->sync();
}

}  // namespace tessarel
