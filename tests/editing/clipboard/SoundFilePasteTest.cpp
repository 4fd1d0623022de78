// A sound-file box pasted after its file went away: the paste places it,
// marked lost, and tells the caller there is a file to ask for; asking is
// left to the window (tools never ask).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>

#include "editing/commands/PictureEdits.h"
#include "editing/entry/Chooser.h"
#include "model/graphics/LMImportSound.h"
#include "tests/editing/clipboard/ClipboardScore.h"

namespace tessarel {
namespace {

// Writes a small WAV into a folder of its own, makes a sound box from it beside a note in a score,
// copies both and pastes them at a later measure, with the file kept or removed in between. The
// folder helper supplies the files, and soundsOf collects the boxes so that the pasted one can be
// told from the original. The order matters: the file must exist when the box is made and go only
// after the copy. Where it went, a second file is offered and the pasted box must take its path.
struct SoundPasteFolder {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
        ("tessarel-sound-paste-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    SoundPasteFolder() { std::filesystem::create_directories(path); }
    ~SoundPasteFolder()
    {
        // The error_code form keeps a failed removal from throwing out of the destructor. The
        // cases of one test share a path, so this also clears it before the next case makes its
        // folder.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    // A mono 16-bit WAV of silence, 8000 frames a second.
    std::filesystem::path wave(const std::string& name, uint32_t frames) const
    {
        std::string bytes = "RIFF";
        // Appends the low bytes of a value, least significant first, as RIFF stores numbers: 16036
        // in four bytes becomes A4 3E 00 00.
        const auto put = [&bytes](uint32_t value, int count) {
            for (int i = 0; i < count; ++i)
                bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
        };
        // The size counts what follows these four bytes: 36 bytes of headers and two per frame,
        // 16036 for 8000 frames.
        put(36 + frames * 2, 4);
        bytes += "WAVEfmt ";
        put(16, 4);
        put(1, 2);
        put(1, 2);
        put(8000, 4);
        put(16000, 4);
        put(2, 2);
        put(16, 2);
        bytes += "data";
        put(frames * 2, 4);
        bytes.append(frames * 2, '\0');
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned.
        std::ofstream(path / name, std::ios::binary) << bytes;
        return path / name;
    }
};

// The pointers are borrowed from the score and hold only while its measures keep the boxes.
std::vector<LMImportSound*> soundsOf(const ScoreView& score)
{
    std::vector<LMImportSound*> found;
    for (const auto& voice : score.measureMaster().voiceList())
        for (const auto& measure : voice)
            for (const auto& image : measure->noteList())
                if (auto* sound = dynamic_cast<LMImportSound*>(image.get()))
                    found.push_back(sound);
    return found;
}

struct SoundPasteCase {
    const char* what;
    bool fileThere;
    bool exact;
};

TEST(SoundFilePaste, APastedBoxWhoseFileIsGoneIsLeftForTheWindowToAskFor)
{
    const SoundPasteCase cases[] = {
        {"paste, file there", true, false},
        {"paste, file gone", false, false},
        {"exact paste, file gone", false, true},
    };
    for (const SoundPasteCase& c : cases) {
        SCOPED_TRACE(c.what);
        const SoundPasteFolder folder;
        test::MemoryPasteboard board;
        test::ClipboardScore on(board);
        const std::filesystem::path file = folder.wave("take.wav", 8000);
        auto note = on.enter(0, 0.0f);
        const LMStaff& staff = on.staff(0);
        const auto sound = Chooser::placeImportSoundAtInScore(LMImportSound::initWithContentsOfFile(file.string()),
            {staff.x1() + 30.0, staff.y1() + 6.0}, on.score);
        ASSERT_NE(sound, nullptr);
        on.select({note, sound});
        on.clipboard.doCopy(on.score);
        if (!c.fileThere)
            std::filesystem::remove(file);

        int asked = 0;
        on.cursorAt(2, 0.0f);
        const EditorPaste::Outcome outcome
            = c.exact ? on.paste.doPasteExact(on.score) : on.paste.doPasteAndSelect(on.score);
        ASSERT_TRUE(outcome.error.empty()) << outcome.error;
        EXPECT_EQ(asked, 0) << "a paste never asks";
        EXPECT_EQ(outcome.soundFilesToLocate, c.fileThere ? 0u : 1u);
        const auto sounds = soundsOf(on.score);
        ASSERT_EQ(sounds.size(), 2u);
        // The original is known by its address, so the test does not depend on which box the walk
        // meets first.
        const LMImportSound* pasted = sounds[0] == sound.get() ? sounds[1] : sounds[0];
        EXPECT_EQ(pasted->lost(), !c.fileThere);
        EXPECT_EQ(pasted->needsLocating(), !c.fileThere);
        if (c.fileThere)
            continue;

        // The window then asks for each: the file found again brings the box back.
        const std::filesystem::path found = folder.wave("found.wav", 8000);
        const LMImportSound::FileLocator locate = [&](const std::string&, const std::string&) {
            ++asked;
            return std::optional<std::string>(found.string());
        };
        // The original was not read again, so it is not asked for here.
        EXPECT_EQ(PictureEdits::locateMissingSoundFiles(on.score, locate), 1);
        EXPECT_EQ(asked, 1);
        EXPECT_FALSE(pasted->lost());
        EXPECT_EQ(pasted->path(), found.string());
    }
}

}  // namespace
}  // namespace tessarel
