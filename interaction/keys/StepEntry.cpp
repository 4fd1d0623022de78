#include "interaction/keys/StepEntry.h"

#include <array>
#include <string>

#include "document/ProgramServices.h"
#include "interaction/keys/KeyEvent.h"
#include "interaction/cursor/Navigation.h"
#include "document/score/ScoreView.h"
#include "document/entry/LyricVerses.h"
#include "interaction/window/ScoreWindowControls.h"
#include "editing/entry/Chooser.h"
#include "editing/commands/Editor.h"
#include "editing/undo/Undoer.h"
#include "document/entry/EntryContext.h"
#include "layout/Formatter.h"
#include "layout/LayoutContext.h"
#include "layout/PrintedPages.h"
#include "model/core/ArchiveContext.h"
#include "model/core/Utilities.h"
#include "model/measures/MeasureInfo.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/notes/LMChord.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/pages/Page.h"
#include "model/signs/LMFiguredBass.h"
#include "model/signs/LMLyric.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "settings/Preferences.h"

namespace tessarel {

namespace {

constexpr int32_t stepEntryKeypadZero = 82;
constexpr int32_t stepEntryKeypadPlus = 69;
constexpr int32_t stepEntryKeypadMinus = 78;

void stepEntryAppendUtf8(std::string& text, char32_t ch)
{
    if (ch < 0x80) {
        text += static_cast<char>(ch);
    } else if (ch < 0x800) {
        text += static_cast<char>(0xC0 | (ch >> 6));
        text += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        text += static_cast<char>(0xE0 | (ch >> 12));
        text += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (ch >> 18));
        text += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (ch & 0x3F));
    }
}

// The length in quarters an entered note or rest takes up; 0 for other objects.
float stepEntryDuration(const LMImage& image)
{
    if (const auto* note = dynamic_cast<const LMNote*>(&image))
        return note->noteDuration();
    if (const auto* rest = dynamic_cast<const LMRest*>(&image))
        return rest->noteDuration();
    return 0.0f;
}

// The object as filed: a note that joined a chord is found as the chord.
int32_t stepEntryTuplet(const LMImage& image)
{
    if (const auto* note = dynamic_cast<const LMNote*>(&image))
        return note->tupletImage() ? 1 : note->tuplet();
    if (const auto* rest = dynamic_cast<const LMRest*>(&image))
        return rest->tupletImage() ? 1 : rest->tuplet();
    return 1;
}

bool stepEntryBeamed(const LMImage& image)
{
    if (const auto* note = dynamic_cast<const LMNote*>(&image))
        return note->beam() != nullptr;
    if (const auto* rest = dynamic_cast<const LMRest*>(&image))
        return rest->isBeamed();
    return false;
}

}  // namespace

bool StepEntry::checkBeamedNote(const LMImage& image)
{
    int32_t code = image.routineCode();
    if (const auto* chord = dynamic_cast<const LMChord*>(&image)) {
        if (chord->noteList().empty())
            return false;
        code = chord->noteList().front()->routineCode();
    }
    return !stepEntryBeamed(image) && code >= RoutineCode::EighthNote && code <= RoutineCode::HundredTwentyEighthNote;
}

void StepEntry::addToBeamArray(const LMImage& image)
{
    if (!isAnyNoteOrRest(image.routineCode()) || isAnyGraceNote(image.routineCode()))
        return;
    const MeasureInfo* info = m_score->measureInfo(image.measureNum());
    if (info == nullptr)
        return;
    const float start = info->realBeat(image.beatPos());
    const float end = durRound(start + stepEntryDuration(image));
    float previous = 0.0f;
    if (checkBeamedNote(image)) {
        // The group stays open until a note ends it.
        if (!info->shouldBeamNow(end, previous))
            return;
        buildBeamListUpTo(image.voiceNum(), image.measureNum(), end);
    } else {
        // A longer value ends what came before it.
        buildBeamListUpTo(image.voiceNum(), image.measureNum(), start);
    }
}

void StepEntry::buildBeamListUpTo(int32_t voice, int32_t measure, float end)
{
    const Measure* home = m_score->measureMaster().measureAt(voice, measure);
    const MeasureInfo* info = m_score->measureInfo(measure);
    if (home == nullptr || info == nullptr)
        return;
    // Runs are cut at anything already beamed, so no note gets a second beam.
    std::vector<LMImage*> run;
    auto close = [&] {
        if (run.size() >= 2)
            m_score->undoer().keepBeamStates(run);
        Chooser::beamByBeatInScore(run, *m_score);
        run.clear();
    };
    for (const auto& object : home->noteList()) {
        const int32_t code = object->routineCode();
        if (!isAnyNoteOrRest(code) || isAnyGraceNote(code))
            continue;
        if (info->realBeat(object->beatPos()) >= end - 0.001f)
            break;
        if (stepEntryBeamed(*object)) {
            close();
            continue;
        }
        run.push_back(object.get());
    }
    close();
}

