/*
 * Tidies voices by gathering the objects concerned, from the measure store or from the selection,
 * and handing them to the editing tools. Deleting a voice and moving notes to another staff both
 * rebuild the score's edit list first, then cut it through a private board, and do so only when
 * something was found. Folding voices together uses no clipboard: it switches the objects in place
 * after saving each for undo. Keeping one note of each chord is left entirely to the editor.
 */
#include "editing/clipboard/PartCleanup.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "document/score/ScoreView.h"
#include "editing/clipboard/EditorClipboard.h"
#include "editing/clipboard/EditorPaste.h"
#include "editing/commands/Editor.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "model/core/Utilities.h"
#include "model/lines/LMSmartSlur.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "platform/Pasteboard.h"

namespace tessarel {

namespace {

using PartCleanupList = std::vector<std::shared_ptr<LMImage>>;

constexpr int32_t partCleanupSmartSlurCode = 160;
constexpr int32_t partCleanupExtendedSlurCode = 161;

// Decides what a staff transfer counts and where it looks for its first note. Slurs fail this test
// and are let through by their codes instead.
bool partCleanupTravels(const LMImage& image)
{
    return isAnyNote(image.routineCode()) || isAnyRest(image.routineCode());
}

}  // namespace

struct PartCleanup::Tools {
    // The music a clean-up cuts and pastes stays here, so the user's
    // pasteboard keeps what the user put there.
    class PrivateBoard : public Pasteboard {
    public:
        void declareTypes(const std::vector<std::string>& types) override
        {
            m_types = types;
            m_data.clear();
            // The count rises once per declaration and not in setData, so storing several types
            // after one declareTypes reads as a single change.
            ++m_changes;
        }
        bool setData(std::string_view type, std::vector<std::uint8_t> bytes) override
        {
            m_data[std::string(type)] = std::move(bytes);
            return true;
        }
        std::vector<std::string> types() const override { return m_types; }
        std::optional<std::vector<std::uint8_t>> dataForType(std::string_view type) const override
        {
            const auto found = m_data.find(std::string(type));
            // A type that was never stored gives nullopt, while one stored without bytes gives an
            // empty vector, so a caller can tell the two apart.
            if (found == m_data.end())
                return std::nullopt;
            return found->second;
        }
        std::uint64_t changeCount() const override { return m_changes; }

    private:
        std::vector<std::string> m_types;
        std::map<std::string, std::vector<std::uint8_t>> m_data;
        std::uint64_t m_changes = 0;
    };

