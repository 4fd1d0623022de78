#pragma once

#include <cstdint>
#include <functional>

#include "interaction/keys/KeyEvent.h"

namespace tessarel {

class Chooser;
class EntryPanelKeys;
class Navigation;
class ScoreView;
class StepEntry;

// Where every key typed on a score's pages ends: one fixed order of rules
// decides whether the key deletes the selection, switches the tool, feeds a
// special-notation panel, moves the cursor or the selection, enters a note by
// quick key, sends the selection's note ids, scrolls, or extends the typed
// command. The handler changes no score object itself; the services it calls
// record their own undo.
class KeyHandler {
public:
    // The rules in the order they are tried; the first that applies ends the key.
    enum class Rule {
        deleteSelection,
        controlDelete,
        switchMode,
        cypherPanel,
        ancientPanel,
        moveCursor,
        selectNext,
        arrowMove,
        quickKey,
        networkMessage,
        homeKey,
        processKey,
        processKeyInMode,
        processSpace,
        insertThenProcessKey,
    };

    // What the rules read besides the key.
    struct State {
        int32_t toolMode = 0;
        bool quickKeysOn = true;
        bool cypherPanelVisible = false;
        bool ancientPanelVisible = false;
    };

    // The services the rules hand keys to that live outside the score's own
    // cursor and entry; an empty one lets its keys go unused.
    struct Services {
        std::function<void()> doDelete;
        std::function<void()> selectNextImage;
        std::function<void(int32_t)> arrowMove;
        std::function<void(char32_t)> sendNoteIds;
        std::function<void(char32_t, bool)> processHomeKey;
    };

    static constexpr int32_t insertMode = 0;
    static constexpr int32_t selectMode = 2;
    static constexpr int32_t selectRangeMode = 3;

    static Rule classify(const KeyEvent& event, const State& state);
    static bool checkForNumber(const KeyEvent& event);

    KeyHandler(ScoreView& score, Chooser& chooser, Navigation& navigation, StepEntry& entry)
        : m_score(&score), m_chooser(&chooser), m_navigation(&navigation), m_entry(&entry)
    {
    }

    State& state() { return m_state; }
    Services& services() { return m_services; }
    // The entry panels: whether they show decides the panel rules, they take
    // the panel keys, and the numbered one follows the typed command. None:
    // the panels count as hidden.
    void setEntryPanels(EntryPanelKeys* panels) { m_panels = panels; }
    EntryPanelKeys* entryPanels() const { return m_panels; }

    // Decides and carries out; answers the rule that took the key.
    Rule keyDown(const KeyEvent& event);
    // Text from the platform's text input never reaches the score.
    void insertText() {}

private:
    void switchMode();
    void changeMode(int32_t mode);
    void processKey(const KeyEvent& event);

    ScoreView* m_score;
    Chooser* m_chooser;
    Navigation* m_navigation;
    StepEntry* m_entry;
    State m_state;
    Services m_services;
    EntryPanelKeys* m_panels = nullptr;
};

}  // namespace tessarel
