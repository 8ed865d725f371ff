// libcurl, loaded when the first web request starts instead of with the game: it brings two
// dozen libraries of its own (TLS, Kerberos, LDAP, ...) whose loading would otherwise come
// before the window's first frame. The functions WebClient calls, looked up once.
// Depends on libcurl's header (the library itself is opened at run time) and the engine log.
#pragma once

#include <curl/curl.h>

namespace engine {

struct CurlLibrary {
    // Null (logged once) when libcurl cannot be opened or lacks a function; the same table
    // on every later call. Thread-safe.
    static const CurlLibrary* get();

    CURLcode (*global_init)(long flags);
    curl_version_info_data* (*version_info)(CURLversion age);
    const char* (*easy_strerror)(CURLcode code);
    CURL* (*easy_init)();
    void (*easy_cleanup)(CURL* easy);
    CURLcode (*easy_setopt)(CURL* easy, CURLoption option, ...);
    CURLcode (*easy_getinfo)(CURL* easy, CURLINFO info, ...);
    curl_slist* (*slist_append)(curl_slist* list, const char* line);
    void (*slist_free_all)(curl_slist* list);
    CURLM* (*multi_init)();
    CURLMcode (*multi_cleanup)(CURLM* multi);
    CURLMcode (*multi_add_handle)(CURLM* multi, CURL* easy);
    CURLMcode (*multi_remove_handle)(CURLM* multi, CURL* easy);
    CURLMcode (*multi_perform)(CURLM* multi, int* running);
    CURLMsg* (*multi_info_read)(CURLM* multi, int* queued);
    CURLMcode (*multi_poll)(CURLM* multi, curl_waitfd extra[], unsigned count, int timeoutMs,
                            int* ready);
    const char* (*multi_strerror)(CURLMcode code);
};

}  // namespace engine
