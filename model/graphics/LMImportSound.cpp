/*
 * Keeps a sound-file box consistent between its rectangle m_bounds, the corner coordinates of the
 * base class and its musical position in measure, beat and staff steps. After a move, calcOffsets
 * derives the musical position from the rectangle; adjustToStaff and adjustToSpine go the other
 * way and place the box from that position. The box owns its volume slider, whose action writes
 * back into m_volume. Reading an archive ends in finishReading, which checks the file and may
 * leave a request for locateAfterReading to settle, while linkObjects puts the slider on its page
 * and measures the file's length.
 */
#include "model/graphics/LMImportSound.h"

#include "model/graphics/BoxEdges.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "model/core/ArchiveContext.h"
#include "model/core/Score.h"
#include "model/graphics/LMImportGraphic.h"
#include "model/pages/MSpine.h"
#include "model/staves/LMStaff.h"
#include "platform/SystemLog.h"
#include "platform/archive/ArchiveError.h"
#include "platform/archive/ArchivedString.h"
#include "platform/archive/ClassRegistry.h"
#include "platform/archive/Coder.h"
#include "platform/audio/SoundFileSource.h"
#include "platform/graphics/FontManager.h"
#include "platform/text/ClosestFont.h"
#include "platform/text/StringMetrics.h"

namespace tessarel {

LMImportSound::LMImportSound()
{
    setVars();
}

LMImportSound::~LMImportSound() = default;

void LMImportSound::setVars()
{
    setRoutineCode(soundCode);
    setNumCP(1);
}

// Sets only the path, rectangle and volume. The corners follow the rectangle once setBounds or
// setCoordsFromBounds runs, and the slider exists only after initSliderWithValue.
std::shared_ptr<LMImportSound> LMImportSound::initWithContentsOfFile(const std::string& path)
{
    auto sound = std::make_shared<LMImportSound>();
    sound->m_path = path;
    // With the fallback width of 5 a character, a 20-character name gives 100 + 30 = 130, while an
    // 8-character one gives 70 and the box stays at 116.
    sound->m_bounds.width = std::max(minimumWidth, nameWidth(path) + nameMargin);
    sound->m_bounds.height = boxHeight;
    sound->m_volume = defaultVolume;
    return sound;
}

float LMImportSound::nameWidth(const std::string& path)
{
    const std::string name = std::filesystem::path(path).filename().string();
    if (const auto font = findClosestFontSize(FontManager::shared(), "Helvetica", 10.0f))
        return widthOfString(*font, name);
    // Half an em a character when no font at all is installed.
    return 5.0f * static_cast<float>(name.size());
}

// The error_code overload reports a failed lookup as false instead of throwing. Opening the file
// then catches one that exists but may not be read; a directory already fails the first test.
bool LMImportSound::isReadableFile(const std::string& path)
{
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error))
        return false;
    std::ifstream probe(path, std::ios::binary);
    return static_cast<bool>(probe);
}

std::string LMImportSound::fileName() const
{
    return std::filesystem::path(m_path).filename().string();
}

Size LMImportSound::audioImageSize() const
{
    return m_audioImage ? m_audioImage->size() : Size {iconWidth, iconHeight};
}

// ---- Geometry --------------------------------------------------------------------------------------

void LMImportSound::setBounds(const Rect& rect)
{
    m_bounds = rect;
    const auto x = static_cast<float>(rect.x);
    const auto y = static_cast<float>(rect.y);
    setCoords(x, y, x + static_cast<float>(rect.width), y + static_cast<float>(rect.height));
}

// Unlike setBounds this also moves the slider, so it is the call to use after m_bounds was changed
// directly.
void LMImportSound::setCoordsFromBounds()
{
    const auto x = static_cast<float>(m_bounds.x);
    const auto y = static_cast<float>(m_bounds.y);
    setCoords(x, y, x + static_cast<float>(m_bounds.width), y + static_cast<float>(m_bounds.height));
    moveSlider();
}

// The width in m_bounds is kept, so a new left edge shifts the whole box instead of resizing it;
// the slider moves along because its frame is computed from m_bounds.
void LMImportSound::setx1(float x)
{
    LMImage::setx1(x);
    m_bounds.x = x;
    moveSlider();
}

