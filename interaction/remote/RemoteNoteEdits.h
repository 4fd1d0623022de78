#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace tessarel {

class Editor;
class LMImage;
class PageDisplay;
class ScoreView;

// Edits another program asks for on notes it entered earlier, naming them by
// the external id it gave them (a note's or rest's dastreID). Each operation
// selects the named notes with the notes tied after them, then runs the same
// edit the user would, so it is recorded in the score's undo list and redrawn
// like a hand edit. The command handler calls them on the score it names.
class RemoteNoteEdits {
public:
    // One id as a message carries it: a number or a text.
    using Value = std::variant<int64_t, double, std::string>;

    // The page display is optional: without one, selecting turns no page and
    // shows nothing (the score's selection is still made).
    RemoteNoteEdits(ScoreView& score, Editor& editor, PageDisplay* display = nullptr)
        : m_score(score)
        , m_editor(editor)
        , m_display(display)
    {
    }

    // The id a value stands for: whole numbers and decimal texts (surrounding
    // blanks allowed), fractions cut toward zero. A text that is not a number,
    // a value that is not finite and one outside 32 bits give nothing, with a
    // log line naming it.
    static std::optional<int32_t> intValue(const Value& value);

    // The first note or rest with that id, voice by voice and measure by measure
    // in list order, hidden measures skipped; inside a chord its notes are
    // searched, never the chord. Null when none has it.
    static std::shared_ptr<LMImage> findImageFromDastreID(const ScoreView& score, int32_t id);

    // Deletes the notes and their tied continuations in one undo step of the
    // cut's kind, without touching the clipboard. Id 0 (no id given) is passed over.
    void removeDastreID(std::span<const Value> ids);
    // Selects them; the page of the first becomes the current page and shows the
    // selection. Answers whether anything was selected.
    bool selectDastreID(std::span<const Value> ids);
    // Transposes them by the interval (as the transposer counts it) in one undo
    // step that keeps the interval; nothing is recorded when none is found.
    void transposeDastreID(int32_t interval, std::span<const Value> ids);
    // One slur over them in one undo step; nothing is recorded when none is found.
    void slurDastreID(std::span<const Value> ids);

    // The selection the operations build: each id's object in the list's order,
    // a note followed by the notes tied after it. Every object is taken once,
    // whether reached by its id or through a tie, and a tie chain that runs
    // back into itself stops at the first note already taken.
    std::vector<std::shared_ptr<LMImage>> buildSelection(std::span<const Value> ids, bool skipZero);

private:
    ScoreView& m_score;
    Editor& m_editor;
    PageDisplay* m_display;
};

}  // namespace tessarel
