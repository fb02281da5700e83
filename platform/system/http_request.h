#pragma once
// One HTTP or HTTPS request over libcurl, run to its end on the calling thread. The
// server's certificate is always checked; only http and https are spoken, redirects
// included; proxies come from the usual environment variables.
#include <cstddef>
#include <functional>
#include <string>

namespace platform::system {

struct HttpRequest {
  std::string host;  // name or address, as given; never read as a URL
  int port = 80;     // 1-65535
  bool secure = false;
  std::string verb = "GET";  // "GET" or "POST"
  std::string path;          // after the first "/", with any "?query"
  std::string body;          // POST only, sent form-encoded
  std::string referrer;
};

// Each received piece of the body; returning false ends the transfer.
using HttpSink = std::function<bool(const char* data, size_t size)>;
// Asked before and while the transfer runs; true ends it.
using HttpStop = std::function<bool()>;

// True when the whole body was received, whatever the status code; false on a refused
// request, a transfer error, a stop or a sink that refused.
bool RunHttpRequest(const HttpRequest& request, const HttpStop& stop, const HttpSink& sink);

}  // namespace platform::system
