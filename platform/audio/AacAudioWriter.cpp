/*
 * Encodes interleaved stereo floats to AAC and stores the packets either in a CAF file laid out by
 * hand or in an MPEG-4 file written by libavformat. Samples go from write into the pending
 * buffers, encodePending cuts them into encoder frames, and writePacket hands each finished packet
 * to the container. The order is open, then write as often as needed, then finish, which drains
 * the encoder, completes the container and commits the file. The first failure is kept in m_error
 * and discards the file, and write and finish refuse from then on.
 */
#include "platform/audio/AacAudioWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>
#include <string>

namespace tessarel {

namespace {

// FFmpeg's libraries bring some hundred others with them (every codec's, the
// network's and the video hardware's): linked into the program, the loader maps
// and relocates them at every start, about 100 ms before a score can open, for
// the AAC recordings few sessions make. They are loaded on the first one instead.
#define TESSAREL_FFMPEG_CALLS(CALL) \
    CALL(avcodec, avcodec_find_encoder) \
    CALL(avcodec, avcodec_alloc_context3) \
    CALL(avcodec, avcodec_open2) \
    CALL(avcodec, avcodec_free_context) \
    CALL(avcodec, avcodec_parameters_from_context) \
    CALL(avcodec, avcodec_receive_packet) \
    CALL(avcodec, avcodec_send_frame) \
    CALL(avcodec, av_packet_alloc) \
    CALL(avcodec, av_packet_free) \
    CALL(avcodec, av_packet_unref) \
    CALL(avcodec, av_new_packet) \
    CALL(avcodec, av_packet_rescale_ts) \
    CALL(avformat, avformat_alloc_output_context2) \
    CALL(avformat, avformat_free_context) \
    CALL(avformat, avformat_new_stream) \
    CALL(avformat, avformat_write_header) \
    CALL(avformat, av_interleaved_write_frame) \
    CALL(avformat, av_write_trailer) \
    CALL(avformat, avio_alloc_context) \
    CALL(avformat, avio_context_free) \
    CALL(avformat, avio_flush) \
    CALL(avutil, av_log_set_level) \
    CALL(avutil, av_strerror) \
    CALL(avutil, av_freep) \
    CALL(avutil, av_malloc) \
    CALL(avutil, av_frame_alloc) \
    CALL(avutil, av_frame_free) \
    CALL(avutil, av_frame_get_buffer) \
    CALL(avutil, av_frame_make_writable) \
    CALL(avutil, av_channel_layout_default) \
    CALL(avutil, av_channel_layout_copy) \

// One pointer per listed call, typed from FFmpeg's own headers, so a call through the table is
// checked by the compiler like a linked one.
struct FfmpegCalls {
#define TESSAREL_FFMPEG_MEMBER(library, name) decltype(&::name) name = nullptr;
    TESSAREL_FFMPEG_CALLS(TESSAREL_FFMPEG_MEMBER)
#undef TESSAREL_FFMPEG_MEMBER
    // Empty once every library and call was found.
    std::string error;
};

// The libraries by the names their headers were built against: another major
// version would not keep these calls' types.
#define TESSAREL_FFMPEG_NAME(library, major) "lib" #library ".so." AV_STRINGIFY(major)

const FfmpegCalls& ffmpegLoaded()
{
    // Initialized once, even when several threads arrive together. A failure is kept as well:
    // later calls get the same error and do not try to load again.
    static const FfmpegCalls calls = [] {
        FfmpegCalls found;
        const struct {
            const char* library;
            const char* file;
        } files[] = {{"avutil", TESSAREL_FFMPEG_NAME(avutil, LIBAVUTIL_VERSION_MAJOR)},
            {"avcodec", TESSAREL_FFMPEG_NAME(avcodec, LIBAVCODEC_VERSION_MAJOR)},
            {"avformat", TESSAREL_FFMPEG_NAME(avformat, LIBAVFORMAT_VERSION_MAJOR)}};
        void* handles[std::size(files)] = {};
        for (std::size_t index = 0; index < std::size(files); ++index) {
            // Kept for the rest of the process: encoders hold their code.
            handles[index] = ::dlopen(files[index].file, RTLD_NOW | RTLD_LOCAL);
            // Returning here leaves every pointer null, since the lookups come only after all
            // three libraries are open.
            if (handles[index] == nullptr) {
                const char* reason = ::dlerror();
                found.error = std::string("FFmpeg cannot be loaded: ") + (reason != nullptr ? reason : files[index].file);
                return found;
            }
        }
        // Turns the library name given in the call list into its handle. A name without a row in
        // files would give a null handle, so a library added to the list needs a row there too.
        const auto handleOf = [&](const char* library) {
            for (std::size_t index = 0; index < std::size(files); ++index)
                if (std::strcmp(files[index].library, library) == 0)
                    return handles[index];
            return static_cast<void*>(nullptr);
        };
// The lookups go on after a missing call, but only the first one missing is named in the error.
#define TESSAREL_FFMPEG_FIND(library, name) \
    found.name = reinterpret_cast<decltype(found.name)>(::dlsym(handleOf(#library), #name)); \
    if (found.name == nullptr && found.error.empty()) \
        found.error = "FFmpeg's lib" #library " has no " #name;
        TESSAREL_FFMPEG_CALLS(TESSAREL_FFMPEG_FIND)
#undef TESSAREL_FFMPEG_FIND
        return found;
    }();
    return calls;
}

// Whether an encoder could have been made: then the calls are there to free it.
std::atomic<bool> ffmpegReady {false};

// Only after ffmpegLoad answered true.
const FfmpegCalls& ffmpeg()
{
    return ffmpegLoaded();
}

// The reason FFmpeg cannot be used, empty when it can.
std::string ffmpegLoad()
{
    const FfmpegCalls& calls = ffmpegLoaded();
    // Set only on success. Encoder's destructor reads this flag and not the table, because asking
    // for the table would itself load the libraries.
    if (calls.error.empty())
        ffmpegReady = true;
    return calls.error;
}

}  // namespace

// Owns the FFmpeg objects of one recording and frees them together, so open may return at any step
// without cleaning up. Its address is handed to libavformat for the I/O callbacks, so it must not
// move while the format context is in use.
struct AacAudioWriter::Encoder {
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    AVFormatContext* format = nullptr;
    AVIOContext* io = nullptr;
    AVStream* stream = nullptr;
    // Borrowed from the writer, and never freed here.
    AtomicFile* file = nullptr;
    // Where the next MPEG-4 byte goes and how far the file reaches. Only the I/O callbacks keep
    // these up to date; CAF writing goes past them.
    int64_t position = 0;
    int64_t length = 0;
    bool headerWritten = false;
    // Samples waiting for a whole encoder frame, per side.
    std::vector<float> pendingLeft, pendingRight;
    // Timestamp of the next frame, counted in samples per side.
    int64_t nextPts = 0;

    ~Encoder()
    {
        // Nothing was made without FFmpeg.
        if (!ffmpegReady)
            return;
        // A format context does not free an I/O context supplied from outside, so that one follows
        // separately. Its buffer is taken from io->buffer because libavformat may have replaced
        // the one it was given.
        if (format != nullptr)
            ffmpeg().avformat_free_context(format);
        if (io != nullptr) {
            ffmpeg().av_freep(&io->buffer);
            ffmpeg().avio_context_free(&io);
        }
        ffmpeg().av_packet_free(&packet);
        ffmpeg().av_frame_free(&frame);
        ffmpeg().avcodec_free_context(&codec);
    }
};

namespace {

constexpr uint32_t aacBitRate = 192000;
constexpr int aacIoBufferBytes = 1 << 16;

// libavformat calls this when its buffer is full or flushed. It can only pass back an error code,
// so the file's own message is picked up later from m_file.
int aacWriterIoWrite(void* opaque, uint8_t* bytes, int size)
{
    auto* encoder = static_cast<AacAudioWriter::Encoder*>(opaque);
    if (!encoder->file->write(bytes, static_cast<std::size_t>(size)))
        return AVERROR(EIO);
    encoder->position += size;
    // Writing over earlier bytes does not move the end: with a length of 5,000, a seek to 40 and a
    // write of 8 give position 48 and still length 5,000.
    encoder->length = std::max(encoder->length, encoder->position);
    return size;
}

// Lets the MPEG-4 muxer go back and fill in sizes it learns only at the end.
int64_t aacWriterIoSeek(void* opaque, int64_t offset, int whence)
{
    auto* encoder = static_cast<AacAudioWriter::Encoder*>(opaque);
    // A question about the size, not a move: the position stays as it is.
    if (whence == AVSEEK_SIZE)
        return encoder->length;
    // The offset is absolute unless one of the two cases below applies. AVSEEK_FORCE is a flag
    // added to the mode, so it is masked out before comparing.
    int64_t target = offset;
    if ((whence & ~AVSEEK_FORCE) == SEEK_CUR)
        target = encoder->position + offset;
    else if ((whence & ~AVSEEK_FORCE) == SEEK_END)
        target = encoder->length + offset;
    if (target < 0 || !encoder->file->seek(static_cast<uint64_t>(target)))
        return AVERROR(EIO);
    encoder->position = target;
    return target;
}

std::string aacErrorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    ffmpeg().av_strerror(code, text, sizeof text);
    return text;
}

// Writes the lowest count bytes of value, highest first: 192000 in four bytes becomes 00 02 EE 00.
// Higher bytes are dropped, and count may be at most 8.
void aacPutBigEndian(std::vector<uint8_t>& bytes, uint64_t value, int count)
{
    for (int index = count - 1; index >= 0; --index)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * index)));
}

// Twelve bytes: the four characters of the type, then the size of what follows, without the header
// itself. finishCaf and m_cafDataStart rely on this layout.
void aacPutChunkHeader(std::vector<uint8_t>& bytes, const char* type, uint64_t size)
{
    bytes.insert(bytes.end(), type, type + 4);
    aacPutBigEndian(bytes, size, 8);
}

// An MPEG-4 descriptor: tag, then its length in four base-128 bytes.
void aacPutDescriptor(std::vector<uint8_t>& bytes, uint8_t tag, const std::vector<uint8_t>& body)
{
    bytes.push_back(tag);
    // The length always takes four bytes, with the top bit set on all but the last: 300 becomes 80
    // 80 82 2C. Bodies must therefore stay below 2^28 bytes.
    const std::size_t length = body.size();
    for (int shift = 21; shift > 0; shift -= 7)
        bytes.push_back(static_cast<uint8_t>(0x80 | ((length >> shift) & 0x7F)));
    bytes.push_back(static_cast<uint8_t>(length & 0x7F));
    bytes.insert(bytes.end(), body.begin(), body.end());
}

}  // namespace

