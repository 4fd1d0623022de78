#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tessarel {

// The user-defaults layer as the document side sees it: text values under
// keys, kept between runs of the program. This one keeps them in memory (a run
// without a settings file, and the tests); the Qt side keeps them in the
// user's settings file.
class DefaultsStore {
public:
    virtual ~DefaultsStore();

    virtual std::optional<std::string> value(const std::string& key) const;
    virtual void setValue(const std::string& key, const std::string& value);
    // Every key that begins with the prefix goes.
    virtual void removeWithPrefix(const std::string& prefix);
    // The values have reached their file (nothing to do in memory).
    virtual void sync() {}

private:
    std::map<std::string, std::string> m_values;
};

}  // namespace tessarel
