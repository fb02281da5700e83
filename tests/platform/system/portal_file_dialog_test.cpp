// The portal file dialog against a fake portal on a private bus the test starts: what the
// call carries, how the answer comes back, and when the caller must fall back.
#include <gtest/gtest.h>

#include <dbus/dbus.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/portal_file_dialog.h"

extern char** environ;

namespace {

namespace ps = platform::system;
using ps::FileDialogResult;

// A bus of our own with a minimal policy: nothing is activatable on it.
class PrivateBus {
public:
  // Leaves the address empty when the daemon binary is absent, the pipe or the spawn fails, or no
  // output arrives in time; SetUp takes an empty address as the sign to skip the test.
  PrivateBus()
  {
    if (::access("/usr/bin/dbus-daemon", X_OK) != 0) return;
    // The process id in the name keeps test processes that run side by side out of each other's
    // folder.
    m_folder = std::filesystem::temp_directory_path() / ("portal_bus." + std::to_string(::getpid()));
    std::filesystem::create_directories(m_folder);
    const auto config = m_folder / "bus.conf";
    std::ofstream(config)
        << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig><type>session</type><listen>unix:dir="
        << m_folder.string()
        << "</listen><policy context=\"default\"><allow send_destination=\"*\"/><allow receive_sender=\"*\"/>"
           "<allow own=\"*\"/></policy></busconfig>\n";
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The daemon's standard output becomes the write end of the pipe, and --print-address=1 makes
    // it print its address there.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);  // its notices
    std::string configArg = "--config-file=" + config.string();
    std::vector<std::string> args{"/usr/bin/dbus-daemon", configArg, "--nofork", "--nopidfile", "--print-address=1"};
    std::vector<char*> argv;
    // argv holds pointers into the strings of args, so args must stay unchanged until the spawn;
    // the null after them ends the list.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const bool started = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    // Our copy of the write end is closed once the child has its own: a daemon that exits early
    // then shows as end of file, not as a wait until the timeout.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    // The id is not defined after a failed spawn; zero keeps the destructor from signalling a
    // process that is not ours.
    if (!started) m_pid = 0;
    // The address is the first line; a daemon that never prints it is given up on.
    char c = 0;
    // The ten seconds of the poll below count for each byte, not for the whole line.
    pollfd wait{out[0], POLLIN, 0};
    while (m_pid && ::poll(&wait, 1, 10000) == 1 && ::read(out[0], &c, 1) == 1 && c != '\n') m_address += c;
    ::close(out[0]);
  }
  // The daemon is ended and reaped before its folder is removed, because its socket and
  // configuration lie in there.
  ~PrivateBus()
  {
    if (m_pid > 0) {
      ::kill(m_pid, SIGTERM);
      ::waitpid(m_pid, nullptr, 0);
    }
    if (!m_folder.empty()) std::filesystem::remove_all(m_folder);
  }
  const std::string& Address() const { return m_address; }

private:
  pid_t m_pid = 0;
  std::filesystem::path m_folder;
  std::string m_address;
};

// One received call, decoded into plain values that outlive the message. An option the call did
// not carry leaves its member at the default; filters pairs each label with its masks.
struct SeenCall {
  std::string method, title, token, currentName, currentFolder;
  bool modal = false;
  std::vector<std::pair<std::string, std::vector<std::string>>> filters;
};

// Owns the portal's name and answers each OpenFile or SaveFile with a Response signal.
class FakePortal {
public:
  // Claims the portal's name before the thread starts, so once Owned() is true a call to the name
  // finds its receiver. Without queueing, a name that is already held makes the claim fail at
  // once. The connection is private since libdbus lets only such a one be closed by its user.
  FakePortal(const std::string& address, uint32_t response, std::vector<std::string> uris, bool ownPath)
      : m_response(response), m_uris(std::move(uris)), m_ownPath(ownPath)
  {
    DBusError error;
    dbus_error_init(&error);
    m_connection = dbus_connection_open_private(address.c_str(), &error);
    if (m_connection && dbus_bus_register(m_connection, &error))
      m_owned = dbus_bus_request_name(m_connection, "org.freedesktop.portal.Desktop", DBUS_NAME_FLAG_DO_NOT_QUEUE,
                                      &error) == DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER;
    dbus_error_free(&error);
    if (m_owned) m_thread = std::thread([this] { Serve(); });
  }
  // The thread is joined before the connection is closed, as Serve uses it until then. Closing
  // gives up the name, which lets the next FakePortal on the same bus claim it.
  ~FakePortal()
  {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_connection) {
      dbus_connection_close(m_connection);
      dbus_connection_unref(m_connection);
    }
  }
  bool Owned() const { return m_owned; }
  std::vector<SeenCall> Calls()
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls;
  }