// Built from the inside out, because a descriptor's length must be known before its body is
// written. With a two-byte configuration the decoder part is 20 bytes, the stream part 34 and the
// whole cookie 39.
std::vector<uint8_t> AacAudioWriter::cafMagicCookie(const std::vector<uint8_t>& audioSpecificConfig, uint32_t bitRate)
{
    std::vector<uint8_t> decoderConfig {0x40, 0x15};  // MPEG-4 audio, audio stream
    aacPutBigEndian(decoderConfig, 0, 3);              // buffer size
    aacPutBigEndian(decoderConfig, bitRate, 4);        // maximum bit rate
    aacPutBigEndian(decoderConfig, bitRate, 4);        // average bit rate
    aacPutDescriptor(decoderConfig, 0x05, audioSpecificConfig);
    std::vector<uint8_t> elementaryStream {0x00, 0x00, 0x00};  // ES id 0, no flags
    aacPutDescriptor(elementaryStream, 0x04, decoderConfig);
    aacPutDescriptor(elementaryStream, 0x06, {0x02});  // predefined sync layer
    std::vector<uint8_t> cookie;
    aacPutDescriptor(cookie, 0x03, elementaryStream);
    return cookie;
}

void AacAudioWriter::appendCafVariableInteger(std::vector<uint8_t>& bytes, uint64_t value)
{
    // Ten groups of seven bits hold any 64-bit value. They are collected lowest first and written
    // highest first, each but the last with its top bit set: 300 gives 82 2C, and 0 gives a single
    // 00.
    uint8_t groups[10];
    int count = 0;
    do {
        groups[count++] = static_cast<uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value != 0);
    while (count > 1)
        bytes.push_back(static_cast<uint8_t>(0x80 | groups[--count]));
    bytes.push_back(groups[0]);
}

