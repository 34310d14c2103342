// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <mosquitto.h>

#include <string>

// The MQTT client library, loaded the first time a seat joins a table rather
// than at every start: the command line's other commands (a search, a roll)
// and the windows never pay for it and for the TLS libraries it brings.
struct MosquittoApi {
#define ARVENDO_MOSQUITTO_CALLS(X) \
    X(lib_init)                    \
    X(new)                         \
    X(destroy)                     \
    X(int_option)                  \
    X(username_pw_set)             \
    X(will_set)                    \
    X(reconnect_delay_set)         \
    X(max_inflight_messages_set)   \
    X(tls_set)                     \
    X(strerror)                    \
    X(connect_callback_set)        \
    X(disconnect_callback_set)     \
    X(message_callback_set)        \
    X(publish_callback_set)        \
    X(connect_async)               \
    X(loop_start)                  \
    X(loop_stop)                   \
    X(disconnect)                  \
    X(subscribe)                   \
    X(publish)
#define ARVENDO_MOSQUITTO_POINTER(name) decltype(&::mosquitto_##name) mosquitto_##name = nullptr;
    ARVENDO_MOSQUITTO_CALLS(ARVENDO_MOSQUITTO_POINTER)
#undef ARVENDO_MOSQUITTO_POINTER
};

// The library, loaded and initialised once; nullptr with `error` set (for
// the user: what is missing and which package brings it) when it cannot be.
const MosquittoApi* Mosquitto(std::string& error);
