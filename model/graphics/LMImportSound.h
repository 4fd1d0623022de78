#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "model/core/LMImage.h"
#include "model/graphics/VolumeSlider.h"
#include "platform/graphics/PictureImage.h"

namespace tessarel {

// A sound file placed on a staff (routine code 470): a box that names the
// file, shows its playback volume on a small slider, its length in seconds
// and a picture (a sound-file icon, or a waveform from the image library),
// and marks the beat at which the performance starts the file. One control
// point, whose handle is the whole box. The box stands a whole number of
// staff steps above the staff's bottom line: there is no fine offset.
class LMImportSound : public LMImage {
public:
    static constexpr int32_t soundCode = RoutineCode::FirstLateFermata;
    static constexpr float boxHeight = 36.0f;
    static constexpr float minimumWidth = 116.0f;
    // Room left and right of the name in a new box.
    static constexpr float nameMargin = 30.0f;
    // The least width and height the resize handles leave.
    static constexpr float minimumSide = 24.0f;
    static constexpr float defaultVolume = 80.0f;
    // A picture taller than this is scaled down to it.
    static constexpr float largestPictureHeight = 64.0f;
    // The size of the sound-file icon drawn when no picture was given.
    static constexpr float iconWidth = 24.0f;
    static constexpr float iconHeight = 22.0f;

    // File versions that added to the record: volume and duration, the lost
    // flag, the picture.
    enum class ArchiveGroup { VolumeAndDuration, Lost, Picture };
    static constexpr int32_t firstVersionOf(ArchiveGroup group)
    {
        switch (group) {
        case ArchiveGroup::VolumeAndDuration: return 212;
        case ArchiveGroup::Lost: return 213;
        case ArchiveGroup::Picture: return 243;
        }
        return 0;
    }

    // Asks the user for a file in place of a missing one: the title and the
    // folder to start in; the chosen path, or none when the user cancelled.
    using FileLocator = std::function<std::optional<std::string>(const std::string& title, const std::string& folder)>;

    // No path, a 116 x 36 box, volume and duration 0, the icon (as copying starts from).
    LMImportSound();
    ~LMImportSound() override;
    // A box for the file, as wide as its name needs: volume 80, duration 0.
    // The file is not opened here.
    static std::shared_ptr<LMImportSound> initWithContentsOfFile(const std::string& path);

    // The width of a file's name (its last path component) in Helvetica 10.
    static float nameWidth(const std::string& path);
    // True when the file is there and can be opened for reading.
    static bool isReadableFile(const std::string& path);

    // ---- Fields ------------------------------------------------------------------------------
    const std::string& path() const { return m_path; }
    void setSoundPath(const std::string& path) { m_path = path; }
    std::string fileName() const;
    float soundfileVolume() const { return m_volume; }
    void setSoundfileVolume(float volume) { m_volume = volume; }
    float soundfileDuration() const { return m_duration; }
    void setSoundfileDuration(float seconds) { m_duration = seconds; }
    bool lost() const { return m_lost; }
    void setLost(bool lost) { m_lost = lost; }
    // Set while reading when the file was missing and the user has not yet
    // been asked for it; the window asks once the score is open.
    bool needsLocating() const { return m_needsLocating; }
    bool isHidden() const override { return m_isHidden; }
    void toggleIsHidden() override { m_isHidden = !m_isHidden; }
    // The picture given; null while the icon stands for it.
    const PictureImage* audioImage() const { return m_audioImage.get(); }
    // The size the picture takes in the box (the icon's without one).
    Size audioImageSize() const;

    // ---- Geometry ----------------------------------------------------------------------------
    const Rect& bounds() const { return m_bounds; }
    // Sets the box and the corners; the slider stays where it is.
    void setBounds(const Rect& rect);
    void setCoordsFromBounds();
    void setx1(float x) override;
    void sety1(float y) override;
    void setx2(float x) override;
    void sety2(float y) override;
    void setX2FromWidth();
    void setY2FromHeight();
    void adjustToNewPoint(const Point& point) override;
    void adjustToNewPoint2(const Point& point);
    bool gotSecondCP() const { return (selectedCP() & 3u) == 2u; }
    void calcValuesInMove() override { calcOffsets(); }
    void calcOffsets() override;
    void adjustToStaff() override;
    void adjustToSpine() override;
    Rect getControlRect1() const override { return m_bounds; }
    Rect getEraseRect() const override;
    bool buildQList(std::string& text) const override
    {
        (void)text;
        return false;
    }

    // ---- The volume slider -------------------------------------------------------------------
    // The slider's frame for the box as it stands.
    Rect sliderFrame() const;
    // A new slider at the box's left edge showing the value; moves of it run updateVolume.
    void initSliderWithValue(int32_t value);
    // Puts the slider on the page showing the object's measure; nothing
    // without a score or while the object is lost.
    void attachSlider();
    void detachSlider();
    VolumeSlider* volumeSlider() const { return m_volumeSlider.get(); }
    // A move of the slider: the volume follows and the number is redrawn.
    // It is a setting of the performance, not an edit: no undo, the score
    // is not marked changed.
    void updateVolume(VolumeSlider& slider);

    // ---- The file and the picture ---------------------------------------------------------------
    // The length of the file in seconds, read from the file; left as it was
    // when the file cannot be read as sound.
    void calcDuration();
    // Takes the picture (scaled down to 64 high) and fits the box to it.
    void setAudioImage(std::shared_ptr<PictureImage> image);
    // The same, the cached bounds made anew.
    void importAudioImage(std::shared_ptr<PictureImage> image);
    // Asks for the missing file through the locator: true (the path changed)
    // when the user chose one.
    bool findMissingFile(const std::string& path, const FileLocator& locate);
    // Asks for the file of an object read while it was missing: located, the
    // object comes back with its slider; cancelled, it stays lost.
    void locateAfterReading(const FileLocator& locate);

    // ---- Drawing (drawing/score/LMImportSoundDrawing.cpp) ---------------------------------------
    void drawImage(const DrawContext& context) override;
    // The beat marker and the file's name, at the box's top left.
    void displayBeatPos(const DrawContext& context, float x, float y) const;
    void displaySoundName(const DrawContext& context, float x, float y) const;
    void drawVolume(const DrawContext& context) const;
    void drawDuration(const DrawContext& context) const;
    // The picture at its own size at the bottom of the box, or the icon.
    void drawAudioImage(const DrawContext& context) const;

    // ---- Score, copy and archive -------------------------------------------------------------------
    void linkObjects(Score* score) override;
    std::shared_ptr<LMImage> copyWithZone() const override;
    void copyDataTo(LMImage& target) const override;
    std::string_view archiveClassName() const override { return "LMImportSound"; }
    void encodeWithCoder(Coder& coder) override;
    void initWithCoder(Coder& coder) override;
    static void registerClass(ClassRegistry& registry);

private:
    void setVars();
    void moveSlider();
    // A picture taller than the box allows is scaled down, its proportions kept.
    void fitPicture();
    // After reading: the file checked, the slider made, the picture chosen.
    void finishReading(bool lostWasRead, const ArchivablePtr& picture, bool pictureInStream);

    std::string m_path;
    Rect m_bounds {0.0, 0.0, minimumWidth, boxHeight};
    bool m_isHidden = false;
    float m_volume = 0.0f;
    float m_duration = 0.0f;
    bool m_lost = false;
    bool m_needsLocating = false;
    std::unique_ptr<VolumeSlider> m_volumeSlider;
    std::shared_ptr<PictureImage> m_audioImage;
};

}  // namespace tessarel