void StepEntry::checkTuplets(const LMImage& image)
{
    if (!isAnyNoteOrRest(image.routineCode()))
        return;
    const MeasureInfo* info = m_score->measureInfo(image.measureNum());
    if (info == nullptr)
        return;
    const float end = Chooser::roundCounter(info->realBeat(image.beatPos()) + stepEntryDuration(image));
    float previous = 0.0f;
    if (info->shouldBeamNow(end, previous))
        buildTupletUpTo(image.voiceNum(), image.measureNum(), end);
}

void StepEntry::buildTupletUpTo(int32_t voice, int32_t measure, float end)
{
    const Measure* home = m_score->measureMaster().measureAt(voice, measure);
    const MeasureInfo* info = m_score->measureInfo(measure);
    if (home == nullptr || info == nullptr)
        return;
    int32_t current = 0;
    for (const auto& object : home->noteList()) {
        if (object->beatPos() * info->beatMultiplier() >= end) {
            doTuplet();
            continue;
        }
        if (!isANoteOrRest(object->routineCode()))
            continue;
        const int32_t number = stepEntryTuplet(*object);
        if (number == 1)
            continue;
        if (!m_tupletList.empty() && number != current)
            doTuplet();
        current = number;
        m_tupletList.push_back(object.get());
    }
    doTuplet();
}

void StepEntry::doTuplet()
{
    if (m_tupletList.size() >= 2) {
        m_score->undoer().keepTupletLinks(m_tupletList);
        Chooser::makeTuplet(m_tupletList);
    }
    m_tupletList.clear();
}

std::optional<int32_t> StepEntry::quickKeyInterval(int32_t keyCode, bool shift)
{
    // The standard layout skips 90 between keypad 7 and keypad 8.
    int32_t digit = 0;
    if (keyCode >= 83 && keyCode <= 89)
        digit = keyCode - 82;
    else if (keyCode == 91 || keyCode == 92)
        digit = keyCode - 83;
    else
        return std::nullopt;
    const int32_t interval = digit - 1;
    return shift ? -interval : interval;
}

void StepEntry::processKey(const KeyEvent& event)
{
    const char32_t b = event.character;
    const char32_t c = event.charactersIgnoringModifiers;
    // A key that types no character (a function key) or only a control
    // character (Ctrl with a letter no menu took, as Ctrl+Z with nothing to
    // undo) leaves the command as it is: taken into it, it would stop every
    // following note.
    const bool editingKey = b == KeyEvent::backspaceCharacter || b == KeyEvent::deleteCharacter ||
                            b == KeyEvent::tabCharacter || b == KeyEvent::returnCharacter;
    const bool deadKey = b == 0 && event.option();
    if ((b < KeyEvent::spaceCharacter || b == KeyEvent::deleteCharacter) && !editingKey && !deadKey)
        return;
    if (m_chooser->clearCommand() && b != KeyEvent::spaceCharacter && b != KeyEvent::tabCharacter &&
        b != KeyEvent::returnCharacter && b != KeyEvent::escapeCharacter)
        m_chooser->setCommandField({});
    if (b == 0 && event.option()) {
        m_saveMod = c;
        return;
    }
    if (b == KeyEvent::backspaceCharacter || b == KeyEvent::deleteCharacter) {
        std::string text = m_chooser->commandField();
        if (!text.empty()) {
            // Whole characters: a composed accent is more than one byte.
            std::size_t end = text.size() - 1;
            while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
                --end;
            text.erase(end);
        }
        m_chooser->setCommandField(std::move(text));
        return;
    }
    if (b == KeyEvent::tabCharacter) {
        processTab();
        return;
    }
    if (b == KeyEvent::returnCharacter) {
        processReturn();
        return;
    }
    if (b == KeyEvent::spaceCharacter && !event.option() && !event.command()) {
        m_navigation->scoreNextSubBeat(event.shift() ? 1 : -1);
        return;
    }
    std::string text = m_chooser->commandField();
    if (m_saveMod != 0) {
        text += createAccentString(b);
    } else {
        stepEntryAppendUtf8(text, b);
        m_controls->followTypedCommand(text);
    }
    m_saveMod = 0;
    m_chooser->setCommand(text);
}

