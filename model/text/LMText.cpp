/*
 * Holds a rich text in a frame on a score page and keeps three things in step: the frame, the
 * coordinates derived from it, and the musical position (measure, voice, beat, steps). Edits fit
 * the frame to the text and then copy it into the coordinates; until that copy, the coordinates
 * still hold the previous place, which several methods use as the old top edge or redraw area.
 * Moves go from coordinates to musical position, and layout changes go the other way. One field
 * table drives both archive formats and part of copying.
 */
#include "model/text/LMText.h"

#include <algorithm>
#include <cmath>

#include "model/core/ArchiveContext.h"
#include "model/core/Score.h"
#include "model/core/Utilities.h"
#include "model/measures/Measure.h"
#include "model/pages/MSpine.h"
#include "model/pages/System.h"
#include "model/staves/LMStaff.h"
#include "platform/ColourArchive.h"
#include "platform/SinglePrecision.h"
#include "platform/archive/ArchiveError.h"
#include "platform/archive/ArchivedString.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/FieldTable.h"
#include "platform/graphics/FontManager.h"
#include "platform/text/RichTextLayout.h"
#include "platform/text/RtfCodec.h"
#include "platform/text/Utf8Text.h"

namespace tessarel {

namespace {

// Frames are kept as the archives store them: in single precision, the width
// raised to a whole number of points, so that a text reads back at the width
// it had when it was written.
Rect lmTextFloatRect(const Rect& rect)
{
    return {singlePrecision(rect.x), singlePrecision(rect.y), std::ceil(static_cast<float>(rect.width)),
        singlePrecision(rect.height)};
}

}  // namespace

void LMText::setFrame(const Rect& frame)
{
    m_frame = lmTextFloatRect(frame);
}

LMText::LMText()
{
    setRoutineCode(pageTextCode);
    setNumCP(2);
}

void LMText::initTextFrameInView(const Rect& rect, int32_t page, const LabelFont& font, const Colour& colour)
{
    m_lastFont = font;
    // The point size is twice the font size throughout this class. The base setter is called
    // because the override would fit the frame before the text exists.
    LMImage::setPointSize(2.0f * font.size);
    // For a 14 point font the frame is 38 high and starts 36 below the given y, so its top edge
    // lies 2 above it.
    setFrame({rect.x - 6.0, rect.y - 36.0, rect.width, static_cast<double>(font.size) + 24.0});
    m_onPage = page;
    m_inView = page;
    TextStyle style;
    style.family = font.name;
    style.size = font.size;
    style.colour = colour;
    m_text = RichText::fromPlainText("", style);
    m_textFillColor = colour;
    m_isGlobal = m_hasBox = m_hasCircle = m_isAnnotation = false;
    m_hidden = false;
    setNumCP(2);
    // The frame fits its (empty) text from the start, as reading a file fits
    // it: a box saved before anything was typed into it reopens as it was.
    sizeToFit();
}

void LMText::initialize(const Rect& rect)
{
    setFrame(rect);
    // The container width is the room for typing and is tracked apart from the frame; it never
    // starts below the default.
    m_containerWidth = std::max(static_cast<float>(rect.width), defaultContainerWidth);
    setNumCP(2);
    m_hidden = false;
}

void LMText::setString(std::string_view utf8)
{
    // Only the characters change. The frame is not fitted, so the caller must do that, for example
    // through setFont or resetCoords.
    m_text.setPlainText(utf8);
}

void LMText::setFrameOrigin(float x, float y)
{
    // Called inline with a point's coordinates converted: the paired round
    // trip the compiler would drop.
    m_frame.x = singlePrecision(x);
    m_frame.y = singlePrecision(y);
}

Colour LMText::viewColour() const
{
    return m_isAnnotation ? Colour::calibratedWhite(0.5f, 1.0f) : m_textFillColor;
}

// The text's own fill colour is kept, so switching the annotation off brings it back. The view
// colour is applied to the whole text.
void LMText::convertToAnnotation(bool annotation)
{
    m_isAnnotation = annotation;
    m_text.setColour(viewColour());
}

void LMText::setCoords()
{
    // From here on x1 to y2 match the frame. The image bounds come second because they are derived
    // from the new state.
    LMImage::setCoords(static_cast<float>(m_frame.x), static_cast<float>(m_frame.y),
        static_cast<float>(m_frame.x + m_frame.width), static_cast<float>(m_frame.y + m_frame.height));
    setImageBounds(getExtendedEraseRect());
}

void LMText::resetCoords()
{
    sizeToFit();
    setCoords();
}

void LMText::adjustRect()
{
    // The top comes from the last stored coordinates, not from the frame, which a previous fit or
    // edit may already have changed.
    const double top = y2();
    sizeToFit();
    m_frame.y = top - m_frame.height;
    setFrame(m_frame);
    setCoords();
}

void LMText::sizeToFit()
{
    const RichTextLayout layout(m_text, 0.0, FontManager::shared());
    // The width only grows here: a frame 200 wide around a text that needs 120 stays 200.
    m_frame.width = std::max({m_frame.width, layout.width() + 2.0 * lineFragmentPadding, static_cast<double>(minimumWidth)});
    // The top is noted before the height changes. A frame at y 100 with height 20 that needs 50
    // ends at y 70, with its top still at 120.
    const double top = m_frame.y + m_frame.height;
    // The height the archive will hold, so that fitting a frame read back
    // (whose top is its stored bottom plus that height) leaves it in place.
    const double height = static_cast<float>(std::max(layout.height(), static_cast<double>(minimumHeight)));
    // The text grows downwards: its top edge stays.
    m_frame.y = top - height;
    m_frame.height = height;
    setFrame(m_frame);
}

void LMText::setPointSize(float size)
{
    LMImage::setPointSize(size);
    // A new point size triggers a fit, which is why code that must not disturb the frame calls the
    // base setter directly.
    resetCoords();
}

void LMText::setFont(const LabelFont& font)
{
    // Remembered because the size steps and the archive start from this font, not from the runs of
    // the text.
    m_lastFont = font;
    m_text.setFont(font.name, font.size);
    adjustRect();
}

void LMText::setFontSizeTo(float size)
{
    setFont({m_lastFont.name, size});
}

void LMText::makeLarger()
{
    setFontSizeTo(m_lastFont.size + 1.0f);
}

void LMText::makeSmaller()
{
    // At the smallest size the font stays as it is and the frame is only fitted again.
    if (m_lastFont.size > smallestFontSize)
        setFontSizeTo(m_lastFont.size - 1.0f);
    else
        adjustRect();
}

void LMText::changeFontOnRange(const LabelFont& font, std::size_t start, std::size_t count)
{
    // Neither the remembered font nor the frame follows a change to part of the text.
    m_text.setFontOnRange(start, count, font.name, font.size);
}

void LMText::addTextWithStringAndFont(std::string_view utf8, const LabelFont& font)
{
    m_lastFont = font;
    // The new text continues the style at the end, colour included, with only family and size
    // replaced. The frame is not fitted here.
    TextStyle style = m_text.styleAtEnd();
    style.family = font.name;
    style.size = font.size;
    m_text.append(utf8, style);
}

void LMText::setAlignment(TextAlignment alignment)
{
    if (m_text.alignment() != alignment)
        m_text.setAlignment(alignment);
}

LabelFont LMText::textWillConvertFromFontToFont(const LabelFont& font)
{
    // The font is returned unchanged; the call serves to record it and to keep the point size at
    // twice its size.
    m_lastFont = font;
    LMImage::setPointSize(2.0f * font.size);
    return font;
}

void LMText::attachToScore(Score* score)
{
    // Set even when null, which detaches the text; the steps below need a score.
    setQVScore(score);
    if (score == nullptr)
        return;
    const auto pages = static_cast<int32_t>(score->pageList().size());
    // A page beyond the end is brought back to the last one: page 7 in a score of 5 pages becomes
    // 4. Without any pages the number is kept.
    if (pages > 0 && m_onPage >= pages)
        m_onPage = pages - 1;
    // Decoding leaves the view at -1, so this is where a text that was read back gets its view
    // again.
    m_inView = m_onPage;
    // Page texts go to the title list, the other kinds to the general text list.
    if (routineCode() == pageTextCode)
        score->addTitleText(*this);
    else
        score->addText(*this);
}

void LMText::linkObjects(Score* score)
{
    attachToScore(score);
}

void LMText::calcOffsets()
{
    // A page text belongs to no measure. For the others the measure must be settled first, since
    // the beat is counted within it.
    if (routineCode() == pageTextCode)
        return;
    checkInSameMeasure();
    calcPosition();
}

LMStaff* LMText::closestStaff(const System& system, float y)
{
    LMStaff* best = nullptr;
    float bestDistance = 0.0f;
    for (const auto& staff : system.staffList()) {
        const float middle = (staff->topLine() + staff->bottomLine()) / 2.0f;
        const float distance = std::abs(middle - y);
        // The strict comparison gives a tie to the earlier staff. The result is null only when the
        // system has no staves.
        if (best == nullptr || distance < bestDistance) {
            best = staff.get();
            bestDistance = distance;
        }
    }
    return best;
}

// Moves the text to the measure and voice it now stands over, looking only within the system of
// its current measure. The left edge picks the measure and the vertical middle picks the staff.
void LMText::checkInSameMeasure()
{
    Score* owner = score();
    const System* system = owner != nullptr ? owner->findSystemFromMeasure(measureNum()) : nullptr;
    if (system == nullptr)
        return;
    const int32_t first = system->firstMeasure();
    // A system that starts at measure 5 and holds 4 measures covers 5 to 8. A count of 0 is
    // treated as one measure.
    const int32_t last = first + std::max(system->mInSystem(), 1) - 1;
    // Kept when the left edge lies to the right of every measure end, so the text falls into the
    // last measure.
    int32_t measure = last;
    for (int32_t m = first; m <= last; ++m) {
        const MSpine* spine = owner->spineFromMeasure(m);
        if (spine != nullptr && spine->endMeasure() >= x1()) {
            measure = m;
            break;
        }
    }
    LMStaff* staff = closestStaff(*system, midY());
    // The place of the voice within its staff is kept. If a staff had 4 voices, voice 5 moved to
    // staff 3 would become 3 * 4 + 5 % 4 = 13.
    const int32_t voice = staff != nullptr ? staff->gStaffNum() * Score::voicesPerStaff + voiceNum() % Score::voicesPerStaff
                                           : voiceNum();
    if (measure == measureNum() && voice == voiceNum()) {
        if (staff != nullptr)
            setStaffAssoc(staff);
        return;
    }
    const auto& voices = owner->voices();
    // Gives null for a voice or measure out of range, so the lookups below can't run past the
    // lists.
    const auto measureOf = [&voices](int32_t v, int32_t m) -> Measure* {
        if (v < 0 || static_cast<std::size_t>(v) >= voices.size())
            return nullptr;
        const auto& list = voices[static_cast<std::size_t>(v)];
        return m >= 0 && static_cast<std::size_t>(m) < list.size() ? list[static_cast<std::size_t>(m)].get() : nullptr;
    };
    Measure* from = measureOf(voiceNum(), measureNum());
    Measure* to = measureOf(voice, measure);
    // Checked before anything is removed, so without a destination the text stays filed where it
    // was.
    if (to == nullptr)
        return;
    // The old measure may hold the last other reference, so this one keeps the text alive between
    // removal and adding. The text must already be owned by a shared pointer.
    const std::shared_ptr<LMImage> keep = shared_from_this();
    if (from != nullptr)
        from->removeImageInTransfer(*this);
    // The numbers change only after the removal, so the old measure still sees the text with its
    // old place.
    setMeasureNum(measure);
    setVoiceNum(voice);
    if (staff != nullptr)
        setStaffAssoc(staff);
    to->addImage(keep);
}

void LMText::calcPosition()
{
    const MSpine* spine = score() != nullptr ? score()->spineFromMeasure(measureNum()) : nullptr;
    // The beat follows the left edge. Without a spine the old beat stays, but the steps are still
    // counted.
    if (spine != nullptr)
        setBeatPos(spine->calBeatPos(x1()));
    countSteps();
}

void LMText::calcValuesInMove()
{
    // The coordinates must be updated first: the offsets are computed from them.
    setCoords();
    calcOffsets();
}

void LMText::adjustNewText()
{
    if (score() != nullptr) {
        const int32_t page = score()->pageIndexOfMeasure(measureNum());
        // A negative page means the measure has none, and the text stays on the page it has.
        if (page >= 0 && page != m_onPage) {
            m_onPage = page;
            m_inView = page;
        }
    }
    const MSpine* spine = score() != nullptr ? score()->spineFromMeasure(measureNum()) : nullptr;
    const LMStaff* staff = staffAssoc();
    if (staff != nullptr) {
        // The reverse of calcPosition: steps and beat are fixed and give the place. With the
        // bottom line at 500, a staff space of 8 and 3 steps, y is 524. Without a staff the frame
        // stays put.
        const float y = staff->bottomLine() + staff->staffSpace() * static_cast<float>(steps());
        const float x = staff->x1() + (spine != nullptr ? spine->getBeatPos(beatPos()) : 0.0f);
        setFrameOrigin(x, y);
    }
    setCoords();
}

void LMText::adjustToNewPoint(const Point& point)
{
    Rect old = m_frame;
    // Boxed, circled and global texts get half a point size more on each side of the area to
    // redraw.
    if (m_hasBox || m_hasCircle || m_isGlobal)
        old = old.insetBy(-pointSize() / 2.0, -pointSize() / 2.0);
    setFrameOrigin(static_cast<float>(point.x), static_cast<float>(point.y));
    setCoords();
    if (score() != nullptr)
        score()->setNeedsDisplayInRect(old);
}

float LMText::limitSize(float frameX, float newRight) const
{
    // Keeps the frame at least a third of the point size wide, 8 for a point size of 24.
    return std::max(newRight, frameX + pointSize() / 3.0f);
}

void LMText::adjustToNewPoint2(const Point& point)
{
    // Only the right edge follows the point. With the left edge at 100 and a point size of 24,
    // dragging to 90 stops at 108 and leaves a width of 8.
    const float right = limitSize(static_cast<float>(m_frame.x), static_cast<float>(point.x));
    m_frame.width = right - m_frame.x;
    setCoords();
}

void LMText::resetAfterUndo()
{
    // After an undo the coordinates are taken as right and the frame's corner follows them; the
    // size still comes from the frame.
    setFrameOrigin(x1(), y1());
    setCoords();
}

Rect LMText::getControlRect1() const
{
    const float s = m_text.styleAtStart().size;
    // The negative value shifts the bottom up, so the result is inset by a quarter of the font
    // size on each side. At 16 points that is 4 per side, making width and height 8 smaller.
    const float d = -0.25f * s;
    return {m_frame.x + s / 4.0, m_frame.y - d, m_frame.width - s / 2.0, m_frame.height - (s / 4.0 - d)};
}

Rect LMText::getControlRect2() const
{
    return getControlRect1();
}

Rect LMText::getEraseRect() const
{
    const double grow = 0.2 * pointSize();
    return m_frame.insetBy(-grow, -grow);
}

bool LMText::textViewShouldChangeTextInRangeReplacementString(std::size_t count, std::string_view replacement)
{
    const std::size_t length = utf8Length(replacement);
    // Only a longer insertion, such as a paste, widens the frame ahead of time; ordinary typing is
    // left to textDidChange.
    if (length >= 4 && length > count) {
        // Ten characters at 12 points add 12 * 10 * 0.75 = 90.
        const float growth = m_lastFont.size * static_cast<float>(length) * 0.75f;
        m_containerWidth += growth;
        m_frame.width = m_containerWidth;
        // Right-aligned text grows to the left instead.
        if (m_text.alignment() == TextAlignment::Right)
            m_frame.x -= growth;
        setCoords();
    }
    // The whole text takes the colour of its start, so an insertion can't leave a second colour
    // behind.
    if (!m_text.empty())
        m_text.setColour(m_text.styleAtStart().colour);
    return true;
}

void LMText::textDidChange()
{
    const float p = pointSize();
    // Taken from the stored coordinates before the fit, so it covers where the text stood before
    // this edit.
    const Rect old {x1() - p / 2.0, y1() - p / 2.0, x2() - x1() + p, y2() - y1() + p};
    const float w = static_cast<float>(old.width);
    const float c = m_containerWidth;
    // The container gets 48 more room when the text comes near its limit and shrinks when far too
    // wide. For w = 200, c = 205 becomes 253, c = 400 stays, and c = 520 drops to 200.
    if (c > w + 300.0f) {
        sizeToFit();
        m_containerWidth = w;
    } else if (w != c + 30.0f && w > c - 10.0f) {
        m_containerWidth = c + 48.0f;
    }
    sizeToFit();
    // If top and bottom are unchanged and the right edge has not moved in, copying the frame is
    // enough. Otherwise the frame is fitted again from the stored top edge.
    if (static_cast<float>(m_frame.y + m_frame.height) == y2() && static_cast<float>(m_frame.y) == y1() &&
        x2() <= static_cast<float>(m_frame.x + m_frame.width))
        setCoords();
    else
        adjustRect();
    // Typing updates the tempo map as it goes, and textShouldEndEditing does so once more with the
    // final text.
    if (routineCode() == tempoTextCode)
        insertNewTempo();
    if (score() != nullptr)
        score()->setNeedsDisplayInRect(old.united(m_frame));
}

bool LMText::textShouldBeginEditing()
{
    // Editing starts from a fitted frame with matching coordinates, which the comparisons in
    // textDidChange rely on.
    resetCoords();
    return true;
}

bool LMText::textShouldEndEditing()
{
    if (routineCode() == tempoTextCode)
        insertNewTempo();
    return true;
}

std::shared_ptr<LMImage> LMText::copyWithZone() const
{
    auto copy = std::make_shared<LMText>();
    copyDataTo(*copy);
    return copy;
}

void LMText::copyDataTo(LMImage& target) const
{
    LMImage::copyDataTo(target);
    // A target that is not an LMText gets the base image data only.
    if (auto* text = dynamic_cast<LMText*>(&target))
        copyTextDataTo(*text);
}

void LMText::copyTextDataTo(LMText& target) const
{
    // The table's entries for the frame and the rich text copy nothing, so both are assigned by
    // hand below.
    archiveFields().copy(*this, target);
    // The copy owns a document of its own: editing one leaves the other as it is.
    target.m_text = m_text;
    target.m_frame = m_frame;
    target.m_lastFont = m_lastFont;
    target.m_containerWidth = m_containerWidth;
    target.m_inView = m_inView;
    // Copying the point size fitted the target's frame to its text before either
    // was copied: the points and bounds are the source's own.
    target.LMImage::setCoords(x1(), y1(), x2(), y2());
    target.setImageBounds(imageBounds());
}

// Passes place, look and content to another text that takes over from this one, including its
// image ID. Unlike a copy, it leaves the filing in measures and lists to the caller.
void LMText::handOver(LMText& target) const
{
    target.setImageID(imageID());
    target.setMeasureNum(measureNum());
    target.setVoiceNum(voiceNum());
    target.setSteps(steps());
    // The base setter avoids a fit against the target's old text; the frame and text arrive
    // further down.
    target.LMImage::setPointSize(pointSize());
    target.LMImage::setCoords(x1(), y1(), x2(), y2());
    target.setBeatPos(beatPos());
    target.m_onPage = m_onPage;
    target.setStaffAssocOnly(staffAssoc());
    target.setQVScore(score());
    target.m_hasBox = m_hasBox;
    target.m_hasCircle = m_hasCircle;
    target.m_hidden = m_hidden;
    target.m_isAnnotation = m_isAnnotation;
    target.m_textFillColor = m_textFillColor;
    target.m_text = m_text;
    target.m_frame = m_frame;
    target.m_lastFont = m_lastFont;
    // The bounds the target's own coordinates give, as reading it back would.
    target.setImageBounds(target.getExtendedEraseRect());
}

// Recognises a tempo marking: a text that starts in one of the music fonts, contains "=" and ends
// in another family. When it matches, the remembered font becomes the one at the end, that of the
// number, so the call changes state.
bool LMText::checkForTempoMarking()
{
    if (m_text.empty())
        return false;
    const TextStyle first = m_text.styleAtStart();
    const TextStyle last = m_text.styleAtEnd();
    const bool split = m_text.plainText().find('=') != std::string::npos;
    const bool musicFont = first.family == "Veyrand" || first.family == "Veyrand6" || first.family == "Sonata";
    if (!split || first.family == last.family || !musicFont)
        return false;
    m_lastFont = {last.family, last.size};
    return true;
}

LabelFont LMText::fontWithSizeRule(LMText& text, std::string name, float size)
{
    // Written as a negated range test so that NaN is refused too. The fallback of 12 comes with
    // its matching point size of 24, set through the base to avoid a fit in the middle of
    // decoding.
    if (!(size >= smallestFontSize && size <= largestFontSize)) {
        size = 12.0f;
        text.LMImage::setPointSize(24.0f);
    }
    if (name.empty())
        name = "Helvetica";
    return {std::move(name), size};
}

void LMText::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMText>("LMText", 0, "LMImage");
    registry.setFieldLayout("LMText", [] { return archiveFields().layout(); });
}

