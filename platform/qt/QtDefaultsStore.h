#pragma once

#include <memory>

#include <QString>

#include "platform/DefaultsStore.h"

class QSettings;

namespace tessarel {

// The user defaults kept in the user's settings file through QSettings: the
// application's own file by default (the XDG configuration folder,
// Tessarel/TessarelPro.conf), or a file named (tests keep theirs in a
// temporary folder).
class QtDefaultsStore : public DefaultsStore {
public:
    QtDefaultsStore();
    explicit QtDefaultsStore(const QString& fileName);
    ~QtDefaultsStore() override;

    std::optional<std::string> value(const std::string& key) const override;
    void setValue(const std::string& key, const std::string& value) override;
    void remove(const std::string& key) override;
    void removeWithPrefix(const std::string& prefix) override;
    SyncStatus sync() override;
    std::vector<std::string> keys() const override;

private:
    std::unique_ptr<QSettings> m_settings;
};

}  // namespace tessarel
