#include "platform/system/http_request.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace platform::system {
namespace {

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
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// The address is built from its parts, so no text of the host or path can add a user
// name, another scheme or another port.
std::unique_ptr<CURLU, CurlDeleter> MakeUrl(const HttpRequest& r)
{
  std::unique_ptr<CURLU, CurlDeleter> url(curl_url());
  if (!url) return nullptr;
  std::string path = "/";
  std::string query;
  size_t q = r.path.find('?');
  path += r.path.substr(0, q);
  if (q != std::string::npos) query = r.path.substr(q + 1);
  std::string port = std::to_string(r.port);
  if (curl_url_set(url.get(), CURLUPART_SCHEME, r.secure ? "https" : "http", 0) != CURLUE_OK ||
      curl_url_set(url.get(), CURLUPART_HOST, r.host.c_str(), 0) != CURLUE_OK ||
      curl_url_set(url.get(), CURLUPART_PORT, port.c_str(), 0) != CURLUE_OK ||
      curl_url_set(url.get(), CURLUPART_PATH, path.c_str(), 0) != CURLUE_OK) {
    return nullptr;
  }
  if (!query.empty() && curl_url_set(url.get(), CURLUPART_QUERY, query.c_str(), 0) != CURLUE_OK) return nullptr;
  return url;
}

}  // namespace

bool RunHttpRequest(const HttpRequest& request, const HttpStop& stop, const HttpSink& sink)
{
  if (request.host.empty() || request.port < 1 || request.port > 65535) return false;
  if (stop()) return false;
  GlobalInit();
  std::unique_ptr<CURLU, CurlDeleter> url = MakeUrl(request);
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!url || !curl) return false;
  Transfer transfer{&stop, &sink};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_CURLU, url.get());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 60L);
  curl_easy_setopt(c, CURLOPT_USERAGENT, "Downloader");
  if (!request.referrer.empty()) curl_easy_setopt(c, CURLOPT_REFERER, request.referrer.c_str());
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &OnData);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &OnProgress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
  std::unique_ptr<curl_slist, CurlDeleter> headers;
  if (request.verb == "POST") {
    headers.reset(curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded"));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
    curl_easy_setopt(c, CURLOPT_COPYPOSTFIELDS, request.body.c_str());
  } else {
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  }
  return curl_easy_perform(c) == CURLE_OK;
}

}  // namespace platform::system
