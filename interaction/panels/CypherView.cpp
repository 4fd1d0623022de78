#include "interaction/panels/CypherView.h"

#include <algorithm>
#include <cmath>

#include "document/score/ScoreView.h"
#include "drawing/DrawContext.h"
#include "drawing/Drawer.h"
#include "editing/commands/Editor.h"
#include "editing/entry/Chooser.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/UndoRecord.h"
#include "editing/undo/Undoer.h"
#include "interaction/cursor/Navigation.h"
#include "model/notes/CypherStruct.h"
#include "model/notes/CypherSymbol.h"
#include "model/notes/LMCypher.h"
#include "model/notes/OrnStruct.h"
#include "platform/graphics/Canvas.h"

namespace tessarel {

namespace {

constexpr int32_t cypherViewRoutineCode = 485;
constexpr int32_t cypherViewBracketCell = -11;
constexpr int32_t cypherViewMiddleSteps = 4;
constexpr int32_t cypherViewRowSteps = 6;
constexpr int32_t cypherViewLowestOctave = -3;
constexpr int32_t cypherViewHighestOctave = 3;

bool cypherViewIsFigureSegment(int32_t segment)
{
    return segment == 0 || segment == 1 || segment == 2 || segment == CypherView::giftSegment;
}

const OrnStruct* cypherViewFigure(const CypherStruct& note, int32_t segment)
{
    switch (segment) {
    case 0: return note.orn3();
    case 1: return note.orn2();
    case 2: return note.orn1();
    case CypherView::giftSegment: return note.gift();
    default: return nullptr;
    }
}

// The descriptor without one of its figures: the descriptor keeps its
// figures once given, so it is made anew from the rest.
std::shared_ptr<CypherStruct> cypherViewWithout(const CypherStruct& note, int32_t segment)
{
    auto made = std::make_shared<CypherStruct>();
    made->setScaleDegree(note.scaleDegree());
    made->setOctave(note.octave());
    made->setNoteType(note.noteType());
    made->setCypherAccidental(note.cypherAccidental());
    made->setPitch(note.pitch());
    made->setKey(note.key());
    made->setNoteSize(note.noteSize());
    made->setDurationBar(note.durationBar());
    made->setAccBracketOn(note.accBracketOn());
    for (int32_t slot : {0, 1, 2, CypherView::giftSegment}) {
        if (slot == segment)
            continue;
        if (const OrnStruct* figure = cypherViewFigure(note, slot))
            made->passOrnStruct(*figure, slot);
    }
    for (const auto& symbol : note.symbols())
        if (symbol)
            made->addSymbol(*symbol);
    return made;
}

}  // namespace

CypherView::CypherView(std::function<void()> redisplay)
    : m_redisplay(std::move(redisplay))
    , m_mainCypher(std::make_shared<CypherStruct>())
{
}

void CypherView::redisplay() const
{
    if (m_redisplay)
        m_redisplay();
}

// ---- The note being composed ---------------------------------------------------------------------

OrnStruct& CypherView::figureOf(int32_t segment)
{
    const OrnStruct* existing = cypherViewFigure(*m_mainCypher, segment);
    if (existing != nullptr) {
        m_scratch = existing->copyWithZone();
    } else {
        m_scratch = std::make_shared<OrnStruct>();
    }
    return *m_scratch;
}

void CypherView::storeFigure(int32_t segment, const OrnStruct& figure)
{
    m_mainCypher->passOrnStruct(figure, segment);
}

void CypherView::setNumber(int32_t segment, int32_t degree)
{
    if (!m_mainCypher)
        m_mainCypher = std::make_shared<CypherStruct>();
    if (segment == mainSegment) {
        m_mainCypher->setScaleDegree(degree);
    } else if (cypherViewIsFigureSegment(segment)) {
        const bool existed = cypherViewFigure(*m_mainCypher, segment) != nullptr;
        OrnStruct& figure = figureOf(segment);
        if (!existed)
            figure.setOctave(octaveCell(segment));
        figure.setScaleDegree(degree);
        storeFigure(segment, figure);
    }
    redisplay();
}

void CypherView::processNumber(int32_t digit)
{
    setNumber(m_selectedSegment >= giftSegment + 1 ? mainSegment : m_selectedSegment, digit);
}

void CypherView::sendDurationTagValue(int32_t kind)
{
    if (kind < 0 || kind > CypherStruct::lastType)
        return;
    m_durationTag = kind;
    if (m_mainCypher)
        m_mainCypher->setNoteType(kind);
    redisplay();
}

void CypherView::sendAccidentalTagValue(int32_t segment, int32_t value, bool bracketOn)
{
    if (!m_mainCypher)
        return;
    if (segment == mainSegment) {
        if (value == cypherViewBracketCell)
            m_mainCypher->setAccBracketOn(bracketOn);
        else
            m_mainCypher->setCypherAccidental(value);
    } else if (cypherViewIsFigureSegment(segment)) {
        // A figure made here has no degree yet, so no pitch (see getPitch).
        OrnStruct& figure = figureOf(segment);
        if (value == cypherViewBracketCell)
            figure.setAccBracketOn(bracketOn);
        else
            figure.setCypherAccidental(value);
        storeFigure(segment, figure);
    }
    redisplay();
}

void CypherView::sendRegisterNumber(int32_t segment, int32_t octave)
{
    if (!m_mainCypher)
        return;
    if (segment == mainSegment) {
        m_mainCypher->setOctave(octave);
    } else if (cypherViewIsFigureSegment(segment) && cypherViewFigure(*m_mainCypher, segment) != nullptr) {
        OrnStruct& figure = figureOf(segment);
        figure.setOctave(octave);
        storeFigure(segment, figure);
    }
    redisplay();
}

void CypherView::setExtender()
{
    if (m_mainCypher)
        m_mainCypher->setScaleDegree(CypherStruct::extenderDegree);
    redisplay();
}

void CypherView::clearCypherSegment(int32_t segment)
{
    if (segment == mainSegment)
        m_mainCypher.reset();
    else if (m_mainCypher && cypherViewIsFigureSegment(segment))
        m_mainCypher = cypherViewWithout(*m_mainCypher, segment);
    redisplay();
}

void CypherView::passMessage(std::string_view command)
{
    int32_t kind = -1;
    if (command == "q." || command == "qe")
        kind = 3;
    else if (command == "q")
        kind = 4;
    else if (command == "e." || command == "es")
        kind = 5;
    else if (command == "e")
        kind = 6;
    else if (command == "s." || command == "st")
        kind = 7;
    else if (command == "s")
        kind = 8;
    if (kind >= 0)
        sendDurationTagValue(kind);
}

bool CypherView::passKeyStroke(char16_t key, Chooser& chooser, ScoreView* score)
{
    switch (key) {
    case 13:
    case 3: enterCypher(chooser, score); return true;
    case 0xF700: changeRegister(1); return true;
    case 0xF701: changeRegister(-1); return true;
    case 0xF702: changeTab(-1); return true;
    case 0xF703: changeTab(1); return true;
    default: break;
    }
    if (key >= u'0' && key <= u'9') {
        processNumber(static_cast<int32_t>(key - u'0'));
        return true;
    }
    return false;
}

void CypherView::changeTab(int32_t delta)
{
    passTabView(std::clamp(m_selectedSegment + delta, 0, segmentCount - 1));
}

void CypherView::passTabView(int32_t page)
{
    if (page >= 0 && page < segmentCount)
        m_selectedSegment = page;
    redisplay();
}

void CypherView::changeRegister(int32_t delta)
{
    const int32_t segment = m_selectedSegment;
    if (segment < 0 || segment > giftSegment)
        return;
    const int32_t octave = octaveCell(segment) + delta;
    if (octave < cypherViewLowestOctave || octave > cypherViewHighestOctave)
        return;
    setOctaveCell(segment, octave);
    sendRegisterNumber(segment, octave);
}

// ---- Controls ------------------------------------------------------------------------------------

int32_t CypherView::octaveCell(int32_t segment) const
{
    return segment >= 0 && segment <= giftSegment ? m_octaveCells[static_cast<std::size_t>(segment)] : 0;
}

void CypherView::setOctaveCell(int32_t segment, int32_t octave)
{
    if (segment >= 0 && segment <= giftSegment && octave >= cypherViewLowestOctave && octave <= cypherViewHighestOctave)
        m_octaveCells[static_cast<std::size_t>(segment)] = octave;
}

void CypherView::doTriplet(bool on)
{
    m_triplet = on;
    if (on)
        m_quintuplet = false;
}

void CypherView::doQuintuplet(bool on)
{
    m_quintuplet = on;
    if (on)
        m_triplet = false;
}

void CypherView::passKey(int32_t key)
{
    if (key < -7 || key > 7)
        return;
    m_key = key;
    redisplay();
}

const char* CypherView::keyName() const
{
    return keyArray[static_cast<std::size_t>(m_key + 7)];
}

int32_t CypherView::keyStart() const
{
    return keyStartArray[static_cast<std::size_t>(m_key + 7)];
}

void CypherView::passCursorPosition(int32_t measure, float beat)
{
    m_measureField = measure + 1;
    m_beatField = static_cast<int32_t>(std::floor(beat)) + 1;
}

// ---- Free symbols --------------------------------------------------------------------------------

void CypherView::setSymbolSize(int32_t steps)
{
    m_symbolSize = std::clamp(m_symbolSize + static_cast<float>(steps) * 0.25f, smallestSymbolSize, largestSymbolSize);
    if (m_mainCypher && !m_mainCypher->symbols().empty())
        m_mainCypher->symbols().back()->setRelativeSize(m_symbolSize);
    redisplay();
}

void CypherView::clearLastSym()
{
    if (!m_mainCypher || m_mainCypher->symbols().empty())
        return;
    CypherStruct::SymbolList symbols = m_mainCypher->symbols();
    symbols.pop_back();
    m_mainCypher->setSymbols(std::move(symbols));
    redisplay();
}

void CypherView::placeSymbolAt(Point point, const Rect& bounds)
{
    if (!m_mainCypher)
        return;
    CypherSymbol symbol;
    symbol.setType(m_symbolView.getSymbolType());
    symbol.setRelativeSize(m_symbolView.getRelativeSize());
    m_mainCypher->addSymbol(symbol);
    m_lastDrag = {std::nan(""), std::nan("")};
    dragSymbolTo(point, bounds);
}

void CypherView::dragSymbolTo(Point point, const Rect& bounds)
{
    if (!m_mainCypher || m_mainCypher->symbols().empty())
        return;
    const Point held {std::clamp(point.x, bounds.minX(), bounds.maxX()), std::clamp(point.y, bounds.minY(), bounds.maxY())};
    if (held.x == m_lastDrag.x && held.y == m_lastDrag.y)
        return;
    m_lastDrag = held;
    const double x = std::trunc((held.x - symbolOrigin.x) / gridStep);
    const double y = std::trunc((held.y - symbolOrigin.y) / gridStep);
    m_mainCypher->symbols().back()->setLocation({x, y});
    redisplay();
}

// ---- Pitches, entry, load and return -----------------------------------------------------------------

int32_t CypherView::getPitch(int32_t degree, int32_t octave, int32_t keyStart, int32_t accidental)
{
    if (degree == CypherStruct::restDegree || degree == CypherStruct::crossDegree)
        return 0;
    if (degree == CypherStruct::extenderDegree)
        return -1;
    if (degree < 1 || degree > 7)
        return 0;
    const int32_t alteration = accidental == CypherStruct::noAccidental ? 0 : accidental;
    return keyStart + 12 * octave + scaleDiatonic[static_cast<std::size_t>(degree - 1)] + alteration;
}

void CypherView::calcPitches(CypherStruct& note) const
{
    const int32_t start = keyStart();
    note.setPitch(getPitch(note.scaleDegree(), note.octave(), start, note.cypherAccidental()));
    for (int32_t slot : {2, 1, 0, giftSegment}) {
        const OrnStruct* figure = cypherViewFigure(note, slot);
        if (figure == nullptr)
            continue;
        auto edited = figure->copyWithZone();
        edited->setPitch(getPitch(edited->scaleDegree(), edited->octave(), start, edited->cypherAccidental()));
        note.passOrnStruct(*edited, slot);
    }
}

float CypherView::enteredDuration() const
{
    const int32_t kind = m_mainCypher ? std::clamp(m_mainCypher->noteType(), 0, CypherStruct::lastType) : m_durationTag;
    return CypherStruct::noteDurationArray[static_cast<std::size_t>(kind)];
}

std::pair<int32_t, int32_t> CypherView::tupletRatio() const
{
    if (m_triplet)
        return {3, 2};
    if (m_quintuplet)
        return {5, 4};
    return {1, 1};
}

std::shared_ptr<LMCypher> CypherView::enterCypher(Chooser& chooser, ScoreView* score)
{
    if (score == nullptr || !m_mainCypher)
        return nullptr;
    const int32_t octave = m_mainCypher->octave();
    const std::shared_ptr<CypherStruct> copy = m_mainCypher->copyWithZone();
    copy->setKey(m_key);
    calcPitches(*copy);
    const auto [value, inTimeOf] = tupletRatio();
    auto entered = chooser.enterCypher(*copy, enteredDuration(), value, inTimeOf, m_verticalPosition, copy->pitch(),
        m_includeDuration, m_noteSizeTag, *score);
    startNewNote(copy->scaleDegree(), octave);
    resetInterface();
    m_savedImage.reset();
    return entered;
}

void CypherView::startNewNote(int32_t degree, int32_t octave)
{
    auto fresh = std::make_shared<CypherStruct>();
    fresh->setNoteType(m_durationTag);
    fresh->setScaleDegree(degree);
    fresh->setOctave(octave);
    m_mainCypher = std::move(fresh);
}

void CypherView::resetInterface()
{
    m_selectedSegment = mainSegment;
    for (int32_t slot : {0, 1, 2, giftSegment})
        m_octaveCells[static_cast<std::size_t>(slot)] = 0;
    redisplay();
}

std::shared_ptr<LMImage> CypherView::nextInSelection(
    ScoreView& score, const std::shared_ptr<LMImage>& after, int32_t routineCode)
{
    const Editor::ImageList selection = score.editList();
    Editor::setEraseRectInScore(selection, score);
    Editor::makeSelected(selection, false);
    Editor::setRedrawMeasuresInScore(selection, score);
    if (selection.empty())
        return nullptr;
    std::size_t start = 0;
    if (after) {
        const auto at = std::find(selection.begin(), selection.end(), after);
        if (at != selection.end())
            start = static_cast<std::size_t>(at - selection.begin()) + 1;
    }
    for (std::size_t i = start; i < selection.size(); ++i) {
        if (selection[i] && selection[i]->routineCode() == routineCode)
            return selection[i];
    }
    return nullptr;
}

void CypherView::loadFromScore(ScoreView* score)
{
    if (score == nullptr)
        return;
    m_savedImage = nextInSelection(*score, m_savedImage, cypherViewRoutineCode);
    if (m_savedImage)
        loadSavedImage();
}

void CypherView::loadSavedImage()
{
    auto* note = dynamic_cast<LMCypher*>(m_savedImage.get());
    if (note == nullptr || note->cypher() == nullptr)
        return;
    note->setSelectedCP(1);
    note->setIsSelected(true);
    m_verticalPosition = (cypherViewMiddleSteps - note->steps()) / cypherViewRowSteps;
    m_mainCypher = note->cypher()->copyWithZone();
    if (note->tupletValue() == 3)
        doTriplet(true);
    else if (note->tupletValue() == 5)
        doQuintuplet(true);
    m_durationTag = std::clamp(m_mainCypher->noteType(), 0, CypherStruct::lastType);
    // The key view shows the note's key; entry and return take it from there.
    if (m_mainCypher->key() >= -7 && m_mainCypher->key() <= 7)
        m_key = m_mainCypher->key();
    m_noteSizeTag = m_mainCypher->noteSize();
    m_includeDuration = m_mainCypher->durationBar();
    redisplay();
}

bool CypherView::returnToScore(ScoreView* score)
{
    auto* loaded = dynamic_cast<LMCypher*>(m_savedImage.get());
    if (score == nullptr || loaded == nullptr || !m_mainCypher)
        return false;
    const int32_t octave = m_mainCypher->octave();
    const std::shared_ptr<CypherStruct> copy = m_mainCypher->copyWithZone();
    const auto [value, inTimeOf] = tupletRatio();
    copy->setKey(m_key);
    calcPitches(*copy);
    copy->setDurationBar(m_includeDuration);
    copy->setNoteSize(m_noteSizeTag);

    // The edited note takes the loaded one's place, so that one undo gives
    // the very note back.
    auto edited = std::dynamic_pointer_cast<LMCypher>(loaded->copyWithZone());
    if (!edited)
        return false;
    edited->setPitch(copy->pitch());
    edited->setQVDuration(enteredDuration() * static_cast<float>(inTimeOf) / static_cast<float>(value));
    edited->setSteps(cypherViewMiddleSteps - cypherViewRowSteps * m_verticalPosition);
    edited->setCypher(*copy);
    edited->setSelectedCP(0);
    edited->setIsSelected(false);
    const std::shared_ptr<LMImage> old = m_savedImage;
    const Editor::ImageList one {old};
    Editor::setEraseRectInScore(one, *score);
    Undoer& undoer = score->undoer();
    undoer.setUndoType(UndoKind::paste);
    undoer.setQVScore(score);
    undoer.emptyCopyList();
    if (UndoRecord* record = undoer.undoObject())
        record->setExchangesImages(true);
    Editor::replaceImageInScore(old, edited, *score);
    undoer.saveImageAndPrevious(edited, old);
    edited->adjustToStaff();
    // The walk through the selection goes on after the note written back.
    Editor::ImageList selection = score->editList();
    std::replace(selection.begin(), selection.end(), old, std::static_pointer_cast<LMImage>(edited));
    score->setEditList(std::move(selection));
    m_savedImage = edited;
    Editor::setRedrawMeasuresInScore({edited}, *score);
    startNewNote(copy->scaleDegree(), octave);
    resetInterface();
    return true;
}

// ---- The selection, the cursor and the undo list of the main score -------------------------------

void CypherView::asOneStep(ScoreView& score, const std::function<void()>& command)
{
    Undoer& undoer = score.undoer();
    const UndoRecord* newestBefore = undoer.newestRecord();
    command();
    undoer.joinRecordsSince(newestBefore);
}

Editor::NotationConversion CypherView::convertToCypher(ScoreView* score)
{
    Editor::NotationConversion result;
    if (score == nullptr)
        return result;
    const Editor::ImageList selection = score->editList();
    asOneStep(*score, [&] { result = Editor().convertToCypherInKey(selection, m_key, *score); });
    return result;
}

Editor::NotationConversion CypherView::convertToWestern(Chooser& chooser, ScoreView* score)
{
    Editor::NotationConversion result;
    if (score == nullptr)
        return result;
    const Editor::ImageList selection = score->editList();
    asOneStep(*score, [&] { result = Editor().convertToWestern(selection, chooser, *score); });
    return result;
}

bool CypherView::tieCypherNotes(ScoreView* score)
{
    if (score == nullptr)
        return false;
    Editor::ImageList selection = score->editList();
    const UndoRecord* newestBefore = score->undoer().newestRecord();
    Editor().tieCypherNotes(selection, false, false, *score);
    return score->undoer().newestRecord() != newestBefore;
}

bool CypherView::setMeasure(Navigation* navigation, int32_t fieldMeasure)
{
    if (navigation == nullptr)
        return false;
    navigation->setScoreMeasure(fieldMeasure);
    return true;
}

bool CypherView::setBeat(Navigation* navigation, float fieldBeat)
{
    if (navigation == nullptr)
        return false;
    navigation->setScoreBeat(fieldBeat);
    return true;
}

bool CypherView::incementCursor(Navigation* navigation, int32_t direction)
{
    if (navigation == nullptr || (direction != 1 && direction != -1))
        return false;
    navigation->scoreNextSubBeat(direction);
    return true;
}

bool CypherView::doUndo(ScoreView* score)
{
    if (score == nullptr)
        return false;
    score->undoer().undoLast();
    return true;
}

bool CypherView::doRedo(ScoreView* score)
{
    if (score == nullptr)
        return false;
    score->undoer().redoLast();
    return true;
}

void CypherView::drawRect(Drawer& drawer, Canvas& canvas, const Rect& bounds) const
{
    canvas.setFillColor(Color::white());
    canvas.fillRect(bounds);
    const auto line = [&drawer, &canvas](float x1, float y1, float x2, float y2, float width) {
        drawer.drawLineWithWidth(canvas, x1, y1, x2, y2, width);
    };
    canvas.setStrokeColor(Color {0.8f, 0.8f, 0.8f, 1.0f});
    for (int k = 0; k < 20; ++k) {
        const auto step = static_cast<float>(16 * k);
        line(-10.0f + step, 0.0f, -10.0f + step, 400.0f, 0.5f);
        line(0.0f, -28.0f + step, 400.0f, -28.0f + step, 0.5f);
    }
    canvas.setStrokeColor(Color {0.8f, 0.0f, 0.0f, 1.0f});
    line(0.0f, 100.0f, 400.0f, 100.0f, 1.5f);
    line(150.0f, 0.0f, 150.0f, 400.0f, 1.5f);
    canvas.setStrokeColor(Color {0.33f, 0.33f, 0.33f, 1.0f});
    for (const float y : {164.0f, 36.0f})
        line(0.0f, y, 400.0f, y, 0.5f);
    for (const float x : {214.0f, 86.0f})
        line(x, 0.0f, x, 400.0f, 0.5f);
    canvas.setStrokeColor(Color::black());
    canvas.setFillColor(Color::black());
    canvas.setLineWidth(1.0);
    canvas.strokeRect(bounds.insetBy(0.5, 0.5));
    if (!m_mainCypher)
        return;
    // The panel's own controls decide the figure's form, its duration marks
    // and its hooks.
    const std::shared_ptr<CypherStruct> shown = m_mainCypher->copyWithZone();
    shown->setNoteSize(m_noteSizeTag);
    if (!m_includeDuration)
        shown->setNoteType(CypherStruct::quarterType);
    if (const OrnStruct* first = shown->orn1()) {
        auto hooked = first->copyWithZone();
        hooked->setHookType(m_ornHook);
        shown->passOrnStruct(*hooked, 2);
    }
    if (const OrnStruct* gift = shown->gift()) {
        auto hooked = gift->copyWithZone();
        hooked->setHookType(m_giftHook);
        shown->passOrnStruct(*hooked, giftSegment);
    }
    LMCypher figure;
    figure.setPointSize(pointSize);
    figure.setx1(static_cast<float>(symbolOrigin.x));
    figure.sety1(static_cast<float>(symbolOrigin.y));
    figure.setCypher(*shown);
    const DrawContext context {canvas, drawer, bounds};
    const auto x = static_cast<float>(symbolOrigin.x);
    const auto y = static_cast<float>(symbolOrigin.y);
    figure.drawMainCypher(context, *figure.cypher(), x, y);
    if (shown->scaleDegree() != CypherStruct::restDegree)
        figure.drawOrnamentsAndGift(context, x, y, pointSize);
    for (const auto& symbol : figure.cypher()->symbols()) {
        if (symbol && symbol->type() >= 0 && symbol->type() <= 106)
            figure.drawSymbol(context, *symbol);
    }
}

}  // namespace tessarel
