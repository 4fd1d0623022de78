#pragma once

// lilv's functions as the LV2 world and instances call them: looked up in the
// library when the first world is made instead of linked, so that a start
// does not load it and serd, sord and sratom with it. Without the library the
// world is one without plugins (Lv2World says why). Included only by the
// sources that call it.

#include <lilv/lilv.h>

#include <string>

namespace tessarel {

#define TESSAREL_LILV_CALLS(CALL) \
    CALL(lilv_file_uri_parse) \
    CALL(lilv_free) \
    CALL(lilv_instance_free) \
    CALL(lilv_new_file_uri) \
    CALL(lilv_new_uri) \
    CALL(lilv_node_as_string) \
    CALL(lilv_node_as_uri) \
    CALL(lilv_node_equals) \
    CALL(lilv_node_free) \
    CALL(lilv_node_is_uri) \
    CALL(lilv_nodes_begin) \
    CALL(lilv_nodes_free) \
    CALL(lilv_nodes_get) \
    CALL(lilv_nodes_get_first) \
    CALL(lilv_nodes_is_end) \
    CALL(lilv_nodes_next) \
    CALL(lilv_nodes_size) \
    CALL(lilv_plugin_class_get_uri) \
    CALL(lilv_plugin_get_author_name) \
    CALL(lilv_plugin_get_class) \
    CALL(lilv_plugin_get_name) \
    CALL(lilv_plugin_get_num_ports) \
    CALL(lilv_plugin_get_port_by_index) \
    CALL(lilv_plugin_get_port_ranges_float) \
    CALL(lilv_plugin_get_related) \
    CALL(lilv_plugin_get_uis) \
    CALL(lilv_plugin_get_uri) \
    CALL(lilv_plugin_instantiate) \
    CALL(lilv_plugins_begin) \
    CALL(lilv_plugins_get) \
    CALL(lilv_plugins_get_by_uri) \
    CALL(lilv_plugins_is_end) \
    CALL(lilv_plugins_next) \
    CALL(lilv_port_get_name) \
    CALL(lilv_port_get_symbol) \
    CALL(lilv_port_has_property) \
    CALL(lilv_port_is_a) \
    CALL(lilv_port_supports_event) \
    CALL(lilv_state_free) \
    CALL(lilv_state_get_label) \
    CALL(lilv_state_get_plugin_uri) \
    CALL(lilv_state_new_from_file) \
    CALL(lilv_state_new_from_instance) \
    CALL(lilv_state_new_from_world) \
    CALL(lilv_state_restore) \
    CALL(lilv_state_save) \
    CALL(lilv_state_set_label) \
    CALL(lilv_ui_get_binary_uri) \
    CALL(lilv_ui_get_bundle_uri) \
    CALL(lilv_ui_get_uri) \
    CALL(lilv_ui_is_a) \
    CALL(lilv_uis_begin) \
    CALL(lilv_uis_free) \
    CALL(lilv_uis_get) \
    CALL(lilv_uis_is_end) \
    CALL(lilv_uis_next) \
    CALL(lilv_world_find_nodes) \
    CALL(lilv_world_free) \
    CALL(lilv_world_get_all_plugins) \
    CALL(lilv_world_load_bundle) \
    CALL(lilv_world_load_plugin_classes) \
    CALL(lilv_world_load_resource) \
    CALL(lilv_world_new)

struct LilvCalls {
#define TESSAREL_LILV_MEMBER(name) decltype(&::name) name = nullptr;
    TESSAREL_LILV_CALLS(TESSAREL_LILV_MEMBER)
#undef TESSAREL_LILV_MEMBER
    // Empty once the library and every call were found; otherwise why not,
    // and no call may be made.
    std::string error;

    // Loaded on the first call, from any thread; the same table after.
    static const LilvCalls& shared();
};

// LILV_FOREACH through the table.
#define TESSAREL_LILV_FOREACH(calls, colltype, iter, collection) \
    for (LilvIter* iter = (calls).lilv_##colltype##_begin(collection); \
         !(calls).lilv_##colltype##_is_end(collection, iter); \
         (iter) = (calls).lilv_##colltype##_next(collection, iter))

}  // namespace tessarel