std::string StepEntry::createAccentString(char32_t composed)
{
    std::string text;
    stepEntryAppendUtf8(text, composed & 0xFF);
    return text;
}

void StepEntry::processReturn()
{
    const std::string text = m_chooser->commandField();
    m_chooser->parseCommand();
    if (!text.empty()) {
        constexpr int32_t lyricMode = 5;
        // A closing underscore asks for an extender line to the next note.
        const bool extender = text.back() == '_';
        bool entered = true;
        if (m_score->whatFlag() == lyricMode)
            createLyricFrom(text, extender);
        else if (text.front() == 'L')
            createLyricFrom(std::string_view(text).substr(1), extender);
        else if (text.front() == 'F')
            createFiguredBassFrom(std::string_view(text).substr(1));
        else
            entered = false;
        // The next syllable goes under the next note that begins a sound.
        if (entered)
            m_navigation->moveToNextSoundingNote();
    }
    m_chooser->setClearCommand(true);
}

bool StepEntry::placeLyric(LMLyric& lyric, const LMStaff*& staff)
{
    ScoreView& score = *m_score;
    const int32_t measure = score.cMeasure();
    auto& fields = score.fields();
    staff = Chooser::findGStaffOfMeasure(measure, score.gStaffNumber(), score);
    const auto& pages = score.pageList();
    if (staff == nullptr || score.cPage() < 0 || static_cast<std::size_t>(score.cPage()) >= pages.size())
        return false;
    m_navigation->setPreviousPos(measure, fields.beatCounter);
    lyric.setQVScore(&score);
    lyric.setImageID(score.nextID());
    lyric.setPageNum(score.cPage());
    lyric.setStaffAssoc(const_cast<LMStaff*>(staff));
    lyric.setMeasureNum(measure);
    lyric.setVoiceNum(staff->gStaffNum() * Score::voicesPerStaff);
    lyric.setBeatPos(fields.beatCounter);
    lyric.setx1(Chooser::getXPosFromBeatPosInMeasure(fields.beatCounter, measure, score));
    float y = pages[static_cast<std::size_t>(score.cPage())]->lyricPositionOnStaff(staff);
    // A system without a lyric line: two point sizes under the staff.
    if (y == 0.0f)
        y = staff->bottom() - 2.0f * staff->pointSize();
    lyric.sety1(y);
    return true;
}

void StepEntry::checkPrevLyric(const LMImage& image)
{
    if (const auto previous = m_prevLyric.lock(); previous && previous.get() == &image)
        m_prevLyric.reset();
}

void StepEntry::fileLyric(const std::shared_ptr<LMLyric>& lyric)
{
    ScoreView& score = *m_score;
    Measure* home = score.measureMaster().measureAt(lyric->voiceNum(), lyric->measureNum());
    if (home == nullptr)
        return;
    // A syllable deleted or undone since lives on in its undo record only,
    // out of its measure: a new hyphen never reaches out of it.
    if (const auto previous = m_prevLyric.lock()) {
        const Measure* held = score.measureMaster().measureAt(previous->voiceNum(), previous->measureNum());
        if (held == nullptr || !held->holds(*previous))
            checkPrevLyric(*previous);
        else if (previous->hasDash())
            previous->setDashTo(lyric.get());
    }
    home->addImage(lyric);
    score.addLyric(*lyric);
    // The hyphen now reaching it is drawn anew.
    LyricVerses::checkPreviousLyric(score, *lyric);
    m_prevLyric = lyric;
    score.setNeedsDisplayInRect(lyric->getEraseRect());
    selectEntered(lyric);
    Chooser::imageToUndoer(lyric, score);
}

std::shared_ptr<LMLyric> StepEntry::createLyricFrom(std::string_view text, bool extender)
{
    auto lyric = std::make_shared<LMLyric>();
    // The verse first: it sets the syllable's line under the staff.
    lyric->setLyricVerse(m_score->fields().cVerse);
    lyric->setLyricFont(m_score->lyricFont());
    const LMStaff* staff = nullptr;
    if (!placeLyric(*lyric, staff))
        return nullptr;
    lyric->setLyricText(text);
    if (extender) {
        lyric->setUnderscoreTo(m_navigation->findNextNote().get());
        lyric->setHasUnderscore(true);
    }
    fileLyric(lyric);
    return lyric;
}

