#include "platform/audio/AacAudioWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cstring>

namespace tessarel {

struct AacAudioWriter::Encoder {
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    AVFormatContext* format = nullptr;
    AVIOContext* io = nullptr;
    AVStream* stream = nullptr;
    AtomicFile* file = nullptr;
    int64_t position = 0;
    int64_t length = 0;
    bool headerWritten = false;
    // Samples waiting for a whole encoder frame, per side.
    std::vector<float> pendingLeft, pendingRight;
    int64_t nextPts = 0;

    ~Encoder()
    {
        if (format != nullptr)
            avformat_free_context(format);
        if (io != nullptr) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
    }
};

namespace {

constexpr uint32_t aacBitRate = 192000;
constexpr int aacIoBufferBytes = 1 << 16;

int aacWriterIoWrite(void* opaque, uint8_t* bytes, int size)
{
    auto* encoder = static_cast<AacAudioWriter::Encoder*>(opaque);
    if (!encoder->file->write(bytes, static_cast<std::size_t>(size)))
        return AVERROR(EIO);
    encoder->position += size;
    encoder->length = std::max(encoder->length, encoder->position);
    return size;
}

int64_t aacWriterIoSeek(void* opaque, int64_t offset, int whence)
{
    auto* encoder = static_cast<AacAudioWriter::Encoder*>(opaque);
    if (whence == AVSEEK_SIZE)
        return encoder->length;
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
    av_strerror(code, text, sizeof text);
    return text;
}

void aacPutBigEndian(std::vector<uint8_t>& bytes, uint64_t value, int count)
{
    for (int index = count - 1; index >= 0; --index)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * index)));
}

void aacPutChunkHeader(std::vector<uint8_t>& bytes, const char* type, uint64_t size)
{
    bytes.insert(bytes.end(), type, type + 4);
    aacPutBigEndian(bytes, size, 8);
}

// An MPEG-4 descriptor: tag, then its length in four base-128 bytes.
void aacPutDescriptor(std::vector<uint8_t>& bytes, uint8_t tag, const std::vector<uint8_t>& body)
{
    bytes.push_back(tag);
    const std::size_t length = body.size();
    for (int shift = 21; shift > 0; shift -= 7)
        bytes.push_back(static_cast<uint8_t>(0x80 | ((length >> shift) & 0x7F)));
    bytes.push_back(static_cast<uint8_t>(length & 0x7F));
    bytes.insert(bytes.end(), body.begin(), body.end());
}

}  // namespace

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
    m_encoder->file = &m_file;
}

AacAudioWriter::~AacAudioWriter()
{
    abandon();
}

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
    av_log_set_level(AV_LOG_QUIET);
    if (!m_file.open())
        return fail(m_file.error());
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (codec == nullptr)
        return fail("this FFmpeg has no AAC encoder");
    Encoder& encoder = *m_encoder;
    encoder.codec = avcodec_alloc_context3(codec);
    encoder.codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    encoder.codec->sample_rate = static_cast<int>(sampleRate);
    av_channel_layout_default(&encoder.codec->ch_layout, 2);
    encoder.codec->bit_rate = aacBitRate;
    encoder.codec->profile = FF_PROFILE_AAC_LOW;
    encoder.codec->time_base = AVRational {1, static_cast<int>(sampleRate)};
    // Both containers carry the decoder's configuration apart from the packets.
    encoder.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (const int opened = avcodec_open2(encoder.codec, codec, nullptr); opened < 0)
        return fail("could not start the AAC encoder: " + aacErrorText(opened));
    encoder.frame = av_frame_alloc();
    encoder.packet = av_packet_alloc();
    encoder.frame->nb_samples = encoder.codec->frame_size;
    encoder.frame->format = AV_SAMPLE_FMT_FLTP;
    encoder.frame->sample_rate = encoder.codec->sample_rate;
    av_channel_layout_copy(&encoder.frame->ch_layout, &encoder.codec->ch_layout);
    if (av_frame_get_buffer(encoder.frame, 0) < 0)
        return fail("could not make the encoder's frame");

    if (m_type == AudioFileType::caf)
        return writeCafHeader();

    if (avformat_alloc_output_context2(&encoder.format, nullptr, "ipod", nullptr) < 0 || encoder.format == nullptr)
        return fail("this FFmpeg cannot write MPEG-4 audio files");
    auto* buffer = static_cast<uint8_t*>(av_malloc(aacIoBufferBytes));
    encoder.io = avio_alloc_context(buffer, aacIoBufferBytes, 1, &encoder, nullptr, aacWriterIoWrite, aacWriterIoSeek);
    encoder.format->pb = encoder.io;
    encoder.format->flags |= AVFMT_FLAG_CUSTOM_IO;
    encoder.stream = avformat_new_stream(encoder.format, nullptr);
    avcodec_parameters_from_context(encoder.stream->codecpar, encoder.codec);
    encoder.stream->time_base = encoder.codec->time_base;
    if (const int written = avformat_write_header(encoder.format, nullptr); written < 0)
        return fail("could not start the MPEG-4 file: " + aacErrorText(written));
    encoder.headerWritten = true;
    return true;
}