void LMImportSound::sety1(float y)
{
    LMImage::sety1(y);
    m_bounds.y = y;
    moveSlider();
}

void LMImportSound::setx2(float x)
{
    BoxEdges::setRight(*this, m_bounds, x, minimumSide);
}

void LMImportSound::sety2(float y)
{
    BoxEdges::setBottom(*this, m_bounds, y, minimumSide);
}

void LMImportSound::setX2FromWidth()
{
    BoxEdges::placeRightFromWidth(*this, m_bounds);
}

void LMImportSound::setY2FromHeight()
{
    BoxEdges::placeBottomFromHeight(*this, m_bounds);
}

void LMImportSound::adjustToNewPoint(const Point& point)
{
    setx1(static_cast<float>(point.x));
    sety1(static_cast<float>(point.y));
}

void LMImportSound::adjustToNewPoint2(const Point& point)
{
    setx2(static_cast<float>(point.x));
    sety2(static_cast<float>(point.y));
}

// Order matters here: the corners must be current before x1() is turned into a beat, and the
// measure is checked first because that beat is counted within measureNum(). Without a score the
// beat position stays as it was, but the steps are still counted.
void LMImportSound::calcOffsets()
{
    setCoordsFromBounds();
    if (score() != nullptr) {
        score()->checkInSameMeasure(*this);
        setBeatPos(score()->getBeatPosFromXInMeasure(x1(), measureNum()));
    }
    countSteps();
}

void LMImportSound::adjustToStaff()
{
    // With the staff's y1 at 100, 4 steps and a staffSpace() of 5, the box goes to y 120. Without
    // a staff it keeps its y.
    if (const LMStaff* staff = staffAssoc())
        sety1(staff->y1() + static_cast<float>(steps()) * staff->staffSpace());
    setY2FromHeight();
    getExtendedEraseRect();
}

void LMImportSound::adjustToSpine()
{
    // A missing staff or spine contributes 0 to x, so an object outside a score still gets a
    // defined place.
    const MSpine* spine = score() != nullptr ? score()->spineFromMeasure(measureNum()) : nullptr;
    const float staffX = staffAssoc() != nullptr ? staffAssoc()->x1() : 0.0f;
    setx1(staffX + (spine != nullptr ? spine->getBeatPos(beatPos()) : 0.0f));
    // Must follow setx1, since the right edge is placed from the rectangle's new x and its
    // unchanged width.
    setX2FromWidth();
    getExtendedEraseRect();
}

Rect LMImportSound::getEraseRect() const
{
    constexpr double margin = 4.0;
    // The extra half point size extends the area in height only. A 116 x 36 box at 0, 0 with a
    // point size of 12 gives -4, -4, 124, 50.
    return {m_bounds.x - margin, m_bounds.y - margin, m_bounds.width + 2 * margin,
        m_bounds.height + pointSize() * 0.5 + 2 * margin};
}

// ---- Slider ------------------------------------------------------------------------------------------

Rect LMImportSound::sliderFrame() const
{
    // Keeps the slider's upper end level with the box's: in a box 36 high it starts at the box's
    // own y, in one 76 high it starts 40 above it.
    return {m_bounds.x + 4.0, m_bounds.y + m_bounds.height - VolumeSlider::height, VolumeSlider::width,
        VolumeSlider::height};
}

void LMImportSound::moveSlider()
{
    if (m_volumeSlider) {
        const Rect frame = sliderFrame();
        m_volumeSlider->setFrameOrigin({frame.x, frame.y});
    }
}

// Needs m_bounds to be set already, as the frame is computed from it. The action captures this,
// which holds because the slider is owned here and dies with the object; a slider must therefore
// not be handed over to another object.
void LMImportSound::initSliderWithValue(int32_t value)
{
    const int32_t page = m_volumeSlider ? m_volumeSlider->pageIndex() : VolumeSlider::noPage;
    m_volumeSlider = std::make_unique<VolumeSlider>(sliderFrame(), value);
    m_volumeSlider->setAction([this](VolumeSlider& slider) { updateVolume(slider); });
    // The new slider takes the old one's place on the page.
    m_volumeSlider->putOnPage(page);
}

