// SPDX-License-Identifier: MIT
#include "platform/linux/desktops/gio_settings.h"

// The back end's type is checked, so its declaration is needed.
#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>

#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include <dlfcn.h>

namespace tapisto {

namespace {

// GIO is loaded on the first change, not at start: only the GSettings
// desktops need it, and the program starts sooner without it.
struct Gio {
#define TAPISTO_GIO_FUNCTIONS(X)                                                                              \
    X(g_settings_schema_source_get_default)                                                                   \
    X(g_settings_schema_source_lookup)                                                                        \
    X(g_settings_schema_unref)                                                                                \
    X(g_settings_schema_has_key)                                                                              \
    X(g_settings_schema_get_key)                                                                              \
    X(g_settings_schema_key_get_value_type)                                                                   \
    X(g_settings_schema_key_unref)                                                                            \
    X(g_settings_new_full)                                                                                    \
    X(g_settings_is_writable)                                                                                 \
    X(g_settings_get_string)                                                                                  \
    X(g_settings_set_string)                                                                                  \
    X(g_settings_sync)                                                                                        \
    X(g_settings_backend_get_default)                                                                         \
    X(g_type_name_from_instance)                                                                              \
    X(g_variant_type_equal)                                                                                   \
    X(g_object_unref)                                                                                         \
    X(g_free)
#define TAPISTO_GIO_POINTER(name) decltype(&::name) name = nullptr;
    TAPISTO_GIO_FUNCTIONS(TAPISTO_GIO_POINTER)
#undef TAPISTO_GIO_POINTER

    bool loaded = false;

    Gio()
    {
        void* lib = ::dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!lib)
            return;
        bool all = true;
#define TAPISTO_GIO_LOOKUP(name)                                                                              \
    name = reinterpret_cast<decltype(&::name)>(::dlsym(lib, #name));                                          \
    all = all && name != nullptr;
        TAPISTO_GIO_FUNCTIONS(TAPISTO_GIO_LOOKUP)
#undef TAPISTO_GIO_LOOKUP
        loaded = all;  // the library stays: GIO cannot be unloaded
    }
};

const Gio& gio()
{
    static const Gio instance;
    return instance;
}

// The key's value type is a plain string (enum keys are strings too).
bool holdsString(const Gio& g, GSettingsSchema* schema, const char* key)
{
    GSettingsSchemaKey* k = g.g_settings_schema_get_key(schema, key);
    const bool ok = g.g_variant_type_equal(g.g_settings_schema_key_get_value_type(k), G_VARIANT_TYPE_STRING);
    g.g_settings_schema_key_unref(k);
    return ok;
}

bool setKeys(const std::string& schemaId, const std::vector<GSettingsKey>& keys, const std::string& value)
{
    const Gio& g = gio();
    if (!g.loaded)
        return false;
    // GIO falls back to memory when no store is installed: nothing would
    // reach the desktop.
    GSettingsBackend* backend = g.g_settings_backend_get_default();
    const bool memory = !backend || std::strcmp(g.g_type_name_from_instance(reinterpret_cast<GTypeInstance*>(backend)),
                                                "GMemorySettingsBackend") == 0;
    if (backend)
        g.g_object_unref(backend);
    if (memory)
        return false;

    GSettingsSchemaSource* source = g.g_settings_schema_source_get_default();
    if (!source)
        return false;
    GSettingsSchema* schema = g.g_settings_schema_source_lookup(source, schemaId.c_str(), TRUE);
    if (!schema)
        return false;
    std::vector<const char*> present;
    bool usable = true;
    for (const GSettingsKey& key : keys) {
        if (g.g_settings_schema_has_key(schema, key.name) && holdsString(g, schema, key.name))
            present.push_back(key.name);
        else if (key.required)
            usable = false;  // optional ones (picture-uri-dark came with GNOME 42) are skipped
    }
    const bool hasFit = g.g_settings_schema_has_key(schema, "picture-options") &&
                        holdsString(g, schema, "picture-options");
    GSettings* settings = usable ? g.g_settings_new_full(schema, nullptr, nullptr) : nullptr;
    g.g_settings_schema_unref(schema);
    if (!settings)
        return false;

    bool ok = true;
    for (const char* key : present)
        ok = ok && g.g_settings_is_writable(settings, key) && g.g_settings_set_string(settings, key, value.c_str());
    if (ok && hasFit) {
        // The user's choice of fit stays; 'none' would hide the picture, so
        // it covers the screen as on the other back ends.
        gchar* fit = g.g_settings_get_string(settings, "picture-options");
        if (fit && std::strcmp(fit, "none") == 0 && g.g_settings_is_writable(settings, "picture-options"))
            g.g_settings_set_string(settings, "picture-options", "zoom");
        g.g_free(fit);
    }
    g.g_object_unref(settings);
    if (ok)
        g.g_settings_sync();
    return ok;
}

}  // namespace

void prepareGSettings(const std::string& schemaId)
{
    try {
        std::thread([schemaId] {
            const Gio& g = gio();
            if (!g.loaded)
                return;
            GSettingsSchemaSource* source = g.g_settings_schema_source_get_default();
            if (GSettingsBackend* backend = g.g_settings_backend_get_default())
                g.g_object_unref(backend);
            GSettingsSchema* schema =
                source ? g.g_settings_schema_source_lookup(source, schemaId.c_str(), TRUE) : nullptr;
            if (!schema)
                return;
            // Kept for the run: the store then watches the schema's keys and
            // has its bus connection when the first change comes.
            GSettings* settings = g.g_settings_new_full(schema, nullptr, nullptr);
            const bool hasFit = g.g_settings_schema_has_key(schema, "picture-options") &&
                                holdsString(g, schema, "picture-options");
            g.g_settings_schema_unref(schema);
            if (hasFit)
                g.g_free(g.g_settings_get_string(settings, "picture-options"));
        }).detach();
    } catch (const std::system_error&) {
        // Then the first change does it.
    }
}

bool setGSettingsKeys(const std::string& schema, const std::vector<GSettingsKey>& keys, const std::string& value,
                      std::chrono::milliseconds timeout)
{
    // On a thread of its own: GIO's flush has no time limit, and a store that
    // does not answer must not hold the window. A thread left waiting ends
    // when the store answers or gives up.
    struct Outcome {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        bool ok = false;
    };
    auto outcome = std::make_shared<Outcome>();
    try {
        std::thread worker([outcome, schema, keys, value] {
            const bool ok = setKeys(schema, keys, value);
            const std::lock_guard lock(outcome->mutex);
            outcome->finished = true;
            outcome->ok = ok;
            outcome->done.notify_all();
        });
        std::unique_lock lock(outcome->mutex);
        const bool finished = outcome->done.wait_for(lock, timeout, [&] { return outcome->finished; });
        lock.unlock();
        if (finished)
            worker.join();
        else
            worker.detach();
        return finished && outcome->ok;
    } catch (const std::system_error&) {
        return false;
    }
}

}  // namespace tapisto
