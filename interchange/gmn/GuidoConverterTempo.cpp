// Tempo and dynamic tags: the tempo table the score's tempo map is written
// from, tempo texts, dynamic marks (two at one place may merge into one such
// as fp), the range crescendo, and the rest position.
#include "interchange/gmn/GuidoConverter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "document/score/ScoreView.h"
#include "model/lines/LMGraphics.h"
#include "model/signs/LMDynamics.h"

namespace tessarel {

int32_t GuidoConverter::getNoteTypeFrom(const std::string& text)
{
    static const struct {
        const char* text;
        int32_t code;
    } letters[] = {{"q", 3}, {"q ", 3}, {"q.", 2}, {"q .", 2}, {"q . ", 2}, {"h", 1}, {"h ", 1}, {"h.", 0}, {"h .", 0},
        {"h . ", 0}, {"e", 5}, {"e ", 5}, {"e.", 4}, {"e .", 4}, {"e . ", 4}, {"s", 7}, {"s ", 7}, {"s.", 6},
        {"s .", 6}, {"s . ", 6}};
    for (const auto& row : letters)
        if (text == row.text)
            return row.code;
    static const struct {
        const char* text;
        int32_t code;
    } fractions[] = {{"1/16", 7}, {"3/32", 6}, {"1/8", 5}, {"3/16", 4}, {"1/4", 3}, {"3/8", 2}, {"1/2", 1},
        {"3/4", 0}, {"1/16.", 6}, {"1/8.", 4}, {"1/4.", 2}, {"1/2.", 0}};
    for (const auto& row : fractions) {
        const std::string figure = row.text;
        if (text == figure || text == figure + " " || text == "[" + figure + "]" || text == "[" + figure + "] ")
            return row.code;
    }
    // Not a note figure: the text before "=" says something else ("Violin 1 = 2").
    return -1;
}

int32_t GuidoConverter::couldBeTempo(const std::string& text)
{
    return text.find('=') != std::string::npos ? 1 : 0;
}

bool GuidoConverter::parseTempoInText(const std::string& text, float position)
{
    if (couldBeTempo(text) == 0)
        return false;
    buildTempoStruct(text, position);
    return true;
}

std::optional<GuidoImportState::TempoEntry> GuidoConverter::tempoEntryFrom(const std::string& text, float position)
{
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos || text.find('=', equals + 1) != std::string::npos)
        return std::nullopt;
    const int32_t note = getNoteTypeFrom(text.substr(0, equals));
    const long tempo = std::strtol(text.c_str() + equals + 1, nullptr, 10);
    // A tempo no metronome shows is no tempo; the dotted half has no entry of its own.
    if (note <= 0 || tempo <= 0 || tempo > 1000)
        return std::nullopt;
    return GuidoImportState::TempoEntry {static_cast<int32_t>(tempo), position, note};
}

void GuidoConverter::buildTempoStruct(const std::string& text, float position)
{
    GuidoImportState& state = *m_state;
    const std::optional<GuidoImportState::TempoEntry> entry = tempoEntryFrom(text, position);
    if (!entry)
        return;
    if (state.tempoCounter > 0
        && position <= state.tStruct[static_cast<std::size_t>(state.tempoCounter - 1)].position)
        return;
    if (state.tempoCounter >= static_cast<int32_t>(GuidoImportState::tempoEntries)) {
        refuse("the text gives more tempi than a tempo map holds ("
            + std::to_string(GuidoImportState::tempoEntries) + ")");
        return;
    }
    state.tStruct[static_cast<std::size_t>(state.tempoCounter++)] = *entry;
}