private:
  // Waits at most 20 ms for traffic before it looks at m_stop again, which bounds the wait in the
  // destructor. Losing the connection ends the loop too. A popped message is owned here and must
  // be released; one that is no file chooser call is dropped unanswered.
  void Serve()
  {
    while (!m_stop && dbus_connection_read_write(m_connection, 20)) {
      while (DBusMessage* m = dbus_connection_pop_message(m_connection)) {
        if (dbus_message_is_method_call(m, "org.freedesktop.portal.FileChooser", "OpenFile") ||
            dbus_message_is_method_call(m, "org.freedesktop.portal.FileChooser", "SaveFile"))
          Answer(m);
        dbus_message_unref(m);
      }
    }
  }

  // The pointer libdbus gives belongs to the message, so the text is copied out. An argument of
  // another type reads as empty.
  static std::string Str(DBusMessageIter* it)
  {
    const char* s = "";
    if (dbus_message_iter_get_arg_type(it) == DBUS_TYPE_STRING) dbus_message_iter_get_basic(it, &s);
    return s;
  }

  // Expects value to stand inside the option's variant already. Keys not named here are ignored.
  void ReadOption(const std::string& key, DBusMessageIter* value, SeenCall& call)
  {
    if (key == "handle_token") call.token = Str(value);
    if (key == "current_name") call.currentName = Str(value);
    if (key == "modal") {
      dbus_bool_t b = FALSE;
      dbus_message_iter_get_basic(value, &b);
      call.modal = b;
    }
    // The folder is an array of bytes, not a string. Assigning it by length keeps the NUL at its
    // end, which the test checks for.
    if (key == "current_folder") {
      DBusMessageIter bytes;
      dbus_message_iter_recurse(value, &bytes);
      const char* data = nullptr;
      int n = 0;
      dbus_message_iter_get_fixed_array(&bytes, &data, &n);
      call.currentFolder.assign(data, size_t(n));
    }
    // An array of (label, array of (kind, mask)). The masks "*.txt" and "*.log" under "Text"
    // arrive as two inner structs and are stored as {"Text", {"*.txt", "*.log"}}.
    if (key == "filters") {
      DBusMessageIter list, filter, masks, mask;
      for (dbus_message_iter_recurse(value, &list); dbus_message_iter_get_arg_type(&list) == DBUS_TYPE_STRUCT;
           dbus_message_iter_next(&list)) {
        dbus_message_iter_recurse(&list, &filter);
        call.filters.emplace_back(Str(&filter), std::vector<std::string>{});
        dbus_message_iter_next(&filter);
        for (dbus_message_iter_recurse(&filter, &masks); dbus_message_iter_get_arg_type(&masks) == DBUS_TYPE_STRUCT;
             dbus_message_iter_next(&masks)) {
          dbus_message_iter_recurse(&masks, &mask);
          dbus_message_iter_next(&mask);  // the kind, 0 for a glob
          call.filters.back().second.push_back(Str(&mask));
        }
      }
    }
  }

  // Records the call, then sends the reply with the request's path, then the Response signal on
  // that path. The signal follows the reply directly, so a caller that began to listen only after
  // handling the reply could miss it. The call is recorded first, so it is in Calls() by the time
  // the dialog returns.
  void Answer(DBusMessage* m)
  {
    SeenCall call;
    call.method = dbus_message_get_member(m);
    DBusMessageIter it, options, entry, value;
    dbus_message_iter_init(m, &it);
    dbus_message_iter_next(&it);  // the parent window
    call.title = Str(&it);
    dbus_message_iter_next(&it);
    for (dbus_message_iter_recurse(&it, &options); dbus_message_iter_get_arg_type(&options) == DBUS_TYPE_DICT_ENTRY;
         dbus_message_iter_next(&options)) {
      dbus_message_iter_recurse(&options, &entry);
      const std::string key = Str(&entry);
      dbus_message_iter_next(&entry);
      dbus_message_iter_recurse(&entry, &value);
      ReadOption(key, &value, call);
    }
    // A sender ":1.5" loses its colon and becomes "1_5", so its request path ends in "/1_5/" and
    // the token. The caller can work out this path before it calls.
    std::string sender = dbus_message_get_sender(m) + 1;
    for (char& c : sender) {
      if (c == '.') c = '_';
    }
    // The fixed path has neither sender nor token in it; the caller learns it from the reply
    // alone.
    const std::string path = m_ownPath ? "/org/freedesktop/portal/desktop/request/old/1"
                                       : "/org/freedesktop/portal/desktop/request/" + sender + "/" + call.token;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_calls.push_back(call);
    }
    DBusMessage* reply = dbus_message_new_method_return(m);
    // Appending takes the address of the pointer, not the text itself, hence the named variable.
    const char* handle = path.c_str();
    dbus_message_append_args(reply, DBUS_TYPE_OBJECT_PATH, &handle, DBUS_TYPE_INVALID);
    dbus_connection_send(m_connection, reply, nullptr);
    dbus_message_unref(reply);

    DBusMessage* signal = dbus_message_new_signal(path.c_str(), "org.freedesktop.portal.Request", "Response");
    // The body is the response code and a dictionary with the one entry "uris", a variant holding
    // an array of strings. The entry is sent even when there are no URIs, as an empty array.
    // Containers must be closed innermost first.
    DBusMessageIter out, results, pair, variant, uris;
    dbus_message_iter_init_append(signal, &out);
    dbus_message_iter_append_basic(&out, DBUS_TYPE_UINT32, &m_response);
    dbus_message_iter_open_container(&out, DBUS_TYPE_ARRAY, "{sv}", &results);
    dbus_message_iter_open_container(&results, DBUS_TYPE_DICT_ENTRY, nullptr, &pair);
    const char* key = "uris";
    dbus_message_iter_append_basic(&pair, DBUS_TYPE_STRING, &key);
    dbus_message_iter_open_container(&pair, DBUS_TYPE_VARIANT, "as", &variant);
    dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "s", &uris);
    for (const std::string& uri : m_uris) {
      const char* u = uri.c_str();
      dbus_message_iter_append_basic(&uris, DBUS_TYPE_STRING, &u);
    }
    dbus_message_iter_close_container(&variant, &uris);
    dbus_message_iter_close_container(&pair, &variant);
    dbus_message_iter_close_container(&results, &pair);
    dbus_message_iter_close_container(&out, &results);
    dbus_connection_send(m_connection, signal, nullptr);
    dbus_message_unref(signal);
    // Sending only queues a message; the flush writes out the reply and the signal now.
    dbus_connection_flush(m_connection);
  }

  DBusConnection* m_connection = nullptr;
  bool m_owned = false;
  // What to answer is set before the thread starts and not changed after, so Answer reads it
  // without the lock.
  uint32_t m_response;
  std::vector<std::string> m_uris;
  bool m_ownPath;
  std::atomic<bool> m_stop{false};
  // Guards m_calls, which the serving thread fills and the test reads.
  std::mutex m_mutex;
  std::vector<SeenCall> m_calls;
  std::thread m_thread;
};

