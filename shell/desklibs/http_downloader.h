#pragma once
// The "HTTPDownloader" script library: one GET or POST request at a time, run on a worker
// thread while the game goes on; the program polls, then takes the body as text. Beside
// it, code-page conversions and a two-letter encoding of bytes for transport.
#include <atomic>
#include <mutex>
#include <string>
#include <string_view>

#include "foundation/thread/thread.h"

namespace desklibs::httpdownloader {

struct UrlParts {
  std::string host;
  std::string path;  // after the host's "/", without it
  int port = 80;
  bool secure = false;
};

// Splits "[http://|https://]host[:port][/path]". False for a port outside 1-65535; a
// colon followed by no digits keeps the scheme's port.
bool SplitUrl(const std::string& url, UrlParts& out);

class CApp {
public:
  CApp() = default;
  CApp(const CApp&) = delete;
  CApp& operator=(const CApp&) = delete;
  // Stops a running request and waits for its worker.
  virtual ~CApp();

  // Cancel any request, then start this one; false when the URL is refused or no
  // worker could be started (the player is told).
  bool Get(const std::string& url);
  bool Post(const std::string& url, const std::string& data);
  // True while the worker runs; once it has ended the request is finished off.
  bool IsBusy();
  // Cancels a running request and waits for its worker.
  void Stop();
  // Bytes received so far; safe while the worker appends.
  int GetDataSize() const;
  // False while the worker runs; otherwise the body up to its first 0 byte.
  bool GetData(std::string& out);

private:
  bool Start(const std::string& url, const char* verb, const std::string& body);
  static unsigned Work(void* self);

  // Bodies beyond this size end the transfer: a server cannot fill the memory.
  static constexpr size_t kMaxResponseBytes = size_t(256) << 20;

  thread::CThread m_worker;
  std::atomic<bool> m_stop{false};
  UrlParts m_url;
  std::string m_postData;
  std::string m_verb;
  mutable std::mutex m_lock;  // guards the response, which the worker appends to
  std::string m_response;
};

// The component order's creator (replacing any instance) and teardown (true when one
// existed), and the instance the library calls reach (null before creation).
bool CreateHTTPDownloader();
bool DestroyHTTPDownloader();
CApp* Instance();

// In place; an empty text stays as it is. Characters without a form in the target become
// "?".
bool UTF8ToSJIS(std::string& text);
bool SJISToUTF8(std::string& text);
// Each byte b becomes 'A' + b / 26 and 'A' + b % 26.
std::string EncodeAlpha(std::string_view bytes);
// Letter pairs back to bytes (modulo 256, letters unchecked), up to the first 0 byte;
// false for an odd length.
bool DecodeAlpha(std::string_view letters, std::string& out);

}  // namespace desklibs::httpdownloader