std::pair<std::string, std::string> GuidoConverter::parseTempo(const std::string& text)
{
    // The spaces are taken out to read a note figure ("1 / 4"); words that
    // are no figure keep theirs ("Allegro molto" stays two words), and words
    // alone take no space after them.
    const std::size_t equals = text.find('=');
    const std::string written = text.substr(0, equals);
    std::string note = written;
    note.erase(std::remove(note.begin(), note.end(), ' '), note.end());
    const std::string rest = equals == std::string::npos ? std::string() : " " + text.substr(equals);
    static const struct {
        const char* figures[5];
        const char* shown;
    } table[] = {
        {{"1/4", "q", "[1/4]"}, "q "},
        {{"1/4.", "3/8", "q.", "[1/4.]", "[3/8]"}, "q . "},
        {{"1/2", "h", "[1/2]"}, "h "},
        {{"1/2.", "3/4", "[1/2.]", "[3/4]"}, "h . "},
        {{"1/1", "[1/1]"}, "w "},
        {{"1/1.", "3/2", "[1/1.]", "[3/2]"}, "w . "},
        {{"1/8", "e", "[1/8]"}, "e "},
        {{"1/8.", "3/16"}, "e. "},
        {{"e.", "[1/8.]", "[3/16]"}, "e . "},
        {{"1/16", "s", "[1/16]"}, "s "},
        {{"1/16.", "3/32", "s.", "[1/16.]", "[3/32]"}, "s . "},
    };
    for (const auto& row : table)
        for (const char* figure : row.figures)
            if (figure != nullptr && note == figure)
                return {row.shown, equals == std::string::npos ? std::string(" ") : rest};
    const std::size_t end = written.find_last_not_of(' ');
    return {end == std::string::npos ? std::string() : written.substr(0, end + 1), rest};
}

void GuidoConverter::addTempoUsing(GuidoTag& tag)
{
    GuidoImportState& state = *m_state;
    if (state.guidoPass != 3)
        return;
    // The tempo of the score is the first staff's: its first voice gives it.
    // A tempo another voice plays without showing it (a later part's sound
    // tempo) is kept aside, to count where the first voice gives none.
    // A tempo only heard may start before the place of its tag (beatOffset).
    const bool heardOnly = tag.numArgs() >= 1 && tag.getTagNameAt(0) == "bpm"
        && (tag.numArgs() == 1 || (tag.numArgs() == 2 && tag.getTagNameAt(1) == "beatOffset"));
    const float heardAt = tag.durPos() + (heardOnly ? getBeatOffset(tag) : 0.0f);
    if (state.voiceNum > 0) {
        if (heardOnly)
            if (const auto entry = tempoEntryFrom(tag.getStringAt(0), heardAt))
                state.heardTempi.push_back(*entry);
        return;
    }
    // "bpm" gives the tempo played ("1/4=96") apart from what is shown; a tag
    // of a bpm alone is heard and not seen.
    for (int32_t i = 0; i < tag.numArgs(); ++i)
        if (tag.getTagNameAt(i) == "bpm") {
            parseTempoInText(tag.getStringAt(i), i == 0 ? heardAt : tag.durPos());
            if (i == 0)
                return;
        }
    if (tag.getStringAt(0).empty())
        return;
    // Words may stand before a bracketed figure ("Moderato [1/4] = 85"): they
    // are shown first, and the figure after them is the metronome mark.
    const std::string& whole = tag.getStringAt(0);
    const std::size_t bracket = whole.find('[');
    const std::string words = bracket != std::string::npos && bracket > 0 ? whole.substr(0, bracket) : std::string();
    const std::string text = whole.substr(words.size());
    const bool figure = parseTempoInText(text, tag.durPos());
    const auto [note, rest] = parseTempo(text);
    // A height the tag gives (a converter's, clearing the notes under the mark)
    // is read as a text tag's; without one the mark stands at its own height.
    int32_t dx = 0;
    int32_t dy = tempoTextSteps + textStepsBelowDy;
    getOffsets(tag, dx, dy);
    addTempoText(words + note + rest, figure, tag.durPos(), words.size(), dy - textStepsBelowDy);
}

// ---- Dynamics ------------------------------------------------------------------------------------