// Each test gets a bus of its own, so no portal name is left over from another test.
class PortalFileDialogTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    if (m_bus.Address().empty()) GTEST_SKIP() << "no dbus-daemon to run a private bus";
  }
  PrivateBus m_bus;
};

// First checks the results for each kind of answer, then, with a second portal, what the calls
// carried. The first row sends two URIs and expects only the first, with %20 decoded to a space
// and %E3%81%82 to one character. A response of 0 without a local file counts as cancelled, just
// like response 1.
TEST_F(PortalFileDialogTest, AnswersComeBackFromTheResponseSignal)
{
  ps::FileDialogRequest open;
  open.title = "ファイルを開く";
  open.initialFolder = "/tmp/start";
  open.filters = {{"Text", "*.txt;*.log"}, {"All", "*"}};
  ps::FileDialogRequest save;
  save.save = true;
  save.fileName = "/home/player/saves/save01.dat";
  const struct {
    const ps::FileDialogRequest& request;
    uint32_t response;
    std::vector<std::string> uris;
    bool ownPath;  // an older portal that picks the request path itself
    FileDialogResult result;
    std::string chosen;
  } cases[] = {
      {open,
       0,
       {"file:///tmp/some%20folder/a%E3%81%82.txt", "file:///other"},
       false,
       FileDialogResult::Chosen,
       "/tmp/some folder/aあ.txt"},
      {save,
       0,
       {"file:///home/player/saves/save02.dat"},
       true,
       FileDialogResult::Chosen,
       "/home/player/saves/save02.dat"},
      {open, 1, {}, false, FileDialogResult::Cancelled, ""},
      {open, 0, {"https://example.invalid/a.txt"}, false, FileDialogResult::Cancelled, ""},
      {open, 0, {}, false, FileDialogResult::Cancelled, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen + " response " + std::to_string(c.response));
    // A new portal for each row, so that the count of calls below is this row's alone.
    FakePortal portal(m_bus.Address(), c.response, c.uris, c.ownPath);
    ASSERT_TRUE(portal.Owned());
    std::string chosen;
    EXPECT_EQ(ps::RunPortalFileDialog(c.request, m_bus.Address(), chosen), c.result);
    EXPECT_EQ(chosen, c.chosen);
    ASSERT_EQ(portal.Calls().size(), 1u);
  }

  // Both dialogs are cancelled here; only the recorded calls matter.
  FakePortal portal(m_bus.Address(), 1, {}, false);
  std::string chosen;
  ps::RunPortalFileDialog(open, m_bus.Address(), chosen);
  ps::RunPortalFileDialog(save, m_bus.Address(), chosen);
  const auto calls = portal.Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].method, "OpenFile");
  EXPECT_EQ(calls[0].title, open.title);
  EXPECT_TRUE(calls[0].modal);
  EXPECT_FALSE(calls[0].token.empty());
  // The token is part of the request path, so equal tokens would let one dialog take the answer
  // meant for another.
  EXPECT_NE(calls[0].token, calls[1].token);
  EXPECT_EQ(calls[0].currentFolder, std::string("/tmp/start", 11));  // with its NUL
  const std::vector<std::pair<std::string, std::vector<std::string>>> filters = {{"Text", {"*.txt", "*.log"}},
                                                                                 {"All", {"*"}}};
  EXPECT_EQ(calls[0].filters, filters);
  EXPECT_EQ(calls[1].method, "SaveFile");
  // The full path in fileName is split at its last slash: "save01.dat" is the name and
  // "/home/player/saves" the folder, 18 characters and the NUL.
  EXPECT_EQ(calls[1].currentName, "save01.dat");
  EXPECT_EQ(calls[1].currentFolder, std::string("/home/player/saves", 19));
  EXPECT_TRUE(calls[1].filters.empty());
}

