// The conversions between note kinds the converter offers: ordinary notes to
// Tolvek notes and back, notes to lute letters, and lute letters moved to the
// neighbouring course.
#include <memory>

#include "document/score/ScoreView.h"
#include "editing/commands/Editor.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/Undoer.h"
#include "interchange/Converter.h"
#include "model/core/LMImage.h"
#include "model/core/Utilities.h"
#include "model/notes/LMGraceNote.h"
#include "model/notes/LMLute.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMTolvekNote.h"

namespace tessarel {

namespace {

// The record of every kind exchange ("Convert Note Types").
constexpr int32_t converterNotationsConvertKind = 100;
// The four ranges pair up by fixed distances: 64 to 71 with 364 to 371 (300 apart), and 164 to 171
// with 384 to 391 (220 apart). The two long codes, 372 and 392, stand outside the pairs and
// convert one way only.
constexpr int32_t converterNotationsFirstNote = 64;
constexpr int32_t converterNotationsLastPlainNote = 71;
constexpr int32_t converterNotationsFirstGrace = 164;
constexpr int32_t converterNotationsLastPlainGrace = 171;
constexpr int32_t converterNotationsFirstTolvek = 364;
constexpr int32_t converterNotationsLastPlainTolvek = 371;
constexpr int32_t converterNotationsTolvekLong = 372;
constexpr int32_t converterNotationsFirstTolvekGrace = 384;
constexpr int32_t converterNotationsLastPlainTolvekGrace = 391;
constexpr int32_t converterNotationsTolvekGraceLong = 392;
// A letter moves down only from the second course line up, up only to the top one.
constexpr int32_t converterNotationsLowestShift = 2;
constexpr int32_t converterNotationsHighestShift = 10;

bool converterNotationsIsTolvek(int32_t code)
{
    return code >= converterNotationsFirstTolvek && code <= converterNotationsTolvekLong;
}

bool converterNotationsIsTolvekGrace(int32_t code)
{
    // 393 passes this test, but tolvekFromNormal answers 0 for it, so doConvertFromTolvek drops it
    // before asking.
    return code >= converterNotationsFirstTolvekGrace && code <= 393;
}

// The new object takes the old one's data, then its own kind and id, and the
// two change places in the measure and in the open record.
void converterNotationsExchange(
    const std::shared_ptr<LMImage>& old, const std::shared_ptr<LMImage>& made, int32_t code, ScoreView& score)
{
    old->copyDataTo(*made);
    made->setRoutineCode(code);
    made->setImageID(score.nextID());
    // The undo call takes the new object first and the old one second, the reverse of
    // switchImagesInScore. Both are shared pointers of the same type, so the compiler would not
    // notice a mix-up.
    score.undoer().saveImageAndPrevious(made, old);
    Converter::switchImagesInScore(old, made, score);
}

void converterNotationsShift(const Converter::ImageList& list, ScoreView& score, bool down)
{
    // The letters are chosen before anything is recorded, so that the undo copies, the erase
    // rectangle and the shift all work on the same objects.
    Converter::ImageList letters;
    for (const auto& image : list) {
        if (!image || image->routineCode() != LMLute::luteCode)
            continue;
        const auto* lute = dynamic_cast<const LMLute*>(image.get());
        if (lute == nullptr || lute->luteType() != LMLute::pitchedType)
            continue;
        // The limits include their own step: going down, a letter at step 2 is taken and one at
        // step 1 left out; going up, step 10 is taken and step 11 left out.
        if (down ? image->steps() >= converterNotationsLowestShift : image->steps() <= converterNotationsHighestShift)
            letters.push_back(image);
    }
    if (letters.empty())
        return;
    Undoer& undoer = score.undoer();
    undoer.setUndoType(UndoKind::imageMoved);
    undoer.emptyCopyList();
    // The copies have to be taken before the shift below, or undo would put back the moved
    // letters.
    for (const auto& image : letters)
        undoer.saveCopy(image);
    // This runs while the letters still stand at their old places.
    Editor::setEraseRectInScore(letters, score);
    for (const auto& image : letters) {
        // The cast needs no check here, as the first loop let in nothing but LMLute objects.
        auto& lute = static_cast<LMLute&>(*image);
        if (down)
            lute.shiftLower();
        else
            lute.shiftHigher();
    }
}

}  // namespace

void Converter::switchImagesInScore(
    const std::shared_ptr<LMImage>& oldObject, const std::shared_ptr<LMImage>& newObject, ScoreView& score)
{
    Editor::swapImagesInScore(oldObject, newObject, score);
}

// One table serves both directions, so a nonzero answer does not tell which way the conversion
// goes; callers test the source code for that. The way back is not always the way in: 372 gives
// 64, but 64 gives 364.
int32_t Converter::tolvekFromNormal(int32_t code)
{
    if (code >= converterNotationsFirstNote && code <= converterNotationsLastPlainNote)
        return code + 300;
    if (code >= converterNotationsFirstGrace && code <= converterNotationsLastPlainGrace)
        return code + 220;
    if (code >= converterNotationsFirstTolvek && code <= converterNotationsLastPlainTolvek)
        return code - 300;
    if (code == converterNotationsTolvekLong)
        return converterNotationsFirstNote;
    if (code >= converterNotationsFirstTolvekGrace && code <= converterNotationsLastPlainTolvekGrace)
        return code - 220;
    if (code == converterNotationsTolvekGraceLong)
        return converterNotationsFirstGrace;
    return 0;
}

void Converter::doConvertToTolvek(const ImageList& list, ScoreView& score)
{
    score.undoer().setUndoType(converterNotationsConvertKind);
    score.undoer().emptyCopyList();
    for (const auto& image : list) {
        if (!image)
            continue;
        const int32_t code = image->routineCode();
        const int32_t counterpart = tolvekFromNormal(code);
        if (counterpart == 0)
            continue;
        // The class to create follows from the source code, as the lookup above also answers for
        // Tolvek codes.
        if (isANote(code))
            converterNotationsExchange(image, LMTolvekNote::create(counterpart), counterpart, score);
        else if (isAGraceNote(code))
            converterNotationsExchange(image, LMGraceTolvekNote::create(counterpart), counterpart, score);
    }
}

void Converter::doConvertFromTolvek(const ImageList& list, ScoreView& score)
{
    score.undoer().setUndoType(converterNotationsConvertKind);
    score.undoer().emptyCopyList();
    for (const auto& image : list) {
        if (!image)
            continue;
        const int32_t code = image->routineCode();
        const int32_t counterpart = tolvekFromNormal(code);
        if (counterpart == 0)
            continue;
        // An ordinary note passes the lookup too, 64 giving 364, but matches neither of these
        // ranges and stays as it is.
        if (converterNotationsIsTolvek(code))
            converterNotationsExchange(image, LMNote::create(counterpart), counterpart, score);
        else if (converterNotationsIsTolvekGrace(code))
            converterNotationsExchange(image, LMGraceNote::create(counterpart), counterpart, score);
    }
}

void Converter::convertNotesToTablature(const ImageList& list, ScoreView& score)
{
    score.undoer().setUndoType(converterNotationsConvertKind);
    score.undoer().emptyCopyList();
    // Null entries and other kinds are turned away inside convertLute, and the returned letters
    // are not needed here.
    for (const auto& image : list)
        convertLute(image, score);
}

// The caller must have opened the undo record, since this only adds to it. A nullptr result means
// that no id was taken and the score is unchanged.
std::shared_ptr<LMImage> Converter::convertLute(const std::shared_ptr<LMImage>& image, ScoreView& score)
{
    if (!image || !isANote(image->routineCode()))
        return nullptr;
    const auto* note = dynamic_cast<const LMNote*>(image.get());
    if (note == nullptr)
        return nullptr;
    // Unlike the Tolvek exchange, this does not copy the note's data as a whole: only the fields
    // set below pass to the letter, so anything else a letter should inherit has to be added here.
    auto letter = LMLute::create();
    letter->setRoutineCode(LMLute::luteCode);
    letter->setPointSize(note->pointSize());
    letter->setQVScore(&score);
    letter->setImageID(score.nextID());
    letter->setStaffAssoc(note->staffAssoc());
    letter->setVoiceNum(note->voiceNum());
    letter->setBeatPos(note->beatPos());
    letter->setFromKeyNum(note->keyNote());
    letter->setQVDuration(note->noteDuration());
    letter->setMeasureNum(note->measureNum());
    letter->setx1(note->x1());
    // Comes after the staff, key, measure and x have been set, so that the adjustment finds the
    // letter complete.
    letter->adjustToStaff();
    // Recorded before the switch, while the note is still the one in the measure.
    score.undoer().saveImageAndPrevious(letter, image);
    switchImagesInScore(image, letter, score);
    return letter;
}

void Converter::shiftLuteNotesDown(const ImageList& list, ScoreView& score)
{
    converterNotationsShift(list, score, true);
}

void Converter::shiftLuteNotesUp(const ImageList& list, ScoreView& score)
{
    converterNotationsShift(list, score, false);
}

}  // namespace tessarel