void LMImportSound::attachSlider()
{
    if (!m_volumeSlider || score() == nullptr || m_lost)
        return;
    // setBounds leaves the slider behind, so its origin is refreshed before it is shown.
    moveSlider();
    m_volumeSlider->putOnPage(score()->pageIndexOfMeasure(measureNum()));
}

// The slider itself survives with its value and action; only its page is cleared, and attachSlider
// can show it again.
void LMImportSound::detachSlider()
{
    if (m_volumeSlider)
        m_volumeSlider->removeFromView();
}

void LMImportSound::updateVolume(VolumeSlider& slider)
{
    m_volume = static_cast<float>(slider.intValue());
    if (score() != nullptr)
        score()->setNeedsDisplayInRect(getExtendedEraseRect());
}

// ---- File and picture ----------------------------------------------------------------------------------

void LMImportSound::calcDuration()
{
    if (m_path.empty())
        return;
    // The reader the file player plays through; the rate it would play at does
    // not enter the length.
    SoundFileSource source(44100.0);
    if (!source.open(m_path) || source.fileRate() <= 0.0)
        return;
    // Divides in double and narrows last: 88200 frames at a file rate of 44100 give 2 seconds.
    m_duration = static_cast<float>(static_cast<double>(source.frames()) / source.fileRate());
}

// The picture is scaled before the box is measured, so the box fits the reduced size. A 400 x 128
// picture becomes 200 x 64, which makes the box 216 wide, unless the name needs more, and 76 high.
// Passing null returns to the icon, and calcOffsets then brings corners, slider and beat in line
// with the new rectangle.
void LMImportSound::setAudioImage(std::shared_ptr<PictureImage> image)
{
    const float name = nameWidth(m_path) + nameMargin;
    m_audioImage = std::move(image);
    fitPicture();
    const Size shown = audioImageSize();
    m_bounds.height = std::max(static_cast<double>(boxHeight), shown.height + 12.0);
    m_bounds.width = std::max(shown.width + 16.0, static_cast<double>(std::max(minimumWidth, name)));
    calcOffsets();
    getExtendedEraseRect();
}

void LMImportSound::fitPicture()
{
    const Size size = audioImageSize();
    if (m_audioImage && size.height > largestPictureHeight) {
        // The factor is a float, as the box's numbers are.
        const float factor = largestPictureHeight / static_cast<float>(size.height);
        // Resizes the shared picture itself, so whoever else holds the pointer sees the new size
        // too.
        m_audioImage->setSize({size.width * factor, size.height * factor});
    }
}

void LMImportSound::importAudioImage(std::shared_ptr<PictureImage> image)
{
    setAudioImage(std::move(image));
    if (score() != nullptr)
        score()->setNeedsDisplayInRect(getExtendedEraseRect());
}

// An empty locator counts as a cancelled request. On false m_path is untouched; the lost flag is
// left to the caller in both cases.
bool LMImportSound::findMissingFile(const std::string& path, const FileLocator& locate)
{
    if (!locate)
        return false;
    const std::filesystem::path missing(path);
    const std::optional<std::string> chosen =
        locate("Locate soundfile: " + missing.filename().string(), missing.parent_path().string());
    if (!chosen)
        return false;
    m_path = *chosen;
    return true;
}

void LMImportSound::locateAfterReading(const FileLocator& locate)
{
    if (!m_needsLocating)
        return;
    // Cleared before asking, so a cancelled request is not repeated by a later call.
    m_needsLocating = false;
    if (!findMissingFile(m_path, locate))
        return;
    // The flag has to fall and the slider has to exist before attachSlider, which does nothing for
    // a lost object or one without a slider.
    m_lost = false;
    initSliderWithValue(static_cast<int32_t>(m_volume));
    attachSlider();
    calcDuration();
    if (score() != nullptr) {
        score()->markChanged();
        score()->setNeedsDisplayInRect(getExtendedEraseRect());
    }
}

