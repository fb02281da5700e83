#include "platform/system/http_request.h"

// Calls go through pointers; the checking macros would wrap the call names.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <memory>
#include <mutex>

#include "platform/system/dynamic_library.h"

namespace platform::system {
namespace {

// clang-format off
#define BRENVIK_CURL_CALLS(X)                                                                 \
  X(global_init) X(easy_init) X(easy_setopt) X(easy_perform) X(easy_cleanup) X(url) X(url_set) \
  X(url_cleanup) X(slist_append) X(slist_free_all)
// clang-format on

// libcurl, with what it pulls in (TLS, name resolution, compression), is opened at the
// first request rather than mapped at start-up.
struct CurlCalls {
  static constexpr const char* kLibrary = BRENVIK_CURL_LIBRARY;
  static constexpr const char* kUse = "HTTP requests";
#define BRENVIK_DECLARE(name) decltype(&::curl_##name) name = nullptr;
  BRENVIK_CURL_CALLS(BRENVIK_DECLARE)
#undef BRENVIK_DECLARE
  bool Bind(DynamicLibrary& library)
  {
#define BRENVIK_BIND(name) library.Bind(name, "curl_" #name)&&
    return BRENVIK_CURL_CALLS(BRENVIK_BIND) true;
#undef BRENVIK_BIND
  }
};

// Only valid once RunHttpRequest has found the library.
const CurlCalls& Curl() { return *SystemCalls<CurlCalls>(); }

struct Transfer {
  const HttpStop* stop;
  const HttpSink* sink;
};

size_t OnData(char* data, size_t size, size_t count, void* user)
{
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  return (*t->sink)(data, n) ? n : 0;
}

// curl calls this about once a second even while no data comes, so a stop is seen soon.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
  auto* t = static_cast<Transfer*>(user);
  return (*t->stop)() ? 1 : 0;
}

void GlobalInit()
{
  static std::once_flag once;
  std::call_once(once, [] { Curl().global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
  void operator()(CURL* c) const { Curl().easy_cleanup(c); }
  void operator()(CURLU* u) const { Curl().url_cleanup(u); }
  void operator()(curl_slist* l) const { Curl().slist_free_all(l); }
};

// The address is built from its parts, so no text of the host or path can add a user
// name, another scheme or another port.
std::unique_ptr<CURLU, CurlDeleter> MakeUrl(const HttpRequest& r)
{
  std::unique_ptr<CURLU, CurlDeleter> url(Curl().url());
  if (!url) return nullptr;
  std::string path = "/";
  std::string query;
  size_t q = r.path.find('?');
  path += r.path.substr(0, q);
  if (q != std::string::npos) query = r.path.substr(q + 1);
  std::string port = std::to_string(r.port);
  if (Curl().url_set(url.get(), CURLUPART_SCHEME, r.secure ? "https" : "http", 0) != CURLUE_OK ||
      Curl().url_set(url.get(), CURLUPART_HOST, r.host.c_str(), 0) != CURLUE_OK ||
      Curl().url_set(url.get(), CURLUPART_PORT, port.c_str(), 0) != CURLUE_OK ||
      Curl().url_set(url.get(), CURLUPART_PATH, path.c_str(), 0) != CURLUE_OK) {
    return nullptr;
  }
  if (!query.empty() && Curl().url_set(url.get(), CURLUPART_QUERY, query.c_str(), 0) != CURLUE_OK) return nullptr;
  return url;
}

}  // namespace

bool RunHttpRequest(const HttpRequest& request, const HttpStop& stop, const HttpSink& sink)
{
  if (request.host.empty() || request.port < 1 || request.port > 65535) return false;
  if (stop()) return false;
  if (!SystemCalls<CurlCalls>()) return false;
  GlobalInit();
  std::unique_ptr<CURLU, CurlDeleter> url = MakeUrl(request);
  std::unique_ptr<CURL, CurlDeleter> curl(Curl().easy_init());
  if (!url || !curl) return false;
  Transfer transfer{&stop, &sink};
  CURL* c = curl.get();
  Curl().easy_setopt(c, CURLOPT_CURLU, url.get());
  Curl().easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  Curl().easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  Curl().easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  Curl().easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
  Curl().easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  Curl().easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  Curl().easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  Curl().easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 60L);
  Curl().easy_setopt(c, CURLOPT_USERAGENT, "Downloader");
  if (!request.referrer.empty()) Curl().easy_setopt(c, CURLOPT_REFERER, request.referrer.c_str());
  Curl().easy_setopt(c, CURLOPT_WRITEFUNCTION, &OnData);
  Curl().easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
  Curl().easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  Curl().easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  Curl().easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
  std::unique_ptr<curl_slist, CurlDeleter> headers;
  if (request.verb == "POST") {
    headers.reset(Curl().slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded"));
    Curl().easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    Curl().easy_setopt(c, CURLOPT_POST, 1L);
    Curl().easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
    Curl().easy_setopt(c, CURLOPT_COPYPOSTFIELDS, request.body.c_str());
  } else {
    Curl().easy_setopt(c, CURLOPT_HTTPGET, 1L);
  }
  return Curl().easy_perform(c) == CURLE_OK;
}

}  // namespace platform::system
