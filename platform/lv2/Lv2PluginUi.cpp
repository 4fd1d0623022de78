/*
 * Opens a plugin's editor from its shared library and ties it to a running Lv2Instance.
 * instantiate() loads the library, finds the editor's descriptor by URI, builds the feature list,
 * starts the editor and sends it the present control values. From then on the editor's changes
 * arrive through Host::write and its size requests through Host::resized, while idle() and
 * portEvent() call into the editor. Its code lives in the library, so the destructor cleans the
 * editor up before closing that.
 */
#include "platform/lv2/Lv2PluginUi.h"

#include <dlfcn.h>

#include <cstring>

#include <lilv/lilv.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include "platform/lv2/Lv2Instance.h"
#include "platform/lv2/Lv2UridMap.h"

namespace tessarel {

namespace {

// The handle is the Lv2UridMap given to instantiate(), which therefore has to outlive the editor.
LV2_URID uiMapUri(LV2_URID_Map_Handle handle, const char* uri)
{
    return static_cast<Lv2UridMap*>(handle)->map(uri);
}

const char* uiUnmapUri(LV2_URID_Unmap_Handle handle, LV2_URID urid)
{
    return static_cast<Lv2UridMap*>(handle)->unmap(urid);
}

void uiSetError(std::string* error, std::string text)
{
    if (error != nullptr)
        *error = std::move(text);
}

}  // namespace

// The features handed to the editor and the calls it makes back to us; it
// lives as long as the editor.
struct Lv2PluginUi::Host {
    // Cleared by the destructor after the editor's cleanup; the callbacks do nothing once it is
    // null.
    Lv2PluginUi* owner = nullptr;
    LV2_URID_Map map {};
    LV2_URID_Unmap unmap {};
    LV2UI_Resize resize {};
    LV2_Feature parentFeature {};
    LV2_Feature mapFeature {};
    LV2_Feature unmapFeature {};
    LV2_Feature resizeFeature {};
    LV2_Feature instanceFeature {};
    LV2_Feature idleFeature {};
    // Six features and the null that ends the list.
    const LV2_Feature* list[7] {};

    static void write(LV2UI_Controller controller, uint32_t port, uint32_t size, uint32_t protocol, const void* buffer)
    {
        auto* host = static_cast<Host*>(controller);
        // Only plain control values (protocol 0, one float) reach the plugin;
        // the editors' atom messages have nowhere to go in our chains.
        if (host == nullptr || host->owner == nullptr || protocol != 0 || size != sizeof(float) || buffer == nullptr)
            return;
        float value = 0.0f;
        // Copied bytewise, as the untyped buffer carries no promise of a float's alignment.
        std::memcpy(&value, buffer, sizeof value);
        // A port that is no control input is ignored there.
        host->owner->m_instance->setControl(port, value);
    }

