#pragma once
// One running instance per store. Where the desktop has a session bus, the
// application owns its identifier there and a second start asks the first to
// show its window; without a bus, a lock file in the user's runtime folder
// keeps a second process off the store. Pure decisions here; the lock itself
// is instance_lock.h, the bus the platform's.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "desktop/environment.h"
#include "platform/platform_data.h"

namespace lomira::desktop {

// Whether a session bus can be reached without starting one: the address is
// in DBUS_SESSION_BUS_ADDRESS, or the user bus socket $XDG_RUNTIME_DIR/bus
// exists. (Without either, the toolkit would launch a private bus for this
// process alone, which no second start would share.)
bool session_bus_available(const EnvLookup& env, const std::function<bool(const std::string& path)>& exists);

// The folder for the instance lock: $XDG_RUNTIME_DIR when set and not empty,
// else the user's cache folder (per user, like the runtime folder).
std::string runtime_folder(const EnvLookup& env);

// "<folder>/<application id>.lock".
std::string lock_path(const std::string& folder, std::string_view application_id);

// Where the instance lock of `application_id` goes on `platform` when no
// session bus decided: lock_path(runtime_folder(env), ...), or nullopt where
// the platform keeps no lock (the system keeps one instance itself).
std::optional<std::string> instance_lock_path(const platform::PlatformData& platform, const EnvLookup& env,
                                              std::string_view application_id);

// A bus-name element naming one store: "s" and 16 hexadecimal digits of a
// 64-bit FNV-1a hash of the store's data folder. The test shell adds it to its
// identifier, so that instances with different homes never meet.
std::string store_tag(std::string_view data_dir);

// Whether `id` is a valid application identifier on the bus: two or more
// elements separated by ".", each of [A-Za-z0-9_-] and not starting with a
// digit, 255 characters at most.
bool is_valid_application_id(std::string_view id);

// The line a second start prints on standard error when it cannot hand over
// to the running instance.
std::string already_running_message(std::string_view app_name);

}  // namespace lomira::desktop
