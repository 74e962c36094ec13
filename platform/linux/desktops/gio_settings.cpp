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
#include <string>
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
    std::string failure;  // why it is not loaded

    Gio()
    {
        void* lib = ::dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            const char* why = ::dlerror();
            failure = std::string("GIO cannot be loaded: ") + (why ? why : "libgio-2.0.so.0");
            return;
        }
        std::string missing;
#define TAPISTO_GIO_LOOKUP(name)                                                                              \
    name = reinterpret_cast<decltype(&::name)>(::dlsym(lib, #name));                                          \
    if (!name && missing.empty())                                                                             \
        missing = #name;
        TAPISTO_GIO_FUNCTIONS(TAPISTO_GIO_LOOKUP)
#undef TAPISTO_GIO_LOOKUP
        loaded = missing.empty();  // the library stays: GIO cannot be unloaded
        if (!loaded)
            failure = "GIO has no " + missing;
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

// Sets the keys; the empty text when the store has them, else why not.
std::string setKeys(const std::string& schemaId, const std::vector<GSettingsKey>& keys, const std::string& value)
{
    const Gio& g = gio();
    if (!g.loaded)
        return g.failure;
    // GIO falls back to memory when no store is installed (or
    // GSETTINGS_BACKEND asks for it): nothing would reach the desktop.
    GSettingsBackend* backend = g.g_settings_backend_get_default();
    const bool memory = !backend || std::strcmp(g.g_type_name_from_instance(reinterpret_cast<GTypeInstance*>(backend)),
                                                "GMemorySettingsBackend") == 0;
    if (backend)
        g.g_object_unref(backend);
    if (memory)
        return "the settings are kept in memory only (no dconf, or GSETTINGS_BACKEND=memory)";

    GSettingsSchemaSource* source = g.g_settings_schema_source_get_default();
    GSettingsSchema* schema = source ? g.g_settings_schema_source_lookup(source, schemaId.c_str(), TRUE) : nullptr;
    if (!schema)
        return "the schema " + schemaId + " is not installed (or its compiled schemas cannot be read)";
    std::vector<const char*> present;
    std::string unusable;
    for (const GSettingsKey& key : keys) {
        const bool has = g.g_settings_schema_has_key(schema, key.name);
        if (has && holdsString(g, schema, key.name))
            present.push_back(key.name);
        else if (key.required && unusable.empty())  // optional ones (picture-uri-dark came with GNOME 42) are skipped
            unusable = has ? std::string("the key ") + key.name + " of " + schemaId + " does not hold a string"
                           : std::string("the schema ") + schemaId + " has no key " + key.name;
    }
    const bool hasFit = g.g_settings_schema_has_key(schema, "picture-options") &&
                        holdsString(g, schema, "picture-options");
    GSettings* settings = unusable.empty() ? g.g_settings_new_full(schema, nullptr, nullptr) : nullptr;
    g.g_settings_schema_unref(schema);
    if (!unusable.empty())
        return unusable;
    if (!settings)
        return "GIO made no settings object for " + schemaId;

    std::string failure;
    for (const char* key : present) {
        if (!g.g_settings_is_writable(settings, key))
            failure = std::string("the key ") + key + " cannot be written (locked down)";
        else if (!g.g_settings_set_string(settings, key, value.c_str()))
            failure = std::string("the store refused the key ") + key;
        if (!failure.empty())
            break;
    }
    if (failure.empty() && hasFit) {
        // The user's choice of fit stays; 'none' would hide the picture, so
        // it covers the screen as on the other back ends.
        gchar* fit = g.g_settings_get_string(settings, "picture-options");
        if (fit && std::strcmp(fit, "none") == 0 && g.g_settings_is_writable(settings, "picture-options"))
            g.g_settings_set_string(settings, "picture-options", "zoom");
        g.g_free(fit);
    }
    if (failure.empty()) {
        // dconf queues a write it cannot send (no reachable bus) and takes
        // it back once that fails: only what reads back after the flush was
        // kept.
        g.g_settings_sync();
        for (const char* key : present) {
            gchar* now = g.g_settings_get_string(settings, key);
            const bool kept = now && value == now;
            g.g_free(now);
            if (!kept) {
                // dconf has said why in a warning of its own.
                failure = "the settings store did not keep the change (no reachable session bus?)";
                break;
            }
        }
    }
    g.g_object_unref(settings);
    return failure;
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
                      std::chrono::milliseconds timeout, std::string* reason)
{
    // On a thread of its own: GIO's flush has no time limit, and a store that
    // does not answer must not hold the window. A thread left waiting ends
    // when the store answers or gives up.
    struct Outcome {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        std::string failure;
    };
    auto outcome = std::make_shared<Outcome>();
    std::string failure;
    try {
        std::thread worker([outcome, schema, keys, value] {
            std::string failure = setKeys(schema, keys, value);
            const std::lock_guard lock(outcome->mutex);
            outcome->finished = true;
            outcome->failure = std::move(failure);
            outcome->done.notify_all();
        });
        std::unique_lock lock(outcome->mutex);
        const bool finished = outcome->done.wait_for(lock, timeout, [&] { return outcome->finished; });
        failure = finished ? outcome->failure
                           : "the settings store did not answer within " + std::to_string(timeout.count()) + " ms";
        lock.unlock();
        if (finished)
            worker.join();
        else
            worker.detach();
    } catch (const std::system_error& e) {
        failure = std::string("no thread to set them on: ") + e.what();
    }
    if (reason)
        *reason = failure;
    return failure.empty();
}

}  // namespace tapisto