const FieldTable<LMText>& LMText::archiveFields()
{
    using F = FieldsOf<LMText>;
    using T = LMText;
    // Custom entries give four functions: write and read in sequence, then write and read by key.
    // The leading number of an entry is its place in the version list at the end, so isGlobal with
    // 4 pairs with globalVersion. The order matters when reading: the keyed font and the colour
    // are applied to the text read before them.
    static const FieldTable<LMText> table {"text",
        {
            F::integer<&T::m_onPage>(0, "onPage"),
            F::real<&T::m_grayScale>(0, "grayScale"),
            F::custom(
                 1, "bounds",
                 [](T& text, Coder& coder) {
                     // The width is rounded up as in setFrame, so 120.3 is written as 121.
                     coder.encodeRect({{static_cast<float>(text.m_frame.x), static_cast<float>(text.m_frame.y)},
                         {std::ceil(static_cast<float>(text.m_frame.width)), static_cast<float>(text.m_frame.height)}});
                 },
                 [](T& text, Coder& coder) {
                     const ArchiveRect frame = coder.decodeRect();
                     // This also clears the hidden flag, which does no harm because that flag is
                     // read further down the table.
                     text.initialize({frame.origin.x, frame.origin.y, frame.size.width, frame.size.height});
                 },
                 [](T& text, Coder& coder) {
                     coder.encodeFloatForKey(static_cast<float>(text.m_frame.x) + keyedXShift, "bounds.x");
                     coder.encodeFloatForKey(static_cast<float>(text.m_frame.y), "bounds.y");
                     coder.encodeFloatForKey(std::ceil(static_cast<float>(text.m_frame.width)), "bounds.w");
                     coder.encodeFloatForKey(static_cast<float>(text.m_frame.height), "bounds.h");
                 },
                 [](T& text, Coder& coder) {
                     // Writing adds the shift; taking it off again keeps a text in
                     // place however often it goes through this archive.
                     text.initialize({coder.decodeFloatForKey("bounds.x") - keyedXShift,
                         coder.decodeFloatForKey("bounds.y"), coder.decodeFloatForKey("bounds.w"),
                         coder.decodeFloatForKey("bounds.h")});
                 })
                .copiedBy([](const T&, T&) {})
                .typedAs("{_NSRect}", {"frame"}),
            F::custom(
                 2, "text",
                 [](T& text, Coder& coder) { coder.encodeBytes(RtfCodec::writeRtfd(text.m_text)); },
                 [](T& text, Coder& coder) {
                     const std::vector<uint8_t> bytes = coder.decodeBytes();
                     std::string error;
                     std::optional<RichText> read;
                     // The bytes may be plain RTF or an RTFD package; no bytes at all stand for an
                     // empty text.
                     if (RtfCodec::looksLikeRtf(bytes))
                         read = RtfCodec::readRtf(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &error);
                     else if (!bytes.empty())
                         read = RtfCodec::readRtfd(bytes, &error);
                     else
                         read = RichText();
                     // A failed read stops the decoding with an error, before the text has been
                     // replaced.
                     if (!read)
                         throw ArchiveError("text of LMText: " + error);
                     // Each text is bounded by its own bytes; the document's
                     // budget bounds them all together.
                     coder.chargeDecodedMemory(1, read->memoryBytes(), "bytes of text runs");
                     text.m_text = std::move(*read);
                 },
                 [](T& text, Coder& coder) {
                     coder.encodeObjectForKey(std::make_shared<ArchivedString>(text.m_text.plainText()), "text");
                     const int32_t platform = static_cast<int32_t>(text.m_text.alignment());
                     // The exchange archive counts centre as 1 and right as 2.
                     coder.encodeIntForKey(platform == 1 ? 2 : platform == 2 ? 1 : platform, "textJust");
                 },
                 [](T& text, Coder& coder) {
                     text.m_text = RichText::fromPlainText(validUtf8(ArchivedString::textOf(coder.decodeObjectForKey("text"))));
                     const int32_t keyed = coder.decodeIntForKey("textJust");
                     const int32_t platform = keyed == 1 ? 2 : keyed == 2 ? 1 : keyed;
                     // Values from the archive are clamped to 0 to 4 before the cast, so an odd
                     // number can't become an alignment outside that range.
                     text.m_text.setAlignment(static_cast<TextAlignment>(std::clamp(platform, 0, 4)));
                 })
                .copiedBy([](const T&, T&) {})
                .typedAs("i[Nc]", {"length", "rtfd"}),
            F::custom(
                 3, "font",
                 [](T& text, Coder& coder) {
                     coder.encodeValuesOfObjCTypes(
                         "*f", std::optional<std::string>(text.m_lastFont.name), text.m_lastFont.size);
                 },
                 [](T& text, Coder& coder) {
                     std::optional<std::string> name;
                     float size = 0.0f;
                     coder.decodeValuesOfObjCTypes("*f", name, size);
                     // A missing name becomes "Helvetica", and a size out of range also resets the
                     // point size.
                     text.m_lastFont = fontWithSizeRule(text, validUtf8(name.value_or("")), size);
                 },
                 [](T& text, Coder& coder) {
                     const TextStyle start = text.m_text.styleAtStart();
                     text.m_lastFont = {start.family, start.size};
                     // Must come before the name and size are written, because a tempo marking
                     // switches the remembered font from the start of the text to its end.
                     coder.encodeBoolForKey(text.checkForTempoMarking(), "tempoText");
                     coder.encodeObjectForKey(std::make_shared<ArchivedString>(text.m_lastFont.name), "fName");
                     coder.encodeFloatForKey(text.m_lastFont.size, "pSize");
                 },
                 [](T& text, Coder& coder) {
                     text.m_lastFont = fontWithSizeRule(text, validUtf8(ArchivedString::textOf(coder.decodeObjectForKey("fName"))),
                         coder.containsValueForKey("pSize") ? coder.decodeFloatForKey("pSize") : 16.0f);
                     // The exchange archive keeps one font for the whole text.
                     text.m_text.setFont(text.m_lastFont.name, text.m_lastFont.size);
                 })
                .typedAs("*f", {"fName", "pSize"}),
            F::flag<&T::m_isGlobal>(4, "isGlobal"),
            F::flag<&T::m_hasBox>(5, "hasBox"),
            F::flag<&T::m_hidden>(6, "hidden"),
            F::flag<&T::m_isAnnotation>(7, "isAnnotation"),
            F::flag<&T::m_hasCircle>(8, "hasCircle"),
            F::custom(
                 9, "textColor",
                 [](T& text, Coder& coder) { coder.encodeObject(colourObject(text.viewColour())); },
                 [](T& text, Coder& coder) {
                     // When no colour can be read, the fill colour and the colours inside the text
                     // stay as they are.
                     if (const std::optional<Colour> colour = colourOfObject(coder.decodeObject())) {
                         text.m_textFillColor = *colour;
                         text.m_text.setColour(*colour);
                     }
                 },
                 [](T& text, Coder& coder) {
                     // The visible colour is written, so an annotation stores its grey instead of
                     // its fill colour.
                     const Colour colour = text.viewColour();
                     coder.encodeFloatForKey(colour.red(), "textColor.r");
                     coder.encodeFloatForKey(colour.green(), "textColor.g");
                     coder.encodeFloatForKey(colour.blue(), "textColor.b");
                     coder.encodeFloatForKey(colour.alpha(), "textColor.a");
                 },
                 [](T& text, Coder& coder) {
                     const Colour colour = Colour::calibratedRGB(coder.decodeFloatForKey("textColor.r"),
                         coder.decodeFloatForKey("textColor.g"), coder.decodeFloatForKey("textColor.b"),
                         coder.decodeFloatForKey("textColor.a"));
                     text.m_textFillColor = colour;
                     text.m_text.setColour(colour);
                 },
                 [](const T& from, T& to) { to.m_textFillColor = from.m_textFillColor; })
                .typedAs("@", {"textColor"}),
        },
        {0, 0, 0, 0, globalVersion, boxVersion, hiddenVersion, annotationVersion, circleVersion, colourVersion}};
    return table;
}

void LMText::encodeWithCoder(Coder& coder)
{
    // The archive needs a named font, so a text that never got one is written with this default.
    if (m_lastFont.name.empty())
        m_lastFont = {"Helvetica", 12.0f};
    LMImage::encodeWithCoder(coder);
    archiveFields().encode(*this, coder);
}

void LMText::initWithCoder(Coder& coder)
{
    LMImage::initWithCoder(coder);
    const ArchiveContext& context = ArchiveContext::current();
    // Lets the table ask, field by field, whether the archive being read is recent enough to hold
    // it.
    const auto carries = [&context](int32_t firstVersion) { return context.carries(firstVersion); };
    archiveFields().decode(*this, coder, FieldReading::through(carries));
    // The text is in no view until attachToScore gives it the view of its page.
    m_inView = -1;
    // Fitting comes before the coordinates are set, so they describe the fitted frame. The top
    // edge read from the archive stays in place.
    sizeToFit();
    setCoords();
}

}  // namespace tessarel