bool AacAudioWriter::writeCafHeader()
{
    const Encoder& encoder = *m_encoder;
    std::vector<uint8_t> bytes {'c', 'a', 'f', 'f', 0x00, 0x01, 0x00, 0x00};
    aacPutChunkHeader(bytes, "desc", 32);
    uint64_t rateBits = 0;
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
    m_cafDataStart = bytes.size() - 16;
    m_cafDataBytes = 4;
    return true;
}

bool AacAudioWriter::write(const float* interleaved, uint64_t frames)
{
    if (!m_error.empty() || m_encoder->codec == nullptr)
        return false;
    Encoder& encoder = *m_encoder;
    for (uint64_t frame = 0; frame < frames; ++frame) {
        encoder.pendingLeft.push_back(interleaved[2 * frame]);
        encoder.pendingRight.push_back(interleaved[2 * frame + 1]);
    }
    m_frames += frames;
    return encodePending(false);
}

bool AacAudioWriter::encodePending(bool flush)
{
    Encoder& encoder = *m_encoder;
    const std::size_t frameSize = static_cast<std::size_t>(encoder.codec->frame_size);
    std::size_t used = 0;
    auto receivePackets = [this, &encoder]() {
        for (;;) {
            const int received = avcodec_receive_packet(encoder.codec, encoder.packet);
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return true;
            if (received < 0)
                return fail("the AAC encoder failed: " + aacErrorText(received));
            const bool written =
                writePacket(encoder.packet->data, encoder.packet->size, encoder.packet->pts, encoder.packet->duration);
            av_packet_unref(encoder.packet);
            if (!written)
                return false;
        }
    };
    while (encoder.pendingLeft.size() - used >= frameSize || (flush && encoder.pendingLeft.size() > used)) {
        const std::size_t count = std::min(frameSize, encoder.pendingLeft.size() - used);
        if (av_frame_make_writable(encoder.frame) < 0)
            return fail("could not reuse the encoder's frame");
        auto* left = reinterpret_cast<float*>(encoder.frame->data[0]);
        auto* right = reinterpret_cast<float*>(encoder.frame->data[1]);
        std::fill(left, left + frameSize, 0.0f);
        std::fill(right, right + frameSize, 0.0f);
        std::copy_n(encoder.pendingLeft.begin() + static_cast<std::ptrdiff_t>(used), count, left);
        std::copy_n(encoder.pendingRight.begin() + static_cast<std::ptrdiff_t>(used), count, right);
        encoder.frame->nb_samples = static_cast<int>(count);
        encoder.frame->pts = encoder.nextPts;
        encoder.nextPts += static_cast<int64_t>(count);
        used += count;
        if (const int sent = avcodec_send_frame(encoder.codec, encoder.frame); sent < 0)
            return fail("the AAC encoder refused audio: " + aacErrorText(sent));
        encoder.frame->nb_samples = static_cast<int>(frameSize);
        if (!receivePackets())
            return false;
    }
    encoder.pendingLeft.erase(encoder.pendingLeft.begin(), encoder.pendingLeft.begin() + static_cast<std::ptrdiff_t>(used));
    encoder.pendingRight.erase(encoder.pendingRight.begin(), encoder.pendingRight.begin() + static_cast<std::ptrdiff_t>(used));
    if (flush) {
        if (const int sent = avcodec_send_frame(encoder.codec, nullptr); sent < 0)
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
        appendCafVariableInteger(m_cafPacketSizes, static_cast<uint64_t>(size));
        ++m_cafPackets;
        return true;
    }
    AVPacket* packet = av_packet_alloc();
    if (av_new_packet(packet, size) < 0) {
        av_packet_free(&packet);
        return fail("out of memory for a packet");
    }
    std::memcpy(packet->data, data, static_cast<std::size_t>(size));
    packet->pts = pts;
    packet->dts = pts;
    packet->duration = duration;
    packet->stream_index = encoder.stream->index;
    av_packet_rescale_ts(packet, encoder.codec->time_base, encoder.stream->time_base);
    const int written = av_interleaved_write_frame(encoder.format, packet);
    av_packet_free(&packet);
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
    const uint64_t remainder = coded > priming + m_frames ? coded - priming - m_frames : 0;
    aacPutBigEndian(table, m_cafPackets, 8);
    aacPutBigEndian(table, m_frames, 8);
    aacPutBigEndian(table, priming, 4);
    aacPutBigEndian(table, remainder, 4);
    table.insert(table.end(), m_cafPacketSizes.begin(), m_cafPacketSizes.end());
    std::vector<uint8_t> chunk;
    aacPutChunkHeader(chunk, "pakt", table.size());
    chunk.insert(chunk.end(), table.begin(), table.end());
    if (!m_file.write(chunk))
        return fail(m_file.error());
    std::vector<uint8_t> dataSize;
    aacPutBigEndian(dataSize, m_cafDataBytes, 8);
    if (!m_file.seek(m_cafDataStart + 4) || !m_file.write(dataSize))
        return fail(m_file.error());
    return true;
}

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
        if (const int ended = av_write_trailer(m_encoder->format); ended < 0)
            return fail("could not finish the MPEG-4 file: " + aacErrorText(ended));
        avio_flush(m_encoder->io);
        m_encoder->headerWritten = false;
    }
    if (m_file.failed() || !m_file.commit())
        return fail(m_file.error());
    m_encoder = std::make_unique<Encoder>();
    return true;
}

void AacAudioWriter::abandon()
{
    m_file.discard();
}

}  // namespace tessarel
