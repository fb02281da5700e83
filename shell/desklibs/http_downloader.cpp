/*
 * Performs one HTTP request at a time on a worker thread and gathers the reply in memory. Get and
 * Post go through Start, which ends any earlier request, splits the URL and starts Work; the
 * caller then polls IsBusy and takes the body with GetData. The worker and the caller share the
 * response under m_lock, and m_stop carries a cancel to the worker. Apart from this, the code
 * holds the process-wide CApp and converts texts.
 */
#include "shell/desklibs/http_downloader.h"

#include <memory>

#include "foundation/common/sjis.h"
#include "platform/system/http_request.h"
#include "platform/text/encoding.h"
#include "services/usernotice/message_boxes.h"

namespace desklibs::httpdownloader {
namespace {

std::unique_ptr<CApp>& Holder()
{
  static std::unique_ptr<CApp> app;
  return app;
}

bool StartsWith(const std::string& s, std::string_view prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

}  // namespace

bool SplitUrl(const std::string& url, UrlParts& out)
{
  UrlParts parts;
  std::string rest = url;
  if (StartsWith(rest, "http://")) {
    rest.erase(0, 7);
  } else if (StartsWith(rest, "https://")) {
    rest.erase(0, 8);
    parts.secure = true;
    parts.port = 443;
  }
  // After the scheme, "host:8443/a/b" splits into the host part "host:8443" and the path "a/b".
  // Without a slash, find gives npos and substr takes all that is left as the host part.
  size_t slash = rest.find('/');
  std::string hostPart = rest.substr(0, slash);
  if (slash != std::string::npos) parts.path = rest.substr(slash + 1);
  size_t colon = hostPart.find(':');
  parts.host = hostPart.substr(0, colon);
  if (colon != std::string::npos) {
    uint64_t port = 0;
    size_t i = colon + 1;
    // The test on port ends the loop once the value passes 65535, so a long row of digits cannot
    // overflow. For 70000 the loop ends with exactly that value, which is refused below.
    for (; i < hostPart.size() && hostPart[i] >= '0' && hostPart[i] <= '9' && port <= 65535; ++i) {
      port = port * 10 + uint64_t(hostPart[i] - '0');
    }
    if (i > colon + 1) {
      if (port < 1 || port > 65535) return false;
      parts.port = int(port);
    }
  }
  out = std::move(parts);
  return true;
}

CApp::~CApp() { Stop(); }

bool CApp::Get(const std::string& url) { return Start(url, "GET", {}); }

bool CApp::Post(const std::string& url, const std::string& data) { return Start(url, "POST", data); }

bool CApp::Start(const std::string& url, const char* verb, const std::string& body)
{
  // The old worker must be joined before anything else, because Work reads m_url, m_verb and
  // m_postData without a lock.
  Stop();
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_response.clear();
  }
  // The old response is already cleared here, so after a refused URL GetDataSize gives 0.
  if (!SplitUrl(url, m_url)) return false;
  m_verb = verb;
  m_postData = body;
  m_stop = false;
  if (!m_worker.Start(&CApp::Work, this)) {
    usernotice::ShowMessageBox(common::SJIS("スレッドの作成に失敗しました"));
    return false;
  }
  return true;
}

unsigned CApp::Work(void* self)
{
  auto* app = static_cast<CApp*>(self);
  platform::system::HttpRequest request;
  request.host = app->m_url.host;
  request.port = app->m_url.port;
  request.secure = app->m_url.secure;
  request.path = app->m_url.path;
  request.verb = app->m_verb;
  request.body = app->m_postData;
  request.referrer = app->m_url.host;
  bool done = platform::system::RunHttpRequest(
      request, [app] { return app->m_stop.load(); },
      [app](const char* data, size_t size) {
        std::lock_guard<std::mutex> guard(app->m_lock);
        // The size is tested before the append, so the stored body stays within 256 << 20 =
        // 268435456 bytes; the piece that would pass this is dropped whole.
        if (app->m_response.size() + size > kMaxResponseBytes) return false;
        app->m_response.append(data, size);
        return true;
      });
  return done ? 0u : unsigned(-1);
}

bool CApp::IsBusy()
{
  if (m_worker.IsRunning()) return true;
  Stop();
  return false;
}

void CApp::Stop()
{
  // IsStarted rather than IsRunning, since a worker that ended by itself must still be joined.
  if (!m_worker.IsStarted()) return;
  m_stop = true;
  m_worker.Join();
  m_stop = false;
}

int CApp::GetDataSize() const
{
  std::lock_guard<std::mutex> guard(m_lock);
  return int(m_response.size());
}

bool CApp::GetData(std::string& out)
{
  if (m_worker.IsRunning()) return false;
  Stop();
  std::lock_guard<std::mutex> guard(m_lock);
  // This is a copy: the response stays until the next Start, so a second call gives the same text.
  out.assign(m_response.c_str());
  return true;
}

bool CreateHTTPDownloader()
{
  Holder().reset();  // the old request is stopped first
  Holder() = std::make_unique<CApp>();
  return true;
}

bool DestroyHTTPDownloader()
{
  if (!Holder()) return false;
  Holder().reset();
  return true;
}

CApp* Instance() { return Holder().get(); }

bool UTF8ToSJIS(std::string& text)
{
  if (!text.empty()) text = platform::text::Utf8ToCp932(text);
  return true;
}

bool SJISToUTF8(std::string& text)
{
  if (!text.empty()) text = platform::text::Cp932ToUtf8(text);
  return true;
}

std::string EncodeAlpha(std::string_view bytes)
{
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char b : bytes) {
    // Byte 200 becomes "HS", as 200 / 26 = 7 and 200 % 26 = 18. The highest byte, 255, gives 9 and
    // 21, "JV", so the first letter stays within A to J.
    out += char('A' + b / 26);
    out += char('A' + b % 26);
  }
  return out;
}

bool DecodeAlpha(std::string_view letters, std::string& out)
{
  if (letters.size() % 2 != 0) return false;
  std::string bytes;
  for (size_t i = 0; i < letters.size(); i += 2) {
    // "HS" gives 7 * 26 + 18 = 200 again. Pairs above 255 wrap: "ZZ" is 675, which the mask turns
    // into 163.
    int value = (int(letters[i]) - 'A') * 26 + (int(letters[i + 1]) - 'A');
    char b = char(uint8_t(value & 0xFF));
    // EncodeAlpha writes a 0 byte as "AA", which ends the decoding here, so only bytes without a 0
    // survive the round trip whole.
    if (b == 0) break;
    bytes += b;
  }
  out = std::move(bytes);
  return true;
}

}  // namespace desklibs::httpdownloader