std::shared_ptr<LMFiguredBass> StepEntry::createFiguredBassFrom(std::string_view text)
{
    auto figure = std::make_shared<LMFiguredBass>();
    const LMStaff* staff = nullptr;
    if (!placeLyric(*figure, staff))
        return nullptr;
    figure->setFBText(text);
    // A stack takes no lyric font; without a size of its own it takes its staff's.
    if (figure->pointSize() <= 0.0f)
        figure->setPointSize(staff->pointSize());
    fileLyric(figure);
    return figure;
}

void StepEntry::processTab() { m_navigation->moveToNextNote(); }

std::vector<std::shared_ptr<LMImage>> StepEntry::recentNotes() const
{
    std::vector<std::shared_ptr<LMImage>> live;
    for (const auto& entry : m_recentList) {
        if (auto note = entry.lock())
            live.push_back(std::move(note));
    }
    return live;
}

void StepEntry::enterQuickKey(int32_t keyCode, bool shift)
{
    if (const auto interval = quickKeyInterval(keyCode, shift)) {
        const int32_t staff = m_score->gStaffNumber();
        m_chooser->setLastQKSteps(m_chooser->quickKeyStepsOn(staff) + *interval, staff);
        noteFromQuickKeys(m_chooser->lastQKSteps());
        return;
    }
    if (keyCode == stepEntryKeypadZero)
        autoRest();
    else if (keyCode == stepEntryKeypadPlus)
        rotateAccidental(1);
    else if (keyCode == stepEntryKeypadMinus)
        rotateAccidental(-1);
    // The other keypad keys do nothing.
}

void StepEntry::rotateAccidental(int32_t step)
{
    Editor editor;
    editor.rotateAccidental(step, *m_score);
}

void StepEntry::addThisAccidental(int32_t accidental)
{
    Editor editor;
    editor.editAddAccidental(accidental, *m_score);
}

void StepEntry::selectEntered(const std::shared_ptr<LMImage>& first)
{
    ScoreView& score = *m_score;
    score.clearEditListAndUpdate();
    ScoreView::ImageList selection;
    // The note and every note tied on from it, so that an accidental typed next
    // changes the whole held pitch.
    const LMImage* link = first.get();
    for (int32_t links = 0; link != nullptr && links < 1024; ++links) {
        auto held = std::const_pointer_cast<LMImage>(link->shared_from_this());
        held->setIsSelected(true);
        score.setNeedsDisplayInRect(held->imageBounds());
        selection.push_back(std::move(held));
        const auto* note = dynamic_cast<const LMNote*>(link);
        link = note != nullptr ? note->tiedTo().get() : nullptr;
    }
    score.setEditList(std::move(selection));
}

std::shared_ptr<LMImage> StepEntry::enterAtCursor(int32_t code)
{
    ScoreView& score = *m_score;
    score.entryContext().setCursor(score.cMeasure(), score.fields().beatCounter);
    if (!m_chooser->createImage(code, score))
        return nullptr;
    const std::shared_ptr<LMImage> first = score.entryContext().cImage();
    auto last = m_chooser->placeCreatedImage(score);
    if (last) {
        if (first && isAnyNote(first->routineCode()))
            m_recentList.push_back(first);
        if (first)
            selectEntered(first);
        addToBeamArray(*last);
        checkTuplets(*last);
        incrementCursorPast(*last);
        score.undoer().remeasureFilledImages();
    }
    m_chooser->setClearCommand(true);
    return last;
}

std::shared_ptr<LMImage> StepEntry::noteFromQuickKeys(int32_t steps)
{
    if (!m_controls->alignmentOn())
        return nullptr;
    ScoreView& score = *m_score;
    const int32_t measure = score.cMeasure();
    const float beat = score.fields().beatCounter;
    const LMStaff* staff = Chooser::findGStaffOfMeasure(measure, score.gStaffNumber(), score);
    if (staff == nullptr)
        return nullptr;
    const float x = Chooser::getXPosFromBeatPosInMeasure(beat, measure, score);
    const float y = staff->y1() + staff->staffSpace() * static_cast<float>(steps);
    m_chooser->collectPoints({ x, y }, score);
    m_chooser->parseCommand();
    const int32_t code = m_chooser->check1Click();
    if (!isANote(code))
        return nullptr;
    score.entryContext().setAccidental(EntryContext::keyAccidental);
    const auto& values = m_chooser->parseDuration(score.entryContext());
    if (!(values[0].duration > 0.0f))
        return nullptr;
    return enterAtCursor(code);
}

