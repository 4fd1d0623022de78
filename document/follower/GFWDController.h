#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/files/FollowerLibrary.h"
#include "model/text/GFWDCodeLibrary.h"

namespace tessarel {

class LMText;
class ScoreView;

// The action library of the outside score follower: named blocks of follower
// code (group actions, loop actions, macros, functions). One library is edited
// at a time, that of the main score; each score keeps its own copy and hands it
// over while it is main. The entries are the first `dataCount` rows; rows past
// them are spare rows left by `clear` or by taking a smaller library, kept so
// that a panel showing them need not rebuild its rows.
//
// Toolkit-free: a panel shows the rows and is told of changes through the
// change handler; requests to show a row go through the focus handler.
class GFWDController : public GFWDCodeLibrary {
public:
    enum Type : int32_t { GroupType = 0, LoopType = 1, MacroType = 2, FunctionType = 3 };

    struct Row {
        std::string name;
        std::string code;
        int32_t type = GroupType;
    };

    // Which part of a row a panel should bring to the user.
    enum class Focus { Name, CodeStart, CodeEnd };
    using ChangeHandler = std::function<void()>;
    using FocusHandler = std::function<void(int32_t row, Focus focus)>;

    // The first line of a library file, and of the older form without types.
    static constexpr std::string_view header = "GFW2";
    static constexpr std::string_view oldHeader = "GFWD";

    void setChangeHandler(ChangeHandler handler) { m_changed = std::move(handler); }
    void setFocusHandler(FocusHandler handler) { m_focus = std::move(handler); }

    // ---- Rows and entries ----
    int32_t dataCount() const { return m_lastRow; }
    // Kept within the rows there are.
    void setDataCount(int32_t count);
    int32_t rowCount() const { return static_cast<int32_t>(m_rows.size()); }
    const std::vector<Row>& rows() const { return m_rows; }
    std::optional<std::string> nameAt(int32_t index) const;
    std::optional<std::string> codeAt(int32_t index) const;
    // 0 for an index past the rows.
    int32_t typeAt(int32_t index) const;
    // A panel's edits of a row's name or code; an index past the rows is ignored.
    void setNameAt(int32_t index, std::string name);
    void setCodeAt(int32_t index, std::string code);

    // The word a type is filed under, and the name a new entry of it gets.
    static std::optional<std::string_view> typeWord(int32_t type);
    static std::string_view newNameOf(int32_t type);

    // One new row at the end; its index.
    int32_t insertNewModule(int32_t type);
    // Every entry emptied; the rows stay as spare rows with their types.
    void clear();
    // A new entry of the type under its new name, its name brought to the user;
    // its row.
    int32_t addEntry(int32_t type);
    int32_t addGFWD() { return addEntry(GroupType); }
    int32_t addLFWD() { return addEntry(LoopType); }
    int32_t addMacro() { return addEntry(MacroType); }
    int32_t addFunction() { return addEntry(FunctionType); }

    // The entry a locked group or loop text names, appended when new; its row.
    // An existing entry keeps its type.
    int32_t loadNewGFWDWith(std::string_view name) { return loadNewWith(name, GroupType); }
    int32_t loadNewLFWDWith(std::string_view name) { return loadNewWith(name, LoopType); }
    // Appends the entry unless its name is already there (that one then keeps
    // its code and type).
    void appendNewGFWD(std::string_view name, std::string_view code, int32_t type);

    // Index of the first entry of the name, -1 when none.
    int32_t alreadyExists(std::string_view name) const;
    // The code of the first row of the name, spare rows included.
    std::optional<std::string> findCodeWithName(std::string_view name) const override;
    // The first entry of the name takes the code; nothing when none.
    void updateCodeWithNameWith(std::string_view name, std::string_view code) override;
    // Duration of the code of the first row of the name; 0 when none.
    float calculateDurationOf(std::string_view name) const;
    // Sum of the numbers leading the code's lines, as a plain timed text sums.
    static float durationOf(std::string_view code);

    // ---- Locking a typed group or loop text ----
    // The tool modes whose texts name library entries, and select mode.
    static constexpr int32_t groupTextMode = 23;
    static constexpr int32_t loopTextMode = 24;
    static constexpr int32_t selectMode = 2;
    // While the score types group texts (mode 23) or loop texts (24), Return
    // ends a name: the text is locked, the library shows its entry (appending
    // a new one) and the score goes back to selecting. False in other modes.
    bool lockTypedText(ScoreView& score, LMText& text);
    // Those modes take no spaces: names hold none.
    static bool swallowsSpace(const ScoreView& score);

    // ---- A score's copy ----
    // Takes a score's library: its entries fill the first rows, the rows past
    // them are emptied.
    void syncWithScore(const FollowerLibrary& library);
    // The entries as a score keeps them.
    FollowerLibrary scoreLibrary() const;

    // ---- Library files ----
    // The file text of the entries; spare rows left by emptying the library
    // are not entries and are not written.
    std::string libraryText() const;
    // Written whole or not at all; false with the reason.
    bool saveLibrary(const std::filesystem::path& path, std::string* error) const;
    // Reads a library file into the library (adding, never emptying); false
    // with the reason when it is not one.
    bool readGFWDLibrary(const std::filesystem::path& path, std::string* error);
    // The same over the file's bytes. A file ending inside a block reads the
    // blocks before it.
    bool readGFWDLibraryText(std::string_view bytes, std::string* error);
    // What the user is told when a file is not a library.
    static constexpr std::string_view unreadableMessage = "Unable to Read GFWD File";

private:
    int32_t loadNewWith(std::string_view name, int32_t type);
    // The row the next entry goes into, made when there is no spare one.
    int32_t nextEntryRow(int32_t type);
    void changed() const;
    void focus(int32_t row, Focus what) const;

    std::vector<Row> m_rows;
    int32_t m_lastRow = 0;
    ChangeHandler m_changed;
    FocusHandler m_focus;
};

}  // namespace tessarel