// ---- Score and copy ------------------------------------------------------------------------------------

void LMImportSound::linkObjects(Score* score)
{
    LMImage::linkObjects(score);
    attachSlider();
    calcDuration();
}

std::shared_ptr<LMImage> LMImportSound::copyWithZone() const
{
    auto copy = std::make_shared<LMImportSound>();
    copyDataTo(*copy);
    return copy;
}

void LMImportSound::copyDataTo(LMImage& target) const
{
    // The base data is copied for whatever target is given; the sound's own fields follow only
    // when the target is an LMImportSound.
    LMImage::copyDataTo(target);
    auto* other = dynamic_cast<LMImportSound*>(&target);
    if (other == nullptr)
        return;
    other->m_isHidden = m_isHidden;
    other->setBounds(m_bounds);
    other->setSoundPath(m_path);
    other->m_volume = m_volume;
    other->m_duration = m_duration;
    // The copy gets its own slider, so that its action changes the copy's volume and not this
    // object's. It comes after setBounds because the frame depends on the rectangle. The cast
    // drops fractions, so a volume of 79.6 shows as 79 while m_volume keeps 79.6.
    other->initSliderWithValue(static_cast<int32_t>(m_volume));
    other->m_lost = m_lost;
    // A separate picture object keeps a later fitPicture on one box from resizing the other's
    // picture.
    other->m_audioImage = m_audioImage ? std::make_shared<PictureImage>(*m_audioImage) : nullptr;
}

// ---- Archive -------------------------------------------------------------------------------------------

namespace {

// An empty path is stored as a null object, which importSoundPathOf turns back into an empty
// string; an object of another class is refused there with an ArchiveError.
ArchivablePtr importSoundPathObject(const std::string& path)
{
    return path.empty() ? nullptr : std::make_shared<ArchivedString>(path);
}

std::string importSoundPathOf(const ArchivablePtr& object)
{
    if (!object)
        return {};
    const auto text = std::dynamic_pointer_cast<ArchivedString>(object);
    if (!text)
        throw ArchiveError("\"" + std::string(object->archiveClassName()) + "\" where a sound file's path was expected");
    return text->string();
}

}  // namespace

// The sequential branch has no names to find values by, so its order and type codes must stay
// matched with initWithCoder. The picture is written in that branch only, as the last item.
void LMImportSound::encodeWithCoder(Coder& coder)
{
    LMImage::encodeWithCoder(coder);
    if (coder.allowsKeyedCoding()) {
        coder.encodeObjectForKey(importSoundPathObject(m_path), "path");
        coder.encodeFloatForKey(static_cast<float>(m_bounds.x), "bounds.x");
        coder.encodeFloatForKey(static_cast<float>(m_bounds.y), "bounds.y");
        coder.encodeFloatForKey(static_cast<float>(m_bounds.width), "bounds.w");
        coder.encodeFloatForKey(static_cast<float>(m_bounds.height), "bounds.h");
        coder.encodeBoolForKey(m_isHidden, "isHidden");
        coder.encodeFloatForKey(m_volume, "soundfileVolume");
        coder.encodeFloatForKey(m_duration, "soundfileDuration");
        coder.encodeBoolForKey(m_lost, "lost");
        return;
    }
    coder.encodeObject(importSoundPathObject(m_path));
    coder.encodeRect({{static_cast<float>(m_bounds.x), static_cast<float>(m_bounds.y)},
        {static_cast<float>(m_bounds.width), static_cast<float>(m_bounds.height)}});
    coder.encodeValuesOfObjCTypes("c", static_cast<char>(m_isHidden));
    coder.encodeValuesOfObjCTypes("ff", m_volume, m_duration);
    coder.encodeValuesOfObjCTypes("c", static_cast<char>(m_lost));
    coder.encodeObject(LMImportGraphic::archivedImageObjectOf(m_audioImage.get()));
}