bool GuidoConverter::mergeDynamic(LMImage& mark, int32_t code)
{
    static const struct {
        int32_t existing;
        int32_t added;
        int32_t merged;
    } table[] = {{41, 48, 63}, {41, 47, 62}, {41, 46, 61}, {42, 48, 60}, {42, 47, 59}, {42, 46, 58}, {43, 48, 57},
        {43, 47, 56}, {43, 46, 50}};
    for (const auto& row : table)
        if (mark.routineCode() == row.existing && code == row.added) {
            mark.setRoutineCode(row.merged);
            return true;
        }
    return false;
}

void GuidoConverter::addDynamicUsing(GuidoTag& tag)
{
    GuidoImportState& state = *m_state;
    if (state.guidoPass != 3)
        return;
    const int32_t code = tag.getDynamicType();
    int32_t dx = 0;
    int32_t dy = -6;
    getOffsets(tag, dx, dy);
    const float beatOffset = getBeatOffset(tag);
    const float position = tag.durPos() + beatOffset;
    if (!state.guidoList.empty()) {
        LMImage& last = *state.guidoList.back();
        if (last.routineCode() >= 39 && last.routineCode() <= 63
            && last.pasteOffset() == position + state.masterBeatAdjuster && mergeDynamic(last, code))
            return;
    }
    if (code == 0)
        return;
    addDynamicAt(code, position, dy, static_cast<float>(dx) * m_score->currentImageSize() * 0.125f);
}

void GuidoConverter::addCrescUsing(GuidoTag& tag)
{
    if (m_state->guidoPass != 3)
        return;
    int32_t dx = 0;
    int32_t dy = -8;
    getOffsets(tag, dx, dy);
    int32_t height = 4;
    getHeight(tag, height);
    const auto half = static_cast<int32_t>(std::lround(static_cast<double>(std::clamp(height, -400, 400)) * 0.5));
    auto hairpin = std::make_shared<LMGraphics>(145);
    hairpin->setSteps(dy);
    hairpin->setCrescMidY(static_cast<float>(dy));
    hairpin->setSteps2(dy + half);
    setUpImported(hairpin, tag.durPos());
    hairpin->setDeltaBeat2(tag.durPos2() - tag.durPos());
}

void GuidoConverter::addDimUsing(GuidoTag& tag)
{
    // The range diminuendo as the range crescendo, kept from its right end.
    if (m_state->guidoPass != 3)
        return;
    int32_t dx = 0;
    int32_t dy = -8;
    getOffsets(tag, dx, dy);
    int32_t height = 4;
    getHeight(tag, height);
    const auto half = static_cast<int32_t>(std::lround(static_cast<double>(std::clamp(height, -400, 400)) * 0.5));
    auto hairpin = std::make_shared<LMGraphics>(145);
    hairpin->setSteps(dy);
    hairpin->setCrescMidY(static_cast<float>(dy));
    hairpin->setSteps2(dy + half);
    setUpImported(hairpin, tag.durPos2());
    hairpin->setDeltaBeat2(tag.durPos() - tag.durPos2());
}

void GuidoConverter::addRestPosUsing(GuidoTag& tag)
{
    GuidoImportState& state = *m_state;
    state.currentRestPosition = 0;
    // print="no": the rest holds its time unseen (a MusicXML rest not printed).
    state.currentRestHidden = false;
    for (int32_t i = 1; i < tag.numArgs(); ++i)
        if (tag.getTagNameAt(i) == "print" && tag.getArgTypeAt(i) == 's')
            state.currentRestHidden = tag.getStringAt(i) == "no";
    switch (tag.getArgTypeAt(0)) {
    case 'f':
        if (std::isfinite(tag.getFloatAt(0)))
            state.currentRestPosition = static_cast<int32_t>(std::clamp(tag.getFloatAt(0), -64.0f, 64.0f));
        break;
    case 'i': state.currentRestPosition = std::clamp(tag.getIntAt(0), -64, 64); break;
    case 's': state.currentRestPosition = std::clamp(std::atoi(tag.getStringAt(0).c_str()), -64, 64); break;
    default: break;
    }
}

}  // namespace tessarel