AacAudioWriter::AacAudioWriter(const std::filesystem::path& target, AudioFileType type)
    : m_file(target)
    , m_type(type)
    , m_encoder(std::make_unique<Encoder>())
{
    // Points into this object, so the writer has to stay at one address for as long as the encoder
    // is used.
    m_encoder->file = &m_file;
}

AacAudioWriter::~AacAudioWriter()
{
    // Runs after a successful finish as well, so discarding must leave a committed file alone.
    abandon();
}

// Returns false so that callers can fail and return in one statement. Only the first message is
// kept, since later failures tend to follow from it.
bool AacAudioWriter::fail(std::string message)
{
    if (m_error.empty())
        m_error = std::move(message);
    m_file.discard();
    return false;
}

bool AacAudioWriter::open(double sampleRate)
{
    m_sampleRate = sampleRate;
    if (std::string missing = ffmpegLoad(); !missing.empty())
        return fail(std::move(missing));
    // This setting holds for the whole process. Failures are reported through m_error instead of
    // FFmpeg's log.
    ffmpeg().av_log_set_level(AV_LOG_QUIET);
    if (!m_file.open())
        return fail(m_file.error());
    const AVCodec* codec = ffmpeg().avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (codec == nullptr)
        return fail("this FFmpeg has no AAC encoder");
    Encoder& encoder = *m_encoder;
    encoder.codec = ffmpeg().avcodec_alloc_context3(codec);
    // Planar floats: each side has its own plane, which is how encodePending fills data[0] and
    // data[1].
    encoder.codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    encoder.codec->sample_rate = static_cast<int>(sampleRate);
    ffmpeg().av_channel_layout_default(&encoder.codec->ch_layout, 2);
    encoder.codec->bit_rate = aacBitRate;
    encoder.codec->profile = FF_PROFILE_AAC_LOW;
    // One tick is one sample, so timestamps can be plain sample counts.
    encoder.codec->time_base = AVRational {1, static_cast<int>(sampleRate)};
    // Both containers carry the decoder's configuration apart from the packets.
    encoder.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // The settings above must be complete before this call. It fills in frame_size and extradata,
    // which the frame, the CAF header and encodePending read.
    if (const int opened = ffmpeg().avcodec_open2(encoder.codec, codec, nullptr); opened < 0)
        return fail("could not start the AAC encoder: " + aacErrorText(opened));
    encoder.frame = ffmpeg().av_frame_alloc();
    encoder.packet = ffmpeg().av_packet_alloc();
    // Sample count, format and layout decide how much av_frame_get_buffer allocates, so they are
    // set before it.
    encoder.frame->nb_samples = encoder.codec->frame_size;
    encoder.frame->format = AV_SAMPLE_FMT_FLTP;
    encoder.frame->sample_rate = encoder.codec->sample_rate;
    ffmpeg().av_channel_layout_copy(&encoder.frame->ch_layout, &encoder.codec->ch_layout);
    if (ffmpeg().av_frame_get_buffer(encoder.frame, 0) < 0)
        return fail("could not make the encoder's frame");

    // CAF needs no libavformat objects: format, io and stream stay null, and packets go straight
    // to m_file.
    if (m_type == AudioFileType::caf)
        return writeCafHeader();

    if (ffmpeg().avformat_alloc_output_context2(&encoder.format, nullptr, "ipod", nullptr) < 0 || encoder.format == nullptr)
        return fail("this FFmpeg cannot write MPEG-4 audio files");
    // Must come from av_malloc, since libavformat may free the buffer and allocate another.
    auto* buffer = static_cast<uint8_t*>(ffmpeg().av_malloc(aacIoBufferBytes));
    // The 1 opens it for writing, so there is no read callback. The encoder comes back to both
    // callbacks as opaque.
    encoder.io = ffmpeg().avio_alloc_context(buffer, aacIoBufferBytes, 1, &encoder, nullptr, aacWriterIoWrite, aacWriterIoSeek);
    encoder.format->pb = encoder.io;
    encoder.format->flags |= AVFMT_FLAG_CUSTOM_IO;
    encoder.stream = ffmpeg().avformat_new_stream(encoder.format, nullptr);
    ffmpeg().avcodec_parameters_from_context(encoder.stream->codecpar, encoder.codec);
    // Only a wish: avformat_write_header may choose another time base, which is why writePacket
    // rescales.
    encoder.stream->time_base = encoder.codec->time_base;
    if (const int written = ffmpeg().avformat_write_header(encoder.format, nullptr); written < 0)
        return fail("could not start the MPEG-4 file: " + aacErrorText(written));
    encoder.headerWritten = true;
    return true;
}

