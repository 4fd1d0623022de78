#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "devices/DLSController.h"
#include "devices/FilePlayer.h"
#include "devices/OutputCapturer.h"
#include "platform/audio/AacAudioWriter.h"
#include "platform/UserFolders.h"
#include "platform/audio/AudioFileWriter.h"
#include "platform/audio/AudioGraph.h"
#include "platform/audio/SoundFileSource.h"

namespace tessarel {
namespace {
namespace sound_file_test {

std::filesystem::path soundFileFolder(const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::path(TESSAREL_TEST_OUTPUT_DIR) / "sound-files" / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// A stereo 16-bit WAV of a 1 kHz tone at half scale.
void writeTone(const std::filesystem::path& path, uint64_t frames, double rate = 44100.0)
{
    std::string error;
    auto writer = AudioFileWriter::create(path, AudioFileType::wav, rate, error);
    ASSERT_TRUE(writer) << error;
    std::vector<float> samples(2 * frames);
    for (uint64_t frame = 0; frame < frames; ++frame)
        samples[2 * frame] = samples[2 * frame + 1] = 0.5f * static_cast<float>(std::sin(2.0 * M_PI * 1000.0 * frame / rate));
    ASSERT_TRUE(writer->write(samples.data(), frames));
    ASSERT_TRUE(writer->finish()) << writer->error();
}

std::string fileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct GraphStage {
    AudioGraph graph;
    DLSController controller {&graph, nullptr};
    std::vector<float> render(int frames)
    {
        std::vector<float> buffer(2 * static_cast<std::size_t>(frames));
        graph.renderInterleaved(buffer.data(), frames);
        return buffer;
    }
};

class CountingDelegate : public FilePlayer::Delegate {
public:
    void filePlayerDidFinishPlaying(FilePlayer&, bool finished) override { calls += finished ? 1 : 100; }
    int calls = 0;
};

TEST(FilePlayer, SchedulesRegionsThroughPauses)
{
    const auto folder = soundFileFolder("schedule");
    const auto path = folder / "tone.wav";
    writeTone(path, 44100);
    // Sound files are only read: a read-only one plays.
    ::chmod(path.c_str(), 0444);
    GraphStage stage;
    FilePlayer player(&stage.controller);
    auto delegate = std::make_shared<CountingDelegate>();
    player.setDelegate(delegate);
    ASSERT_TRUE(player.loadAudioFileFromPath(path.string()));
    EXPECT_FLOAT_EQ(player.duration(), 1.0f);
    EXPECT_EQ(player.channels(), 2);

    player.createAudioUnitInGraphOnBus(AudioGraph::firstFileBus);
    EXPECT_TRUE(stage.graph.isConnected(AudioGraph::firstFileBus));
    player.prepare();
    EXPECT_EQ(player.status(), FilePlayer::prepared);
    player.stop();  // nothing in state 1
    EXPECT_EQ(player.status(), FilePlayer::prepared);
    EXPECT_EQ(delegate->calls, 0);
    EXPECT_EQ(player.scheduledStartFrame(), 0u);
    EXPECT_EQ(player.scheduledFrameCount(), 68100u);

    player.startPlaying();
    player.resume();  // nothing in state 2
    stage.render(10000);
    player.pause();
    EXPECT_EQ(player.status(), FilePlayer::paused);
    EXPECT_EQ(player.fileStartTime(), 10000.0);
    player.pause();  // nothing in state 3
    player.resume();
    EXPECT_EQ(player.scheduledStartFrame(), 10000u);
    EXPECT_EQ(player.scheduledFrameCount(), 58100u);
    stage.render(5000);
    player.pause();
    EXPECT_EQ(player.fileStartTime(), 15000.0);

    player.resume();
    player.stop();
    EXPECT_EQ(player.status(), FilePlayer::stopped);
    EXPECT_EQ(player.mixerBus(), 0u);
    EXPECT_FALSE(stage.graph.isConnected(AudioGraph::firstFileBus));
    EXPECT_EQ(delegate->calls, 1);
}

// A region plays its loops after its first pass: a tenth of a second of tone
// looped twice sounds for three tenths, once without loops; a pause in the
// second pass counts the loop it went round.
TEST(FilePlayer, ARegionPlaysItsLoopsAndAPauseCountsThem)
{
    const auto folder = soundFileFolder("loops");
    const auto path = folder / "tone.wav";
    writeTone(path, 4410);
    // The player's own output, before the mix and its reverb.
    const auto render = [](FilePlayer& player, int frames) {
        std::vector<float> left(static_cast<std::size_t>(frames));
        std::vector<float> right(left.size());
        player.source()->renderInto(left.data(), right.data(), frames);
        return left;
    };
    // Counts the frames that sound rather than where the last one falls: on a
    // loaded machine the reader thread may start late, and the chunks rendered
    // before it fills the ring are silence that is not the region's.
    const auto soundingFrames = [&render](FilePlayer& player) {
        int sounding = 0;
        int quietChunks = 0;
        for (int chunk = 0; chunk < 400 && quietChunks < 20; ++chunk) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const std::vector<float> rendered = render(player, 1000);
            const auto heard = std::count_if(rendered.begin(), rendered.end(), [](float v) { return v != 0.0f; });
            sounding += static_cast<int>(heard);
            quietChunks = heard == 0 && sounding > 0 ? quietChunks + 1 : 0;
        }
        return sounding;
    };
    for (const int32_t loops : {0, 2}) {
        SCOPED_TRACE(loops);
        GraphStage stage;
        FilePlayer player(&stage.controller);
        ASSERT_TRUE(player.loadAudioFileFromPath(path.string()));
        player.createAudioUnitInGraphOnBus(AudioGraph::firstFileBus);
        player.setNumLoops(loops);
        player.prepare();
        player.startPlaying();
        EXPECT_NEAR(soundingFrames(player), 4410 * (loops + 1), 50);
        player.stop();
    }
    GraphStage stage;
    FilePlayer player(&stage.controller);
    ASSERT_TRUE(player.loadAudioFileFromPath(path.string()));
    player.createAudioUnitInGraphOnBus(AudioGraph::firstFileBus);
    player.setNumLoops(2);
    player.prepare();
    player.startPlaying();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    render(player, 6000);
    player.pause();
    EXPECT_EQ(player.fileStartTime(), 6000.0 - 4410.0);
    player.resume();
    EXPECT_EQ(player.scheduledStartFrame(), 1590u);
    // The rest of the second pass and the third.
    EXPECT_NEAR(soundingFrames(player), 4410 - 1590 + 4410, 50);
    player.stop();
}

// The open panel asks for one sound file of the player's types from the home
// folder; a file chosen is loaded, a cancelled panel loads nothing.
TEST(FilePlayer, OpenFileLoadsTheFileThePanelGives)
{
    const auto folder = soundFileFolder("open");
    const auto path = folder / "tone.wav";
    writeTone(path, 441);
    FilePlayer player(nullptr);
    std::vector<std::string> typesAsked;
    std::filesystem::path startAsked;
    EXPECT_FALSE(player.openFile([&](const std::vector<std::string>& types, const std::filesystem::path& start) {
        typesAsked = types;
        startAsked = start;
        return std::vector<std::filesystem::path> {};
    }));
    EXPECT_EQ(typesAsked, (std::vector<std::string> {"AIFF", "aif", "aiff", "aifc", "wav", "WAV", "mp3", "m4a"}));
    EXPECT_EQ(startAsked, homeDirectory());
    EXPECT_TRUE(player.soundFilePath().empty());
    EXPECT_TRUE(player.openFile([&](const std::vector<std::string>&, const std::filesystem::path&) {
        return std::vector<std::filesystem::path> {path, folder / "other.wav"};
    }));
    EXPECT_EQ(player.soundFilePath(), path.string());
    EXPECT_FLOAT_EQ(player.duration(), 0.01f);
}

TEST(FilePlayer, TheFileReachesTheMasterMixAtItsBusVolume)
{
    const auto folder = soundFileFolder("mix");
    const auto path = folder / "tone.wav";
    writeTone(path, 22050, 22050.0);  // another rate: converted to the graph's
    GraphStage stage;
    FilePlayer player(&stage.controller);
    ASSERT_TRUE(player.loadAudioFileFromPath(path.string()));
    EXPECT_FLOAT_EQ(player.duration(), 1.0f);
    player.createAudioUnitInGraphOnBus(8);
    player.setVolume(0.5f);
    EXPECT_FLOAT_EQ(player.volume(), 0.5f);
    player.prepare();
    player.startPlaying();
    // The reader thread fills the ring ahead of the render: wait (bounded)
    // for it before rendering.
    for (int tries = 0; tries < 2000 && player.source()->isPlaying(); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (tries > 200)
            break;
    }
    const std::vector<float> mixed = stage.render(4410);
    float peak = 0.0f;
    for (const float sample : mixed)
        peak = std::max(peak, std::fabs(sample));
    EXPECT_NEAR(peak, 0.25f, 0.02f);
    player.stop();
}

TEST(FilePlayer, RefusesWhatIsNotASoundFile)
{
    const auto folder = soundFileFolder("refuse");
    std::ofstream(folder / "text.wav") << "not a sound";
    FilePlayer player(nullptr);
    EXPECT_FALSE(player.loadAudioFileFromPath((folder / "text.wav").string()));
    EXPECT_FALSE(player.loadAudioFileFromPath((folder / "missing.wav").string()));
    EXPECT_EQ(player.soundFilePath(), (folder / "missing.wav").string());
}

// The access mode this process holds a file open with (O_RDONLY, O_WRONLY or
// O_RDWR), from /proc/self/fdinfo; -1 when it does not hold the file open.
int accessModeOfOpenFile(const std::filesystem::path& path)
{
    std::error_code error;
    const std::filesystem::path wanted = std::filesystem::canonical(path, error);
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        std::error_code linkError;
        if (std::filesystem::read_symlink(entry.path(), linkError) != wanted || linkError)
            continue;
        std::ifstream info("/proc/self/fdinfo/" + entry.path().filename().string());
        for (std::string key; info >> key;)
            if (key == "flags:") {
                std::string octal;
                info >> octal;
                return static_cast<int>(std::stol(octal, nullptr, 8)) & O_ACCMODE;
            }
    }
    return -1;
}

TEST(FilePlayer, HoldsItsFileForReadingOnly)
{
    const auto folder = soundFileFolder("read-only");
    const auto path = folder / "tone.wav";
    writeTone(path, 4410);
    FilePlayer player(nullptr);
    ASSERT_TRUE(player.loadAudioFileFromPath(path.string()));
    EXPECT_EQ(accessModeOfOpenFile(path), O_RDONLY);
}

// A mono 16-bit CAF whose data runs past 2^32 frames: the header is written,
// the data is a hole in a sparse file, so nothing is stored.
TEST(FilePlayer, FramesOfLongFilesCountIn64Bits)
{
    const auto folder = soundFileFolder("long");
    const auto path = folder / "long.caf";
    constexpr uint64_t frames = (uint64_t {1} << 32) + 1000;
    std::string header;
    const auto bigEndian = [&header](uint64_t value, int bytes) {
        for (int byte = bytes - 1; byte >= 0; --byte)
            header.push_back(static_cast<char>((value >> (8 * byte)) & 0xFF));
    };
    header += "caff";
    bigEndian(1, 2);
    bigEndian(0, 2);
    header += "desc";
    bigEndian(32, 8);
    const double rate = 44100.0;
    uint64_t rateBits = 0;
    std::memcpy(&rateBits, &rate, sizeof rateBits);
    bigEndian(rateBits, 8);
    header += "lpcm";
    bigEndian(0, 4);  // big-endian signed integers
    bigEndian(2, 4);  // bytes per packet
    bigEndian(1, 4);  // frames per packet
    bigEndian(1, 4);  // channels
    bigEndian(16, 4);  // bits
    header += "data";
    bigEndian(4 + 2 * frames, 8);
    bigEndian(0, 4);  // edit count
    {
        std::ofstream out(path, std::ios::binary);
        out << header;
    }
    std::error_code error;
    std::filesystem::resize_file(path, header.size() + 2 * frames, error);
    if (error)
        GTEST_SKIP() << "no sparse file of 8 GB here: " << error.message();
    FilePlayer player(nullptr);
    ASSERT_TRUE(player.loadAudioFileFromPath(path.string()));
    EXPECT_EQ(player.frames(), frames);
    EXPECT_NEAR(player.duration(), static_cast<double>(frames) / rate, 1.0);
    player.prepare();
    EXPECT_EQ(player.scheduledStartFrame(), 0u);
    EXPECT_EQ(player.scheduledFrameCount(), frames + FilePlayer::regionExtraFrames);
    std::filesystem::remove(path, error);
}

TEST(OutputCapturer, FormatsOfTheFourTypes)
{
    struct Case {
        int32_t recordingType;
        const char* code;
        const char* format;
        uint32_t flags;
        uint32_t framesPerPacket;
        uint32_t bits;
    };
    for (const Case test : {Case {1, "caff", "aac ", 2, 1024, 0}, Case {2, "AIFF", "lpcm", 14, 1, 16},
             Case {3, "WAVE", "lpcm", 12, 1, 16}, Case {0, "m4af", "aac ", 2, 1024, 0}, Case {9, "m4af", "aac ", 2, 1024, 0}}) {
        OutputCapturer capturer(OutputCapturer::typeForRecordingType(test.recordingType));
        EXPECT_STREQ(capturer.fileTypeCode(), test.code);
        EXPECT_STREQ(capturer.destFormat().formatId, test.format);
        EXPECT_EQ(capturer.destFormat().formatFlags, test.flags);
        EXPECT_EQ(capturer.destFormat().framesPerPacket, test.framesPerPacket);
        EXPECT_EQ(capturer.destFormat().bitsPerChannel, test.bits);
        EXPECT_EQ(capturer.destFormat().channelsPerFrame, 2u);
        EXPECT_EQ(capturer.destFormat().sampleRate, 44100.0);
    }
}

// Records `seconds` of a sounding note into `path`; answers whether close() put it in place.
bool recordNote(GraphStage& stage, OutputCapturer& capturer, const std::filesystem::path& path, double seconds, bool close)
{
    if (!capturer.initializeWith(&stage.graph, path, 0))
        return false;
    capturer.startRecording();
    stage.controller.turnChannelNoteOnInModule(69, 110, 1, 0);
    stage.render(static_cast<int>(seconds * 44100));
    stage.controller.allNotesOff();
    capturer.stopRecording();
    return close && capturer.close();
}

TEST(OutputCapturer, AFailedRecordingLeavesTheOldFileWhole)
{
    const auto folder = soundFileFolder("keep");
    const auto path = folder / "take.wav";
    std::ofstream(path) << "the old take";
    GraphStage stage;
    {
        auto capturer = OutputCapturer::initForWAVFile();
        recordNote(stage, *capturer, path, 0.5, false);
        // Given up without close (the program ended, the disk filled).
    }
    EXPECT_EQ(fileBytes(path), "the old take");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);

