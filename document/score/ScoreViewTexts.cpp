// The score's lists of texts and its tempo map: texts join and leave the lists,
// pages going take their texts along, page texts become header texts and back,
// and tempo texts write and move their rows.
#include <algorithm>
#include <cmath>

#include "document/score/ScoreView.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureInfo.h"
#include "model/signs/LMLyric.h"
#include "settings/Preferences.h"
#include "model/text/LMGFwdText.h"
#include "model/text/LMHeaderText.h"
#include "model/text/LMTempoText.h"
#include "model/text/LMText.h"

namespace tessarel {

namespace {

// Compares addresses, not contents, so two texts with the same words can both be listed. The text
// must already be owned by a shared pointer, since the list takes a share in it.
void scoreViewTextsAddOnce(std::vector<std::shared_ptr<LMText>>& list, LMText& text)
{
    const auto found = std::find_if(list.begin(), list.end(), [&text](const auto& item) { return item.get() == &text; });
    if (found != list.end())
        return;
    if (auto shared = std::dynamic_pointer_cast<LMText>(text.shared_from_this()))
        list.push_back(std::move(shared));
}

// The list may hold the last share, so the text can be gone after this call. Callers that still
// need it must keep a share of their own.
void scoreViewTextsRemove(std::vector<std::shared_ptr<LMText>>& list, const LMText& text)
{
    std::erase_if(list, [&text](const auto& item) { return item.get() == &text; });
}

}  // namespace

void ScoreView::addText(LMText& text)
{
    scoreViewTextsAddOnce(m_textList, text);
    // A group or loop text coming onto the pages (made, pasted, read, undone
    // back) shows its library button on the page of its measure.
    if (auto* group = dynamic_cast<LMGFwdText*>(&text)) {
        // The button must exist before it is attached. A text that comes back with its button
        // keeps it.
        if (group->gfwdButton() == nullptr)
            group->initGFWDButton();
        group->attachButton();
    }
}

void ScoreView::addTitleText(LMText& text)
{
    scoreViewTextsAddOnce(m_titleList, text);
}

void ScoreView::removeFromTextList(LMText& text)
{
    // Page texts are kept in the title list alone and have no tempo row or button to clear up.
    if (text.routineCode() == LMText::pageTextCode) {
        scoreViewTextsRemove(m_titleList, text);
        return;
    }
    // The row is found by the text's measure and beat, so it must go while the text can still be
    // asked for them. A tempo text linked to measure 0 leaves the map alone.
    if (auto* tempo = dynamic_cast<LMTempoText*>(&text); tempo != nullptr && tempo->measureLink() > 0)
        m_tempoMap.removeRow(tempo->measureLink(), tempo->beatLink());
    // Leaving the pages closes its editor window, its code kept.
    if (auto* group = dynamic_cast<LMGFwdText*>(&text))
        group->detachButton();
    // This comes last because it may release the text, which the steps above still read.
    scoreViewTextsRemove(m_textList, text);
}

// A null header or one already listed is ignored. The score is set before the header joins the
// list.
void ScoreView::addHeaderText(std::shared_ptr<LMText> header)
{
    if (!header || std::find(m_headerList.begin(), m_headerList.end(), header) != m_headerList.end())
        return;
    header->setQVScore(this);
    m_headerList.push_back(std::move(header));
}

void ScoreView::removeHeaderText(const LMText& header)
{
    scoreViewTextsRemove(m_headerList, header);
}

// Called for a page that goes: its texts are dropped and texts on later pages move back by one.
// With page 2 gone, a text on page 2 is removed and one on page 5 moves to page 4. Header texts
// are only renumbered, and never below 0.
void ScoreView::adjustTextOnOrAfter(int32_t page)
{
    // A text is held by a measure as well as by a list, so both must let go of it. A voice or
    // measure number out of range means there is no measure to clear.
    const auto dropFromMeasure = [this](LMText& text) {
        const auto& allVoices = voices();
        if (text.voiceNum() >= 0 && static_cast<std::size_t>(text.voiceNum()) < allVoices.size()) {
            const auto& measures = allVoices[static_cast<std::size_t>(text.voiceNum())];
            if (text.measureNum() >= 0 && static_cast<std::size_t>(text.measureNum()) < measures.size())
                measures[static_cast<std::size_t>(text.measureNum())]->removeImage(text);
        }
    };
    for (auto* list : {&m_textList, &m_titleList}) {
        // Looping over a copy lets entries be erased from the real list, and keeps each text alive
        // until both its removals are done.
        const std::vector<std::shared_ptr<LMText>> texts = *list;
        for (const auto& text : texts) {
            if (text->onPage() == page) {
                dropFromMeasure(*text);
                scoreViewTextsRemove(*list, *text);
            } else if (text->onPage() > page) {
                text->setPageNum(text->onPage() - 1);
                text->adjustNewText();
            }
        }
    }
    // A header text shows on every page: the page it was made on going is no
    // reason to lose it from all the others.
    for (const auto& header : m_headerList)
        if (header->onPage() >= page && header->onPage() > 0)
            header->setPageNum(header->onPage() - 1);
}

// The new header is a separate object with its own code; the old text then leaves its measure and
// its list. The caller gets the header, and the text itself is not changed into one.
std::shared_ptr<LMText> ScoreView::convertToHeader(LMText& text)
{
    auto header = std::make_shared<LMHeaderText>();
    header->setRoutineCode(LMText::headerTextCode);
    text.copyToHeader(*header);
    // A page view of -1 puts the header on no page until the headers are next added to the view.
    header->setPageView(-1);
    // The measure and the list may hold the only shares in the text, and its code is still read
    // after the measure lets go, so a share is kept here to the end.
    const std::shared_ptr<LMImage> keep = text.shared_from_this();
    const auto& allVoices = voices();
    if (text.voiceNum() >= 0 && static_cast<std::size_t>(text.voiceNum()) < allVoices.size()) {
        const auto& measures = allVoices[static_cast<std::size_t>(text.voiceNum())];
        if (text.measureNum() >= 0 && static_cast<std::size_t>(text.measureNum()) < measures.size())
            measures[static_cast<std::size_t>(text.measureNum())]->removeImage(text);
    }
    // The list is chosen by the text's own code, since page texts and other texts are listed
    // apart.
    scoreViewTextsRemove(text.routineCode() == LMText::pageTextCode ? m_titleList : m_textList, text);
    addHeaderText(header);
    return header;
}

// The way back from a header always makes a page text, whatever kind of text the header came from.
std::shared_ptr<LMText> ScoreView::convertToText(LMText& header)
{
    auto text = std::make_shared<LMText>();
    header.copyToText(*text);
    // Set after the copying, so that the page text code stands whatever the copy brought along.
    text->setRoutineCode(LMText::pageTextCode);
    text->setQVScore(this);
    text->adjustNewText();
    const auto& allVoices = voices();
    // The copied voice and measure numbers may no longer exist in the score. The text then joins
    // the title list without a measure.
    if (text->voiceNum() >= 0 && static_cast<std::size_t>(text->voiceNum()) < allVoices.size()) {
        const auto& measures = allVoices[static_cast<std::size_t>(text->voiceNum())];
        if (text->measureNum() >= 0 && static_cast<std::size_t>(text->measureNum()) < measures.size())
            measures[static_cast<std::size_t>(text->measureNum())]->addImage(text);
    }
    addTitleText(*text);
    // The header goes last, as the list may hold its only share and nothing reads it afterwards.
    removeHeaderText(header);
    return text;
}

void ScoreView::insertNewTempo(int32_t kind, int32_t measure, float tempo, float beat)
{
    m_tempoMap.insertNewTempo(kind, measure, tempo, beat);
}

void ScoreView::adjustTempoMapFromTo(
    int32_t oldMeasure, float oldBeat, float newBeat, int32_t newMeasure, float tempo, int32_t kind)
{
    m_tempoMap.adjustTempoMapFromTo(oldMeasure, oldBeat, newBeat, newMeasure, tempo, kind);
}

void ScoreView::rebuildTempoMap()
{
    // The initial tempo stays unless a tempo text of the first measure sets it again.
    m_tempoMap.clearChanges();
    for (const auto& text : m_textList)
        text->insertNewTempo();
    // The texts are listed in the order they were added, not in score order, so the rows are
    // sorted once all are in.
    m_tempoMap.sortTempoMap();
}

// Drops a text left empty when editing ends. Only the last text of each list is looked at, so at
// most two are dropped, and an empty text further up stays. The dropped texts are returned, so the
// caller can keep them alive and put them back.
std::vector<std::shared_ptr<LMText>> ScoreView::endEditingInText(std::vector<int32_t>* places)
{
    std::vector<std::shared_ptr<LMText>> dropped;
    for (auto* list : {&m_textList, &m_titleList}) {
        if (list->empty() || !list->back()->text().empty())
            continue;
        // The share is taken before the list lets go, as the measure and the result still need the
        // text.
        const std::shared_ptr<LMText> last = list->back();
        list->pop_back();
        int32_t place = -1;
        const auto& allVoices = voices();
        if (last->voiceNum() >= 0 && static_cast<std::size_t>(last->voiceNum()) < allVoices.size()) {
            const auto& measures = allVoices[static_cast<std::size_t>(last->voiceNum())];
            if (last->measureNum() >= 0 && static_cast<std::size_t>(last->measureNum()) < measures.size()) {
                Measure& home = *measures[static_cast<std::size_t>(last->measureNum())];
                // The place must be read before the removal, which would lose it. It stays -1 if
                // the text has no measure.
                place = home.placeOf(*last);
                home.removeImage(*last);
            }
        }
        dropped.push_back(last);
        // Places are added in step with the dropped texts, so the same index serves both when the
        // caller's list starts empty.
        if (places != nullptr)
            places->push_back(place);
    }
    return dropped;
}

// Hidden texts keep the page view they had, while title texts are shown without that test. Headers
// all take the current page, whatever page they were made on.
void ScoreView::addTextToView(int32_t currentPage)
{
    for (const auto& text : m_textList)
        if (!text->hidden())
            text->setPageView(text->onPage());
    for (const auto& text : m_titleList)
        text->setPageView(text->onPage());
    addHeaderTextToView(currentPage);
}

void ScoreView::addHeaderTextToView(int32_t currentPage)
{
    for (const auto& header : m_headerList)
        header->setPageView(currentPage);
}

void ScoreView::removeTextFromView()
{
    // Empty texts go first, so they are not kept in the lists while out of view. The result is
    // ignored, so nothing here keeps them alive.
    endEditingInText();
    for (auto* list : {&m_textList, &m_titleList, &m_headerList})
        for (const auto& text : *list)
            text->setPageView(-1);
}

// A new text follows the font of the text added last, and the preferences serve only while there
// are none.
LabelFont ScoreView::textFont() const
{
    if (!m_textList.empty())
        return m_textList.back()->lastFont();
    const Preferences::FontChoice font = preferences().textFont();
    return {font.name, font.size};
}

// The lyric leaves the list before the links are checked, so only the lyrics that stay are
// searched for underscores leading to it.
void ScoreView::removeFromLyricList(const LMLyric& lyric)
{
    std::erase_if(m_lyricList, [&lyric](const std::weak_ptr<LMImage>& entry) {
        const auto alive = entry.lock();
        return !alive || alive.get() == &lyric;
    });
    checkDashFrom(lyric);
    checkUnderscoreFrom(lyric);
}

void ScoreView::checkUnderscoreFrom(const LMLyric& lyric) { checkUnderscores(lyric); }

// The target is held as a plain pointer and compared by address. Clearing it here keeps a lyric
// from pointing at an object that has gone, and the flag goes with it.
void ScoreView::checkUnderscores(const LMImage& note)
{
    for (LMLyric* lyric : lyricList()) {
        if (lyric->underscoreTo() == &note) {
            lyric->setUnderscoreTo(nullptr);
            lyric->setHasUnderscore(false);
        }
    }
}

LabelFont ScoreView::lyricFont() const
{
    const std::vector<LMLyric*> lyrics = lyricList();
    if (!lyrics.empty())
        return lyrics.back()->lyricFont();
    return {preferences().lyricFontName(), preferences().lyricFontSize()};
}

void ScoreView::changeLyricFont(const LabelFont& font)
{
    for (LMLyric* lyric : lyricList()) {
        lyric->setLyricFont(font);
        // The point size is kept at twice the font size, so a 12 point font gives 24; the two must
        // change together.
        lyric->setPointSize(2.0f * font.size);
    }
}

// Finds the place a duration after a given beat, crossing barlines as needed. An unknown measure
// gives the place back unchanged.
ScoreView::BeatPlace ScoreView::nextBeatPosInScore(int32_t measure, float beat, float duration) const
{
    const MeasureInfo* info = measureInfo(measure);
    if (info == nullptr)
        return {measure, beat};
    // The sum is in quarters. In measures of 4 quarters, starting at 3 with a duration of 2 gives
    // 5, which becomes 1 in the next measure. A sum of exactly 4 moves on to the next measure's
    // start, and the margin of 0.001 lets a sum just short through rounding do the same. A measure
    // with no length ends the walk.
    float quarters = info->realBeat(beat) + duration;
    // A duration past the measure's end runs on into the measures after it.
    while (info != nullptr && info->fullMeasureDur() > 0.0f && quarters >= info->fullMeasureDur() - 0.001f) {
        const MeasureInfo* next = measureInfo(measure + 1);
        // After the last measure there is nowhere to go, so the place stays there with the
        // quarters left over.
        if (next == nullptr)
            break;
        quarters -= info->fullMeasureDur();
        ++measure;
        info = next;
    }
    // Quarters turn back into beats by the measure reached, whose beat may differ from that of the
    // first one.
    return {measure, info->beatsFromDuration(quarters)};
}

// Looks in one measure of one voice for a lyric of the same verse. Beats are computed floats, so
// they match within 0.001 rather than exactly. The first match wins, and numbers out of range give
// null.
LMLyric* ScoreView::findLyricAt(int32_t voice, int32_t measure, int32_t verse, float beat) const
{
    const auto& allVoices = voices();
    if (voice < 0 || static_cast<std::size_t>(voice) >= allVoices.size())
        return nullptr;
    const auto& measures = allVoices[static_cast<std::size_t>(voice)];
    if (measure < 0 || static_cast<std::size_t>(measure) >= measures.size())
        return nullptr;
    for (const auto& image : measures[static_cast<std::size_t>(measure)]->noteList()) {
        auto* lyric = dynamic_cast<LMLyric*>(image.get());
        if (lyric != nullptr && lyric->verse() == verse && std::abs(lyric->beatPos() - beat) < 0.001f)
            return lyric;
    }
    return nullptr;
}

void ScoreView::linkDashFromToDur(LMLyric& lyric, float duration)
{
    // Written as a negated test so that a duration that is not a number is turned away along with
    // zero and negative ones.
    if (!(duration > 0.0f))
        return;
    const BeatPlace place = nextBeatPosInScore(lyric.measureNum(), lyric.beatPos(), duration);
    // The dash runs to a lyric of the same voice and verse. If none stands at that place, the dash
    // link stays as it was.
    if (LMLyric* target = findLyricAt(lyric.voiceNum(), place.measure, lyric.verse(), place.beat))
        lyric.setDashTo(target);
}

// An underscore ends on a note, not on another lyric, so the search goes through the notes of the
// lyric's own voice and the verse plays no part.
void ScoreView::linkUnderscoreFromToDur(LMLyric& lyric, float duration)
{
    if (!(duration > 0.0f))
        return;
    const BeatPlace place = nextBeatPosInScore(lyric.measureNum(), lyric.beatPos(), duration);
    const auto& allVoices = voices();
    if (lyric.voiceNum() < 0 || static_cast<std::size_t>(lyric.voiceNum()) >= allVoices.size())
        return;
    const auto& measures = allVoices[static_cast<std::size_t>(lyric.voiceNum())];
    // The place found may lie past this voice's measures, so it is tested against them before use.
    if (place.measure < 0 || static_cast<std::size_t>(place.measure) >= measures.size())
        return;
    // Only a plain pointer to the note is passed on, so the note must be cleared from the lyrics
    // when it goes, as the underscore check does.
    if (auto note = measures[static_cast<std::size_t>(place.measure)]->findNoteAt(place.beat))
        lyric.setUnderscoreTo(note.get());
}

}  // namespace tessarel