std::shared_ptr<LMImage> StepEntry::autoRest()
{
    m_chooser->parseCommand();
    int32_t code = m_chooser->check1Click();
    if (isANote(code))
        code += 16;
    if (!isARest(code)) {
        m_chooser->setClearCommand(true);
        return nullptr;
    }
    return enterAtCursor(code);
}

void StepEntry::setCursorPosition(int32_t measure, float beat) { m_navigation->setPosition(measure, beat); }

void StepEntry::incrementCursorPast(const LMImage& image)
{
    if (isAnyGraceNote(image.routineCode()))
        return;
    advancePast(image);
}

void StepEntry::incrementCursorPastTies(const LMImage& image)
{
    const LMImage* last = &image;
    if (const auto* note = dynamic_cast<const LMNote*>(&image)) {
        // A chain never returns to its start; the bound keeps a damaged one finite.
        for (int32_t links = 0; note->tiedTo() && links < 1024; ++links)
            note = note->tiedTo().get();
        last = note;
    }
    advancePast(*last);
}

void StepEntry::advancePast(const LMImage& image)
{
    if (!m_controls->alignmentOn() || !m_controls->autoIncrement())
        return;
    ScoreView& score = *m_score;
    if (const LMStaff* staff = image.staffAssoc())
        score.setGStaffNumber(staff->gStaffNum());
    auto& fields = score.fields();
    fields.prevBeatCounter = fields.beatCounter;
    fields.prevMeasure = score.cMeasure();
    int32_t measure = image.measureNum();
    const MeasureInfo* info = score.measureInfo(measure);
    if (info == nullptr)
        return;
    const float end =
        Chooser::nextBeatPosInScore(info->realBeat(image.beatPos()), stepEntryDuration(image), measure, score);
    const MeasureInfo* landing = score.measureInfo(measure);
    if (landing == nullptr)
        return;
    const float beat = Chooser::roundCounter(landing->beatsFromDuration(end));
    const int32_t page = score.cPage();
    // A system the cursor leaves is complete for now: it is spaced before the
    // entry goes on in the next one. Not while a redo steps past what it gives
    // back: the cursor may leave a system the recorded entry never left, and
    // the record itself holds the spacing the entry gave.
    System* left = score.findSystemFromMeasure(fields.prevMeasure);
    const bool spacing = left != nullptr && score.preferences().autoFormat() && score.controller() != nullptr
                         && score.activity() != Activity::UndoRedo;
    const bool leaving = spacing && measure != fields.prevMeasure;
    const LayoutContext context = LayoutContext::of(score);
    if (leaving && left != score.findSystemFromMeasure(measure))
        score.controller()->formatter().formatTheSystem(context, *left);
    // The score's last system left short of its line grows with each note
    // typed into it, as a printed last line: each bar at its own spacing while
    // the line stays short, filling the line once it is long enough. Its
    // measures' spacing is in the entry's record already (the new note's
    // beats kept it).
    else if (spacing && Formatter::isLastSystemOfScore(context, *left) && Formatter::endsShortOfLine(*left))
        PrintedPages(score.controller()->formatter(), context).layLastSystem();
    setCursorPosition(measure, beat);
    // Without automatic page turns the cursor does not leave its page.
    if (!m_controls->autoPageTurns() && score.cPage() != page)
        setCursorPosition(fields.prevMeasure, fields.prevBeatCounter);
}

void StepEntry::incrementCursorBy(float quarters)
{
    if (!m_controls->alignmentOn())
        return;
    ScoreView& score = *m_score;
    auto& fields = score.fields();
    fields.prevMeasure = score.cMeasure();
    fields.prevBeatCounter = fields.beatCounter;
    const MeasureInfo* info = score.measureInfo(score.cMeasure());
    if (info == nullptr)
        return;
    setCursorPosition(score.cMeasure(), Chooser::roundCounter(fields.beatCounter + info->beatsFromDuration(quarters)));
    checkForBarline();
}

void StepEntry::checkForBarline()
{
    const float beats = m_navigation->getBeatMax(m_score->cMeasure());
    // A measure without beats has nothing to carry over.
    if (beats <= 0.0f || m_score->fields().beatCounter < beats)
        return;
    const float beat = m_score->fields().beatCounter - beats;
    m_navigation->checkNextMeasure(m_controls->autoPageTurns());
    if (m_score->cMeasure() != m_score->fields().prevMeasure)
        setCursorPosition(m_score->cMeasure(), beat);
}

}  // namespace tessarel
