// A plugin editor library for the tests of embedding: it makes no window of
// its own. "urn:tessarel:test:editor-works" answers its parent's id plus one
// as its window, asks for 320 x 200 and writes 0.25 to control port 0;
// "urn:tessarel:test:editor-refuses" refuses to start.
#include <lv2/ui/ui.h>

#include <cstdint>
#include <cstring>

namespace {

int fakeEditorHandle = 0;

LV2UI_Handle fakeInstantiate(const LV2UI_Descriptor* descriptor, const char*, const char*, LV2UI_Write_Function write,
    LV2UI_Controller controller, LV2UI_Widget* widget, const LV2_Feature* const* features)
{
    if (std::strcmp(descriptor->URI, "urn:tessarel:test:editor-refuses") == 0)
        return nullptr;
    uintptr_t parent = 0;
    const LV2UI_Resize* resize = nullptr;
    for (const LV2_Feature* const* feature = features; feature != nullptr && *feature != nullptr; ++feature) {
        if (std::strcmp((*feature)->URI, LV2_UI__parent) == 0)
            parent = reinterpret_cast<uintptr_t>((*feature)->data);
        else if (std::strcmp((*feature)->URI, LV2_UI__resize) == 0)
            resize = static_cast<const LV2UI_Resize*>((*feature)->data);
    }
    *widget = reinterpret_cast<LV2UI_Widget>(parent + 1);
    if (resize != nullptr)
        resize->ui_resize(resize->handle, 320, 200);
    const float value = 0.25f;
    write(controller, 0, sizeof value, 0, &value);
    return &fakeEditorHandle;
}

void fakeCleanup(LV2UI_Handle) {}

void fakePortEvent(LV2UI_Handle, uint32_t, uint32_t, uint32_t, const void*) {}

const LV2UI_Descriptor fakeEditors[] = {
    {"urn:tessarel:test:editor-works", fakeInstantiate, fakeCleanup, fakePortEvent, nullptr},
    {"urn:tessarel:test:editor-refuses", fakeInstantiate, fakeCleanup, fakePortEvent, nullptr},
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const LV2UI_Descriptor* lv2ui_descriptor(uint32_t index)
{
    return index < 2 ? &fakeEditors[index] : nullptr;
}