// Writes the file's start up to the first packet: file header, format description, decoder
// configuration and the opened data chunk. The encoder must be open already, since its frame size
// and configuration go in here.
bool AacAudioWriter::writeCafHeader()
{
    const Encoder& encoder = *m_encoder;
    std::vector<uint8_t> bytes {'c', 'a', 'f', 'f', 0x00, 0x01, 0x00, 0x00};
    aacPutChunkHeader(bytes, "desc", 32);
    uint64_t rateBits = 0;
    // Copies the double's bit pattern into an integer so that it can be written in big-endian
    // order: 44100.0 becomes 40 E5 88 80 and four zero bytes.
    std::memcpy(&rateBits, &m_sampleRate, sizeof rateBits);
    aacPutBigEndian(bytes, rateBits, 8);
    bytes.insert(bytes.end(), {'a', 'a', 'c', ' '});
    aacPutBigEndian(bytes, 2, 4);     // AAC low complexity
    aacPutBigEndian(bytes, 0, 4);     // bytes per packet: variable
    aacPutBigEndian(bytes, static_cast<uint64_t>(encoder.codec->frame_size), 4);
    aacPutBigEndian(bytes, 2, 4);     // channels per frame
    aacPutBigEndian(bytes, 0, 4);     // bits per channel
    const std::vector<uint8_t> config(encoder.codec->extradata, encoder.codec->extradata + encoder.codec->extradata_size);
    const std::vector<uint8_t> cookie = cafMagicCookie(config, aacBitRate);
    aacPutChunkHeader(bytes, "kuki", cookie.size());
    bytes.insert(bytes.end(), cookie.begin(), cookie.end());
    // The data chunk's size is filled in at the end; its first four bytes
    // are the edit count.
    aacPutChunkHeader(bytes, "data", 0);
    aacPutBigEndian(bytes, 0, 4);
    if (!m_file.write(bytes))
        return fail(m_file.error());
    // Steps back over the data chunk's 12-byte header and the 4-byte edit count to where the chunk
    // begins. With a 39-byte cookie the header is 119 bytes long and this is 103.
    m_cafDataStart = bytes.size() - 16;
    // The edit count belongs to the chunk's size, so counting starts at 4 and not at 0.
    m_cafDataBytes = 4;
    return true;
}

