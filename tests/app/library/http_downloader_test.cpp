/*
 * Tests the downloader at three levels: URL splitting called directly, the text codings through
 * the script library's dispatcher, and whole requests against a server on the loopback address. A
 * request test starts a get or post, polls the busy call until it answers false and then reads the
 * body, because the data call refuses while a request runs. The downloader is one object shared by
 * the library calls, so the request fixture creates it before each test and destroys it
 * afterwards, while the server is still alive.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "shell/desklibs/http_downloader.h"
#include "tests/app/library/library_calls.h"
#include "tests/app/library/loopback_server.h"

namespace desklibs_test {
namespace {

namespace http = desklibs::httpdownloader;

// The values are the function indices handed to the dispatcher, so the order is part of the
// contract. kDecode is 9, which makes 10 the first index without a function.
enum DownloaderFunction {
  kGet = 0,
  kPost,
  kIsBusy,
  kStop,
  kGetDataSize,
  kGetData,
  kUTF8ToSJIS,
  kSJISToUTF8,
  kEncode,
  kDecode
};

TEST(HttpUrl, SplitsHostPortAndPath)
{
  struct Case {
    const char* url;
    bool ok;
    const char* host;
    int port;
    const char* path;
    bool secure;
  };
  const Case cases[] = {
      {"host:8080/a/b?x=1", true, "host", 8080, "a/b?x=1", false},
      {"host", true, "host", 80, "", false},
      {"http://host/", true, "host", 80, "", false},
      {"https://host/p", true, "host", 443, "p", true},
      {"https://host:8443", true, "host", 8443, "", true},
      {"HTTP://host/p", true, "HTTP", 80, "/host/p", false},  // the scheme is matched exactly
      {"host:/p", true, "host", 80, "p", false},              // no digits: the scheme's port
      {"host:65535", true, "host", 65535, "", false},
      {"host:0/p", false, "", 0, "", false},
      {"host:65536/p", false, "", 0, "", false},
      {"host:99999999999999999999", false, "", 0, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    http::UrlParts parts;
    ASSERT_EQ(http::SplitUrl(c.url, parts), c.ok);
    // The host, port and path in a refused row are placeholders; the parts are not compared after
    // a refusal.
    if (!c.ok) continue;
    EXPECT_EQ(parts.host, c.host);
    EXPECT_EQ(parts.port, c.port);
    EXPECT_EQ(parts.path, c.path);
    EXPECT_EQ(parts.secure, c.secure);
  }
}

using HttpText = LibraryCalls;

TEST_F(HttpText, TwoLetterCodingAndCodePages)
{
  struct Case {
    int fn;
    std::string in;
    bool ok;
    std::string out;
  };
  // Each byte becomes two letters, a base 26 number with A as 0 and the high digit first: 0xFF is
  // 255 = 9 * 26 + 21, hence "JV". An odd number of letters is refused and leaves the argument as
  // it was.
  const Case cases[] = {
      {kEncode, "\x01\xFF", true, "ABJV"},   {kEncode, "", true, ""},
      {kDecode, "AAJV", true, ""},  // the text stops at the 0 byte
      {kDecode, "JV", true, "\xFF"},         {kDecode, "DWDY", true, "df"},
      {kDecode, "AAJ", false, "AAJ"},        {kUTF8ToSJIS, "表", true, "\x95\x5C"},
      {kSJISToUTF8, "\x95\x5C", true, "表"}, {kUTF8ToSJIS, "", true, ""},
  };
  // A script string holds no 0 byte; the coding itself does.
  EXPECT_EQ(http::EncodeAlpha(std::string("\x00\xFF", 2)), "AAJV");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fn);
    CHLLValue text = Text(c.in);
    // The argument list holds a copy of the record, yet the result is read back through `text`, so
    // both must refer to the same string.
    EXPECT_EQ(CallBool("HTTPDownloader", c.fn, {text}), c.ok);
    EXPECT_EQ(text.GetString(), c.out);
    text.Release();
  }
}

// Requests against the loopback server through the library, as the program makes them.
class HttpRequests : public LibraryCalls {
protected:
  void SetUp() override
  {
    LibraryCalls::SetUp();
    // Loopback requests must never be handed to a proxy of the machine running the tests.
    for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
      ::unsetenv(name);
    }
    // The port stays 0 when the server could not listen; stopping here skips the test body.
    ASSERT_NE(server.Port(), 0);
    ASSERT_TRUE(http::CreateHTTPDownloader());
  }
  void TearDown() override
  {
    // The server is a member and outlives TearDown, so the downloader is gone before the server
    // joins its threads.
    EXPECT_TRUE(http::DestroyHTTPDownloader());
    LibraryCalls::TearDown();
  }
  // Polls IsBusy as a program does; false when the request has not ended in a long while.
  bool WaitIdle()
  {
    // 2000 polls with 5 ms between them give a request at least ten seconds.
    for (int i = 0; i < 2000; ++i) {
      if (!CallBool("HTTPDownloader", kIsBusy, {})) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  std::string Data()
  {
    // The starting text makes a call that succeeds without writing differ from one that delivers
    // an empty body.
    CHLLValue out = Text("unset");
    EXPECT_TRUE(CallBool("HTTPDownloader", kGetData, {out}));
    std::string s = out.GetString();
    out.Release();
    return s;
  }
  int DataSize() { return Call("HTTPDownloader", kGetDataSize, {}).value; }

  LoopbackServer server;
};

TEST_F(HttpRequests, GetAndPostDeliverTheBodyWhateverTheStatus)
{
  struct Case {
    int fn;
    std::string path;
    std::string post;
    std::string body;
  };
  const Case cases[] = {
      {kGet, "/hello", "", "hello world"},
      {kGet, "/missing", "", "no such page"},
      {kGet, "/echo?x=1&y=2", "", "GET /echo?x=1&y=2||"},
      {kPost, "/echo", "a=1&b=2", "POST /echo|application/x-www-form-urlencoded|a=1&b=2"},
      {kGet, "/nul", "", "ab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    CHLLArgs args{Text("http://" + server.Url(c.path))};
    if (c.fn == kPost) args.push_back(Text(c.post));
    ASSERT_TRUE(CallBool("HTTPDownloader", c.fn, args));
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Data(), c.body);
    // The size counts received bytes, while the script string ends at the first 0: /nul sends 5
    // bytes and reads back as "ab".
    EXPECT_EQ(DataSize(), c.path == "/nul" ? 5 : int(c.body.size()));
    EXPECT_FALSE(CallBool("HTTPDownloader", kIsBusy, {})) << "false on every later call";
  }
  // 70000 is above the largest port, 65535, so the start itself is refused.
  EXPECT_FALSE(CallBool("HTTPDownloader", kGet, {Text("127.0.0.1:70000/hello")}));
  EXPECT_EQ(Call("HTTPDownloader", 10, {}).type, -1);
}

TEST_F(HttpRequests, ARunningRequestKeepsItsDataAndIsCancelledByStopOrTheNextStart)
{
  // /slow announces 100000000 bytes and sends 64 at a time, so the request is still running during
  // the checks that follow.
  ASSERT_TRUE(CallBool("HTTPDownloader", kGet, {Text(server.Url("/slow"))}));
  for (int i = 0; i < 2000 && DataSize() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_GT(DataSize(), 0) << "the size is read while the worker appends";
  EXPECT_TRUE(CallBool("HTTPDownloader", kIsBusy, {}));
  CHLLValue kept = Text("kept");
  EXPECT_FALSE(CallBool("HTTPDownloader", kGetData, {kept}));
  EXPECT_EQ(kept.GetString(), "kept");
  kept.Release();

  // A second start cancels the first; only the second one's body is left.
  ASSERT_TRUE(CallBool("HTTPDownloader", kGet, {Text(server.Url("/hello"))}));
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(Data(), "hello world");

  ASSERT_TRUE(CallBool("HTTPDownloader", kGet, {Text(server.Url("/slow"))}));
  for (int i = 0; i < 2000 && DataSize() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(Call("HTTPDownloader", kStop, {}).type, kTypeVoid);
  // No polling here: once the stop call returns, the request must already count as ended, which is
  // also what lets the data be read next.
  EXPECT_FALSE(CallBool("HTTPDownloader", kIsBusy, {}));
  std::string partial = Data();
  EXPECT_GT(partial.size(), 0u) << "bytes received before the stop stay";
  // How many pieces arrive depends on timing, so only their content is compared.
  EXPECT_EQ(partial, std::string(partial.size(), 's'));
}

TEST_F(HttpRequests, ASecureRequestNeverFallsBackToPlainText)
{
  // The loopback server speaks no TLS; a secure request to it must fail, never fall back
  // to plain text or skip the checks, and so delivers nothing.
  ASSERT_TRUE(CallBool("HTTPDownloader", kGet, {Text("https://" + server.Url("/hello"))}));
  // The start succeeds because the URL is well formed; the failure shows only as a request that
  // ends without data.
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(Data(), "");
}

}  // namespace
}  // namespace desklibs_test