    static int resized(LV2UI_Feature_Handle handle, int width, int height)
    {
        auto* host = static_cast<Host*>(handle);
        if (host == nullptr || host->owner == nullptr || width < 0 || height < 0)
            return 1;
        // The size is kept even when no resize callback is set, as during the editor's start.
        // Returning 0 tells the editor that the request was taken.
        host->owner->m_width = width;
        host->owner->m_height = height;
        if (host->owner->m_resized)
            host->owner->m_resized(width, height);
        return 0;
    }
};

std::unique_ptr<Lv2PluginUi> Lv2PluginUi::instantiate(const Lv2UiInfo& ui, const std::string& pluginUri, Lv2Instance& instance,
    Lv2UridMap& urids, uintptr_t parentWindow, std::string* error)
{
    // RTLD_NOW makes a missing symbol fail here instead of at some later call, and RTLD_LOCAL
    // keeps the editor's symbols from being used by other libraries.
    void* library = dlopen(ui.binaryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        // Read once only, since dlerror() clears its message when called.
        const char* why = dlerror();
        uiSetError(error, "the editor's library " + ui.binaryPath + " does not open" + (why != nullptr ? std::string(": ") + why : ""));
        return nullptr;
    }
    std::unique_ptr<Lv2PluginUi> made(new Lv2PluginUi);
    // From here the object owns the library, so each early return below closes it through the
    // destructor.
    made->m_library = library;
    made->m_instance = &instance;
    auto entry = reinterpret_cast<LV2UI_DescriptorFunction>(dlsym(library, "lv2ui_descriptor"));
    if (entry == nullptr) {
        uiSetError(error, "the editor's library " + ui.binaryPath + " has no lv2ui_descriptor");
        return nullptr;
    }
    const LV2UI_Descriptor* descriptor = nullptr;
    // Bounded: a library describes a handful of editors.
    for (uint32_t index = 0; index < 1024; ++index) {
        const LV2UI_Descriptor* candidate = entry(index);
        if (candidate == nullptr)
            break;
        if (candidate->URI != nullptr && ui.uri == candidate->URI) {
            descriptor = candidate;
            break;
        }
    }
    if (descriptor == nullptr) {
        uiSetError(error, "the editor's library names no editor " + ui.uri);
        return nullptr;
    }
    // Both are checked before starting, because the destructor calls cleanup without a test of its
    // own.
    if (descriptor->instantiate == nullptr || descriptor->cleanup == nullptr) {
        uiSetError(error, "the editor " + ui.uri + " lacks the calls a host needs");
        return nullptr;
    }
    made->m_descriptor = descriptor;
    // The idle interface is optional; without it idle() just reports true.
    if (descriptor->extension_data != nullptr)
        made->m_idle = descriptor->extension_data(LV2_UI__idleInterface);

    // Held on the heap because the editor keeps its address as the controller, and its features
    // point into the struct itself. It must not be copied or moved once filled.
    made->m_host = std::make_unique<Host>();
    Host& host = *made->m_host;
    host.owner = made.get();
    host.map = {&urids, uiMapUri};
    host.unmap = {&urids, uiUnmapUri};
    host.resize = {&host, Host::resized};
    host.parentFeature = {LV2_UI__parent, reinterpret_cast<void*>(parentWindow)};
    host.mapFeature = {LV2_URID__map, &host.map};
    host.unmapFeature = {LV2_URID__unmap, &host.unmap};
    host.resizeFeature = {LV2_UI__resize, &host.resize};
    // The plugin's own handle, for editors that reach into the running plugin directly instead of
    // through its ports.
    host.instanceFeature = {LV2_INSTANCE_ACCESS_URI, lilv_instance_get_handle(instance.lilvInstance())};
    host.idleFeature = {LV2_UI__idleInterface, nullptr};
    host.list[0] = &host.parentFeature;
    host.list[1] = &host.mapFeature;
    host.list[2] = &host.unmapFeature;
    host.list[3] = &host.resizeFeature;
    host.list[4] = &host.instanceFeature;
    host.list[5] = &host.idleFeature;
    host.list[6] = nullptr;

    LV2UI_Widget widget = nullptr;
    // The editor may call write or resized before this returns, so the owner and its instance are
    // already set.
    made->m_handle = descriptor->instantiate(
        descriptor, pluginUri.c_str(), ui.bundlePath.c_str(), Host::write, &host, &widget, host.list);
    // With the handle null, the destructor skips cleanup and only closes the library.
    if (made->m_handle == nullptr) {
        uiSetError(error, "the editor " + ui.uri + " refused to start");
        return nullptr;
    }
    made->m_widget = reinterpret_cast<uintptr_t>(widget);
    // The editor shows the plugin's present values.
    for (const Lv2ControlPort& port : instance.controls())
        made->portEvent(port.index, instance.control(port.index));
    return made;
}

Lv2PluginUi::~Lv2PluginUi()
{
    const auto* descriptor = static_cast<const LV2UI_Descriptor*>(m_descriptor);
    if (descriptor != nullptr && m_handle != nullptr)
        descriptor->cleanup(m_handle);
    if (m_host != nullptr)
        m_host->owner = nullptr;
    if (m_library != nullptr)
        dlclose(m_library);
}

bool Lv2PluginUi::idle()
{
    const auto* idle = static_cast<const LV2UI_Idle_Interface*>(m_idle);
    if (idle == nullptr || idle->idle == nullptr || m_handle == nullptr)
        return true;
    // The editor returns non-zero once it has been closed, so false means that it should be idled
    // no more.
    return idle->idle(m_handle) == 0;
}

void Lv2PluginUi::portEvent(uint32_t port, float value)
{
    const auto* descriptor = static_cast<const LV2UI_Descriptor*>(m_descriptor);
    // Protocol 0 with the size of one float is the same plain form that Host::write accepts in the
    // other direction.
    if (descriptor != nullptr && descriptor->port_event != nullptr && m_handle != nullptr)
        descriptor->port_event(m_handle, port, sizeof value, 0, &value);
}

}  // namespace tessarel