bool AacAudioWriter::write(const float* interleaved, uint64_t frames)
{
    // A null codec means open has not got that far or finish is already done; both are refused
    // without an error message.
    if (!m_error.empty() || m_encoder->codec == nullptr)
        return false;
    Encoder& encoder = *m_encoder;
    for (uint64_t frame = 0; frame < frames; ++frame) {
        encoder.pendingLeft.push_back(interleaved[2 * frame]);
        encoder.pendingRight.push_back(interleaved[2 * frame + 1]);
    }
    // Counts the real samples per side, without the encoder's padding; finishCaf needs this number
    // to tell players what to play.
    m_frames += frames;
    return encodePending(false);
}

// Encodes the whole frames that are pending and keeps the rest for the next call. With flush the
// rest goes out as one short frame and the encoder is drained, after which it takes no more audio;
// only finish asks for that.
bool AacAudioWriter::encodePending(bool flush)
{
    Encoder& encoder = *m_encoder;
    const std::size_t frameSize = static_cast<std::size_t>(encoder.codec->frame_size);
    std::size_t used = 0;
    // Takes out all packets that are ready. EAGAIN means the encoder wants more audio first and
    // EOF that it is drained, so both count as success.
    auto receivePackets = [this, &encoder]() {
        for (;;) {
            const int received = ffmpeg().avcodec_receive_packet(encoder.codec, encoder.packet);
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return true;
            if (received < 0)
                return fail("the AAC encoder failed: " + aacErrorText(received));
            const bool written =
                writePacket(encoder.packet->data, encoder.packet->size, encoder.packet->pts, encoder.packet->duration);
            // Released before the result is looked at, so the reused packet is emptied on failure
            // too.
            ffmpeg().av_packet_unref(encoder.packet);
            if (!written)
                return false;
        }
    };
    // With 2,500 samples pending and frames of 1,024, two frames are sent and 452 samples stay. A
    // flush sends those as a third, short frame.
    while (encoder.pendingLeft.size() - used >= frameSize || (flush && encoder.pendingLeft.size() > used)) {
        const std::size_t count = std::min(frameSize, encoder.pendingLeft.size() - used);
        // The encoder may still hold the buffer of the previous frame; this gives the frame a
        // buffer of its own before it is overwritten.
        if (ffmpeg().av_frame_make_writable(encoder.frame) < 0)
            return fail("could not reuse the encoder's frame");
        auto* left = reinterpret_cast<float*>(encoder.frame->data[0]);
        auto* right = reinterpret_cast<float*>(encoder.frame->data[1]);
        // Clears the whole plane, so that a short last frame is followed by silence and not by
        // samples of the frame before.
        std::fill(left, left + frameSize, 0.0f);
        std::fill(right, right + frameSize, 0.0f);
        std::copy_n(encoder.pendingLeft.begin() + static_cast<std::ptrdiff_t>(used), count, left);
        std::copy_n(encoder.pendingRight.begin() + static_cast<std::ptrdiff_t>(used), count, right);
        encoder.frame->nb_samples = static_cast<int>(count);
        encoder.frame->pts = encoder.nextPts;
        encoder.nextPts += static_cast<int64_t>(count);
        used += count;
        if (const int sent = ffmpeg().avcodec_send_frame(encoder.codec, encoder.frame); sent < 0)
            return fail("the AAC encoder refused audio: " + aacErrorText(sent));
        // Back to the full size after a short frame, because av_frame_make_writable sizes a new
        // buffer by this count.
        encoder.frame->nb_samples = static_cast<int>(frameSize);
        if (!receivePackets())
            return false;
    }
    // Erased once after the loop, so the remaining samples are moved only once per call. Both
    // sides lose the same number and stay aligned.
    encoder.pendingLeft.erase(encoder.pendingLeft.begin(), encoder.pendingLeft.begin() + static_cast<std::ptrdiff_t>(used));
    encoder.pendingRight.erase(encoder.pendingRight.begin(), encoder.pendingRight.begin() + static_cast<std::ptrdiff_t>(used));
    if (flush) {
        // A null frame marks the end of the audio; the encoder then gives out the packets it still
        // holds.
        if (const int sent = ffmpeg().avcodec_send_frame(encoder.codec, nullptr); sent < 0)
            return fail("the AAC encoder could not finish: " + aacErrorText(sent));
        return receivePackets();
    }
    return true;
}

