/*
 * Encodes interleaved stereo floats as 16-bit WAV or AIFF with libsndfile, whose output lands in
 * an AtomicFile through five callbacks. A caller opens, writes blocks and then finishes, which
 * closes the encoder before it commits the file. A failure in one of these steps keeps the first
 * message, closes the encoder and discards the file, so later writes return false. Abandoning or
 * destroying the writer closes and discards too.
 */
#include "platform/audio/SndfileAudioWriter.h"

#include "platform/audio/SoundFileCalls.h"

#include <algorithm>

namespace tessarel {

// libsndfile's view of the AtomicFile: writes and seeks go through it; nothing
// is read back for the formats written here.
struct SndfileAudioWriter::VirtualFile {
    AtomicFile* file = nullptr;
    sf_count_t position = 0;
    sf_count_t length = 0;
};

namespace {

using SndfileVirtual = SndfileAudioWriter::VirtualFile;

const SoundFileCalls& soundFiles()
{
    return SoundFileCalls::shared();
}

sf_count_t sndfileVirtualLength(void* data)
{
    return static_cast<SndfileVirtual*>(data)->length;
}

sf_count_t sndfileVirtualSeek(sf_count_t offset, int whence, void* data)
{
    auto* file = static_cast<SndfileVirtual*>(data);
    // The offset is turned into an absolute position first: with length 1000, SEEK_END and -4 give
    // 996. A negative target is refused before the cast to unsigned could make it huge.
    sf_count_t target = offset;
    if (whence == SEEK_CUR)
        target = file->position + offset;
    else if (whence == SEEK_END)
        target = file->length + offset;
    if (target < 0 || !file->file->seek(static_cast<uint64_t>(target)))
        return -1;
    file->position = target;
    return target;
}

sf_count_t sndfileVirtualRead(void*, sf_count_t, void*)
{
    return 0;
}

sf_count_t sndfileVirtualWrite(const void* bytes, sf_count_t count, void* data)
{
    auto* file = static_cast<SndfileVirtual*>(data);
    if (count <= 0)
        return 0;
    if (!file->file->write(bytes, static_cast<std::size_t>(count)))
        return 0;
    file->position += count;
    // Rewriting an earlier part must not shrink the length: at length 1000, 4 bytes written at
    // position 4 move the position to 8 and leave the length at 1000.
    file->length = std::max(file->length, file->position);
    return count;
}

sf_count_t sndfileVirtualTell(void* data)
{
    return static_cast<SndfileVirtual*>(data)->position;
}

SF_VIRTUAL_IO sndfileVirtualIo {
    sndfileVirtualLength, sndfileVirtualSeek, sndfileVirtualRead, sndfileVirtualWrite, sndfileVirtualTell};

}  // namespace

SndfileAudioWriter::SndfileAudioWriter(const std::filesystem::path& target, AudioFileType type)
    : m_file(target)
    , m_type(type)
    , m_virtual(std::make_unique<VirtualFile>())
{
    m_virtual->file = &m_file;
}

SndfileAudioWriter::~SndfileAudioWriter()
{
    // Closing may still write through m_virtual and m_file, so it happens here, before the members
    // are destroyed.
    abandon();
}

bool SndfileAudioWriter::open(double sampleRate)
{
    if (!soundFiles().error.empty())
        return fail(soundFiles().error);
    if (!m_file.open())
        return fail(m_file.error());
    SF_INFO info {};
    info.samplerate = static_cast<int>(sampleRate);
    info.channels = 2;
    info.format = (m_type == AudioFileType::aiff ? SF_FORMAT_AIFF : SF_FORMAT_WAV)
        | SF_FORMAT_PCM_16;
    SNDFILE* file = soundFiles().sf_open_virtual(&sndfileVirtualIo, SFM_WRITE, &info, m_virtual.get());
    // With no handle to ask, the null argument fetches the error of the failed open.
    if (file == nullptr)
        return fail(std::string("could not start the sound file: ") + soundFiles().sf_strerror(nullptr));
    // Samples beyond full scale are clipped, not wrapped.
    soundFiles().sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    m_sndfile = file;
    return true;
}

bool SndfileAudioWriter::write(const float* interleaved, uint64_t frames)
{
    if (m_sndfile == nullptr)
        return false;
    auto* file = static_cast<SNDFILE*>(m_sndfile);
    const sf_count_t written = soundFiles().sf_writef_float(file, interleaved, static_cast<sf_count_t>(frames));
    // Frames that did arrive count even when the block falls short: 1000 of 1024 add 1000 and then
    // fail, and a negative result adds nothing.
    m_frames += static_cast<uint64_t>(std::max<sf_count_t>(written, 0));
    if (written != static_cast<sf_count_t>(frames))
        return fail(m_file.failed() ? m_file.error() : std::string("could not write the sound file"));
    return true;
}

bool SndfileAudioWriter::finish()
{
    if (m_sndfile == nullptr)
        return false;
    // Closing writes the header's final sizes.
    const int closed = soundFiles().sf_close(static_cast<SNDFILE*>(m_sndfile));
    // Cleared before any fail(), which would otherwise close the same handle again.
    m_sndfile = nullptr;
    if (closed != 0 || m_file.failed())
        return fail(m_file.failed() ? m_file.error() : std::string("could not finish the sound file"));
    if (!m_file.commit())
        return fail(m_file.error());
    return true;
}

void SndfileAudioWriter::abandon()
{
    if (m_sndfile != nullptr) {
        soundFiles().sf_close(static_cast<SNDFILE*>(m_sndfile));
        m_sndfile = nullptr;
    }
    m_file.discard();
}

bool SndfileAudioWriter::fail(std::string message)
{
    if (m_error.empty())
        m_error = std::move(message);
    // The encoder closes before the discard, since closing may still write to the file.
    if (m_sndfile != nullptr) {
        soundFiles().sf_close(static_cast<SNDFILE*>(m_sndfile));
        m_sndfile = nullptr;
    }
    m_file.discard();
    return false;
}

}  // namespace tessarel
