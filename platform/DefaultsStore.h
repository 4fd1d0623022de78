#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tessarel {

// The user-defaults layer as the document side sees it: text values under
// keys, kept between runs of the program. This one keeps them in memory (a run
// without a settings file, and the tests); the Qt side keeps them in the
// user's settings file.
//
// Numbers and switches are kept as text; the typed getters read a stored
// number or numeric text and give 0 (NO) for anything else, so a file edited
// by hand never stops the program.
class DefaultsStore {
public:
    // How the last write-out went: the file could not be written, or the file
    // read at start was not one the store understands (writing it would lose
    // what it held).
    enum class SyncStatus { Ok, AccessError, FormatError };

    virtual ~DefaultsStore();

    virtual std::optional<std::string> value(const std::string& key) const;
    virtual void setValue(const std::string& key, const std::string& value);
    virtual void remove(const std::string& key);
    // Every key that begins with the prefix goes.
    virtual void removeWithPrefix(const std::string& prefix);
    // The values reach their file at once (nothing to do in memory).
    virtual SyncStatus sync() { return SyncStatus::Ok; }

    bool contains(const std::string& key) const { return value(key).has_value(); }

    // Typed getters: none for a key the store does not hold.
    std::optional<std::string> stringForKey(const std::string& key) const { return value(key); }
    float floatForKey(const std::string& key) const;
    int32_t integerForKey(const std::string& key) const;
    bool boolForKey(const std::string& key) const;

    void setString(const std::string& key, const std::string& text) { setValue(key, text); }
    void setFloat(const std::string& key, float number);
    void setInteger(const std::string& key, int32_t number);
    void setBool(const std::string& key, bool on);

    // The keys held, in order (what a test checks was left behind).
    virtual std::vector<std::string> keys() const;

    // Numeric text as the getters read it: leading spaces, a number (a decimal
    // point and exponent allowed), anything after it ignored; none otherwise.
    static std::optional<double> parseNumber(const std::string& text);

private:
    std::map<std::string, std::string> m_values;
};

}  // namespace tessarel
