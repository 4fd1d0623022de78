#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/core/ModelFwd.h"
#include "platform/graphics/Geometry.h"

namespace tessarel {

class Editor;
class Pasteboard;
class Player;
class RBScore;
class Score;
class ScoreView;

// The copy side of the clipboard: Delete, Cut, Copy and Copy All on a score's
// selection, the values a copy stores in each object (its offset from the
// earliest note, a note's own id, the beat distances of lines and slurs), and
// the forms offered to other programs.
//
// A copy leaves the live objects as they were: the offsets and ids are set for
// the archive and put back once it is written, so copying never changes the
// score's own bytes.
class EditorClipboard {
public:
    using ImageList = std::vector<std::shared_ptr<LMImage>>;

    // Copy All's forms by their tags: 0 our own music, 1 PDF, 2 TIFF, 4 the
    // selection's MIDI file as text, 5 and 7 unused, 6 qlist text, 8 GMN, 10 EPS.
    static constexpr std::size_t copyTagCount = 11;
    using CopyTypes = std::array<bool, copyTagCount>;

    // What the application renders and converts for the forms other than our
    // own; a form without its maker is left out. The rectangle is the selection
    // rectangle of the page view.
    struct FormMakers {
        std::function<std::vector<std::uint8_t>(const Rect&)> pdf;
        std::function<std::vector<std::uint8_t>(const Rect&)> tiff;
        std::function<std::vector<std::uint8_t>(const Rect&)> eps;
        std::function<std::string(const ImageList&)> qlist;
        std::function<std::vector<std::uint8_t>(const ImageList&)> midiFile;
        std::function<std::string(const ImageList&)> gmn;
        // PDF bytes to a TIFF image, in memory; empty when it fails.
        std::function<std::vector<std::uint8_t>(const std::vector<std::uint8_t>&)> pdfToTiff;
    };

    EditorClipboard(Editor& editor, Pasteboard& pasteboard)
        : m_editor(editor)
        , m_pasteboard(pasteboard)
    {
    }

    void setFormMakers(FormMakers makers) { m_makers = std::move(makers); }

    // ---- Values stored for the archive ------------------------------------------------
    void setDeltaBeats(const ImageList& list, const Score& score);
    float calcDeltaBeat(const LMImage& graphic, const Score& score);
    // Offsets from the list's earliest note or rest (0 for it, negative before it).
    void savePasteOffsetInScore(const ImageList& list, const Score& score);
    // Offsets from the start of a measure.
    void savePasteOffsetStartingInScore(const ImageList& list, int32_t measure, const Score& score);
    // The list archived with the values above (from its earliest note), the
    // live objects given back what they held before.
    std::vector<std::uint8_t> archiveList(const ImageList& list, const Score& score);

    // ---- Lists ------------------------------------------------------------------------
    // Without time signatures and movable clefs (which never travel).
    static ImageList removeTimeSig(const ImageList& list);
    static ImageList removeTimeSigOnly(const ImageList& list);
    static ImageList removeSmartSlursFromList(const ImageList& list);
    static ImageList buildCopyOf(const ImageList& list);
    // A chord all of whose notes are in the list stands in their place, once,
    // so that it leaves the score and comes back whole.
    static ImageList wholeChords(const ImageList& list);
    // The list without the notes and rests out of the score: a command that
    // replaced some (Notes to Rests, Swallow Ties) leaves them selected.
    static ImageList standingInScore(const ImageList& list, const Score& score);

    // ---- Commands on the score's selection ---------------------------------------------
    // Removes the selection (time signatures, movable clefs and tuplets stay)
    // in a "Delete" record.
    void doDelete(ScoreView& score);
    // Writes our own form of the selection without time signatures and
    // movable clefs, then removes it in a "Cut" record.
    void doCut(ScoreView& score);
    void doCopy(ScoreView& score);
    void doCopyAll(ScoreView& score, const CopyTypes& types, const Rect& selectionRect);
    // Our own form alone.
    void qvCopy(ScoreView& score);
    void allCopy(ScoreView& score, const CopyTypes& types, const Rect& selectionRect);

    // Whether Copy All writes the form of a tag (false for tags past the panel's).
    static bool copyTypeAt(const CopyTypes& types, int32_t tag);
    // The page's rendering of a rectangle in each form the application makes;
    // empty when it makes none.
    std::vector<std::uint8_t> copyPDFInside(const Rect& rect) const;
    std::vector<std::uint8_t> copyEPSInside(const Rect& rect) const;
    std::vector<std::uint8_t> newCopyTIFFInside(const Rect& rect) const;
    // The file export's TIFF: the same capture.
    std::vector<std::uint8_t> copyTIFFInside(const Rect& rect) const { return newCopyTIFFInside(rect); }
    // The picture form other programs take: the TIFF capture.
    std::vector<std::uint8_t> newCopyPICTInside(const Rect& rect) const { return newCopyTIFFInside(rect); }
    // A picture of the rectangle: its PDF converted to TIFF in memory, and
    // refused (empty, with a log line) unless the result is a TIFF image.
    std::vector<std::uint8_t> copyPICTInside(const Rect& rect);
    static bool looksLikeTiff(const std::vector<std::uint8_t>& bytes);

    // The performance of the notes, lute characters and program and bank
    // changes of a list, timed from its earliest note (objects before it are
    // left out), one part per voice of the score after part 0, which holds the
    // tempo; nothing for an empty list.
    // (EditorClipboardForms.cpp)
    std::shared_ptr<RBScore> buildScoreWith(const ImageList& list, ScoreView& score, Player& player, float tempo);

private:
    void removeSelection(ScoreView& score, int32_t kind, bool writeFirst);

    Editor& m_editor;
    Pasteboard& m_pasteboard;
    FormMakers m_makers;
};

} // namespace tessarel
