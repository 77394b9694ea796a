// On Linux the HTTP client is the system's libcurl, and these are its entry points: each passes the
// call on to the library, which is loaded by the first of them. The program then starts without it
// and the dozen libraries that the system's build brings along (its own TLS, LDAP, RTMP and SSH),
// and loads them on the worker thread of its first request, after the window is up.
// Hidden, so that they never stand in for the library's own functions when it calls them itself.
#pragma GCC visibility push(hidden)
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#pragma GCC visibility pop

#include <cstdarg>

#include "base/error.h"
#include "platform/shared_library.h"

namespace zelvik::account {
namespace {

struct Curl {
  platform::SharedLibrary library = platform::SharedLibrary::of_system("libcurl.so.4");
#define ZELVIK_CURL(name) \
  decltype(&::curl_##name) name = library.function<decltype(::curl_##name)>("curl_" #name)
  ZELVIK_CURL(global_init);
  ZELVIK_CURL(free);
  ZELVIK_CURL(easy_init);
  ZELVIK_CURL(easy_cleanup);
  ZELVIK_CURL(easy_setopt);
  ZELVIK_CURL(easy_getinfo);
  ZELVIK_CURL(easy_strerror);
  ZELVIK_CURL(multi_init);
  ZELVIK_CURL(multi_cleanup);
  ZELVIK_CURL(multi_add_handle);
  ZELVIK_CURL(multi_remove_handle);
  ZELVIK_CURL(multi_perform);
  ZELVIK_CURL(multi_poll);
  ZELVIK_CURL(multi_wakeup);
  ZELVIK_CURL(multi_info_read);
  ZELVIK_CURL(multi_strerror);
  ZELVIK_CURL(slist_append);
  ZELVIK_CURL(slist_free_all);
  ZELVIK_CURL(url);
  ZELVIK_CURL(url_dup);
  ZELVIK_CURL(url_cleanup);
  ZELVIK_CURL(url_get);
  ZELVIK_CURL(url_set);
#undef ZELVIK_CURL
};

/// Loaded once, and kept until the process ends. A library that cannot be loaded fails the call that
/// needed it, and is tried again by the next.
const Curl& curl() try {
  static const Curl loaded;
  return loaded;
} catch (const Error& error) {
  fail("没能载入系统的网络库 libcurl：{}", error.chain());
}

}  // namespace
}  // namespace zelvik::account

using zelvik::account::curl;

#pragma GCC visibility push(hidden)
extern "C" {

CURLcode curl_global_init(long flags) { return curl().global_init(flags); }
void curl_free(void* pointer) { curl().free(pointer); }

CURL* curl_easy_init() { return curl().easy_init(); }
void curl_easy_cleanup(CURL* easy) { curl().easy_cleanup(easy); }
const char* curl_easy_strerror(CURLcode code) { return curl().easy_strerror(code); }

// The one value after the option is a long, an offset or a pointer, as the option's number says.
CURLcode curl_easy_setopt(CURL* easy, CURLoption option, ...) {
  std::va_list values;
  va_start(values, option);
  CURLcode code;
  if (option < CURLOPTTYPE_OBJECTPOINT) {
    code = curl().easy_setopt(easy, option, va_arg(values, long));
  } else if (option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB) {
    code = curl().easy_setopt(easy, option, va_arg(values, curl_off_t));
  } else {
    code = curl().easy_setopt(easy, option, va_arg(values, void*));
  }
  va_end(values);
  return code;
}

// Every piece of information is answered through a pointer.
CURLcode curl_easy_getinfo(CURL* easy, CURLINFO info, ...) {
  std::va_list values;
  va_start(values, info);
  const CURLcode code = curl().easy_getinfo(easy, info, va_arg(values, void*));
  va_end(values);
  return code;
}

CURLM* curl_multi_init() { return curl().multi_init(); }
CURLMcode curl_multi_cleanup(CURLM* multi) { return curl().multi_cleanup(multi); }
CURLMcode curl_multi_add_handle(CURLM* multi, CURL* easy) { return curl().multi_add_handle(multi, easy); }
CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* easy) {
  return curl().multi_remove_handle(multi, easy);
}
CURLMcode curl_multi_perform(CURLM* multi, int* running) { return curl().multi_perform(multi, running); }
CURLMcode curl_multi_poll(CURLM* multi, curl_waitfd* extra, unsigned count, int timeout_ms, int* ready) {
  return curl().multi_poll(multi, extra, count, timeout_ms, ready);
}
CURLMcode curl_multi_wakeup(CURLM* multi) { return curl().multi_wakeup(multi); }
CURLMsg* curl_multi_info_read(CURLM* multi, int* left) { return curl().multi_info_read(multi, left); }
const char* curl_multi_strerror(CURLMcode code) { return curl().multi_strerror(code); }

curl_slist* curl_slist_append(curl_slist* list, const char* text) { return curl().slist_append(list, text); }
void curl_slist_free_all(curl_slist* list) { curl().slist_free_all(list); }

CURLU* curl_url() { return curl().url(); }
CURLU* curl_url_dup(CURLU* url) { return curl().url_dup(url); }
void curl_url_cleanup(CURLU* url) { curl().url_cleanup(url); }
CURLUcode curl_url_get(CURLU* url, CURLUPart part, char** text, unsigned flags) {
  return curl().url_get(url, part, text, flags);
}
CURLUcode curl_url_set(CURLU* url, CURLUPart part, const char* text, unsigned flags) {
  return curl().url_set(url, part, text, flags);
}
}
#pragma GCC visibility pop
