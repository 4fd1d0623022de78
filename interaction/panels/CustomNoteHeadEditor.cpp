#include "interaction/panels/CustomNoteHeadEditor.h"

#include "editing/commands/PictureEdits.h"
#include "editing/undo/UndoKind.h"

#include <algorithm>
#include <cstdio>

#include "document/score/ScoreView.h"
#include "document/files/DocumentClasses.h"
#include "document/files/ScoreFile.h"
#include "drawing/Drawer.h"
#include "editing/commands/Editor.h"
#include "model/core/ArchiveContext.h"
#include "platform/AtomicFile.h"
#include "platform/archive/ArchiveError.h"
#include "platform/archive/ArchivedArray.h"
#include "platform/archive/ArchivedString.h"
#include "platform/archive/TypedStreamReader.h"
#include "platform/archive/TypedStreamWriter.h"
#include "platform/graphics/Canvas.h"

namespace tessarel {

namespace {

// The reference quarter note of the preview.
constexpr int32_t noteHeadPreviewQuarter = 87;

bool noteHeadEditorValidSlot(int32_t slot)
{
    return slot >= 0 && slot < CustomNoteHead::slotCount;
}

}  // namespace

void CustomNoteHeadEditor::setImage(const PictureImage* image)
{
    m_image = image != nullptr ? std::make_shared<PictureImage>(*image) : nullptr;
}

const PictureImage* CustomNoteHeadEditor::cell(int32_t slot) const
{
    return noteHeadEditorValidSlot(slot) ? m_cells[static_cast<std::size_t>(slot)].get() : nullptr;
}

void CustomNoteHeadEditor::loadData(const ScoreView* score, int32_t slot)
{
    m_number = slot + 1;
    if (score == nullptr)
        return;
    const std::shared_ptr<CustomNoteHead> head = score->getNoteHeadAt(slot);
    if (head && head->hasPicture()) {
        setImage(head->headImage());
        m_percentage = head->percentage();
        m_upStem = head->upStem();
        m_downStem = head->downStem();
        m_centreDown = head->downLedgerShift();
        m_centreUp = head->upLedgerShift();
        return;
    }
    // The size and offsets stay as the slot shown before left them, so a
    // new head starts from the last one's placement.
    m_image = nullptr;
    m_centreUp = false;
    m_centreDown = false;
}

void CustomNoteHeadEditor::chooseInput(const ScoreView* score, int32_t value)
{
    m_saveWhich = value;
    loadData(score, value - 1);
}

void CustomNoteHeadEditor::updateImageNumber(const ScoreView* score, int32_t value)
{
    m_saveWhich = value;
    loadData(score, value - 1);
}

void CustomNoteHeadEditor::shiftStem(CustomNoteHead::StemOffset& offset, int32_t tag)
{
    switch (tag) {
    case 0: --offset.horizontal; break;
    case 1: ++offset.vertical; break;
    case 2: ++offset.horizontal; break;
    case 3: --offset.vertical; break;
    default: break;
    }
}

CustomNoteHead CustomNoteHeadEditor::notehead() const
{
    CustomNoteHead head;
    head.setHeadImage(m_image.get());
    head.setUpStem(m_upStem);
    head.setDownStem(m_downStem);
    head.setPercentage(m_percentage);
    head.setUpLedgerShift(m_centreUp);
    head.setDownLedgerShift(m_centreDown);
    return head;
}

bool CustomNoteHeadEditor::setInScore(ScoreView* score, std::string* error)
{
    const int32_t slot = m_saveWhich - 1;
    if (!noteHeadEditorValidSlot(slot)) {
        if (error != nullptr)
            *error = "Notehead " + std::to_string(m_saveWhich) + " is outside the slots 1-" +
                std::to_string(CustomNoteHead::slotCount) + ".";
        return false;
    }
    if (score != nullptr) {
        PictureEdits::recordNoteHeadSlots(*score, UndoKind::customNoteHeadSet);
        const CustomNoteHead head = notehead();
        score->setCustomNoteHead(&head, slot);
        score->flushCache();
    }
    m_cells[static_cast<std::size_t>(slot)] = m_image ? std::make_shared<PictureImage>(*m_image) : nullptr;
    return true;
}

bool CustomNoteHeadEditor::changeCustomNoteHeadTo(ScoreView& score, Editor& editor, int32_t slot)
{
    const std::shared_ptr<CustomNoteHead> head = score.getNoteHeadAt(slot);
    if (!head || !head->hasPicture())
        return false;
    editor.changeNoteheadTo(slot + CustomNoteHead::firstHeadType, score);
    return true;
}

void CustomNoteHeadEditor::updateFromScore(const ScoreView* score)
{
    if (score == nullptr)
        return;
    for (int32_t slot = 0; slot < CustomNoteHead::slotCount; ++slot) {
        const std::shared_ptr<CustomNoteHead> head = score->getNoteHeadAt(slot);
        m_cells[static_cast<std::size_t>(slot)] =
            head && head->hasPicture() ? std::make_shared<PictureImage>(*head->headImage()) : nullptr;
    }
    loadData(score, std::clamp(m_number, 1, CustomNoteHead::slotCount) - 1);
}

// ---- The notehead file -------------------------------------------------------------------------------

std::vector<uint8_t> CustomNoteHeadEditor::encodeNoteheads(const ScoreView& score)
{
    std::vector<ArchivablePtr> entries;
    entries.reserve(CustomNoteHead::slotCount);
    for (int32_t slot = 0; slot < CustomNoteHead::slotCount; ++slot) {
        if (std::shared_ptr<CustomNoteHead> head = score.getNoteHeadAt(slot))
            entries.push_back(std::move(head));
        else
            entries.push_back(std::make_shared<ArchivedString>(""));
    }
    const ArchiveContextScope saving({SavingScore, currentFileVersion, false});
    return TypedStreamWriter::archivedDataWithRootObject(
        std::make_shared<ArchivedArray>(std::move(entries), "NSMutableArray"), documentRegistry());
}

bool CustomNoteHeadEditor::saveCustomNoteheads(const ScoreView& score, const std::filesystem::path& path, std::string* error)
{
    return AtomicFile::writeFile(path, encodeNoteheads(score), error);
}

bool CustomNoteHeadEditor::decodeNoteheads(ScoreView& score, const std::vector<uint8_t>& bytes, std::string* error)
{
    const auto fail = [error](const std::string& reason) {
        if (error != nullptr)
            *error = reason;
        return false;
    };
    ArchivablePtr root;
    try {
        // A notehead file is no score: its pictures are always code and data.
        const ArchiveContextScope reading({Idle, currentFileVersion, false});
        root = TypedStreamReader::unarchiveObjectWithData(bytes, documentRegistry());
    } catch (const ArchiveError& failure) {
        return fail(std::string("not a custom notehead file: ") + failure.what());
    }
    const auto list = std::dynamic_pointer_cast<ArchivedArray>(root);
    if (!list)
        return fail("not a custom notehead file: no list of noteheads");
    if (list->objects().size() > static_cast<std::size_t>(CustomNoteHead::slotCount))
        return fail("the file holds " + std::to_string(list->objects().size()) + " noteheads, more than the " +
            std::to_string(CustomNoteHead::slotCount) + " slots of a score");
    // Checked whole before any slot changes.
    for (const ArchivablePtr& entry : list->objects()) {
        if (!std::dynamic_pointer_cast<CustomNoteHead>(entry) && !std::dynamic_pointer_cast<ArchivedString>(entry))
            return fail("not a custom notehead file: an entry is neither a notehead nor empty");
    }
    PictureEdits::recordNoteHeadSlots(score, UndoKind::customNoteHeadsRead);
    for (std::size_t slot = 0; slot < list->objects().size(); ++slot) {
        const auto head = std::dynamic_pointer_cast<CustomNoteHead>(list->objects()[slot]);
        score.setCustomNoteHead(head.get(), static_cast<int32_t>(slot));
    }
    return true;
}

bool CustomNoteHeadEditor::readNoteheadFile(ScoreView* score, const std::filesystem::path& path, std::string* error)
{
    if (score == nullptr) {
        if (error != nullptr)
            *error = noScoreToLoad;
        return false;
    }
    std::vector<uint8_t> bytes;
    if (!ScoreFile::readWholeFile(path, bytes, error))
        return false;
    if (!decodeNoteheads(*score, bytes, error))
        return false;
    updateFromScore(score);
    return true;
}

// ---- Preview -----------------------------------------------------------------------------------------

CustomNoteHeadEditor::Preview CustomNoteHeadEditor::preview() const
{
    // The score's drawing rule at 96 points: a stem stands 0.15 × size (14.4)
    // right of an up-stem head point and left of a down-stem one, and offsets
    // are 1/48 of the size, 2 points each.
    Preview shown;
    shown.upperLedgerX = m_centreDown ? 150.4f : 136.0f;
    shown.lowerLedgerX = m_centreUp ? 261.6f : 276.0f;
    if (!m_image)
        return shown;
    const double scale = static_cast<double>(m_percentage) / 100.0 * 4.0;
    const double width = m_image->size().width * scale;
    const double height = m_image->size().height * scale;
    const std::array<Point, 4> centres {Point {100.0 + 2.0 * m_upStem.horizontal, 86.0 + 2.0 * m_upStem.vertical},
        Point {160.0 + 2.0 * m_upStem.horizontal, 26.0 + 2.0 * m_upStem.vertical},
        Point {240.0 + 2.0 * m_downStem.horizontal, 134.0 + 2.0 * m_downStem.vertical},
        Point {300.0 + 2.0 * m_downStem.horizontal, 170.0 + 2.0 * m_downStem.vertical}};
    for (std::size_t index = 0; index < centres.size(); ++index)
        shown.pictures[index] = {centres[index].x - width / 2.0, centres[index].y - height / 2.0, width, height};
    return shown;
}

void CustomNoteHeadEditor::draw(Drawer& drawer, Canvas& canvas, const Rect& bounds) const
{
    canvas.setFillColor(Color::white());
    canvas.fillRect(bounds);
    canvas.setFillColor(Color::black());
    canvas.setStrokeColor(Color::black());
    const auto right = static_cast<float>(bounds.width - 10.0);
    for (const float y : {50.0f, 74.0f, 98.0f, 122.0f, 146.0f})
        drawer.drawRLineWithWidth(canvas, 10.0f, y, right - 10.0f, 0.0f, 2.0f);
    drawer.setMusicFont(previewSize);
    drawer.placeMusicCharCodeAt(canvas, noteHeadPreviewQuarter, 1, 25.6f, 86.0f, previewSize);
    if (!m_image)
        return;
    drawer.drawRLineWithWidth(canvas, 114.4f, 86.0f, 0.0f, 96.0f, 2.0f);
    drawer.drawRLineWithWidth(canvas, 174.4f, 26.0f, 0.0f, 96.0f, 2.0f);
    drawer.drawRLineWithWidth(canvas, 225.6f, 134.0f, 0.0f, -96.0f, 2.0f);
    drawer.drawRLineWithWidth(canvas, 285.6f, 170.0f, 0.0f, -96.0f, 2.0f);
    const Preview shown = preview();
    drawer.drawRLineWithWidth(canvas, shown.upperLedgerX, 26.0f, 48.0f, 0.0f, 3.0f);
    drawer.drawRLineWithWidth(canvas, shown.lowerLedgerX, 170.0f, 48.0f, 0.0f, 3.0f);
    if (const auto bitmap = m_image->bitmap(PictureReader::installed())) {
        for (const Rect& rect : shown.pictures)
            canvas.drawImage(*bitmap, rect);
    }
}

}  // namespace tessarel