bool AacAudioWriter::writePacket(const uint8_t* data, int size, int64_t pts, int64_t duration)
{
    Encoder& encoder = *m_encoder;
    if (m_type == AudioFileType::caf) {
        if (!m_file.write(data, static_cast<std::size_t>(size)))
            return fail(m_file.error());
        m_cafDataBytes += static_cast<uint64_t>(size);
        // CAF packets lie in the data chunk without separators, so their sizes are collected here
        // for the table that finishCaf writes. Without it a reader could not tell them apart.
        appendCafVariableInteger(m_cafPacketSizes, static_cast<uint64_t>(size));
        ++m_cafPackets;
        return true;
    }
    // av_interleaved_write_frame takes over the packet's data, so it gets a copy and the encoder's
    // own packet stays reusable.
    AVPacket* packet = ffmpeg().av_packet_alloc();
    if (ffmpeg().av_new_packet(packet, size) < 0) {
        ffmpeg().av_packet_free(&packet);
        return fail("out of memory for a packet");
    }
    std::memcpy(packet->data, data, static_cast<std::size_t>(size));
    packet->pts = pts;
    // Audio packets are decoded in the order they are played, so both timestamps are equal.
    packet->dts = pts;
    packet->duration = duration;
    packet->stream_index = encoder.stream->index;
    ffmpeg().av_packet_rescale_ts(packet, encoder.codec->time_base, encoder.stream->time_base);
    const int written = ffmpeg().av_interleaved_write_frame(encoder.format, packet);
    // The data has been handed over, but the packet structure still has to be freed, whether or
    // not the write succeeded.
    ffmpeg().av_packet_free(&packet);
    // A failed write callback reaches libavformat only as an I/O error, so the file's own message
    // is preferred.
    if (written < 0)
        return fail(m_file.failed() ? m_file.error() : "could not write the MPEG-4 file: " + aacErrorText(written));
    return true;
}

