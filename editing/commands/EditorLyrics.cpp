// The font of the selected syllables, their hyphens to the next syllable and
// their extender lines to a later note.
#include <memory>

#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "editing/undo/Undoer.h"
#include "model/core/LMImage.h"
#include "model/core/LabelFont.h"
#include "model/core/Utilities.h"
#include "model/signs/LMLyric.h"
#include "platform/RoutineCodes.h"

namespace tessarel {

namespace {

// Applies a font to the selected syllables, and links or unlinks them by hyphens or by extender
// lines to notes. The commands take a copy of the score's edit list, mark the area to erase, open
// an undo record of their own kind, save each image before changing it and finish with a redraw of
// the measures. Linking is split in two: the command opens the record once, and a helper then
// links one selection, run once for each rectangle when there are several.
constexpr int32_t editorLyricsFontKind = 60;
constexpr int32_t editorLyricsLinkKind = 61;
constexpr int32_t editorLyricsUnlinkKind = 63;
constexpr int32_t editorLyricsExtendKind = 65;
constexpr int32_t editorLyricsUnextendKind = 67;

// Gives null for an empty pointer, for another routine code and for a failed cast, so callers need
// a single test to skip whatever is not a syllable.
LMLyric* editorLyricsSyllable(const std::shared_ptr<LMImage>& image)
{
    if (!image || image->routineCode() != RoutineCode::Lyric)
        return nullptr;
    return dynamic_cast<LMLyric*>(image.get());
}

// Runs once per command, before the first save. The copy list is emptied here so that copies from
// an earlier command do not end up in the new record.
void editorLyricsOpen(ScoreView& score, int32_t kind)
{
    Undoer& undoer = score.undoer();
    undoer.setUndoType(kind);
    undoer.emptyCopyList();
}

} // namespace

void Editor::changeLyrics(const LabelFont& font, ScoreView& score)
{
    const ImageList selection = score.editList();
    setEraseRectInScore(selection, score);
    editorLyricsOpen(score, editorLyricsFontKind);
    for (const auto& image : selection) {
        LMLyric* lyric = editorLyricsSyllable(image);
        if (lyric == nullptr)
            continue;
        // The font has to be saved before the next line replaces it.
        score.undoer().saveFont(image);
        lyric->setLyricFont(font);
    }
    setRedrawMeasuresInScore(selection, score);
}

void Editor::linkLyrics(ScoreView& score, std::span<const Rect> selectionRects)
{
    // Copied before the rectangles are searched, because the closing redraw must cover the whole
    // original selection and not just the last rectangle's images.
    const ImageList kept = score.editList();
    setEraseRectInScore(kept, score);
    editorLyricsOpen(score, editorLyricsLinkKind);
    // With no rectangle or a single one, the edit list is used as it stands.
    if (selectionRects.size() <= 1) {
        doSingleLink(score);
    } else {
        // Each rectangle's syllables link among themselves, never the last of
        // one rectangle to the first of the next.
        for (const Rect& rect : selectionRects) {
            score.findImageFromRect(rect);
            doSingleLink(score);
        }
    }
    setRedrawMeasuresInScore(kept, score);
}

// Expects the undo record to be open already and does not open one itself, so that several
// rectangles share one undo step. It reads the edit list anew on each call. With syllables of
// verses 1, 2, 1, 2 selected, the first links to the third and the second to the fourth; the last
// two find no partner and keep the link they had.
void Editor::doSingleLink(ScoreView& score)
{
    const ImageList selection = score.editList();
    if (selection.size() < 2)
        return;
    Undoer& undoer = score.undoer();
    for (std::size_t i = 0; i + 1 < selection.size(); ++i) {
        const auto& image = selection[i];
        if (!image || !isALyric(image->routineCode()))
            continue;
        auto* from = dynamic_cast<LMLyric*>(image.get());
        if (from == nullptr)
            continue;
        undoer.saveCopy(image);
        // Alternating verses in one selection: each syllable links to the next
        // of its own verse, not into the other verse.
        for (std::size_t j = i + 1; j < selection.size(); ++j) {
            LMLyric* to = editorLyricsSyllable(selection[j]);
            if (to == nullptr || to->verse() != from->verse())
                continue;
            undoer.saveCopy(selection[j]);
            from->setHasDash(true);
            from->setDashTo(to);
            break;
        }
    }
}

void Editor::unlinkLyrics(ScoreView& score)
{
    const ImageList selection = score.editList();
    setEraseRectInScore(selection, score);
    editorLyricsOpen(score, editorLyricsUnlinkKind);
    for (const auto& image : selection) {
        LMLyric* lyric = editorLyricsSyllable(image);
        if (lyric == nullptr)
            continue;
        score.undoer().saveCopy(image);
        // The flag and the target are cleared together, as linking sets them together.
        lyric->setHasDash(false);
        lyric->setDashTo(nullptr);
    }
    setRedrawMeasuresInScore(selection, score);
}

// Each syllable is extended to the first note that follows it in the selection, passing over other
// syllables. With syllable, syllable, note selected, both extend to the same note; a note listed
// before its syllable is not found.
void Editor::extendUnderscore(ScoreView& score)
{
    const ImageList selection = score.editList();
    setEraseRectInScore(selection, score);
    editorLyricsOpen(score, editorLyricsExtendKind);
    Undoer& undoer = score.undoer();
    for (std::size_t i = 0; selection.size() >= 2 && i + 1 < selection.size(); ++i) {
        LMLyric* lyric = editorLyricsSyllable(selection[i]);
        if (lyric == nullptr)
            continue;
        undoer.saveCopy(selection[i]);
        for (std::size_t j = i + 1; j < selection.size(); ++j) {
            const auto& target = selection[j];
            if (!target || !isAnyNote(target->routineCode()))
                continue;
            undoer.saveCopy(target);
            lyric->setUnderscoreTo(target.get());
            lyric->setHasUnderscore(true);
            break;
        }
    }
    setRedrawMeasuresInScore(selection, score);
}

void Editor::removeUnderscoreFromLyrics(ScoreView& score)
{
    const ImageList selection = score.editList();
    setEraseRectInScore(selection, score);
    editorLyricsOpen(score, editorLyricsUnextendKind);
    for (const auto& image : selection) {
        LMLyric* lyric = editorLyricsSyllable(image);
        if (lyric == nullptr)
            continue;
        score.undoer().saveCopy(image);
        lyric->setHasUnderscore(false);
        lyric->setUnderscoreTo(nullptr);
    }
    setRedrawMeasuresInScore(selection, score);
}

} // namespace tessarel
