/*
 * Keeps the signs carried by a note as a singly linked chain, places them relative to that note,
 * and copies and archives the chain. Position is derived: calcY1 and signX work from the note, and
 * a drag through adjustToNewPoint is turned back into offsets. A text is held twice, as archived
 * bytes with frame and colour and as a text object, and syncTextObject rebuilds the object from
 * the bytes after setText, a copy or a read. Joins that would close a loop or exceed
 * maxChainLength are refused, and reading a record enforces the same two rules by throwing.
 */
#include "model/signs/LMFermata.h"

#include <cmath>
#include <optional>
#include <string_view>

#include "model/core/ArchiveContext.h"
#include "model/core/Utilities.h"
#include "model/notes/LMNote.h"
#include "model/notes/LMRest.h"
#include "model/staves/LMStaff.h"
#include "model/text/LMText.h"
#include "platform/ColourArchive.h"
#include "platform/archive/ArchiveError.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/archive/FieldTable.h"
#include "platform/text/RtfCodec.h"

namespace tessarel {

namespace {

// How deep the chain being read reaches, so that a damaged record cannot nest
// signs without end.
thread_local int32_t chainDepth = 0;

// Counts one level for each sign whose initWithCoder is running. Reading the next sign happens
// inside the reading of the one before, so nesting depth equals the position in the chain.
struct ChainDepthGuard {
    ChainDepthGuard()
    {
        if (++chainDepth > LMFermata::maxChainLength) {
            // A destructor does not run for an object whose constructor throws, so the count is
            // taken back here; otherwise the thread would stay one level too deep for later reads.
            --chainDepth;
            throw ArchiveError("fermata record: the chain of signs is longer than " +
                               std::to_string(LMFermata::maxChainLength));
        }
    }
    ~ChainDepthGuard() { --chainDepth; }
    ChainDepthGuard(const ChainDepthGuard&) = delete;
    ChainDepthGuard& operator=(const ChainDepthGuard&) = delete;
};

// Compares by address, starting with the first sign itself, so a sign counts as held by its own
// chain. The counter ends the walk even if the chain loops; a null chain holds nothing.
bool chainHolds(const LMFermata* chain, const LMFermata* sign)
{
    for (int32_t count = 0; chain != nullptr && count <= LMFermata::maxChainLength; ++count) {
        if (chain == sign)
            return true;
        chain = chain->nextSymbol().get();
    }
    return false;
}

}  // namespace

bool LMFermata::readingChain()
{
    return chainDepth > 0;
}

std::shared_ptr<LMFermata> LMFermata::create(int32_t routineCode)
{
    auto sign = std::make_shared<LMFermata>();
    sign->setRoutineCode(routineCode);
    return sign;
}

// Null unlinks the whole chain from its note. The reference is not owned, so it has to be cleared
// or replaced before the note goes away.
void LMFermata::setNoteAssoc(LMImage* note)
{
    int32_t count = 0;
    for (LMFermata* sign = this; sign != nullptr && count < maxChainLength; sign = sign->m_nextSymbol.get(), ++count)
        sign->m_noteAssoc = note;
}

void LMFermata::setNAScore(Score* score)
{
    int32_t count = 0;
    for (LMFermata* sign = this; sign != nullptr && count < maxChainLength; sign = sign->m_nextSymbol.get(), ++count)
        sign->setQVScore(score);
}

// Stops at maxChainLength + 1, so a looped chain reports 65. That is enough for the length tests
// in setNextSymbol and addNextSymbol to refuse it.
int32_t LMFermata::chainLength() const
{
    int32_t count = 0;
    for (const LMFermata* sign = this; sign != nullptr && count <= maxChainLength; sign = sign->m_nextSymbol.get())
        ++count;
    return count;
}

// Replaces whatever followed this sign; null cuts the chain here. The new sign keeps its own
// noteAssoc, unlike in addNextSymbol, which relinks the chain. A sign heading a chain of 63 is
// accepted (1 + 63 = 64), one heading 64 is refused.
bool LMFermata::setNextSymbol(std::shared_ptr<LMFermata> sign)
{
    if (sign != nullptr) {
        if (chainHolds(sign.get(), this))
            return false;
        if (sign->chainLength() + 1 > maxChainLength)
            return false;
    }
    m_nextSymbol = std::move(sign);
    return true;
}

bool LMFermata::addNextSymbol(std::shared_ptr<LMFermata> sign, LMImage* note)
{
    // Both directions are tested: the first catches a sign already in this chain, the second a
    // sign whose own chain leads back here. Either would close a loop.
    if (sign == nullptr || chainHolds(this, sign.get()) || chainHolds(sign.get(), this))
        return false;
    if (chainLength() + sign->chainLength() > maxChainLength)
        return false;
    LMFermata* last = this;
    // This walk needs no counter: a looped chain would have counted 65 and been refused by the
    // length test above.
    while (last->m_nextSymbol != nullptr)
        last = last->m_nextSymbol.get();
    last->m_nextSymbol = std::move(sign);
    setNoteAssoc(note);
    return true;
}

// A natural (3) and no accidental (0) both give 0, as does a value outside the list.
int32_t LMFermata::trillInterval() const
{
    switch (m_accidental) {
    case 1: return 2;
    case 2: return 1;
    case 4: return -1;
    case 5: return -2;
    default: return 0;
    }
}

// The four fields are stored first because syncTextObject builds the text object from them.
void LMFermata::setText(std::vector<uint8_t> rtfd, const Rect& frame, const Colour& colour)
{
    m_hasText = true;
    m_textData = std::move(rtfd);
    m_textFrame = frame;
    m_textColour = colour;
    syncTextObject();
}

// Replaces the text object with a new, empty one. The archived bytes, frame and hasText are left
// alone, so callers bring those into line themselves.
void LMFermata::initializeText(const Rect& frame)
{
    m_fermText = std::make_shared<LMText>();
    m_fermText->initialize(frame);
    m_fermText->setAlignment(TextAlignment::Center);
    m_fermText->setContainerWidth(static_cast<float>(frame.width));
}

// Copies text, frame and colour from the source but does not set hasText; setFermText does that. A
// null source leaves an empty text object with an empty frame.
void LMFermata::initializeTextUsing(const LMText* source)
{
    initializeText(source != nullptr ? source->bounds() : Rect {});
    if (source == nullptr)
        return;
    RichText text = source->text();
    text.setColour(source->textColor());
    m_fermText->setNewText(std::move(text));
    m_fermText->setTextFillColor(source->textColor());
    m_fermText->setAlignment(TextAlignment::Center);
    m_textFrame = source->bounds();
    m_textColour = source->textColor();
    // The bytes are written from the finished text object, so that a later save or syncTextObject
    // yields the same text with its colour.
    m_textData = RtfCodec::writeRtfd(m_fermText->text());
}

void LMFermata::setFermText(const LMText* source)
{
    if (source != nullptr) {
        initializeTextUsing(source);
        m_hasText = true;
        return;
    }
    m_fermText.reset();
    m_textData.clear();
    m_hasText = false;
}

// Goes one way only, from the archived fields to the object. The new object starts outside the old
// one's state, so anything set only on the old object is lost.
void LMFermata::syncTextObject()
{
    if (!m_hasText) {
        m_fermText.reset();
        return;
    }
    initializeText(m_textFrame);
    // Bytes we cannot read leave the sign with an empty text, not a failed score.
    std::optional<RichText> text;
    if (RtfCodec::looksLikeRtf(m_textData))
        text = RtfCodec::readRtf(std::string_view(reinterpret_cast<const char*>(m_textData.data()), m_textData.size()));
    else if (RtfCodec::looksLikeRtfd(m_textData))
        text = RtfCodec::readRtfd(m_textData);
    // The stored colour is laid over the colours found in the bytes, so m_textColour decides how
    // the whole text looks.
    if (text) {
        text->setColour(m_textColour);
        m_fermText->setNewText(std::move(*text));
        m_fermText->setAlignment(TextAlignment::Center);
    }
    m_fermText->setTextFillColor(m_textColour);
}

int32_t LMFermata::numLines() const
{
    return m_fermText ? m_fermText->numLines() : 0;
}

// A page view of -1, as removeTextFromView sets it, means the text is on no page.
bool LMFermata::isTextShown() const
{
    return m_fermText && m_fermText->inView() >= 0;
}

void LMFermata::removeTextFromView()
{
    int32_t count = 0;
    for (LMFermata* sign = this; sign != nullptr && count < maxChainLength; sign = sign->m_nextSymbol.get(), ++count)
        if (sign->m_fermText)
            sign->m_fermText->setPageView(-1);
}

// Takes the note's height and moves it by stepsFrom staff spaces, towards smaller y for
// relativePos 1 and larger y for 0. Without a note the stored y1 is returned. If the note has no
// staff, a space is an eighth of its point size, so 3 at size 24.
float LMFermata::calcY1() const
{
    const LMImage* owner = m_noteAssoc;
    if (owner == nullptr)
        return LMImage::y1();
    const LMStaff* staff = owner->staffAssoc();
    const float space = staff != nullptr ? staff->staffSpace() : owner->pointSize() / 8.0f;
    const float d = static_cast<float>(m_stepsFrom) * space;
    const float head = owner->y1();
    if (isAnyRest(owner->routineCode())) {
        // Whole rests hang from a line two steps higher than the others sit on.
        const int32_t code = owner->routineCode();
        // With a space of 3, two steps and y1 at 100, code 81 gives 100 + 6 + 6 = 112 for
        // relativePos 0, where another rest gives 106.
        const float t = (code == 81 || code == 89) ? 2.0f * space : 0.0f;
        if (m_relativePos == 1)
            return head - d + t;
        if (m_relativePos == 0)
            return head + d + t;
        return head + d;
    }
    const auto* note = dynamic_cast<const LMNote*>(owner);
    const int32_t code = owner->routineCode();
    // When the stem points to the side the sign is on, the distance is counted from the stem end
    // y2, so the sign clears the stem. With the head at 100, y2 at 121 and d = 6, relativePos 0
    // gives 127 for direction 1 but 106 for direction -1. Codes 64 and 65 are measured from the
    // head in either direction.
    const bool stemmed = note != nullptr && code != 64 && code != 65;
    const int32_t direction = note != nullptr ? note->direction() : 0;
    if (m_relativePos == 1)
        return stemmed && direction == -1 ? owner->y2() - d : head - d;
    if (m_relativePos == 0)
        return stemmed && direction == 1 ? owner->y2() + d : head + d;
    return head + d;
}

// The offset is in whole steps of an eighth of the sign's point size: at size 24, an offset of 2
// moves it 6 from the note. Without a note the stored x1 is used.
float LMFermata::signX() const
{
    if (m_noteAssoc == nullptr)
        return LMImage::x1();
    return m_noteAssoc->x1() + static_cast<float>(m_horOffset) * pointSize() / 8.0f;
}

void LMFermata::setx1(float x)
{
    LMImage::setx1(x);
    LMImage::setx2(x);
}

// A sign is a single anchor point, so both ends move together, here as in setx1.
void LMFermata::sety1(float y)
{
    LMImage::sety1(y);
    LMImage::sety2(y);
}

// A square of one point size centred on the sign, widened to cover the text frame when there is
// text and the trill line when the sign is a trill.
Rect LMFermata::getEraseRect() const
{
    const float p = pointSize();
    Rect rect {signX() - p / 2.0f, LMImage::y1() + xOffset() - p / 2.0f, p, p};
    if (m_hasText && !m_textData.empty())
        rect = rect.united(m_textFrame);
    if (routineCode() == trillCode)
        rect = rect.united(getTrillEraseRect());
    return rect;
}

// The handle is centred on the drawn position, user offset included; at point size 24 it is 9.6 on
// a side.
Rect LMFermata::getControlRect1() const
{
    const float half = pointSize() / 5.0f;
    return {signX() - half, signY() - half, 2.0f * half, 2.0f * half};
}

// Converts a dragged position into offsets from the note, so the sign keeps its place relative to
// the note when that moves. Sideways it snaps to whole steps: 7 to the right with a space of 3 is
// 2.33, kept as 2.
void LMFermata::adjustToNewPoint(const Point& point)
{
    const auto x = static_cast<float>(point.x);
    const auto y = static_cast<float>(point.y);
    if (m_noteAssoc != nullptr) {
        const LMStaff* staff = m_noteAssoc->staffAssoc();
        const float space = staff != nullptr ? staff->staffSpace() : m_noteAssoc->pointSize() / 8.0f;
        if (space > 0.0f)
            m_horOffset = static_cast<int32_t>(rbRound((x - m_noteAssoc->x1()) / space));
    }
    setx1(x);
    sety1(y);
    // Solves signY() = y for the offset: if calcY1 gives 110 and the point is at 118, the offset
    // is 8. It must come after sety1, since without a note calcY1 returns the stored y1, and the
    // offset then becomes 0.
    setXOffset(y - calcY1());
    getExtendedEraseRect();
}

std::shared_ptr<LMImage> LMFermata::copyWithZone() const
{
    auto copy = std::make_shared<LMFermata>();
    copyDataTo(*copy);
    return copy;
}

// A target of another class receives the base fields only. The copy refers to the same note as the
// original until setNoteAssoc links it to another.
void LMFermata::copyDataTo(LMImage& target) const
{
    LMImage::copyDataTo(target);
    auto* sign = dynamic_cast<LMFermata*>(&target);
    if (sign == nullptr)
        return;
    archiveFields().copy(*this, *sign);
    sign->syncTextObject();
    sign->m_noteAssoc = m_noteAssoc;
    // Each sign of the chain is copied on its own, so the copy shares nothing with
    // the original's chain.
    LMFermata* into = sign;
    // The first sign is already copied, so counting starts at 1 and the copy holds at most 64
    // signs.
    int32_t count = 1;
    for (const LMFermata* next = m_nextSymbol.get(); next != nullptr && count < maxChainLength;
         next = next->m_nextSymbol.get(), ++count) {
        auto copied = std::make_shared<LMFermata>();
        // The base version is called by name because the override would copy the rest of the chain
        // again for each sign.
        next->LMImage::copyDataTo(*copied);
        archiveFields().copy(*next, *copied);
        copied->syncTextObject();
        copied->m_noteAssoc = m_noteAssoc;
        copied->m_nextSymbol.reset();
        into->m_nextSymbol = copied;
        into = copied.get();
    }
    // Ends the copy at its last sign. If the target had a chain and the original has none, this is
    // what drops the old one.
    into->m_nextSymbol.reset();
}

void LMFermata::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMFermata>("LMFermata", 0, "LMImage");
    registry.setFieldLayout("LMFermata", [] { return archiveFields().layout(); });
}

