/*
 * Checks the sound box that stands on a score: how its size follows from the file name or picture,
 * how its slider moves and sets the volume, how the duration is found, and what copying and
 * archiving preserve. The archive tests work from two sides: handSoundObject sets up a live
 * object, and handSoundStream spells out the bytes the same values should give, so the defaults of
 * HandSound and those setters have to agree. The version given to handSoundStream decides which
 * later fields exist, and the reading tests check what stands in for the absent ones. Tests that
 * need a real file keep it in a SoundFolder.
 */
#include "model/graphics/LMImportSound.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/archive/BinaryPropertyListReader.h"
#include "platform/archive/BinaryPropertyListWriter.h"
#include "platform/archive/PropertyListNode.h"
#include "platform/DecodeBudget.h"
#include "tests/support/ArchiveTestSupport.h"
#include "tests/support/HandStream.h"

namespace tessarel {
namespace {

using test::HandStream;

// A folder of the test's own, removed afterwards.
struct SoundFolder {
    // The process id and the test name keep parallel runs and neighbouring tests out of each
    // other's folders. current_test_info() is null outside a running test, so a SoundFolder must
    // be created inside a test body.
    std::filesystem::path path = std::filesystem::temp_directory_path() /
        ("tessarel-sound-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    SoundFolder() { std::filesystem::create_directories(path); }
    ~SoundFolder()
    {
        // The overload taking an error code reports a failed removal without throwing; an
        // exception leaving a destructor would end the whole test program.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

// Appends the lowest byte first, as WAV headers need: 8000 is 0x1F40, so four bytes come out as 40
// 1F 00 00. The count must not pass 4, because shifting a 32-bit value by 32 or more is undefined.
void putLittle(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// A mono 16-bit WAV file of silence, frames at the rate.
std::filesystem::path writeWave(const std::filesystem::path& path, uint32_t rate, uint32_t frames)
{
    std::string bytes = "RIFF";
    // The RIFF size counts what follows its own field: the remaining 36 header bytes and two bytes
    // per frame, so 800 frames give 1636.
    putLittle(bytes, 36 + frames * 2, 4);
    bytes += "WAVEfmt ";
    putLittle(bytes, 16, 4);
    // Format 1 is plain PCM, and the 1 after it is the channel count. Both are two-byte fields, so
    // merging or widening them would shift the rest of the header.
    putLittle(bytes, 1, 2);
    putLittle(bytes, 1, 2);
    putLittle(bytes, rate, 4);
    // Bytes per second follow from one channel of two-byte samples: a rate of 8000 gives 16000.
    // The next two fields, 2 bytes a frame and 16 bits a sample, have to agree with it.
    putLittle(bytes, rate * 2, 4);
    putLittle(bytes, 2, 2);
    putLittle(bytes, 16, 2);
    bytes += "data";
    putLittle(bytes, frames * 2, 4);
    bytes.append(frames * 2, '\0');
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before a caller opens the returned path.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

std::vector<std::uint8_t> soundBytesOf(const std::string& text)
{
    return {text.begin(), text.end()};
}

// A PDF whose media box gives the picture its size.
std::shared_ptr<PictureImage> soundPicture(int width, int height)
{
    // The size stands in the text as whole numbers, and the archive tests repeat this text
    // literally for 40 by 20. A change in spacing here has to be made there too, or their byte
    // comparison fails.
    const std::string pdf = "%PDF-1.4\n1 0 obj << /Type /Page /MediaBox [0 0 " + std::to_string(width) + " " +
        std::to_string(height) + "] >> endobj\n%%EOF\n";
    // Gives null when the bytes yield no picture, so a caller has to check the result or the image
    // it was set on.
    auto image = PictureImage::fromBytes(soundBytesOf(pdf), nullptr);
    return image ? std::make_shared<PictureImage>(std::move(*image)) : nullptr;
}

// ---- The box ---------------------------------------------------------------------------------------------

TEST(LMImportSound, ABoxIsAsWideAsItsNameNeedsAndNeverUnder116)
{
    const std::string shortName = "/music/a.wav";
    const std::string longName = "/music/" + std::string(60, 'W') + ".wav";
    for (const std::string& path : {shortName, longName}) {
        SCOPED_TRACE(path);
        const auto sound = LMImportSound::initWithContentsOfFile(path);
        // The name gets 30 points of room besides its own width, and 116 is the floor. The sum is
        // made in float, which is why the width is narrowed to float for the comparison.
        const float expected = std::max(116.0f, LMImportSound::nameWidth(path) + 30.0f);
        EXPECT_FLOAT_EQ(static_cast<float>(sound->bounds().width), expected);
        EXPECT_EQ(sound->bounds().height, 36.0);
        EXPECT_EQ(sound->soundfileVolume(), 80.0f);
        EXPECT_EQ(sound->soundfileDuration(), 0.0f);
        EXPECT_FALSE(sound->lost());
        EXPECT_EQ(sound->routineCode(), 470);
        EXPECT_EQ(sound->numCP(), 1);
    }
    EXPECT_EQ(LMImportSound::initWithContentsOfFile(shortName)->bounds().width, 116.0);
    EXPECT_GT(LMImportSound::initWithContentsOfFile(longName)->bounds().width, 116.0);
    // The name alone counts, not its folder.
    EXPECT_EQ(LMImportSound::nameWidth("/a/very/long/folder/name/x.wav"), LMImportSound::nameWidth("x.wav"));
    // Without a path the box has the same smallest size, but its volume is 0: the 80 seen above
    // comes from initWithContentsOfFile, not from the constructor.
    const auto bare = std::make_shared<LMImportSound>();
    EXPECT_EQ(bare->bounds(), (Rect {0, 0, 116, 36}));
    EXPECT_EQ(bare->soundfileVolume(), 0.0f);
}

TEST(LMImportSound, ThePictureFitsSixtyFourPointsAndTheBoxFitsThePicture)
{
    // A picture higher than 64 is scaled down in proportion, and the box adds 16 to its width and
    // 12 to its height, with 116 by 36 as the least. So 200 x 128 is shown as 100 x 64; 100 + 16
    // just reaches 116, and 64 + 12 gives 76. At 40 x 20 the sums are 56 and 32, and both floors
    // apply.
    struct Case {
        int width, height;
        Size shown;
        Size box;
    };
    // The 300 x 64 case shows that the width has no limit of its own: the picture keeps its size
    // and the box grows to 316.
    for (const Case c : {Case {200, 128, {100, 64}, {116, 76}}, Case {40, 20, {40, 20}, {116, 36}},
             Case {300, 64, {300, 64}, {316, 76}}, Case {50, 30, {50, 30}, {116, 42}}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        auto sound = LMImportSound::initWithContentsOfFile("/m/a.wav");
        sound->setAudioImage(soundPicture(c.width, c.height));
        ASSERT_NE(sound->audioImage(), nullptr);
        EXPECT_EQ(sound->audioImage()->size(), c.shown);
        EXPECT_EQ(sound->bounds().width, c.box.width);
        EXPECT_EQ(sound->bounds().height, c.box.height);
        // The stored corner coordinates have to follow the new height, not just the bounds.
        EXPECT_FLOAT_EQ(sound->y2(), sound->y1() + static_cast<float>(c.box.height));
    }
}

TEST(LMImportSound, ResizingKeepsTwentyFourPointsAndMovingTakesTheSlider)
{
    auto sound = LMImportSound::initWithContentsOfFile("/m/a.wav");
    sound->setBounds({100, 200, 116, 36});
    sound->initSliderWithValue(80);
    ASSERT_NE(sound->volumeSlider(), nullptr);
    // The slider is 12 by 36 and stands 4 points in from the left edge of the box, so x is 100 +
    // 4.
    EXPECT_EQ(sound->volumeSlider()->frame(), (Rect {104, 200, 12, 36}));
    EXPECT_EQ(sound->volumeSlider()->intValue(), 80);

    sound->adjustToNewPoint({50, 60});
    EXPECT_EQ(sound->bounds().x, 50.0);
    EXPECT_EQ(sound->bounds().y, 60.0);
    EXPECT_EQ(sound->volumeSlider()->frame(), (Rect {54, 60, 12, 36})) << "the slider follows the origin";

    // Measured from the origin (50, 60) this point asks for 10 by 5, and both sides are raised to
    // 24. The right edge then lies at 50 + 24 = 74, not at the point given.
    sound->adjustToNewPoint2({60, 65});
    EXPECT_EQ(sound->bounds().width, 24.0);
    EXPECT_EQ(sound->bounds().height, 24.0);
    EXPECT_FLOAT_EQ(sound->x2(), 74.0f);
    // Above the minimum the point is taken as it is: 250 - 50 gives 200 and 160 - 60 gives 100.
    sound->adjustToNewPoint2({250, 160});
    EXPECT_EQ(sound->bounds().width, 200.0);
    EXPECT_EQ(sound->bounds().height, 100.0);

    // Setting the box leaves the slider where it stands.
    sound->setBounds({0, 0, 116, 36});
    EXPECT_EQ(sound->volumeSlider()->frame().x, 54.0);
    // This is the call that places the slider anew, so code that sets the bounds directly needs it
    // afterwards to bring the slider along.
    sound->setCoordsFromBounds();
    EXPECT_EQ(sound->volumeSlider()->frame(), (Rect {4, 0, 12, 36}));
    // The slider reaches down from the box's top.
    sound->setBounds({0, 0, 116, 76});
    sound->setCoordsFromBounds();
    // Only a box higher than the slider shows which edge counts: y is 76 - 36 = 40, while in a box
    // 36 high both edges give the same y.
    EXPECT_EQ(sound->volumeSlider()->frame(), (Rect {4, 40, 12, 36}));
}

TEST(LMImportSound, TheSliderSetsTheVolumeWithinItsRange)
{
    auto sound = LMImportSound::initWithContentsOfFile("/m/a.wav");
    sound->initSliderWithValue(80);
    VolumeSlider& slider = *sound->volumeSlider();
    // The slider writes straight into the sound's volume, held to 0 through 100: 140 becomes 100
    // and -3 becomes 0. The reference taken above stays valid only as long as the sound keeps this
    // slider.
    slider.setValueFromControl(55);
    EXPECT_EQ(sound->soundfileVolume(), 55.0f);
    slider.setValueFromControl(140);
    EXPECT_EQ(sound->soundfileVolume(), 100.0f);
    slider.setValueFromControl(-3);
    EXPECT_EQ(sound->soundfileVolume(), 0.0f);
    // Without a score the slider shows on no page.
    sound->attachSlider();
    EXPECT_FALSE(slider.isOnView());
}

TEST(LMImportSound, TheEraseAreaReachesHalfAPointSizeAboveTheBox)
{
    auto sound = LMImportSound::initWithContentsOfFile("/m/a.wav");
    sound->setPointSize(24);
    sound->setBounds({10, 20, 116, 36});
    // The area has a margin of 4 on each side, so x and y drop by 4 and the sizes gain 8. Half the
    // point size, 24 / 2 = 12, is added to the height alone, so y runs from 16 to 72 around a box
    // from 20 to 56.
    EXPECT_EQ(sound->getEraseRect(), (Rect {6, 16, 124, 36 + 12 + 8}));
    EXPECT_EQ(sound->getControlRect1(), (Rect {10, 20, 116, 36})) << "the whole box is the handle";
}

// ---- The file ------------------------------------------------------------------------------------------

TEST(LMImportSound, TheDurationComesFromTheFileOrStaysAsItWas)
{
    const SoundFolder folder;
    // 12000 frames at 8000 a second last 1.5 seconds.
    const auto wave = writeWave(folder.path / "tone.wav", 8000, 12000);
    auto sound = LMImportSound::initWithContentsOfFile(wave.string());
    sound->calcDuration();
    EXPECT_FLOAT_EQ(sound->soundfileDuration(), 1.5f);

    // Files the reader cannot take (m4a here) leave the duration alone.
    const auto m4a = folder.path / "song.m4a";
    std::ofstream(m4a, std::ios::binary) << "\0\0\0\x20" "ftypM4A ";
    for (const std::filesystem::path& path : {m4a, folder.path / "missing.wav"}) {
        SCOPED_TRACE(path.filename().string());
        auto other = LMImportSound::initWithContentsOfFile(path.string());
        other->calcDuration();
        EXPECT_EQ(other->soundfileDuration(), 0.0f);
        // A second try with a value already set tells "left alone" apart from "reset to 0", which
        // the first check cannot do on a fresh object.
        other->setSoundfileDuration(2.0f);
        other->calcDuration();
        EXPECT_EQ(other->soundfileDuration(), 2.0f);
    }
}

TEST(LMImportSound, AMissingFileIsAskedForByItsNameFromItsFolder)
{
    auto sound = LMImportSound::initWithContentsOfFile("/gone/away/tone.wav");
    std::string title, folder;
    // Stands in for the dialog: it records what it was asked and returns no path, as when the user
    // cancels. A cancelled search gives false and must keep the old path, while a returned path
    // replaces it and gives true.
    const auto cancel = [&](const std::string& t, const std::string& f) -> std::optional<std::string> {
        title = t;
        folder = f;
        return std::nullopt;
    };
    EXPECT_FALSE(sound->findMissingFile(sound->path(), cancel));
    EXPECT_EQ(title, "Locate soundfile: tone.wav");
    EXPECT_EQ(folder, "/gone/away");
    EXPECT_EQ(sound->path(), "/gone/away/tone.wav");
    EXPECT_TRUE(sound->findMissingFile(sound->path(), [](auto&, auto&) { return std::optional<std::string>("/here/t.wav"); }));
    EXPECT_EQ(sound->path(), "/here/t.wav");
}

// ---- Sequential archive ------------------------------------------------------------------------------

void writeHandString(HandStream& out, const std::string& text)
{
    out.group("@");
    // The string goes in as an object with its class chain, each class with its version, followed
    // by the byte count and the bytes. The count is of bytes, not characters, so a path with
    // non-ASCII letters still fits.
    out.beginObject({{"NSString", 1}, {"NSObject", 0}});
    out.group("+");
    out.integer(static_cast<int64_t>(text.size()));
    for (char c : text)
        out.append({static_cast<uint8_t>(c)});
    out.endObject();
}

// The defaults mirror the values handSoundObject sets, so a test fills in just the path and
// whatever it wants to differ.
struct HandSound {
    std::string path;
    float bounds[4] {10, 20, 130, 36};
    bool isHidden = true;
    float volume = 55, duration = 2.25f;
    bool lost = false;
    std::vector<std::uint8_t> picture;  // none: nil
};

// The record as a score of the version holds it.
std::vector<std::uint8_t> handSoundStream(const HandSound& s, int32_t version)
{
    HandStream out;
    out.group("@");
    out.beginObject({{"LMImportSound", 0}, {"LMImage", 0}, {"NSObject", 0}});
    // The base part repeats the box as edges: 10 to 140 is x plus the width of 130, and 20 to 56
    // is y plus 36. The last rectangle is the image bounds, the same box with a margin of 4 and
    // half of point size 24 on top.
    test::HandImagePart base {470, 3, 1, 2, 0, 1, 9, 10, 140, 20, 56, 24, 1.5f, 0, 0, {6, 16, 138, 56}};
    test::writeHandImage(out, base, version);
    writeHandString(out, s.path);
    out.group("{_NSRect={_NSPoint=ff}{_NSSize=ff}}");
    for (float value : s.bounds)
        out.real(value);
    out.group("c");
    out.append({static_cast<std::uint8_t>(s.isHidden)});
    // Fields carry no names in this form, so their order and these version limits alone tell a
    // reader what comes next. One field too many or too few would shift all that follows.
    if (version >= 212) {
        out.group("ff");
        out.real(s.volume);
        out.real(s.duration);
    }
    if (version >= 213) {
        out.group("c");
        out.append({static_cast<std::uint8_t>(s.lost)});
    }
    if (version >= 243) {
        out.group("@");
        // An empty vector stands for no picture and is written as the single nil byte, so this
        // helper cannot express a picture of zero bytes.
        if (s.picture.empty()) {
            out.append({0x85});
        } else {
            out.beginObject({{"NSData", 0}, {"NSObject", 0}});
            out.group("i");
            out.integer(static_cast<int64_t>(s.picture.size()));
            // The array type carries its length in the type string itself, so it has to match the
            // count written just before and the number of bytes after it.
            out.group("[" + std::to_string(s.picture.size()) + "c]");
            for (std::uint8_t byte : s.picture)
                out.append({byte});
            out.endObject();
        }
    }
    out.endObject();
    return out.bytes();
}

std::shared_ptr<LMImportSound> handSoundObject(const std::string& path)
{
    auto sound = LMImportSound::initWithContentsOfFile(path);
    sound->setMeasureNum(3);
    sound->setVoiceNum(1);
    sound->setSteps(2);
    sound->setSaveStaffNum(0);
    sound->setImageID(9);
    sound->setPointSize(24);
    sound->setBeatPos(1.5f);
    sound->setBounds({10, 20, 130, 36});
    sound->setImageBounds({6, 16, 138, 56});
    // A new object starts out shown, so one toggle hides it and matches the isHidden default of
    // HandSound.
    sound->toggleIsHidden();
    sound->setSoundfileVolume(55);
    sound->setSoundfileDuration(2.25f);
    return sound;
}

TEST(LMImportSoundArchive, TheWriterWritesTheRecordByteForByte)
{
    const SoundFolder folder;
    const std::string path = writeWave(folder.path / "a.wav", 8000, 800).string();
    auto sound = handSoundObject(path);
    HandSound hand;
    hand.path = path;
    EXPECT_EQ(test::typedArchive(sound, test::saving), handSoundStream(hand, 353));

    const std::string pdf = "%PDF-1.4\n1 0 obj << /Type /Page /MediaBox [0 0 40 20] >> endobj\n%%EOF\n";
    sound->setAudioImage(soundPicture(40, 20));
    // Setting the picture has resized the box to fit it, 116 by 36 for 40 x 20, so both rectangles
    // are put back to the values in the hand-written record.
    sound->setBounds({10, 20, 130, 36});
    sound->setImageBounds({6, 16, 138, 56});
    // The picture is archived as the bytes it was made from, so this text must equal what
    // soundPicture builds.
    hand.picture = soundBytesOf(pdf);
    const auto written = test::typedArchive(sound, test::saving);
    const auto expected = handSoundStream(hand, 353);
    std::size_t same = 0;
    // Finds the first differing byte for the message, since two long byte lists are hard to
    // compare by eye. Both length checks come first, so the loop stops at the end of the shorter
    // list.
    while (same < written.size() && same < expected.size() && written[same] == expected[same])
        ++same;
    EXPECT_EQ(written, expected) << "the picture as its data; first difference at byte " << same << " of "
                                 << written.size() << " and " << expected.size();
}

TEST(LMImportSoundArchive, EachVersionReadsWhatItHolds)
{
    const SoundFolder folder;
    const std::string present = writeWave(folder.path / "a.wav", 8000, 800).string();
    const std::string missing = (folder.path / "gone.wav").string();
    const std::string pdf = "%PDF-1.4\n1 0 obj << /Type /Page /MediaBox [0 0 40 20] >> endobj\n%%EOF\n";
    struct Case {
        const char* what;
        int32_t version;
        ArchiveContext context;
        std::string path;
        bool lostInFile;
        bool picture;
        float volume, duration;
        bool lost, needsLocating, slider, hasPicture;
    };
    // The old versions sit just below each limit in handSoundStream: 242 lacks the picture, 212
    // the lost flag as well, and 211 also volume and duration, which then read as 80 and 0. The
    // last three rows name a file that does not exist: the object reads as lost and gets no
    // slider, and the flag in the record together with the context decides whether the user is
    // asked.
    const Case cases[] = {
        {"current", 353, test::readingScore(353), present, false, true, 55, 2.25f, false, false, true, true},
        {"before the picture", 242, test::readingScore(242), present, false, false, 55, 2.25f, false, false, true,
            false},
        {"before the lost flag", 212, test::readingScore(212), present, false, false, 55, 2.25f, false, false, true,
            false},
        {"before volume and duration", 211, test::readingScore(211), present, false, false, 80, 0, false, false,
            true, false},
        {"a file marked lost stays lost unasked", 353, test::readingScore(353), missing, true, false, 55, 2.25f,
            true, false, false, false},
        {"a file missing now is marked to ask for", 353, test::readingScore(353), missing, false, false, 55, 2.25f,
            true, true, false, false},
        {"a pasted copy of a lost object asks again", 353, test::pasting, missing, true, false, 55, 2.25f, true,
            true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HandSound hand;
        hand.path = c.path;
        hand.lost = c.lostInFile;
        if (c.picture)
            hand.picture = soundBytesOf(pdf);
        // The cast gives null for an object of another class, and the assertion after it then ends
        // the whole test, so later cases do not run.
        const auto read =
            std::dynamic_pointer_cast<LMImportSound>(test::readTypedArchive(handSoundStream(hand, c.version), c.context));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->path(), c.path);
        EXPECT_EQ(read->bounds(), (Rect {10, 20, 130, 36}));
        EXPECT_TRUE(read->isHidden());
        EXPECT_EQ(read->soundfileVolume(), c.volume);
        EXPECT_EQ(read->soundfileDuration(), c.duration);
        EXPECT_EQ(read->lost(), c.lost);
        EXPECT_EQ(read->needsLocating(), c.needsLocating);
        EXPECT_EQ(read->volumeSlider() != nullptr, c.slider);
        EXPECT_EQ(read->audioImage() != nullptr, c.hasPicture);
        EXPECT_EQ(read->measureNum(), 3);
        EXPECT_EQ(read->beatPos(), 1.5f);
    }
}

TEST(LMImportSoundArchive, LinkingReadsTheDurationFromTheFile)
{
    const SoundFolder folder;
    HandSound hand;
    hand.path = writeWave(folder.path / "a.wav", 8000, 12000).string();
    const auto read =
        std::dynamic_pointer_cast<LMImportSound>(test::readTypedArchive(handSoundStream(hand, 211), test::readingScore(211)));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->soundfileVolume(), 80.0f);
    EXPECT_EQ(read->soundfileDuration(), 0.0f);
    // Version 211 stores no duration, so it is still 0 after reading and is worked out from the
    // file only at this step: 12000 / 8000 = 1.5.
    read->linkObjects(nullptr);
    EXPECT_FLOAT_EQ(read->soundfileDuration(), 1.5f);
}

TEST(LMImportSoundArchive, BadRecordsAreRefused)
{
    HandSound hand;
    hand.path = "/x.wav";
    auto cut = handSoundStream(hand, 353);
    // Cutting the tail leaves the start of the record well formed, so the reader has to notice the
    // end of the data by itself. The check asks for an exception of whatever type.
    cut.resize(cut.size() - 5);
    EXPECT_ANY_THROW(test::readTypedArchive(cut, test::readingScore(353)));
}

// ---- Keyed archive -------------------------------------------------------------------------------------

// The object's own dictionary in a keyed archive: the one naming the class.
const PropertyListNode* soundDictionary(const PropertyListNode& root)
{
    // Keys and items run in parallel, so index i pairs them. The object is recognised by its
    // soundfileVolume key, and renaming that key would make the search return null. The pointer
    // leads into root, which must outlive it.
    for (std::size_t i = 0; i < root.keys.size(); ++i) {
        if (root.keys[i] != "$objects")
            continue;
        for (const PropertyListNode& object : root.items[i].items)
            if (object.type == PropertyListNode::Type::Dictionary)
                for (const std::string& key : object.keys)
                    if (key == "soundfileVolume")
                        return &object;
    }
    return nullptr;
}

// Returns the first match or null when the key is absent; the test relies on null to show that no
// picture key was written. The pointer is valid only as long as the dictionary.
const PropertyListNode* valueOf(const PropertyListNode& dictionary, const std::string& key)
{
    for (std::size_t i = 0; i < dictionary.keys.size(); ++i)
        if (dictionary.keys[i] == key)
            return &dictionary.items[i];
    return nullptr;
}

PropertyListNode parsedKeyed(const std::vector<std::uint8_t>& bytes)
{
    // One budget, sized from the input, is shared by the reader and the building of the tree. The
    // tree is returned by value, so it can be used after the reader is gone.
    DecodeBudget budget = DecodeBudget::forDocument(bytes.size());
    const BinaryPropertyListReader reader(bytes, budget);
    return reader.node(reader.top(), budget);
}

TEST(LMImportSoundArchive, TheKeyedFormHoldsItsValuesUnderTheirNamesAndNoPicture)
{
    const SoundFolder folder;
    const std::string path = writeWave(folder.path / "a.wav", 8000, 800).string();
    auto sound = handSoundObject(path);
    sound->setAudioImage(soundPicture(40, 20));
    // The picture has changed the box, so the bounds are restored before the object is archived.
    sound->setBounds({10, 20, 130, 36});
    const PropertyListNode root = parsedKeyed(test::keyedArchive(sound));
    const PropertyListNode* object = soundDictionary(root);
    ASSERT_NE(object, nullptr);
    struct Real {
        const char* key;
        double value;
    };
    for (const Real r : {Real {"bounds.x", 10}, {"bounds.y", 20}, {"bounds.w", 130}, {"bounds.h", 36},
             {"soundfileVolume", 55}, {"soundfileDuration", 2.25}}) {
        SCOPED_TRACE(r.key);
        const PropertyListNode* value = valueOf(*object, r.key);
        ASSERT_NE(value, nullptr);
        ASSERT_EQ(value->type, PropertyListNode::Type::Real);
        // Exact comparison works because these values, 2.25 included, have exact binary forms.
        EXPECT_EQ(value->real, r.value);
    }
    for (const char* key : {"isHidden", "lost"}) {
        const PropertyListNode* value = valueOf(*object, key);
        ASSERT_NE(value, nullptr) << key;
        EXPECT_EQ(value->type, PropertyListNode::Type::Boolean) << key;
    }
    EXPECT_EQ(valueOf(*object, "isHidden")->bits, 1u);
    EXPECT_EQ(valueOf(*object, "lost")->bits, 0u);
    const PropertyListNode* pathRef = valueOf(*object, "path");
    ASSERT_NE(pathRef, nullptr);
    // Strings are not stored in place: the path is a reference to another entry of the object
    // table.
    EXPECT_EQ(pathRef->type, PropertyListNode::Type::Uid);
    for (const char* key : {"audioImage", "image", "pdfData"})
        EXPECT_EQ(valueOf(*object, key), nullptr) << "no picture in the keyed form: " << key;

    const auto read = test::keyedRoundTrip(sound);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->path(), path);
    EXPECT_EQ(read->soundfileVolume(), 55.0f);
    EXPECT_EQ(read->soundfileDuration(), 2.25f);
    EXPECT_TRUE(read->isHidden());
    EXPECT_FALSE(read->lost());
    EXPECT_EQ(read->audioImage(), nullptr);
    // Written and read as version 211 the volume of 55 is dropped, and the default of 80 takes its
    // place.
    const auto old = test::keyedRoundTrip(sound, 211);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->soundfileVolume(), 80.0f) << "version 211 holds no volume";
}

TEST(LMImportSound, ACopyHasItsOwnSliderAndPicture)
{
    auto sound = LMImportSound::initWithContentsOfFile("/m/a.wav");
    // A fractional volume beside a slider at 61 shows that the copy takes the volume itself and
    // does not rebuild it from the slider's whole number.
    sound->setSoundfileVolume(61.7f);
    sound->setAudioImage(soundPicture(40, 20));
    sound->setLost(true);
    sound->initSliderWithValue(61);
    const auto copy = std::dynamic_pointer_cast<LMImportSound>(sound->copyWithZone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->path(), "/m/a.wav");
    EXPECT_EQ(copy->soundfileVolume(), 61.7f);
    EXPECT_TRUE(copy->lost());
    ASSERT_NE(copy->volumeSlider(), nullptr);
    // Each slider writes into its own sound, so a shared one would let the copy change the
    // original's volume.
    EXPECT_NE(copy->volumeSlider(), sound->volumeSlider());
    EXPECT_EQ(copy->volumeSlider()->intValue(), 61);
    ASSERT_NE(copy->audioImage(), nullptr);
    EXPECT_NE(copy->audioImage(), sound->audioImage());
    // Moving the copy's knob leaves the original alone.
    copy->volumeSlider()->setValueFromControl(10);
    EXPECT_EQ(sound->soundfileVolume(), 61.7f);
}

}  // namespace
}  // namespace tessarel
