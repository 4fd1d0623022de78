// Fuzz target: the image library file ("qi") a user may get from anyone. The
// reader must end in the slots or the library's error; a refused file must
// leave the slots as they were, and no file may grow the panel past its limit.

#include "interaction/panels/ImageLibraryController.h"
#include "tests/fuzz/FuzzTarget.h"

#include <cstdlib>
#include <span>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tessarel;
    const std::span<const std::uint8_t> input(data, size);
    ImageLibraryController library;
    auto kept = std::make_shared<PictureImage>();
    kept->addRepresentation(PictureKind::PICT, {1, 2, 3});
    library.setSlotImage(0, kept);
    std::string error;
    if (library.readImageLibraryData(input, &error)) {
        if (library.slotCount() > ImageLibraryController::mostSlots + 1)
            std::abort();
    } else if (library.slotCount() != ImageLibraryController::firstSlots || library.slotImage(0) != kept.get()
        || error != ImageLibraryController::readFailure) {
        std::abort();
    }
    return 0;
}
