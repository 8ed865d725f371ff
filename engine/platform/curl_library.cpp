#include "engine/platform/curl_library.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

#include "engine/core/log.h"

namespace engine {
namespace {

template <typename Function>
bool find(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (!function) Log::error(std::string("WebClient: libcurl has no ") + name);
    return function != nullptr;
}

bool load(CurlLibrary& curl) {
    void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        Log::error(std::string("WebClient: libcurl does not load: ") + (why ? why : "?"));
        return false;
    }
    // Kept open for the life of the process, as a linked library would be.
    return find(library, "curl_global_init", curl.global_init) &&
           find(library, "curl_version_info", curl.version_info) &&
           find(library, "curl_easy_strerror", curl.easy_strerror) &&
           find(library, "curl_easy_init", curl.easy_init) &&
           find(library, "curl_easy_cleanup", curl.easy_cleanup) &&
           find(library, "curl_easy_setopt", curl.easy_setopt) &&
           find(library, "curl_easy_getinfo", curl.easy_getinfo) &&
           find(library, "curl_slist_append", curl.slist_append) &&
           find(library, "curl_slist_free_all", curl.slist_free_all) &&
           find(library, "curl_multi_init", curl.multi_init) &&
           find(library, "curl_multi_cleanup", curl.multi_cleanup) &&
           find(library, "curl_multi_add_handle", curl.multi_add_handle) &&
           find(library, "curl_multi_remove_handle", curl.multi_remove_handle) &&
           find(library, "curl_multi_perform", curl.multi_perform) &&
           find(library, "curl_multi_info_read", curl.multi_info_read) &&
           find(library, "curl_multi_poll", curl.multi_poll) &&
           find(library, "curl_multi_strerror", curl.multi_strerror);
}

}  // namespace

const CurlLibrary* CurlLibrary::get() {
    static CurlLibrary curl{};
    static bool loaded = false;
    static std::once_flag once;
    std::call_once(once, [] { loaded = load(curl); });
    return loaded ? &curl : nullptr;
}

}  // namespace engine
