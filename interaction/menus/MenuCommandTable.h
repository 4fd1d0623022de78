#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tessarel {

// The main menu's tag vocabulary: which command an item's tag names when the
// item runs the generic menu action, and whether an item is enabled, as pure
// tables. Every item carries an integer tag; the window side builds the menus
// and asks here, the application routes the named command.
class MenuCommandTable {
public:
    // Who runs a tag's command: the shared editor on the main score's
    // selection, the object-entry chooser, the application controller, or the
    // main score itself.
    enum class Receiver { editor, chooser, controller, score };
    // What the command receives: nothing, the row's number, the chosen item
    // (the command reads its tag) or the main score.
    enum class Argument { none, value, item, score };
    struct Row {
        int32_t tag = 0;
        Receiver receiver = Receiver::editor;
        // The command's selector, with its colon when it takes an argument.
        std::string_view command;
        Argument argument = Argument::none;
        int32_t value = 0;
    };
    // Every tag with a command, in ascending tag order.
    static std::span<const Row> rows();
    // The command of a tag; none for a tag that does nothing through the
    // generic menu action.
    static std::optional<Row> commandFor(int32_t tag);

    // What validation reads of the main score. With no score open: no ruler,
    // buttons drawn, single pages, nothing to undo or redo.
    struct State {
        bool scoreOpen = false;
        bool canUndo = false;
        bool canRedo = false;
        bool verticalRuler = false;
        bool buttonsDrawn = true;
        bool multiPage = false;
    };
    // The three items that name the state they switch to. Validating tag
    // 3001, 3003 or 3015 fills its field; the others stay as they were.
    struct Titles {
        std::optional<std::string_view> hideButtons;
        std::optional<std::string_view> ruler;
        std::optional<bool> rulerEnabled;
        std::optional<std::string_view> multiPage;
    };
    static constexpr int32_t hideButtonsTag = 3001;
    static constexpr int32_t rulerTag = 3003;
    static constexpr int32_t multiPageTag = 3015;
    static constexpr int32_t undoTag = 2000;
    static constexpr int32_t redoTag = 2023;

    // Whether the item of a tag is enabled; a tag no rule names is. Reads
    // only the tag and the state, allocates nothing.
    static bool validate(int32_t tag, const State& state, Titles* titles = nullptr);
};

}  // namespace tessarel