    auto capturer = OutputCapturer::initForWAVFile();
    ASSERT_TRUE(recordNote(stage, *capturer, path, 0.5, true)) << capturer->error();
    SoundFileSource written(44100.0);
    ASSERT_TRUE(written.open(path.string()));
    EXPECT_EQ(written.frames(), 22050u);
    EXPECT_EQ(written.channels(), 2);
    EXPECT_EQ(written.fileRate(), 44100.0);
    EXPECT_EQ(capturer->framesDropped(), 0u);

    // A folder that does not exist: the recorder stays closed.
    auto nowhere = OutputCapturer::initForWAVFile();
    EXPECT_FALSE(nowhere->initializeWith(&stage.graph, folder / "missing" / "take.wav", 0));
    nowhere->startRecording();
    EXPECT_FALSE(nowhere->isRunning());
}

TEST(OutputCapturer, WritesEachTypesContainer)
{
    const auto folder = soundFileFolder("types");
    GraphStage stage;
    struct Case {
        AudioFileType type;
        const char* name;
        std::size_t at;
        const char* magic;
        const char* also;
    };
    for (const Case test : {Case {AudioFileType::wav, "take.wav", 0, "RIFF", "WAVE"},
             Case {AudioFileType::aiff, "take.aiff", 0, "FORM", "AIFF"}, Case {AudioFileType::m4a, "take.m4a", 4, "ftyp", "mp4a"},
             Case {AudioFileType::caf, "take.caf", 0, "caff", "pakt"}}) {
        OutputCapturer capturer(test.type);
        const auto path = folder / test.name;
        ASSERT_TRUE(recordNote(stage, capturer, path, 0.4, true)) << test.name << ": " << capturer.error();
        const std::string bytes = fileBytes(path);
        EXPECT_EQ(bytes.substr(test.at, 4), test.magic) << test.name;
        EXPECT_NE(bytes.find(test.also), std::string::npos) << test.name;
        EXPECT_GT(bytes.size(), 1000u) << test.name;
    }
}

TEST(OutputCapturer, CafPacketTableCountsTheFrames)
{
    const auto folder = soundFileFolder("caf");
    const auto path = folder / "take.caf";
    GraphStage stage;
    OutputCapturer capturer(AudioFileType::caf);
    ASSERT_TRUE(recordNote(stage, capturer, path, 0.5, true)) << capturer.error();
    const std::string bytes = fileBytes(path);
    const auto bigEndian = [&bytes](std::size_t at, int count) {
        uint64_t value = 0;
        for (int index = 0; index < count; ++index)
            value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(index)]);
        return value;
    };
    const std::size_t table = bytes.find("pakt");
    ASSERT_NE(table, std::string::npos);
    const uint64_t packets = bigEndian(table + 12, 8);
    EXPECT_EQ(bigEndian(table + 20, 8), 22050u);  // valid frames
    const uint64_t priming = bigEndian(table + 28, 4);
    const uint64_t remainder = bigEndian(table + 32, 4);
    EXPECT_EQ(packets * 1024, priming + 22050 + remainder);
    // The data chunk's size is the edit count and the packets.
    const std::size_t data = bytes.find("data");
    ASSERT_NE(data, std::string::npos);
    EXPECT_EQ(data + 12 + bigEndian(data + 4, 8), table);
    const std::string rate = bytes.substr(bytes.find("desc") + 12, 8);
    EXPECT_EQ(bigEndian(bytes.find("desc") + 12, 8), 0x40E5888000000000u);  // 44100.0
}

TEST(AacAudioWriter, CafVariableIntegers)
{
    struct Case {
        uint64_t value;
        std::vector<uint8_t> bytes;
    };
    for (const Case& test : {Case {0, {0x00}}, Case {127, {0x7F}}, Case {128, {0x81, 0x00}}, Case {371, {0x82, 0x73}},
             Case {16384, {0x81, 0x80, 0x00}}}) {
        std::vector<uint8_t> bytes;
        AacAudioWriter::appendCafVariableInteger(bytes, test.value);
        EXPECT_EQ(bytes, test.bytes) << test.value;
    }
}

}  // namespace sound_file_test
}  // namespace
}  // namespace tessarel
