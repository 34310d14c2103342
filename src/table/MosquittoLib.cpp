// SPDX-License-Identifier: GPL-3.0-or-later
#include "table/MosquittoLib.h"

#include <dlfcn.h>

#include <mutex>

#include "text/Translate.h"

namespace {

// The library's ABI name, as the package libmosquitto1 installs it.
constexpr const char* kLibrary = "libmosquitto.so.1";

struct Loaded {
    MosquittoApi api;
    std::string error;  // empty once loaded
};

Loaded Load() {
    Loaded loaded;
    void* handle = ::dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        loaded.error = Fill(_("the MQTT library %1 cannot be loaded (%2): install the package "
                              "libmosquitto1"),
                            {kLibrary, why ? why : ""});
        return loaded;
    }
    std::string missing;
#define ARVENDO_MOSQUITTO_LOOKUP(name)                                                     \
    loaded.api.mosquitto_##name = reinterpret_cast<decltype(loaded.api.mosquitto_##name)>( \
        ::dlsym(handle, "mosquitto_" #name));                                              \
    if (!loaded.api.mosquitto_##name && missing.empty()) missing = "mosquitto_" #name;
    ARVENDO_MOSQUITTO_CALLS(ARVENDO_MOSQUITTO_LOOKUP)
#undef ARVENDO_MOSQUITTO_LOOKUP
    if (!missing.empty()) {
        // Kept loaded: unloading a library whose TLS state may be set up is
        // not worth the risk for a process about to say it cannot join.
        loaded.error = Fill(_("the MQTT library %1 has no %2: it is too old"), {kLibrary, missing});
        return loaded;
    }
    loaded.api.mosquitto_lib_init();
    return loaded;
}

}  // namespace

const MosquittoApi* Mosquitto(std::string& error) {
    static const Loaded loaded = Load();  // thread-safe, once
    if (!loaded.error.empty()) {
        error = loaded.error;
        return nullptr;
    }
    return &loaded.api;
}