// No portal, no bus, or a request libdbus could not carry: the next dialog is tried, and
// nothing reaches the portal.
TEST_F(PortalFileDialogTest, FallsBackWhenThereIsNoPortal)
{
  ps::FileDialogRequest request;
  std::string chosen;
  EXPECT_EQ(ps::RunPortalFileDialog(request, m_bus.Address(), chosen), FileDialogResult::Unavailable);
  EXPECT_EQ(ps::RunPortalFileDialog(request, "", chosen), FileDialogResult::Unavailable);
  EXPECT_EQ(ps::RunPortalFileDialog(request, "unix:path=/nonexistent/bus", chosen), FileDialogResult::Unavailable);

  // From here a portal is present, so Unavailable can only come from the text of the request.
  FakePortal portal(m_bus.Address(), 0, {"file:///x"}, false);
  ASSERT_TRUE(portal.Owned());
  request.title = "\x83\x5a\x81\x5b\x83\x75";  // code page 932, not UTF-8
  EXPECT_EQ(ps::RunPortalFileDialog(request, m_bus.Address(), chosen), FileDialogResult::Unavailable);
  // With the title valid again, the label of the filter is the one thing left to refuse.
  request.title.clear();
  request.filters = {{"bad\xff", "*"}};
  EXPECT_EQ(ps::RunPortalFileDialog(request, m_bus.Address(), chosen), FileDialogResult::Unavailable);
  EXPECT_TRUE(portal.Calls().empty());
  EXPECT_TRUE(chosen.empty());
}

// An empty path means the URI is refused. The host may be absent or "localhost"; another host is
// not local. An escape needs two hex digits, so "%4" and "%zz" fail, and "%00" fails because a
// path cannot hold a NUL.
TEST(PortalFileUri, OnlyLocalFilesWithWellFormedEscapes)
{
  const std::pair<const char*, const char*> cases[] = {
      {"file:///tmp/a%20b", "/tmp/a b"},
      {"file://localhost/x/y", "/x/y"},
      {"file:///%E3%81%82", "/あ"},
      {"file:///", "/"},
      {"file://otherhost/x", ""},
      {"file:///a%00b", ""},
      {"file:///a%4", ""},
      {"file:///a%zz", ""},
      {"http://host/a", ""},
      {"file:relative", ""},
      {"", ""},
  };
  for (const auto& [uri, path] : cases) EXPECT_EQ(ps::PathFromFileUri(uri), std::string(path)) << uri;
}

}  // namespace