    Tools(Editor& editor, Chooser& chooser)
        : clipboard(editor, board)
        , paste(editor, chooser, board)
    {
    }
    // Must stay declared before clipboard and paste: both are built on it, and since members are
    // destroyed in reverse order it also outlives them.
    PrivateBoard board;
    EditorClipboard clipboard;
    EditorPaste paste;
};

PartCleanup::PartCleanup(Editor& editor, Chooser& chooser)
    : m_editor(editor)
    , m_tools(std::make_unique<Tools>(editor, chooser))
{
}

// Defined here because unique_ptr needs the complete Tools to delete it, and the header only
// declares that type.
PartCleanup::~PartCleanup() = default;

std::size_t PartCleanup::removeVoice2(ScoreView& score)
{
    return removeVoice(1, score);
}

std::size_t PartCleanup::removeVoice3(ScoreView& score)
{
    return removeVoice(2, score);
}

std::size_t PartCleanup::removeVoice(int32_t voiceInStaff, ScoreView& score)
{
    score.clearEditListAndUpdate();
    std::size_t taken = 0;
    const MeasureMaster& store = score.measureMaster();
    for (int32_t voice = 0; voice < store.voiceCount(); ++voice) {
        // Voices are numbered straight through the staves, so the remainder is the place within a
        // staff, counted from 0. With three voices per staff, voice 7 gives 7 % 3 = 1, the second
        // voice of the third staff.
        if (voice % Score::voicesPerStaff != voiceInStaff)
            continue;
        for (int32_t m = 0; m < store.measureCount(); ++m)
            if (const Measure* held = store.measureAt(voice, m))
                for (const auto& image : held->noteList())
                    if (image && isAnyNote(image->routineCode())) {
                        // A chord is selected as its notes and leaves whole.
                        score.appendToEditList(image);
                        ++taken;
                    }
    }
    // With nothing found no cut runs, yet the earlier selection is already gone, having been
    // cleared at the start.
    if (taken > 0)
        m_tools->clipboard.doCut(score);
    return taken;
}

std::size_t PartCleanup::convertToVoice1(ScoreView& score)
{
    // Gathered in full before anything switches, because switching moves objects out of the very
    // note lists walked here.
    PartCleanupList moving;
    const MeasureMaster& store = score.measureMaster();
    for (int32_t voice = 0; voice < store.voiceCount(); ++voice) {
        if (voice % Score::voicesPerStaff == 0)
            continue;
        for (int32_t m = 0; m < store.measureCount(); ++m)
            if (const Measure* held = store.measureAt(voice, m))
                for (const auto& image : held->noteList())
                    if (image && !isTextOrLyric(image->routineCode()))
                        moving.push_back(image);
    }
    if (moving.empty())
        return 0;
    Undoer& undoer = score.undoer();
    undoer.setUndoType(UndoKind::switchVoice);
    for (const auto& image : moving) {
        const int32_t voice = image->voiceNum();
        // The copy has to be taken while the object is still in its old voice, otherwise undo
        // would hold the new one.
        undoer.saveCopy(image);
        // Subtracting the remainder gives the first voice of the same staff: with three voices per
        // staff, voice 5 goes to 5 - 2 = 3.
        Editor::doSwitchToWithInScore(voice - voice % Score::voicesPerStaff, 0, image, score);
    }
    Editor::setRedrawMeasuresInScore(moving, score);
    score.setDirty(true);
    return moving.size();
}

void PartCleanup::removeOtherVoices(int32_t tag, ScoreView& score)
{
    m_editor.editCleanupPart(tag, score);
}

std::size_t PartCleanup::transferToStaffAbove(ScoreView& score)
{
    return transfer(-1, score);
}

std::size_t PartCleanup::transferToStaffBelow(ScoreView& score)
{
    return transfer(1, score);
}

std::size_t PartCleanup::transfer(int32_t direction, ScoreView& score)
{
    PartCleanupList kept;
    std::size_t moving = 0;
    for (const auto& image : score.editList()) {
        if (!image)
            continue;
        const int32_t code = image->routineCode();
        // Slurs skip both the staff check and the count, so a selection of slurs alone stays
        // selected and nothing is cut.
        if (code == partCleanupSmartSlurCode || code == partCleanupExtendedSlurCode) {
            kept.push_back(image);
            continue;
        }
        const LMStaff* staff = image->staffAssoc();
        if (!partCleanupTravels(*image) || staff == nullptr || staff->system() == nullptr)
            continue;
        const int32_t target = staff->staffNum() + direction;
        // Staves count from 0: with two of them, staff 1 moving down would land on 2, which is out
        // of range, so that note is passed over.
        if (target < 0 || target >= staff->system()->staffCount())
            continue;
        kept.push_back(image);
        ++moving;
    }
    score.clearEditListAndUpdate();
    for (const auto& image : kept)
        score.appendToEditList(image);
    if (moving == 0)
        return 0;

    std::vector<LMImage*> raw;
    for (const auto& image : kept)
        if (partCleanupTravels(*image))
            raw.push_back(image.get());
    const LMImage* first = Editor::findFirstNote(raw);
    // The place is read before the cut takes the notes out of the score. Measure and beat stay
    // those of the first note and only the staff changes, so the paste moves the music vertically
    // and not in time.
    const int32_t measure = first->measureNum();
    const float beat = first->beatPos();
    const int32_t target = first->staffAssoc()->staffNum() + direction;
    m_tools->clipboard.doCut(score);
    m_tools->paste.doPasteExactAt(measure, beat, target, score);
    return moving;
}

}  // namespace tessarel
