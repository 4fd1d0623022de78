#pragma once

#include <string_view>

namespace tessarel {

// What the score's key handler needs of the numbered and early-notation
// entry panels, which live on a higher floor: whether each is showing, the
// keys it takes while it shows, and the typed command after each key that
// edited it. The program's panels implement it; the handler only calls.
class EntryPanelKeys {
public:
    virtual ~EntryPanelKeys() = default;

    virtual bool cypherPanelVisible() const = 0;
    virtual bool ancientPanelVisible() const = 0;
    // Arrows, digits, Return and Enter typed in the score while the panel shows.
    virtual void cypherKeyStroke(char16_t key) = 0;
    virtual void ancientKeyStroke(char16_t key) = 0;
    // The typed command as it stands after a key that edited it; the
    // numbered panel follows its duration.
    virtual void passMessage(std::string_view command) = 0;
};

}  // namespace tessarel
