// Fuzz target: the editors' side files a user may get from anyone, the custom
// key signature ("qks") and the custom staff ("qst"). Each reader must end in
// its value or an error; a refused file must leave what it was read into as it
// was, and a key signature read must hold only entries its tables index.

#include "interaction/panels/CustomKeySigEditor.h"
#include "interaction/panels/CustomStaffEditor.h"
#include "tests/fuzz/FuzzTarget.h"

#include <cstdlib>
#include <span>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tessarel;
    const std::span<const std::uint8_t> input(data, size);
    std::string error;

    CustomKeySig::AccArray entries {};
    entries[0] = {3, 8};
    const CustomKeySig::AccArray before = entries;
    if (CustomKeySigEditor::decode(input, entries, &error)) {
        for (const CustomKeySig::Entry& entry : entries) {
            const bool empty = entry == CustomKeySig::Entry {};
            if (!empty && !(CustomKeySig::isKnownType(entry.accType) && CustomKeySig::isKnownPitch(entry.accPitch)))
                std::abort();
        }
    } else if (entries != before) {
        std::abort();
    }

    CustomStaffEditor::FileContents contents;
    contents.flags[4] = 1;
    if (!CustomStaffEditor::decode(input, contents, &error) && contents.flags[4] != 1)
        std::abort();
    return 0;
}