void LMImportSound::initWithCoder(Coder& coder)
{
    LMImage::initWithCoder(coder);
    const ArchiveContext& context = ArchiveContext::current();
    const bool volumeInStream = context.carries(firstVersionOf(ArchiveGroup::VolumeAndDuration));
    const bool lostInStream = context.carries(firstVersionOf(ArchiveGroup::Lost));
    ArchivablePtr picture;
    bool pictureInStream = false;
    // Defaults for records older than the fields: a file from before version 212 reads as volume
    // 80, duration 0 and not lost.
    m_volume = defaultVolume;
    m_duration = 0.0f;
    m_lost = false;
    if (coder.allowsKeyedCoding()) {
        m_path = importSoundPathOf(coder.decodeObjectForKey("path"));
        m_bounds = {coder.decodeFloatForKey("bounds.x"), coder.decodeFloatForKey("bounds.y"),
            coder.decodeFloatForKey("bounds.w"), coder.decodeFloatForKey("bounds.h")};
        m_isHidden = coder.decodeBoolForKey("isHidden");
        if (volumeInStream) {
            m_volume = coder.decodeFloatForKey("soundfileVolume");
            m_duration = coder.decodeFloatForKey("soundfileDuration");
        }
        if (lostInStream)
            m_lost = coder.decodeBoolForKey("lost");
    } else {
        m_path = importSoundPathOf(coder.decodeObject());
        const ArchiveRect rect = coder.decodeRect();
        m_bounds = {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height};
        char flag = 0;
        coder.decodeValuesOfObjCTypes("c", flag);
        m_isHidden = flag != 0;
        // In the sequential form a field the version lacks must be skipped, not read, or every
        // value after it would be taken from the wrong place.
        if (volumeInStream)
            coder.decodeValuesOfObjCTypes("ff", m_volume, m_duration);
        if (lostInStream) {
            coder.decodeValuesOfObjCTypes("c", flag);
            m_lost = flag != 0;
        }
        pictureInStream = context.carries(firstVersionOf(ArchiveGroup::Picture));
        if (pictureInStream)
            picture = coder.decodeObject();
    }
    // A volume outside the slider's range is not a volume.
    if (!std::isfinite(m_volume))
        m_volume = defaultVolume;
    // The finiteness test has to come first, because clamp returns NaN unchanged and the later
    // cast to an integer is undefined for it. A stored 130 becomes 100 and -5 becomes 0, but an
    // infinite value becomes 80.
    m_volume = std::clamp(m_volume, 0.0f, 100.0f);
    if (!std::isfinite(m_duration) || m_duration < 0.0f)
        m_duration = 0.0f;
    finishReading(m_lost, picture, pictureInStream);
}

void LMImportSound::finishReading(bool lostWasRead, const ArchivablePtr& picture, bool pictureInStream)
{
    const bool readingScore = ArchiveContext::current().activity == Activity::ReadingScore;
    m_needsLocating = false;
    // Reading never asks: a file marked lost in a score stays lost; one
    // missing now is marked so the window (never a tool) may ask for it.
    if (!(readingScore && lostWasRead) && !isReadableFile(m_path)) {
        // Reached for a score whose file was present when saved and is missing now, and for any
        // other kind of reading whenever the file cannot be opened. A score that already stored
        // the flag skips the check, so no request is left for it.
        m_lost = true;
        m_needsLocating = true;
    }
    // The rectangle is already in place; this call is for the corners, which the decoding did not
    // set from it.
    setBounds(m_bounds);
    // Dropping the old slider first leaves a lost object without one, and makes a new one start on
    // no page until attachSlider runs.
    m_volumeSlider.reset();
    if (!m_lost)
        initSliderWithValue(static_cast<int32_t>(m_volume));
    m_audioImage.reset();
    if (pictureInStream && picture) {
        m_audioImage = LMImportGraphic::pictureOfArchivedImageObject(picture);
        if (!m_audioImage)
            systemLog("A sound file's picture holds no image this program draws; the icon stands for it\n");
        // Only the picture is scaled; the box keeps the size it was archived with.
        fitPicture();
    }
}

void LMImportSound::registerClass(ClassRegistry& registry)
{
    registry.registerClass<LMImportSound>("LMImportSound", 0, "LMImage");
}

}  // namespace tessarel
