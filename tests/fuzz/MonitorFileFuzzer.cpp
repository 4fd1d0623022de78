// Fuzz target: the follower monitor's recording file ("asd"). Reading ends in
// the recording or an error; a refused file leaves the recording as it was, and
// a file that reads is listed and drawn without fault.

#include "drawing/Drawer.h"
#include "drawing/FontFinder.h"
#include "network/MonitorRecording.h"
#include "platform/graphics/FontManager.h"
#include "platform/graphics/RecordingCanvas.h"
#include "tests/fuzz/FuzzTarget.h"

#include <cstdlib>
#include <span>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tessarel;
    MonitorRecording recording([] { return 0.0; });
    recording.addNoteToListWithTime(60, 90, 0, 1.0f);
    recording.addGroupToListWithTime("x", "voice", "act", 0.5f);
    const std::string before = recording.listing();
    MonitorRecording::ReadError error;
    if (!recording.readData(std::span<const std::uint8_t>(data, size), &error)) {
        if (recording.listing() != before || error.message.empty() || error.offset > size)
            std::abort();
        return 0;
    }
    (void)recording.listing();
    static FontFinder fonts(FontManager::shared());
    static Drawer drawer(fonts);
    RecordingCanvas canvas;
    recording.setLayout(1);
    recording.drawRect(drawer, canvas);
    return 0;
}
