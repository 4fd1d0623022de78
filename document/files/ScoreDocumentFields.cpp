#include "document/files/ScoreDocumentFields.h"

#include <algorithm>
#include <cstring>

namespace tessarel {

ScoreDocumentFields::ScoreDocumentFields()
    : soundFontArray {"/Library/Audio/Sounds/Banks/QVProGM.sf2", "Quicktime Music Synthesizer",
          "/Library/Audio/Sounds/Banks/DAVivuzuzavi.sf2", "/Library/Audio/Sounds/Banks/QVProGM.sf2",
          "Quicktime Music Synthesizer", "/Library/Audio/Sounds/Banks/DAVivuzuzavi.sf2"}
{
    initPerformanceDefaults();
}

void ScoreDocumentFields::initPerformanceDefaults()
{
    initMidiSettings();
    tempoMap.fill(0);
    for (std::size_t k = 0; k < modeList.size(); ++k)
        modeList[k] = static_cast<int32_t>(k);
}

void ScoreDocumentFields::initMidiSettings()
{
    for (std::size_t i = 0; i < staves; ++i)
        midiChannels[i] = static_cast<int32_t>(1 + i % 16);
    midiTranspose.fill(0);
    midiPatches.fill(0);
    initMidiBanks();
    initMidiPan();
    initMidiVolume();
    initSoundMessage();
    initMidiNames();
    initNetwork();
    initRemotePaths();
    percMap.initPercussionMap();
}

void ScoreDocumentFields::initMidiNames()
{
    qtInstrument.fill('\0');
    qtSynth.fill('\0');
    for (std::size_t i = 0; i < staves; ++i)
        setName(qtSynth, i, "Default Synthesizer");
}

void ScoreDocumentFields::initNetwork()
{
    networkChannel.fill(0);
    ipAddress.fill("0.0.0.0");
    ipPort.fill(0);
}

void ScoreDocumentFields::setSoundFontInModule(const std::string& name, std::size_t module)
{
    if (soundFontArray.size() <= module)
        soundFontArray.resize(module + 1);
    soundFontArray[module] = name;
}

void ScoreDocumentFields::updateSoundMessageData()
{
    for (int32_t& entry : soundMessageData) {
        if (entry > 4)
            entry *= 32;
    }
}

void ScoreDocumentFields::updateSoundMessageData2()
{
    for (int32_t& entry : soundMessageData) {
        if (entry >= 257 && entry <= 2048)
            entry *= 32;
    }
}

void ScoreDocumentFields::setName(Names& names, std::size_t staff, const std::string& text)
{
    char* slot = names.data() + staff * nameBytes;
    std::memset(slot, 0, nameBytes);
    // Cut at the last whole character that fits: never inside a UTF-8 sequence.
    std::size_t length = std::min(text.size(), nameBytes - 1);
    if (length < text.size())
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length;
    std::memcpy(slot, text.data(), length);
}

std::string ScoreDocumentFields::nameAt(const Names& names, std::size_t staff)
{
    const char* slot = names.data() + staff * nameBytes;
    return std::string(slot, strnlen(slot, nameBytes));
}

}  // namespace tessarel
