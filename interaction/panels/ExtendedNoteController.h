#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace tessarel {

class LMImage;
class LMNote;
class ScoreView;
class SelectionDisplay;

// The extended-note panel without its window: the sixteen-row parameter matrix
// (one row per field of a note's extended data, in the record's order), the
// note last shown in it, and the edits that turn selected notes into extended
// notes and back and set their parameters. The edits work on the selection of
// the score they are given (the main score) and record in its undo list.
//
// Every value typed into the matrix or the parameter field is held to its
// field: the byte rows (pitch, velocity, channel) to 0-255, the integer rows to
// 32 bits, both truncated toward zero; a value that is not a number is refused.
class ExtendedNoteController {
public:
    static constexpr int32_t rowCount = 16;
    using Matrix = std::array<double, rowCount>;
    enum class CellKind { Integer, Float };
    // How a row's cell shows its value: rows 0-3 and 11-13 as integers.
    static CellKind cellKind(int32_t row);
    // The matrix of a new panel: the extended data's defaults.
    static Matrix defaults();
    // A value held to a row's field; nothing for a value that is not a number
    // or a row outside 0-15.
    static std::optional<double> fieldValue(int32_t row, double value);

    ExtendedNoteController();

    const Matrix& matrix() const { return m_matrix; }
    // A cell typed into: false, nothing changed, for a refused value.
    bool setCell(int32_t row, double value);
    void setDefaultValues();
    // The note the matrix shows; null before any was shown and after the
    // last of the selection.
    const std::shared_ptr<LMNote>& lastImage() const { return m_lastImage; }

    // The panel's menu item: a visible panel goes; a hidden one comes and,
    // once a note has been shown before, shows the selection's first extended
    // note. Answers whether the panel is now visible.
    bool openExtendedNotePanel(bool visible, const ScoreView* score);

    // The first note of the selection after `after` (from the start when null)
    // that is an extended note; null when none (no wrapping).
    static std::shared_ptr<LMNote> findNextImage(
        const std::vector<std::shared_ptr<LMImage>>& selection, const LMNote* after);
    void getFirstImage(const ScoreView* score);
    void getNextImage(const ScoreView* score);
    // An extended note's sixteen values into the matrix; null clears it to
    // zeros; any other object leaves it.
    void loadExtendedData(const LMImage* image);
    // The matrix into the shown note, then on to the next extended note; no
    // undo and no redraw. Nothing without a shown note or with pitch 0 (an
    // empty matrix is never written into a note).
    void setExtendedNoteData(const ScoreView* score);

    // The three edits, each one undo step even on an empty selection. The
    // selection display, when given, drops its edit rectangle.
    // Notes that do not end a tie take extended data: pitch, velocity,
    // channel and duration from the note, the rest from the matrix.
    void convertToExtendedNote(ScoreView& score, SelectionDisplay* display = nullptr);
    // Every note is kept as a copy; extended notes drop their data.
    void convertFromExtendedNote(ScoreView& score, SelectionDisplay* display = nullptr);
    // Parameter 1-16 of every selected extended note takes the value, held to
    // its field. Another number changes nothing but still records the copies.
    // False, with a log line and nothing recorded, for a value that is not a number.
    bool setParameter(ScoreView& score, int32_t parameter, double value, SelectionDisplay* display = nullptr);

    // The undo kinds of the three edits.
    static constexpr int32_t convertToExtendedKind = 138;
    static constexpr int32_t convertToRegularKind = 139;
    static constexpr int32_t setParameterKind = 7;

private:
    template <class Filter, class Change>
    void editSelection(ScoreView& score, int32_t kind, SelectionDisplay* display, Filter filter, Change change);

    Matrix m_matrix {};
    std::shared_ptr<LMNote> m_lastImage;
};

}  // namespace tessarel