bool AacAudioWriter::finishCaf()
{
    const Encoder& encoder = *m_encoder;
    std::vector<uint8_t> table;
    const uint64_t priming = static_cast<uint64_t>(std::max(encoder.codec->initial_padding, 0));
    const uint64_t frameSize = static_cast<uint64_t>(encoder.codec->frame_size);
    const uint64_t coded = m_cafPackets * frameSize;
    // Padding after the last real sample. Four packets of 1,024 with 1,024 priming and 2,500 real
    // samples leave 4,096 - 1,024 - 2,500 = 572. The comparison keeps the unsigned subtraction
    // from wrapping when the packets cover less.
    const uint64_t remainder = coded > priming + m_frames ? coded - priming - m_frames : 0;
    aacPutBigEndian(table, m_cafPackets, 8);
    aacPutBigEndian(table, m_frames, 8);
    aacPutBigEndian(table, priming, 4);
    aacPutBigEndian(table, remainder, 4);
    table.insert(table.end(), m_cafPacketSizes.begin(), m_cafPacketSizes.end());
    std::vector<uint8_t> chunk;
    aacPutChunkHeader(chunk, "pakt", table.size());
    chunk.insert(chunk.end(), table.begin(), table.end());
    // The packet table goes right behind the audio data, so it must be written before the seek
    // below moves the file position back.
    if (!m_file.write(chunk))
        return fail(m_file.error());
    std::vector<uint8_t> dataSize;
    aacPutBigEndian(dataSize, m_cafDataBytes, 8);
    // Skips the four characters of the type to overwrite the size that writeCafHeader left as 0.
    if (!m_file.seek(m_cafDataStart + 4) || !m_file.write(dataSize))
        return fail(m_file.error());
    return true;
}

// The order matters: draining the encoder still produces packets, the container can be completed
// only after the last of them, and the commit comes when all bytes are in the file.
bool AacAudioWriter::finish()
{
    if (!m_error.empty() || m_encoder->codec == nullptr)
        return false;
    if (!encodePending(true))
        return false;
    if (m_type == AudioFileType::caf) {
        if (!finishCaf())
            return false;
    } else {
        if (const int ended = ffmpeg().av_write_trailer(m_encoder->format); ended < 0)
            return fail("could not finish the MPEG-4 file: " + aacErrorText(ended));
        // Pushes the last buffered bytes through aacWriterIoWrite. It returns nothing, so a
        // failure here shows only in m_file.failed() below.
        ffmpeg().avio_flush(m_encoder->io);
        m_encoder->headerWritten = false;
    }
    if (m_file.failed() || !m_file.commit())
        return fail(m_file.error());
    // Frees the FFmpeg objects at once. The fresh encoder has no codec, which makes later calls to
    // write and finish return false.
    m_encoder = std::make_unique<Encoder>();
    return true;
}

// Gives up the file only; the encoder's objects are freed with the writer.
void AacAudioWriter::abandon()
{
    m_file.discard();
}

}  // namespace tessarel
