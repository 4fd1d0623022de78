/*
 * Runs one LV2 plugin on buffers that this object owns. The constructor connects the ports to
 * those buffers, which are not resized afterwards, and then activates the plugin. Control values
 * cross to the audio thread through atomics, MIDI through a ring queue with one writer and one
 * reader. run() cuts a request into blocks; for each, runBlock() copies controls, audio and MIDI
 * into the plugin's buffers, runs it and copies its audio out.
 */
#include "platform/lv2/Lv2Instance.h"

#include <algorithm>
#include <cstring>

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>

#include "platform/lv2/LilvCalls.h"

namespace tessarel {

namespace {

// Includes the atom header. Buffers are made of 64-bit words, so this is 2048 of them.
constexpr std::size_t lv2AtomBufferBytes = 16384;

LV2_Atom_Sequence* lv2SequenceOf(std::vector<uint64_t>& buffer)
{
    return reinterpret_cast<LV2_Atom_Sequence*>(buffer.data());
}

}  // namespace

// Takes over the instance: the destructor deactivates and frees it.
Lv2Instance::Lv2Instance(LilvInstanceImpl* instance, std::string uri, Ports ports, Urids urids)
    : m_instance(instance), m_uri(std::move(uri)), m_ports(std::move(ports)), m_urids(urids)
{
    uint32_t highest = 0;
    // Despite its name, highest ends up one past the largest port index, which is the length the
    // lookup table needs.
    const auto note = [&highest](uint32_t index) { highest = std::max(highest, index + 1); };
    for (const auto* list : {&m_ports.audioIn, &m_ports.audioOut, &m_ports.midiIn, &m_ports.atomOut, &m_ports.controlOut,
             &m_ports.other})
        for (uint32_t index : *list)
            note(index);
    for (const Lv2ControlPort& port : m_ports.controlIn)
        note(port.index);
    m_controlSlotOfPort.assign(highest, -1);
    m_controlValues = std::make_unique<std::atomic<float>[]>(m_ports.controlIn.size());
    // Sized before any port is connected, since the plugin keeps pointers to the elements and a
    // later reallocation would leave them dangling.
    m_controlBuffers.assign(m_ports.controlIn.size(), 0.0f);
    for (std::size_t slot = 0; slot < m_ports.controlIn.size(); ++slot) {
        const Lv2ControlPort& port = m_ports.controlIn[slot];
        m_controlSlotOfPort[port.index] = static_cast<int>(slot);
        m_controlValues[slot].store(port.defaultValue);
        m_controlBuffers[slot] = port.defaultValue;
        // The plugin sees this plain float, not the atomic beside it; runBlock() copies one to the
        // other before each run.
        lilv_instance_connect_port(m_instance, port.index, &m_controlBuffers[slot]);
    }
    m_outputControlBuffers.assign(m_ports.controlOut.size() + m_ports.other.size(), 0.0f);
    // Control outputs and ports of kinds not used here (CV) get a buffer of
    // their own so that the plugin never writes through a null pointer.
    std::size_t spare = 0;
    for (uint32_t index : m_ports.controlOut)
        lilv_instance_connect_port(m_instance, index, &m_outputControlBuffers[spare++]);
    // A CV port carries one float per frame, so each of these ports gets room for a whole block.
    m_scratch.assign(maxBlockFrames * (m_ports.other.size() + 1), 0.0f);
    for (std::size_t other = 0; other < m_ports.other.size(); ++other)
        lilv_instance_connect_port(m_instance, m_ports.other[other], &m_scratch[maxBlockFrames * (other + 1)]);
    // Audio buffers hold exactly one largest block, which is why run() never passes more frames
    // than that to runBlock().
    m_audioInBuffers.assign(m_ports.audioIn.size(), std::vector<float>(maxBlockFrames, 0.0f));
    m_audioOutBuffers.assign(m_ports.audioOut.size(), std::vector<float>(maxBlockFrames, 0.0f));
    for (std::size_t port = 0; port < m_ports.audioIn.size(); ++port)
        lilv_instance_connect_port(m_instance, m_ports.audioIn[port], m_audioInBuffers[port].data());
    for (std::size_t port = 0; port < m_ports.audioOut.size(); ++port)
        lilv_instance_connect_port(m_instance, m_ports.audioOut[port], m_audioOutBuffers[port].data());
    m_midiBuffer.assign(lv2AtomBufferBytes / sizeof(uint64_t), 0);
    // Every MIDI input port reads the same sequence.
    for (uint32_t index : m_ports.midiIn)
        lilv_instance_connect_port(m_instance, index, m_midiBuffer.data());
    m_atomOutBuffers.assign(m_ports.atomOut.size(), std::vector<uint64_t>(lv2AtomBufferBytes / sizeof(uint64_t), 0));
    for (std::size_t port = 0; port < m_ports.atomOut.size(); ++port)
        lilv_instance_connect_port(m_instance, m_ports.atomOut[port], m_atomOutBuffers[port].data());
    // Writes valid atom headers before the plugin is activated; until here the atom buffers are
    // all zeros.
    fillMidiSequence();
    lilv_instance_activate(m_instance);
}

Lv2Instance::~Lv2Instance()
{
    // Deactivation must come before freeing. It is an inline function of lilv's header that goes
    // through the plugin's descriptor, whereas freeing is a library function and needs the table.
    lilv_instance_deactivate(m_instance);
    LilvCalls::shared().lilv_instance_free(m_instance);
}

bool Lv2Instance::queueMidi(const uint8_t* bytes, std::size_t size)
{
    if (size == 0 || size > 3)
        return false;
    // Only this method moves the head, so a relaxed read is enough. That holds for a single
    // queueing thread.
    const std::size_t head = m_midiHead.load(std::memory_order_relaxed);
    const std::size_t next = (head + 1) % midiQueueSize;
    // One slot always stays empty so that a full queue differs from an empty one: 1024 slots hold
    // 1023 messages. The acquire pairs with the release in fillMidiSequence(), so a slot is reused
    // only after it has been read.
    if (next == m_midiTail.load(std::memory_order_acquire))
        return false;
    MidiSlot& slot = m_midiQueue[head];
    std::copy(bytes, bytes + size, slot.bytes.begin());
    slot.size = static_cast<uint8_t>(size);
    // Published last, so the audio thread sees the new head only with the slot's bytes and size in
    // place.
    m_midiHead.store(next, std::memory_order_release);
    return true;
}

int Lv2Instance::controlSlot(uint32_t port) const
{
    return port < m_controlSlotOfPort.size() ? m_controlSlotOfPort[port] : -1;
}

void Lv2Instance::setControl(uint32_t port, float value)
{
    // The value is stored as given, without limiting it to the port's range, and reaches the
    // plugin with the next block.
    if (const int slot = controlSlot(port); slot >= 0)
        m_controlValues[static_cast<std::size_t>(slot)].store(value, std::memory_order_relaxed);
}

float Lv2Instance::control(uint32_t port) const
{
    const int slot = controlSlot(port);
    // A port that is no control input reads as 0, the same as a control set to zero.
    return slot >= 0 ? m_controlValues[static_cast<std::size_t>(slot)].load(std::memory_order_relaxed) : 0.0f;
}

bool Lv2Instance::setControlBySymbol(const std::string& symbol, float value)
{
    for (const Lv2ControlPort& port : m_ports.controlIn)
        if (port.symbol == symbol) {
            setControl(port.index, value);
            return true;
        }
    return false;
}

bool Lv2Instance::controlBySymbol(const std::string& symbol, float& value) const
{
    // When no symbol matches, value is left untouched.
    for (const Lv2ControlPort& port : m_ports.controlIn)
        if (port.symbol == symbol) {
            value = control(port.index);
            return true;
        }
    return false;
}

void Lv2Instance::fillMidiSequence() noexcept
{
    LV2_Atom_Sequence* sequence = lv2SequenceOf(m_midiBuffer);
    sequence->atom.type = m_urids.atomSequence;
    // An atom's size leaves out its own header, so an empty sequence counts just its body's unit
    // and pad fields. The capacity below leaves the header out likewise.
    sequence->atom.size = sizeof(LV2_Atom_Sequence_Body);
    sequence->body.unit = m_urids.atomFrameTime;
    sequence->body.pad = 0;
    const uint32_t capacity = static_cast<uint32_t>(lv2AtomBufferBytes - sizeof(LV2_Atom));
    std::size_t tail = m_midiTail.load(std::memory_order_relaxed);
    const std::size_t head = m_midiHead.load(std::memory_order_acquire);
    while (tail != head) {
        const MidiSlot& slot = m_midiQueue[tail];
        // Events are padded to 8 bytes: a 3-byte message takes 16 bytes of header and 8 of data,
        // 24 in all, so 682 messages fit in one block.
        const uint32_t needed = static_cast<uint32_t>(sizeof(LV2_Atom_Event)) + lv2_atom_pad_size(slot.size);
        // A sequence that is full keeps the rest for the next run.
        if (sequence->atom.size + needed > capacity)
            break;
        LV2_Atom_Event* event = lv2_atom_sequence_end(&sequence->body, sequence->atom.size);
        event->time.frames = 0;
        event->body.type = m_urids.midiEvent;
        event->body.size = slot.size;
        std::memcpy(LV2_ATOM_BODY(&event->body), slot.bytes.data(), slot.size);
        sequence->atom.size += needed;
        tail = (tail + 1) % midiQueueSize;
    }
    // Hands the slots that were read back to queueMidi(); messages that did not fit stay queued.
    m_midiTail.store(tail, std::memory_order_release);
    for (std::vector<uint64_t>& buffer : m_atomOutBuffers) {
        auto* atom = reinterpret_cast<LV2_Atom*>(buffer.data());
        atom->type = m_urids.atomChunk;
        // By LV2's convention an atom output tells the plugin its room through the size before
        // each run. The plugin overwrites this with its output, so it is set anew every time.
        atom->size = capacity;
    }
}

void Lv2Instance::run(const float* inLeft, const float* inRight, float* outLeft, float* outRight, int frames) noexcept
{
    int done = 0;
    while (done < frames) {
        // A request for 600 frames runs as blocks of 256, 256 and 88.
        const int block = std::min(maxBlockFrames, frames - done);
        runBlock(inLeft != nullptr ? inLeft + done : nullptr, inRight != nullptr ? inRight + done : nullptr,
            outLeft + done, outRight + done, block);
        done += block;
    }
}

void Lv2Instance::runBlock(const float* inLeft, const float* inRight, float* outLeft, float* outRight, int frames) noexcept
{
    const auto count = static_cast<std::size_t>(frames);
    // Controls are read once per block, so a change takes effect at a block's start and not within
    // it.
    for (std::size_t slot = 0; slot < m_controlBuffers.size(); ++slot)
        m_controlBuffers[slot] = m_controlValues[slot].load(std::memory_order_relaxed);
    // A mono input hears both sides at half each.
    if (m_audioInBuffers.size() == 1) {
        for (std::size_t frame = 0; frame < count; ++frame)
            m_audioInBuffers[0][frame] = 0.5f * ((inLeft != nullptr ? inLeft[frame] : 0.0f) + (inRight != nullptr ? inRight[frame] : 0.0f));
    } else {
        for (std::size_t port = 0; port < m_audioInBuffers.size(); ++port) {
            // Even inputs take the left side and odd ones the right, so a third input hears the
            // left again.
            const float* side = port % 2 == 0 ? inLeft : inRight;
            for (std::size_t frame = 0; frame < count; ++frame)
                m_audioInBuffers[port][frame] = side != nullptr ? side[frame] : 0.0f;
        }
    }
    fillMidiSequence();
    lilv_instance_run(m_instance, static_cast<uint32_t>(frames));
    // The output is overwritten, not added to, so a plugin without audio outputs has to give
    // silence explicitly.
    if (m_audioOutBuffers.empty()) {
        std::fill(outLeft, outLeft + count, 0.0f);
        std::fill(outRight, outRight + count, 0.0f);
    } else {
        const std::vector<float>& left = m_audioOutBuffers[0];
        // A mono plugin sounds on both sides; outputs past the second are not passed on.
        const std::vector<float>& right = m_audioOutBuffers.size() > 1 ? m_audioOutBuffers[1] : m_audioOutBuffers[0];
        std::copy(left.begin(), left.begin() + frames, outLeft);
        std::copy(right.begin(), right.begin() + frames, outRight);
    }
    // The sequence has been read: the next run starts empty.
    LV2_Atom_Sequence* sequence = lv2SequenceOf(m_midiBuffer);
    sequence->atom.size = sizeof(LV2_Atom_Sequence_Body);
}

}  // namespace tessarel