const FieldTable<LMFermata>& LMFermata::archiveFields()
{
    using F = FieldsOf<LMFermata>;
    using S = LMFermata;
    // The number given with each field is its group, and the closing list holds the first file
    // version for groups 0 to 3. The order is part of the stream format: hasText has to precede
    // fermText, whose functions test the flag. The functions of fermText are, in turn, stream
    // write, stream read, keyed write, keyed read and copy.
    static const FieldTable<LMFermata> table {"fermata",
        {
            F::integer<&S::m_stepsFrom>(0, "stepsFrom"),
            F::integer<&S::m_relativePos>(0, "relativePos"),
            F::integer<&S::m_horOffset>(0, "horOffset"),
            F::flag<&S::m_hasText>(0, "hasText"),
            F::custom(
                 1, "fermText",
                 [](S& sign, Coder& coder) {
                     // Nothing is written without text, and the reader skips the same values by
                     // the same flag; the two tests must stay alike or the stream falls out of
                     // step.
                     if (!sign.m_hasText)
                         return;
                     const Rect& frame = sign.m_textFrame;
                     coder.encodeRect({{static_cast<float>(frame.x), static_cast<float>(frame.y)},
                         {std::ceil(static_cast<float>(frame.width)), static_cast<float>(frame.height)}});
                     coder.encodeBytes(sign.m_textData);
                     coder.encodeObject(colourObject(sign.m_textColour));
                 },
                 [](S& sign, Coder& coder) {
                     if (!sign.m_hasText) {
                         sign.m_textData.clear();
                         return;
                     }
                     const ArchiveRect frame = coder.decodeRect();
                     sign.m_textFrame = {frame.origin.x, frame.origin.y, frame.size.width, frame.size.height};
                     // decodeBytes weighs the count against what is left of the input
                     // before it allocates.
                     sign.m_textData = coder.decodeBytes();
                     // Older files have no colour object at this place, and asking for one would
                     // consume data belonging to the next field. The sign then keeps the colour it
                     // has.
                     if (ArchiveContext::current().carries(textColourVersion)) {
                         if (const std::optional<Colour> colour = colourOfObject(coder.decodeObject()))
                             sign.m_textColour = *colour;
                     }
                 },
                 [](S& sign, Coder& coder) {
                     if (!sign.m_hasText)
                         return;
                     const Rect& frame = sign.m_textFrame;
                     // The keyed form stores the frame inset by 5 on both sides and the reader
                     // widens it again. A frame at x 20 with width 50.2 is written as 25 and 51 -
                     // 10 = 41, and read back as 20 and 51.
                     coder.encodeFloatForKey(static_cast<float>(frame.x) + 5.0f, "fermTextFrame.x");
                     coder.encodeFloatForKey(static_cast<float>(frame.y), "fermTextFrame.y");
                     coder.encodeFloatForKey(std::ceil(static_cast<float>(frame.width)) - 10.0f, "fermTextFrame.w");
                     coder.encodeFloatForKey(static_cast<float>(frame.height), "fermTextFrame.h");
                     coder.encodeBytesForKey(sign.m_textData, "fermText");
                     coder.encodeFloatForKey(sign.m_textColour.red(), "fermText.r");
                     coder.encodeFloatForKey(sign.m_textColour.green(), "fermText.g");
                     coder.encodeFloatForKey(sign.m_textColour.blue(), "fermText.b");
                     coder.encodeFloatForKey(sign.m_textColour.alpha(), "fermText.a");
                 },
                 [](S& sign, Coder& coder) {
                     if (!sign.m_hasText)
                         return;
                     sign.m_textFrame = {coder.decodeFloatForKey("fermTextFrame.x") - 5.0f,
                         coder.decodeFloatForKey("fermTextFrame.y"), coder.decodeFloatForKey("fermTextFrame.w") + 10.0f,
                         coder.decodeFloatForKey("fermTextFrame.h")};
                     if (coder.containsValueForKey("fermText"))
                         sign.m_textData = coder.decodeBytesForKey("fermText");
                     const float red = coder.decodeFloatForKey("fermText.r");
                     const float green = coder.decodeFloatForKey("fermText.g");
                     const float blue = coder.decodeFloatForKey("fermText.b");
                     const float alpha = coder.decodeFloatForKey("fermText.a");
                     sign.m_textColour = Colour::calibratedRGB(red, green, blue, alpha);
                 },
                 [](const S& from, S& to) {
                     // The text object is not copied here; copyDataTo calls syncTextObject
                     // afterwards so that each copy gets its own.
                     to.m_textData = from.m_textData;
                     to.m_textFrame = from.m_textFrame;
                     to.m_textColour = from.m_textColour;
                 })
                .typedAs("{_NSRect}i[Nc]@", {"fermTextFrame", "length", "fermText", "textColour"}),
            F::integer<&S::m_accidental>(2, "accidental"),
            // The chain is rebuilt by copyDataTo and read here; never shared.
            F::object<&S::m_nextSymbol>(3, "nextSymbol").notCopied(),
        },
        {0, 0, accidentalVersion, nextSymbolVersion}};
    return table;
}

void LMFermata::encodeWithCoder(Coder& coder)
{
    LMImage::encodeWithCoder(coder);
    archiveFields().encode(*this, coder);
}

// Reads the base part and then the fields, in the order encodeWithCoder writes them. The note is
// not in the record, so the sign comes out unlinked and needs setNoteAssoc.
void LMFermata::initWithCoder(Coder& coder)
{
    // Has to live until the end of the method, because the following signs of the chain are read
    // inside the decode call below.
    const ChainDepthGuard depth;
    LMImage::initWithCoder(coder);
    m_noteAssoc = nullptr;
    const ArchiveContext& context = ArchiveContext::current();
    const auto carries = [&context](int32_t firstVersion) { return context.carries(firstVersion); };
    archiveFields().decode(*this, coder, FieldReading::through(carries));
    syncTextObject();
    if (chainHolds(m_nextSymbol.get(), this)) {
        // Signs in a loop own each other and would never be freed, so the link is cut before the
        // error is thrown.
        m_nextSymbol.reset();
        throw ArchiveError("fermata record: the chain of signs loops back on itself");
    }
}

}  // namespace tessarel
