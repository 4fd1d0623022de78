// Sound-file boxes placed in a score: where they stand, their slider on the
// page, the length read from the file, and the volume as an edit of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "editing/commands/PictureEdits.h"
#include "editing/undo/UndoKind.h"
#include "editing/undo/UndoRecord.h"
#include "editing/undo/Undoer.h"
#include "interaction/drops/ScoreDrops.h"
#include "model/graphics/LMImportSound.h"
#include "tests/editing/entry/EntryTestScore.h"

namespace tessarel {
namespace {

// Gives a test a temporary folder of its own, named by process id and test name so that runs side
// by side don't share files. The name comes from current_test_info(), which is null outside a
// running test, so build this inside a test body. The folder and its files go when the object
// leaves scope.
struct SoundEntryFolder {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
        ("tessarel-sound-entry-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    SoundEntryFolder() { std::filesystem::create_directories(path); }
    ~SoundEntryFolder()
    {
        // The error_code overload reports failure without throwing; an exception leaving a
        // destructor would end the whole test run.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    // A mono 16-bit WAV of silence: 8000 frames a second.
    std::filesystem::path wave(const std::string& name, uint32_t frames) const
    {
        std::string bytes = "RIFF";
        // Appends the low count bytes of value, least significant first, as WAV numbers are
        // stored: put(8000, 4) writes 40 1f 00 00 in hex.
        const auto put = [&bytes](uint32_t value, int count) {
            for (int i = 0; i < count; ++i)
                bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
        };
        // The RIFF size leaves out the first 8 bytes: 36 bytes of headers plus two per frame, so
        // 12000 frames give 24036.
        put(36 + frames * 2, 4);
        bytes += "WAVEfmt ";
        put(16, 4);
        put(1, 2);
        put(1, 2);
        put(8000, 4);
        // Bytes per second: 8000 frames of 2 bytes. It must agree with the 2-byte frame and 16-bit
        // sample size written next.
        put(16000, 4);
        put(2, 2);
        put(16, 2);
        bytes += "data";
        put(frames * 2, 4);
        bytes.append(frames * 2, '\0');
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the caller opens the file.
        std::ofstream(path / name, std::ios::binary) << bytes;
        return path / name;
    }
};

// Places a sound at beat 2 of measure 1 on the first staff, rise units past the staff's y1. The
// result can be null, so callers assert on it before use.
std::shared_ptr<LMImportSound> placedSound(test::EntryScore& on, const std::filesystem::path& file, float rise = 6.0f)
{
    const LMStaff& staff = on.staff(0);
    const auto* spine = on.score.spineFromMeasure(1);
    // Beat positions count from the staff's left edge, so x1 is added. Without a spine the point
    // falls 40 to the right of that edge.
    const double x = staff.x1() + (spine != nullptr ? spine->getBeatPos(2.0f) : 40.0f);
    return Chooser::placeImportSoundAtInScore(
        LMImportSound::initWithContentsOfFile(file.string()), {x, staff.y1() + rise}, on.score);
}

TEST(SoundFileEntry, ABoxIsFiledAtItsPointWithItsSliderAndLength)
{
    const SoundEntryFolder folder;
    test::EntryScore on;
    const auto sound = placedSound(on, folder.wave("take.wav", 12000));
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->routineCode(), 470);
    EXPECT_EQ(sound->soundfileVolume(), 80.0f);
    // 12000 frames at 8000 a second last 1.5 seconds.
    EXPECT_FLOAT_EQ(sound->soundfileDuration(), 1.5f);
    EXPECT_EQ(sound->bounds().width, 116.0);
    EXPECT_EQ(sound->bounds().height, 36.0);
    EXPECT_EQ(sound->measureNum(), 1);
    EXPECT_FLOAT_EQ(sound->beatPos(), 2.0f);
    EXPECT_EQ(sound->staffAssoc(), &on.staff(0));
    // The placement picks the voice, so the test asks the sound which voice's measure to search.
    const auto& filed = on.measure(sound->voiceNum(), 1).noteList();
    EXPECT_NE(std::find(filed.begin(), filed.end(), sound), filed.end());
    ASSERT_NE(sound->volumeSlider(), nullptr);
    EXPECT_EQ(sound->volumeSlider()->pageIndex(), 0);
    EXPECT_EQ(sound->volumeSlider()->intValue(), 80);
    // The slider stands 4 in from the box's left edge, is 12 wide and takes the box's full height
    // of 36.
    EXPECT_EQ(sound->volumeSlider()->frame(), (Rect {sound->bounds().x + 4, sound->bounds().y, 12, 36}));

    // Leaving its measure takes the slider off the page.
    ASSERT_TRUE(on.measure(sound->voiceNum(), 1).removeImage(*sound));
    // The test's own shared pointer keeps the sound, and so its slider, alive after the removal.
    EXPECT_FALSE(sound->volumeSlider()->isOnView());
}

TEST(SoundFileEntry, ABoxSnapsToWholeStepsAfterALayout)
{
    const SoundEntryFolder folder;
    test::EntryScore on;
    const auto sound = placedSound(on, folder.wave("take.wav", 800));
    ASSERT_NE(sound, nullptr);
    const LMStaff& staff = on.staff(0);
    // A fraction of a step up: the box has no fine offset, so a layout snaps it.
    sound->adjustToNewPoint({sound->x1(), staff.y1() + staff.staffSpace() * 4.4f});
    sound->calcOffsets();
    sound->adjustToStaff();
    // 4.4 staff spaces settle on step 4, and y1 moves back to exactly 4.0 spaces from the staff's
    // y1.
    EXPECT_EQ(sound->steps(), 4);
    EXPECT_FLOAT_EQ(sound->y1(), staff.y1() + staff.staffSpace() * 4.0f);
    EXPECT_FLOAT_EQ(sound->volumeSlider()->frame().y, sound->y1()) << "the slider moves with the box";
}

TEST(SoundFileEntry, AVolumeChangeIsOneUndoStepAndMarksTheScore)
{
    const SoundEntryFolder folder;
    test::EntryScore on;
    const auto sound = placedSound(on, folder.wave("take.wav", 800));
    ASSERT_NE(sound, nullptr);
    // Cleared after the placement, so that the dirty check below answers for the volume change
    // alone.
    on.score.setDirty(false);
    const int32_t records = on.score.undoer().recordCount();
    // The record comes before the slider moves, while the volume is still 80; that is the value
    // the undo below brings back.
    ASSERT_TRUE(PictureEdits::recordVolumeChange(on.score, *sound));
    // One drag of the knob: several values, one step.
    for (const int32_t value : {70, 64, 59})
        sound->volumeSlider()->setValueFromControl(value);
    EXPECT_EQ(sound->soundfileVolume(), 59.0f);
    EXPECT_TRUE(on.score.dirty());
    ASSERT_EQ(on.score.undoer().recordCount(), records + 1);
    // The record at the current undo position is the one the next chooseUndo takes back.
    EXPECT_EQ(on.score.undoer().recordAt(on.score.undoer().currentUndoPos()).undoType(), UndoKind::soundFileVolume);
    ASSERT_TRUE(on.score.undoer().chooseUndo());
    EXPECT_EQ(sound->soundfileVolume(), 80.0f);
    EXPECT_EQ(sound->volumeSlider()->intValue(), 80) << "the knob shows the volume again";

    // An object outside the score records nothing.
    const auto loose = LMImportSound::initWithContentsOfFile("/x.wav");
    EXPECT_FALSE(PictureEdits::recordVolumeChange(on.score, *loose));
}

TEST(SoundFileEntry, ADroppedSoundFileBecomesABox)
{
    const SoundEntryFolder folder;
    test::EntryScore on;
    ScoreDrops drops(on.score, nullptr, nullptr);
    DropOffer offer;
    offer.files = {folder.wave("take.wav", 12000)};
    const LMStaff& staff = on.staff(0);
    const auto outcome = drops.concludeDragOperation(offer, 0, {staff.x1() + 60.0, staff.y1() + 3.0});
    ASSERT_EQ(outcome.placed.size(), 1u);
    // The outcome lists its objects by base type, hence the cast. The raw pointer is valid while
    // outcome holds the object.
    const auto* sound = dynamic_cast<const LMImportSound*>(outcome.placed.front().get());
    ASSERT_NE(sound, nullptr);
    EXPECT_FLOAT_EQ(sound->soundfileDuration(), 1.5f);
    EXPECT_TRUE(outcome.refused.empty());
}

}  // namespace
}  // namespace tessarel
