// Texts of the tags (title, composer, measure texts, rehearsal marks), and
// what every handler shares: the readers of named arguments and the set-up
// each object a tag makes receives.
#include "interchange/gmn/GuidoConverter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "document/score/ScoreView.h"
#include "drawing/FontFinder.h"
#include "editing/commands/Editor.h"
#include "interchange/gmn/GmnLyricSplitter.h"
#include "interchange/gmn/GuidoFontChooser.h"
#include "model/measures/Measure.h"
#include "model/measures/MeasureMaster.h"
#include "model/pages/Page.h"
#include "model/pages/System.h"
#include "model/signs/LMLyric.h"
#include "model/staves/LMStaff.h"
#include "model/text/LMDimText.h"
#include "model/text/LMText.h"
#include "platform/graphics/FontManager.h"
#include "platform/text/MusicTextFont.h"
#include "platform/text/StringMetrics.h"

namespace tessarel {

namespace {

// The highest verse index a lyric is given (verses 1 to 10).
constexpr int32_t maxImportedVerse = 9;

// An argument as an integer: a float truncated toward zero (held to the
// integer range), an integer, or a string's leading integer.
int32_t guidoArgAsInt(const GuidoTag& tag, int32_t index)
{
    switch (tag.getArgTypeAt(index)) {
    case 'i': return tag.getIntAt(index);
    case 'f': {
        const float value = tag.getFloatAt(index);
        if (!std::isfinite(value))
            return 0;
        return static_cast<int32_t>(std::clamp(value, -2.0e9f, 2.0e9f));
    }
    case 's': return std::atoi(tag.getStringAt(index).c_str());
    default: return 0;
    }
}

}  // namespace

void GuidoConverter::getOffsets(const GuidoTag& tag, int32_t& dx, int32_t& dy)
{
    for (int32_t i = 0; i < tag.numArgs(); ++i) {
        if (tag.getTagNameAt(i) == "dx")
            dx = guidoArgAsInt(tag, i);
        else if (tag.getTagNameAt(i) == "dy")
            dy = guidoArgAsInt(tag, i);
    }
}

void GuidoConverter::getHeight(const GuidoTag& tag, int32_t& height)
{
    for (int32_t i = 0; i < tag.numArgs(); ++i)
        if (tag.getTagNameAt(i) == "height")
            height = guidoArgAsInt(tag, i);
}

float GuidoConverter::getBeatOffset(const GuidoTag& tag)
{
    float offset = 0.0f;
    for (int32_t i = 0; i < tag.numArgs(); ++i) {
        if (tag.getTagNameAt(i) != "beatOffset")
            continue;
        switch (tag.getArgTypeAt(i)) {
        case 'f': offset = tag.getFloatAt(i); break;
        case 'i': offset = static_cast<float>(tag.getIntAt(i)); break;
        case 's': offset = static_cast<float>(std::atof(tag.getStringAt(i).c_str())); break;
        default: break;
        }
    }
    return std::isfinite(offset) ? offset : 0.0f;
}

float GuidoConverter::extractPosFrom(const GuidoTag& tag, int32_t index)
{
    switch (tag.getArgTypeAt(index)) {
    case 'f': return std::isfinite(tag.getFloatAt(index)) ? tag.getFloatAt(index) : 0.0f;
    case 'i': return static_cast<float>(tag.getIntAt(index));
    case 's': {
        const std::string& text = tag.getStringAt(index);
        const std::string number = text.substr(0, text.find("hs"));
        const float value = static_cast<float>(std::atof(number.c_str()));
        return std::isfinite(value) ? value : 0.0f;
    }
    default: return 0.0f;
    }
}

void GuidoConverter::setUpImported(const std::shared_ptr<LMImage>& image, float position)
{
    GuidoImportState& state = *m_state;
    ScoreView& score = *m_score;
    image->setImageID(score.nextID());
    image->setPointSize(score.currentImageSize());
    image->setQVScore(&score);
    image->setMeasureNum(0);
    const int32_t voice = importVoice();
    image->setVoiceNum(voice);
    image->setSaveStaffNum(voice / ScoreView::voicesPerStaff);
    image->setPasteOffset(position + state.masterBeatAdjuster);
    image->setBeatPos(image->pasteOffset());
    state.guidoList.push_back(image);
}

// ---- Text set-up ---------------------------------------------------------------------------------

std::string GuidoConverter::removeHTMLJunk(const std::string& text)
{
    // Only whole entities, each read once: "&amp;lt;" is "&lt;", and a bare
    // "lt;" in ordinary text stays as written.
    static const struct {
        const char* entity;
        char character;
    } entities[] = {{"&amp;", '&'}, {"&quot;", '"'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&apos;", '\''}};
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        bool decoded = false;
        if (text[i] == '&') {
            for (const auto& entry : entities) {
                const std::string_view entity = entry.entity;
                if (text.compare(i, entity.size(), entity) == 0) {
                    result.push_back(entry.character);
                    i += entity.size();
                    decoded = true;
                    break;
                }
            }
        }
        if (!decoded)
            result.push_back(text[i++]);
    }
    return result;
}

bool GuidoConverter::isASmallNumber(const std::string& text)
{
    return text.size() <= 3 && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

LabelFont GuidoConverter::createFont(const GuidoTag& tag)
{
    if (m_options.fonts != nullptr)
        return m_options.fonts->createFont(tag, m_state->documentScaling);
    if (!m_installedFonts)
        m_installedFonts = std::make_unique<GuidoFontChooser>(GuidoFontChooser::installed(FontManager::shared()));
    return m_installedFonts->createFont(tag, m_state->documentScaling);
}

std::shared_ptr<LMText> GuidoConverter::newText(int32_t code, float x, float y, float width, const LabelFont& font)
{
    ScoreView& score = *m_score;
    std::shared_ptr<LMText> text;
    if (code == LMText::measureTextCode)
        text = std::make_shared<LMDimText>();
    else
        text = std::make_shared<LMText>();
    text->initTextFrameInView({x, y, width, font.size}, score.cPage(), font, Colour::black());
    // The frame fits the text once it is set: it starts as narrow as a text may be.
    (void)width;
    text->setFrame({x, y, LMText::minimumWidth, font.size});
    text->setRoutineCode(code);
    text->setImageID(score.nextID());
    text->setQVScore(&score);
    text->setPageNum(score.cPage());
    text->setPageView(score.cPage());
    return text;
}

void GuidoConverter::addTempoText(
    const std::string& content, bool figure, float position, std::size_t figureAt, int32_t steps)
{
    ScoreView& score = *m_score;
    // 18 points over the program's 24-point staff, in proportion over others.
    const float staff = score.currentImageSize();
    const float size = staff > 0.0f ? std::max(6.0f, 18.0f * staff / 24.0f) : 18.0f;
    auto text = newText(LMText::measureTextCode, 10000.0f, 10000.0f, 100.0f, {"Helvetica", size});
    text->setString(content);
    // A metronome mark shows its note as the music font's note.
    if (figure && figureAt < content.size())
        text->changeFontOnRange({"Veyrand", size}, figureAt, 1);
    text->resetCoords();
    text->setSteps(steps);
    setUpImported(text, position);
    text->setVoiceNum(0);
    text->setSaveStaffNum(0);
    score.addText(*text);
}

// ---- Title and composer --------------------------------------------------------------------------

namespace {

// Where a title of this width starts when centred between the page's margins.
float guidoCentredX(const Page& page, float wide)
{
    return std::max(page.leftMargin(), (page.leftMargin() + page.rightMargin() - wide) / 2.0f);
}

}  // namespace

void GuidoConverter::addHeaderText(GuidoTag& tag, float x, float width, float height, float size, bool centred)
{
    GuidoImportState& state = *m_state;
    if (state.guidoPass != 3 || m_score == nullptr)
        return;
    ScoreView& score = *m_score;
    const std::string content = tag.getStringAt(0);
    if (content.empty() || score.pageList().empty())
        return;
    const Page& page = *score.pageList().front();
    const float top = page.topMargin();
    auto text = newText(LMText::pageTextCode, x, top + 36.0f, width, score.textFont());
    (void)height;
    text->setString(content);
    if (centred)
        text->setAlignment(TextAlignment::Center);
    text->setFontSizeTo(size);
    text->resetCoords();
    // A text too long for its place would run past the right margin: the
    // title is centred between the margins instead, the composer ends at the
    // right one.
    const auto wide = static_cast<float>(text->bounds().width);
    const float end = page.rightMargin();
    const bool moved = x + wide > end;
    if (moved)
        x = centred ? guidoCentredX(page, wide) : std::max(page.leftMargin(), end - wide);
    text->setFrameOrigin(x, top + 36.0f);
    const float step = score.currentImageSize() / 8.0f;
    const int32_t line = step > 0.0f ? static_cast<int32_t>(std::ceil(1.25f * size / step)) : 0;
    setUpImported(text, headerPosition(x, top + 36.0f));
    (centred ? state.titlesPlaced : state.composersPlaced).push_back({text, line, moved, x});
    stackHeaderTexts(page, top + 36.0f);
    score.addTitleText(*text);
}

float GuidoConverter::headerPosition(float x, float y)
{
    ScoreView& score = *m_score;
    const int32_t measure = std::max(0, score.findMeasureFromCoords(x, y));
    const float beat = score.getBeatPosFromXInMeasure(x, measure);
    Editor editor;
    const float position = editor.calcDurFromToInScore(0, 0.0f, measure, beat, score);
    return std::isfinite(position) ? position : 0.0f;
}

void GuidoConverter::stackHeaderTexts(const Page& page, float y)
{
    // Each column (titles centred, composers at the right) stacks upward from
    // 16 steps over the first staff, its last text lowest: a subtitle or an
    // opus number stands under the line before it, and no header runs down
    // into the staff. Titles that would cross a composer's line stand above
    // the composers' column.
    GuidoImportState& state = *m_state;
    // Once one title had to be centred between the margins, the others line
    // up on the same centre rather than starting at their usual place.
    const auto moved = [](const auto& line) { return line.moved; };
    if (std::any_of(state.titlesPlaced.begin(), state.titlesPlaced.end(), moved)) {
        for (auto& title : state.titlesPlaced) {
            if (title.moved)
                continue;
            const float x = guidoCentredX(page, static_cast<float>(title.text->bounds().width));
            title.text->setFrameOrigin(x, y);
            title.x = x;
            // A header text is placed by the time its place falls at.
            title.text->setPasteOffset(headerPosition(x, y) + state.masterBeatAdjuster);
            title.text->setBeatPos(title.text->pasteOffset());
            title.moved = true;
        }
    }
    const auto stack = [](std::vector<GuidoImportState::HeaderLine>& column, int32_t base) {
        int32_t steps = base;
        for (auto it = column.rbegin(); it != column.rend(); ++it) {
            it->text->setSteps(steps);
            steps += it->steps;
        }
        return steps - base;
    };
    const int32_t composers = stack(state.composersPlaced, 16);
    const auto crosses = [&](const GuidoImportState::HeaderLine& title) {
        const Rect own = title.text->bounds();
        return std::any_of(state.composersPlaced.begin(), state.composersPlaced.end(), [&](const auto& composer) {
            const Rect other = composer.text->bounds();
            return own.x < other.x + other.width && other.x < own.x + own.width;
        });
    };
    const bool above = std::any_of(state.titlesPlaced.begin(), state.titlesPlaced.end(), crosses);
    stack(state.titlesPlaced, above ? 16 + composers : 16);
}

void GuidoConverter::settleHeaderTexts()
{
    // The paste places a header text by the time its place falls at, on the
    // pages as they stood before the layout: a centred title or a composer
    // ending at the margin would drift with the measures. Each is put back
    // where its column says, on the first page as laid out.
    GuidoImportState& state = *m_state;
    if (m_score == nullptr || m_score->pageList().empty())
        return;
    const Page& page = *m_score->pageList().front();
    const auto put = [](LMText& text, float x) {
        text.setFrameOrigin(x, static_cast<float>(text.bounds().y));
    };
    for (const auto& title : state.titlesPlaced) {
        const auto wide = static_cast<float>(title.text->bounds().width);
        put(*title.text, title.moved ? guidoCentredX(page, wide) : title.x);
    }
    for (const auto& composer : state.composersPlaced) {
        const auto wide = static_cast<float>(composer.text->bounds().width);
        put(*composer.text, composer.moved ? std::max(page.leftMargin(), page.rightMargin() - wide) : composer.x);
    }
}

void GuidoConverter::addTitleUsing(GuidoTag& tag)
{
    addHeaderText(tag, 300.0f, 200.0f, 32.0f, 24.0f, true);
}

void GuidoConverter::addComposerUsing(GuidoTag& tag)
{
    addHeaderText(tag, 600.0f, 100.0f, 24.0f, 12.0f, false);
}

// ---- Measure texts and rehearsal marks -----------------------------------------------------------

namespace {

// "justify" or "halign": centre 2, right 1; another word keeps the alignment.
void guidoReadJustify(const GuidoTag& tag, int32_t& alignment)
{
    for (int32_t i = 0; i < tag.numArgs(); ++i) {
        const std::string& name = tag.getTagNameAt(i);
        if (name != "justify" && name != "halign")
            continue;
        if (tag.getStringAt(i) == "center")
            alignment = 2;
        else if (tag.getStringAt(i) == "right")
            alignment = 1;
    }
}

// "dx" and "xOffset" are one offset; "dy" as the readers read it.
void guidoReadTextOffsets(const GuidoTag& tag, int32_t& dx, int32_t& dy)
{
    GuidoConverter::getOffsets(tag, dx, dy);
    for (int32_t i = 0; i < tag.numArgs(); ++i)
        if (tag.getTagNameAt(i) == "xOffset")
            dx = guidoArgAsInt(tag, i);
}

}  // namespace

void GuidoConverter::addTextUsing(GuidoTag& tag)
{
    GuidoImportState& state = *m_state;
    if (state.guidoPass != 3 || m_score == nullptr)
        return;
    ScoreView& score = *m_score;
    const std::string content = removeHTMLJunk(tag.getStringAt(0));
    const LabelFont font = createFont(tag);
    if (checkSibeliusDynamic(font, tag, content))
        return;
    int32_t alignment = 0;
    guidoReadJustify(tag, alignment);
    int32_t dx = 0;
    int32_t dy = 8;
    guidoReadTextOffsets(tag, dx, dy);
    const float beatOffset = getBeatOffset(tag);
    if (content.empty())
        return;
    auto text = newText(LMText::measureTextCode, 10000.0f, 10000.0f, 100.0f, font);
    text->setSteps(dy - textStepsBelowDy);
    text->setXOffset(beatOffset != 0.0f ? 0.0f : static_cast<float>(dx) * score.currentImageSize() * 0.125f);
    if (parseTempoInText(content, tag.durPos() + beatOffset)) {
        // A tempo text: its note figure shows as the music font's note. A
        // note written as Unicode's (as MusicXML writers write it) is that
        // note; any other figure of two characters shows as a quarter.
        const auto note = MusicTextFont::letterOfLeadingNote(content);
        const std::string shown = note ? note->first + content.substr(note->second)
                                       : "q " + (content.size() > 2 ? content.substr(2) : std::string());
        text->setFont(font.name == "Veyrand" ? font : LabelFont {"Helvetica", 0.75f * font.size});
        text->setString(shown);
        text->changeFontOnRange({"Veyrand", font.size}, 0, 1);
    } else {
        text->setString(content);
    }
    text->setAlignment(static_cast<TextAlignment>(alignment));
    text->resetCoords();
    setUpImported(text, beatOffset + tag.durPos());
    score.addText(*text);
}

bool GuidoConverter::checkSibeliusDynamic(const LabelFont& font, const GuidoTag& tag, const std::string& text)
{
    if (font.name != "OpusText" && font.name != "OpusTextStd")
        return false;
    const int32_t code = findEmbeddedDynamic(text);
    if (code == 0)
        return false;
    int32_t dx = 0;
    int32_t dy = 8;
    getOffsets(tag, dx, dy);
    addDynamicAt(code, tag.durPos(), dy - 3, 0.0f);
    return true;
}

void GuidoConverter::addRehearsalUsing(GuidoTag& tag)
{
    GuidoImportState& state = *m_state;
    if (state.guidoPass != 3 || m_score == nullptr)
        return;
    ScoreView& score = *m_score;
    const std::string content = removeHTMLJunk(tag.getStringAt(0));
    const LabelFont font = createFont(tag);
    int32_t dx = 0;
    int32_t dy = 12;
    guidoReadTextOffsets(tag, dx, dy);
    const auto lastText = [&state]() -> LMText* {
        if (state.guidoList.empty() || state.guidoList.back()->routineCode() != LMText::measureTextCode)
            return nullptr;
        return dynamic_cast<LMText*>(state.guidoList.back().get());
    };
    if (!content.empty()) {
        LMText* previous = lastText();
        if (dy == 12 && dx == 0 && previous != nullptr && (previous->hasBox() || previous->hasCircle())) {
            // A second mark at once continues the first.
            previous->addTextWithStringAndFont(content, font);
            previous->resetCoords();
        } else {
            auto text = newText(LMText::measureTextCode, 10000.0f, 10000.0f, 100.0f, font);
            text->setSteps(dy - 2);
            text->setXOffset(score.currentImageSize() * 0.125f * static_cast<float>(dx) - font.size);
            text->setFont(font);
            text->setString(content);
            text->setAlignment(TextAlignment::Left);
            text->resetCoords();
            setUpImported(text, tag.durPos());
            score.addText(*text);
        }
    }
    // A number of up to three digits is circled; any other mark boxed.
    if (LMText* text = lastText()) {
        if (isASmallNumber(text->string()))
            text->setHasCircle(true);
        else
            text->setHasBox(true);
    }
}

// ---- Page texts ----------------------------------------------------------------------------------

void GuidoConverter::getWidth(const GuidoTag& tag, int32_t& width)
{
    for (int32_t i = 0; i < tag.numArgs(); ++i)
        if (tag.getTagNameAt(i) == "width")
            width = guidoArgAsInt(tag, i);
}

void GuidoConverter::adjustBoundsWith(const std::string& text, const LabelFont& font, int32_t justification, Rect& frame)
{
    // Measured in the face the text is drawn in: a family not installed is
    // drawn in its stand-in, and a frame measured otherwise lets a right-set
    // credit run past the paper's edge.
    FontFinder finder(FontManager::shared());
    const std::optional<Font> face = finder.textFont(font.name, font.size);
    // Without the font, an average letter is half as wide as the font is high.
    const float letters = face ? widthOfString(*face, text) : 0.5f * font.size * static_cast<float>(text.size());
    const double width = static_cast<double>(letters) + 0.25 * font.size;
    if (justification < 0 || justification > 2)
        return;
    frame.width = width;
    if (justification == 1)
        frame.x -= width;
    else if (justification == 2)
        frame.x -= width / 2.0;
}

void GuidoConverter::addPageTextUsing(GuidoTag& tag)
{
    GuidoImportState& state = *m_state;
    if (state.guidoPass != 3 || m_score == nullptr)
        return;
    ScoreView& score = *m_score;
    const std::string content = removeHTMLJunk(tag.getStringAt(0));
    const LabelFont font = createFont(tag);
    int32_t page = 0;
    int32_t justify = 0;
    float xpos = 10000.0f;
    float ypos = 10000.0f;
    for (int32_t i = 0; i < tag.numArgs(); ++i) {
        const std::string& name = tag.getTagNameAt(i);
        if (name == "pagenum") {
            page = guidoArgAsInt(tag, i) - 1;
        } else if (name == "justify") {
            const std::string& word = tag.getStringAt(i);
            justify = word == "center" ? 2 : word == "right" ? 1 : word == "left" ? 0 : justify;
            state.lastJustify = justify;
        } else if (name == "xpos") {
            xpos = state.lastXPos = extractPosFrom(tag, i);
        } else if (name == "ypos") {
            ypos = state.lastYPos = extractPosFrom(tag, i);
        }
    }
    if (content.empty())
        return;
    const float x = xpos == 10000.0f ? state.lastXPos : xpos;
    float y = ypos;
    if (ypos == 10000.0f) {
        // A text without a place goes a line of its own size below the last:
        // places are in 3-point half spaces, sizes in points.
        y = state.lastYPos - font.size / 3.0f;
        justify = state.lastJustify;
    }
    Rect frame {3.0 * x, 3.0 * y, 100.0, font.size};
    adjustBoundsWith(content, font, justify, frame);
    // A page the score does not have takes no text.
    if (page < 0 || page >= static_cast<int32_t>(score.pageList().size()))
        return;
    auto text = std::make_shared<LMText>();
    text->initTextFrameInView(frame, page, font, Colour::black());
    text->setRoutineCode(LMText::pageTextCode);
    text->setImageID(score.nextID());
    text->setQVScore(&score);
    text->setString(content);
    text->setAlignment(static_cast<TextAlignment>(justify));
    text->setFrame(frame);
    text->setPageNum(page);
    text->setPageView(page);
    state.pageTextList.push_back(text);
}

void GuidoConverter::pastePageText()
{
    GuidoImportState& state = *m_state;
    ScoreView& score = *m_score;
    for (const auto& image : state.pageTextList) {
        auto* text = dynamic_cast<LMText*>(image.get());
        if (text == nullptr || text->onPage() < 0 || text->onPage() >= static_cast<int32_t>(score.pageList().size()))
            continue;
        const Page& page = *score.pageList()[static_cast<std::size_t>(text->onPage())];
        const Rect frame = text->bounds();
        const auto x = static_cast<float>(frame.x);
        const auto y = static_cast<float>(frame.y);
        const int32_t measure = score.findMeasureFromCoordsOnPage(x, y, page);
        if (measure < 0)
            continue;
        text->setCoords();
        const float middle = y + static_cast<float>(frame.height) / 2.0f;
        LMStaff* staff = score.closestStaffOnAnyPage(measure, middle);
        if (staff == nullptr)
            continue;
        // A staff the file hides takes its measures' texts out of sight with
        // it (an orchestral score hiding its empty top staves lost its title
        // and composer): the text goes with the nearest staff that shows.
        if (const System* system = page.findSystemFromY(middle)) {
            const auto hidden = [system](const LMStaff& each) {
                const auto& list = system->hiddenSetup();
                return std::find(list.begin(), list.end(), each.gStaffNum()) != list.end();
            };
            if (hidden(*staff)) {
                float nearest = std::numeric_limits<float>::max();
                for (const auto& each : system->staffList())
                    if (!hidden(*each) && std::abs(each->midLine() - middle) < nearest) {
                        nearest = std::abs(each->midLine() - middle);
                        staff = each.get();
                    }
            }
        }
        text->setStaffAssoc(staff);
        text->countSteps();
        const float beat = score.getBeatPosFromXInMeasureOnPage(x, measure, page);
        text->setMeasureNum(measure);
        const int32_t voice = staff->gStaffNum() * ScoreView::voicesPerStaff;
        text->setVoiceNum(voice);
        text->setSaveStaffNum(voice / ScoreView::voicesPerStaff);
        Measure* home = score.measureMaster().measureAt(voice, measure);
        if (home == nullptr)
            continue;
        home->addImageAt(image, beat);
        if (text->routineCode() == LMText::pageTextCode)
            score.addTitleText(*text);
        else
            score.addText(*text);
    }
    state.pageTextList.clear();
}

// ---- Lyrics --------------------------------------------------------------------------------------

void GuidoConverter::addLyricUsing(GuidoTag& tag)
{
    GuidoImportState& state = *m_state;
    std::vector<float> onsets;
    if (auto found = state.lyricRangeOnsets.find(tag.tagID()); found != state.lyricRangeOnsets.end()) {
        onsets = std::move(found->second);
        state.lyricRangeOnsets.erase(found);
    }
    if (state.guidoPass != 3 || m_score == nullptr || tag.getArgTypeAt(0) != 's')
        return;
    const std::string& content = tag.getStringAt(0);
    if (content.empty())
        return;
    // A verse number counts from 1; verses beyond the ones a score keeps apart
    // stand on the last of them.
    int32_t verse = -1;
    for (int32_t i = 1; i < tag.numArgs(); ++i)
        if (tag.getTagNameAt(i) == "verse")
            verse = std::clamp(guidoArgAsInt(tag, i) - 1, 0, maxImportedVerse);
    LyricLook look = lyricLookOf(tag);
    // A paste moves no lyric line of the score it goes into: a range asked
    // above the line stands on it.
    if (state.guidoType)
        look.lowered = std::max(look.lowered, 0);
    // A tag without notes of its own is one syllable where it stands.
    if (onsets.empty()) {
        addSyllable(content, tag.durPos(), verse >= 0 ? verse : look.lowered, look);
        return;
    }
    // A range sung over notes an earlier range of the staff sang is the verse
    // below the lowest of those, unless the tag names its verse.
    const float start = tag.durPos() + state.masterBeatAdjuster;
    const float end = std::max(tag.durPos2() + state.masterBeatAdjuster, start);
    std::vector<GuidoImportState::LyricSpan>& spans = state.lyricSpans[importVoice() / ScoreView::voicesPerStaff];
    // Otherwise an offset puts a range no earlier one sings over on the verse
    // line nearest to it, below the staff's lyric line or above it (a verse
    // under 0, which the laid-out staff makes its top verse). Under an earlier
    // range its offset only stacks it below that one (GUIDO's files space
    // verses for its own lyric font): it takes the next line, and no line
    // stays empty between.
    if (verse < 0) {
        verse = look.lowered;
        bool under = false;
        for (const GuidoImportState::LyricSpan& span : spans)
            if (span.start < end && start < span.end) {
                verse = under ? std::max(verse, span.verse + 1) : span.verse + 1;
                under = true;
            }
        verse = std::min(verse, maxImportedVerse);
    }
    spans.push_back({start, end, verse});
    // Syllables beyond the range's notes have no note to stand under.
    for (const GmnLyricSplitter::Syllable& syllable : GmnLyricSplitter::split(content))
        if (static_cast<std::size_t>(syllable.note) < onsets.size())
            addSyllable(syllable.text, onsets[static_cast<std::size_t>(syllable.note)], verse, look);
}

GuidoConverter::LyricLook GuidoConverter::lyricLookOf(const GuidoTag& tag) const
{
    // "dy" is in half spaces of the staff when written without a unit (as
    // GUIDO reads it), else in the unit it names: points, or a length of the
    // page (metres, centimetres, millimetres, inches, picas); up the page is
    // above the staff's lyric line. "fsize" in points unless it names another
    // unit. "autopos" on: under all the music of the staff, as GUIDO places
    // such lyrics below a box holding every note of the staff.
    const ScoreView& score = *m_score;
    const float halfSpace = score.currentImageSize() * 0.125f;
    LyricLook look;
    look.belowAllInk = m_state->lyricsAutoPos;
    for (int32_t i = 1; i < tag.numArgs(); ++i) {
        const std::string& name = tag.getTagNameAt(i);
        if (name == "dy" && halfSpace > 0.0f && score.verseLeading() > 0.0f) {
            const int32_t unit = tag.getUnitAt(i);
            const bool inHalfSpaces = tag.getArgTypeAt(i) == 's' || unit == GuidoTag::HalfSpaces
                || unit == GuidoTag::Relative || (unit == GuidoTag::Points && !tag.hasUnitAt(i));
            const float points = inHalfSpaces ? extractPosFrom(tag, i) * halfSpace : lengthInPoints(tag, i);
            // Lines are one verse leading apart, the first on the staff's lyric line.
            const float lines = std::round(-points / score.verseLeading());
            const auto most = static_cast<float>(maxImportedVerse);
            look.lowered = static_cast<int32_t>(std::clamp(std::isfinite(lines) ? lines : 0.0f, -most, most));
        } else if (name == "fsize") {
            const float points = lengthInPoints(tag, i) * m_state->documentScaling;
            // No syllable smaller or larger than a text of the score may be.
            if (points > 0.0f)
                look.fontSize = std::clamp(std::ceil(points), 8.0f, 256.0f);
        } else if (name == "autopos") {
            look.belowAllInk = tag.getArgTypeAt(i) == 's' && tag.getStringAt(i) == "on";
        }
    }
    return look;
}

void GuidoConverter::loadAuto(const GuidoTag& tag)
{
    // The other switches (end barlines, breaks, the order of clef, key and
    // meter, instrument and dynamics places) have no counterpart here.
    for (int32_t i = 0; i < tag.numArgs(); ++i) {
        const std::string& name = tag.getTagNameAt(i);
        if ((name == "autoLyricsPos" || name == "lyricsAutoPos") && tag.getArgTypeAt(i) == 's')
            m_state->lyricsAutoPos = tag.getStringAt(i) == "on";
    }
}

void GuidoConverter::addSyllable(const std::string& text, float position, int32_t verse, const LyricLook& look)
{
    const float fontSize = look.fontSize;
    GuidoImportState& state = *m_state;
    ScoreView& score = *m_score;
    auto lyric = std::make_shared<LMLyric>();
    lyric->setLyricVerse(verse);
    lyric->setLyricFont(score.lyricFont());
    bool goesOn = text.back() == '-';
    if (text.find('\\') == std::string::npos) {
        lyric->setLyricText(text);
    } else {
        // A backslash keeps the character after it as text (a MusicXML
        // syllable's own hyphen or quote); unescaped, a hyphen still says the
        // word goes on and an underscore that the syllable is held.
        std::string written;
        bool dash = false;
        bool underscore = false;
        for (std::size_t at = 0; at < text.size() && !underscore; ++at) {
            if (text[at] == '\\' && at + 1 < text.size())
                written += text[++at];
            else if (text[at] == '-')
                dash = true;
            else if (text[at] == '_')
                underscore = true;
            else
                written += text[at];
        }
        lyric->setWrittenText(std::move(written), dash, underscore);
        goesOn = dash;
    }
    lyric->setSteps(-4);
    setUpImported(lyric, position);
    // The point size is twice the font's; setting it measures the text again.
    if (fontSize > 0.0f)
        lyric->setPointSize(2.0f * fontSize);
    const int32_t voice = importVoice();
    lyric->setVoiceNum(voice - voice % ScoreView::voicesPerStaff);
    score.addLyric(*lyric);
    if (look.belowAllInk)
        state.lyricsBelowAllInk.push_back(lyric.get());
    std::shared_ptr<LMImage>& pending = state.prevDash[verse];
    if (auto* waiting = dynamic_cast<LMLyric*>(pending.get())) {
        const float distance = lyric->pasteOffset() - waiting->pasteOffset();
        if (distance > 0.0f)
            waiting->setSave(distance, 0.0f);
        pending.reset();
    }
    if (goesOn)
        pending = lyric;
}

void GuidoConverter::noteLyricEvent(float onset)
{
    // A chord's members begin together and count as one note.
    GuidoImportState& state = *m_state;
    for (const auto& open : state.tagList) {
        if (open->tagType() != 55)
            continue;
        std::vector<float>& onsets = state.lyricRangeOnsets[open->tagID()];
        if (onsets.empty() || onsets.back() != onset)
            onsets.push_back(onset);
    }
}

}  // namespace tessarel
