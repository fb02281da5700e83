/*
 * Shows a file dialog by calling the desktop portal over D-Bus and waiting for the signal that
 * carries the player's answer. RunPortalFileDialog connects, checks that the portal exists,
 * subscribes to its signals, sends the message made by BuildCall and gives the returned request
 * path to AwaitResponse. The subscriptions come before the call, or a quick answer would be lost.
 * Until the portal has accepted the request a failure gives Unavailable, so another dialog can be
 * tried; from then on it gives Cancelled.
 */
#include "platform/system/portal_file_dialog.h"

#include <dbus/dbus.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include "platform/system/dynamic_library.h"

namespace platform::system {
namespace {

// clang-format off
#define BRENVIK_DBUS_CALLS(X)                                                                           \
  X(bus_add_match) X(bus_name_has_owner) X(bus_register) X(connection_close) X(connection_open_private) \
  X(connection_pop_message) X(connection_read_write) X(connection_send_with_reply_and_block)            \
  X(connection_set_exit_on_disconnect) X(connection_unref) X(error_free) X(error_init) X(error_is_set)  \
  X(message_get_args) X(message_has_path) X(message_is_signal) X(message_iter_append_basic)             \
  X(message_iter_append_fixed_array) X(message_iter_close_container) X(message_iter_get_arg_type)       \
  X(message_iter_get_basic) X(message_iter_init) X(message_iter_init_append) X(message_iter_next)       \
  X(message_iter_open_container) X(message_iter_recurse) X(message_new_method_call) X(message_unref)    \
  X(validate_utf8)
// clang-format on

// libdbus, with what it pulls in, is opened at the first dialog rather than mapped at
// start-up.
struct DbusCalls {
  static constexpr const char* kLibrary = BRENVIK_DBUS_LIBRARY;
  static constexpr const char* kUse = "The desktop portal's file dialogs";
#define BRENVIK_DECLARE(name) decltype(&::dbus_##name) name = nullptr;
  // Each listed name becomes a null pointer with the exact type of the libdbus function, taken
  // from its header, so calls through the table are type-checked without linking the library.
  BRENVIK_DBUS_CALLS(BRENVIK_DECLARE)
#undef BRENVIK_DECLARE
  bool Bind(DynamicLibrary& library)
  {
#define BRENVIK_BIND(name) library.Bind(name, "dbus_" #name)&&
    // Expands to a chain such as library.Bind(bus_add_match, "dbus_bus_add_match") && ... && true.
    // The first missing export ends the chain, and LastError then names it.
    return BRENVIK_DBUS_CALLS(BRENVIK_BIND) true;
#undef BRENVIK_BIND
  }
};

// Only valid once RunPortalFileDialog has found the library.
const DbusCalls& Dbus() { return *SystemCalls<DbusCalls>(); }

constexpr char kPortal[] = "org.freedesktop.portal.Desktop";
constexpr char kPortalPath[] = "/org/freedesktop/portal/desktop";
constexpr char kChooser[] = "org.freedesktop.portal.FileChooser";
constexpr char kRequest[] = "org.freedesktop.portal.Request";
// The portal answers the call at once and shows the dialog afterwards; only a portal that
// is still starting may take a while.
constexpr int kCallTimeoutMs = 30000;

// libdbus requires a private connection to be closed before its last reference is dropped; unref
// alone does not close it.
struct ConnectionClose {
  void operator()(DBusConnection* c) const
  {
    Dbus().connection_close(c);
    Dbus().connection_unref(c);
  }
};
using Connection = std::unique_ptr<DBusConnection, ConnectionClose>;

struct MessageUnref {
  void operator()(DBusMessage* m) const { Dbus().message_unref(m); }
};
using Message = std::unique_ptr<DBusMessage, MessageUnref>;

// libdbus aborts the process on strings that are not UTF-8, so every outside string is
// checked before it is appended.
bool IsUtf8(const std::string& s)
{
  // The validation stops at the first NUL, so a NUL inside the string is looked for separately; it
  // would cut the text short when appended.
  return Dbus().validate_utf8(s.c_str(), nullptr) && s.find('\0') == std::string::npos;
}

// A private connection: the shared one belongs to whoever else in the process uses the bus.
Connection Connect(const std::string& address)
{
  if (address.empty()) return nullptr;
  DBusError error;
  Dbus().error_init(&error);
  Connection c(Dbus().connection_open_private(address.c_str(), &error));
  // Freeing also resets the error to its initial state, so it can be passed on to bus_register
  // below.
  Dbus().error_free(&error);
  if (!c) return nullptr;
  // Keeps libdbus from ending the process when the bus goes away; AwaitResponse treats that as a
  // cancelled dialog.
  Dbus().connection_set_exit_on_disconnect(c.get(), FALSE);
  // Registering gives the connection its name on the bus, which it needs before any other call. On
  // failure the returned null also closes the connection through its deleter.
  if (!Dbus().bus_register(c.get(), &error)) {
    Dbus().error_free(&error);
    return nullptr;
  }
  return c;
}

// The portal runs, or the bus starts it on the call.
bool PortalPresent(DBusConnection* c)
{
  DBusError error;
  Dbus().error_init(&error);
  // A failed query counts as "not owned" here, and the list of names the bus can start is tried
  // next.
  const bool owned = Dbus().bus_name_has_owner(c, kPortal, &error);
  Dbus().error_free(&error);
  if (owned) return true;
  Message call(
      Dbus().message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "ListActivatableNames"));
  if (!call) return false;
  Message reply(Dbus().connection_send_with_reply_and_block(c, call.get(), kCallTimeoutMs, &error));
  Dbus().error_free(&error);
  if (!reply) return false;
  DBusMessageIter it, names;
  if (!Dbus().message_iter_init(reply.get(), &it) || Dbus().message_iter_get_arg_type(&it) != DBUS_TYPE_ARRAY)
    return false;
  // The loop needs no count: past the last element the argument type is no longer a string.
  for (Dbus().message_iter_recurse(&it, &names); Dbus().message_iter_get_arg_type(&names) == DBUS_TYPE_STRING;
       Dbus().message_iter_next(&names)) {
    const char* name = nullptr;
    Dbus().message_iter_get_basic(&names, &name);
    if (name && std::strcmp(name, kPortal) == 0) return true;
  }
  return false;
}

bool AppendString(DBusMessageIter* it, const std::string& s)
{
  // The append call wants the address of the value, and for a string the value is the char
  // pointer, hence the local variable.
  const char* p = s.c_str();
  return Dbus().message_iter_append_basic(it, DBUS_TYPE_STRING, &p);
}

// Adds one option to an a{sv} dictionary: the key, then a variant whose type is `signature` and
// whose content the callback appends. The two must agree, since libdbus checks what is appended
// against the signature.
bool AppendEntry(DBusMessageIter* dict, const char* key, const char* signature,
                 const std::function<bool(DBusMessageIter*)>& value)
{
  DBusMessageIter entry, variant;
  if (!Dbus().message_iter_open_container(dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry)) return false;
  bool ok = Dbus().message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key) &&
            Dbus().message_iter_open_container(&entry, DBUS_TYPE_VARIANT, signature, &variant);
  if (ok) ok = value(&variant) & Dbus().message_iter_close_container(&entry, &variant);
  return Dbus().message_iter_close_container(dict, &entry) && ok;
}

// A path as the portal takes it: bytes with their terminating NUL.
bool AppendPathBytes(DBusMessageIter* it, const std::string& path)
{
  DBusMessageIter bytes;
  if (!Dbus().message_iter_open_container(it, DBUS_TYPE_ARRAY, "y", &bytes)) return false;
  const char* p = path.c_str();
  // The extra byte is the NUL that c_str() supplies, so "/tmp" is sent as 5 bytes.
  const bool ok = Dbus().message_iter_append_fixed_array(&bytes, DBUS_TYPE_BYTE, &p, int(path.size() + 1));
  return Dbus().message_iter_close_container(it, &bytes) && ok;
}

// a(sa(us)): each filter's name and its glob patterns (kind 0).
bool AppendFilters(DBusMessageIter* it, const FileDialogRequest& request)
{
  DBusMessageIter list;
  if (!Dbus().message_iter_open_container(it, DBUS_TYPE_ARRAY, "(sa(us))", &list)) return false;
  bool ok = true;
  for (const auto& [name, pattern] : request.filters) {
    DBusMessageIter filter, masks;
    ok = ok && Dbus().message_iter_open_container(&list, DBUS_TYPE_STRUCT, nullptr, &filter) &&
         AppendString(&filter, name) && Dbus().message_iter_open_container(&filter, DBUS_TYPE_ARRAY, "(us)", &masks);
    size_t from = 0;
    // "*.sav;*.dat" is 11 characters long: the first round takes 0 to 5 and moves to 6, the second
    // takes the rest and moves to 12, which ends the loop.
    while (ok && from <= pattern.size()) {
      size_t end = pattern.find(';', from);
      if (end == std::string::npos) end = pattern.size();
      const std::string mask = pattern.substr(from, end - from);
      from = end + 1;
      // Doubled or trailing separators, and an empty pattern, give empty masks, which are left
      // out.
      if (mask.empty()) continue;
      DBusMessageIter entry;
      const dbus_uint32_t glob = 0;
      ok = Dbus().message_iter_open_container(&masks, DBUS_TYPE_STRUCT, nullptr, &entry) &&
           Dbus().message_iter_append_basic(&entry, DBUS_TYPE_UINT32, &glob) && AppendString(&entry, mask) &&
           Dbus().message_iter_close_container(&masks, &entry);
    }
    ok = ok && Dbus().message_iter_close_container(&filter, &masks) &&
         Dbus().message_iter_close_container(&list, &filter);
  }
  return Dbus().message_iter_close_container(it, &list) && ok;
}

// Builds the complete method call: two strings, then the dictionary of options. Null when libdbus
// cannot build a part of it; the half-made message is then released by its owner. The strings must
// have passed RequestIsUtf8.
Message BuildCall(const FileDialogRequest& request, const std::string& token)
{
  Message call(Dbus().message_new_method_call(kPortal, kPortalPath, kChooser, request.save ? "SaveFile" : "OpenFile"));
  if (!call) return nullptr;
  // A path given as the name splits into the folder and the name shown.
  std::string folder = request.initialFolder, name = request.fileName;
  if (!name.empty() && name[0] == '/') {
    const size_t slash = name.rfind('/');
    // "/a/b.sav" has its last slash at 2 and gives "/a" and "b.sav". "/b.sav" has it at 0, where
    // one character is kept so that the folder is "/" and not empty.
    folder = name.substr(0, slash == 0 ? 1 : slash);
    name = name.substr(slash + 1);
  }
  DBusMessageIter it, options;
  Dbus().message_iter_init_append(call.get(), &it);
  bool ok = AppendString(&it, "") && AppendString(&it, request.title) &&
            Dbus().message_iter_open_container(&it, DBUS_TYPE_ARRAY, "{sv}", &options);
  if (!ok) return nullptr;
  // The portal uses this token as the last part of the request's object path, so it has to differ
  // between requests.
  ok = AppendEntry(&options, "handle_token", "s", [&](DBusMessageIter* v) { return AppendString(v, token); }) &&
       AppendEntry(&options, "modal", "b", [](DBusMessageIter* v) {
         // A D-Bus boolean is read through the pointer as a 32-bit value; a C++ bool would be too
         // small.
         const dbus_bool_t yes = TRUE;
         return bool(Dbus().message_iter_append_basic(v, DBUS_TYPE_BOOLEAN, &yes));
       });
  if (ok && !request.filters.empty())
    ok = AppendEntry(&options, "filters", "a(sa(us))", [&](DBusMessageIter* v) { return AppendFilters(v, request); });
  // A suggested name is an option of SaveFile alone. When opening, just the folder is passed on.
  if (ok && request.save && !name.empty())
    ok = AppendEntry(&options, "current_name", "s", [&](DBusMessageIter* v) { return AppendString(v, name); });
  if (ok && !folder.empty())
    ok = AppendEntry(&options, "current_folder", "ay", [&](DBusMessageIter* v) { return AppendPathBytes(v, folder); });
  // The close stands before `&& ok` so that it runs even when an option failed.
  ok = Dbus().message_iter_close_container(&it, &options) && ok;
  return ok ? std::move(call) : nullptr;
}

// Covers the request's text before any of it is appended. One bad string makes the whole request
// Unavailable, and RunFileDialog then goes on to the helper program.
bool RequestIsUtf8(const FileDialogRequest& r)
{
  bool ok = IsUtf8(r.title) && IsUtf8(r.fileName) && IsUtf8(r.initialFolder);
  for (const auto& [name, pattern] : r.filters) ok = ok && IsUtf8(name) && IsUtf8(pattern);
  return ok;
}

bool AddMatch(DBusConnection* c, const std::string& rule)
{
  DBusError error;
  Dbus().error_init(&error);
  // With an error to fill in, the call waits for the bus to reply, so the rule is in force on
  // return and a refusal is seen. Given null it would not wait.
  Dbus().bus_add_match(c, rule.c_str(), &error);
  const bool ok = !Dbus().error_is_set(&error);
  Dbus().error_free(&error);
  return ok;
}

// Every request's Response: an older portal names its request path only in the reply, and
// may answer before the reply has been read. The path is checked on arrival.
std::string ResponseRule()
{
  std::string rule = "type='signal',sender='";
  rule += kPortal;
  rule += "',interface='";
  rule += kRequest;
  rule += "',member='Response'";
  return rule;
}

// The first URI of a Response's results, when the answer was 0 (a file was chosen).
FileDialogResult ReadResponse(DBusMessage* signal, std::string& chosen)
{
  DBusMessageIter it, results;
  // The player has already answered by now, so a Response of an unexpected shape counts as
  // Cancelled. Unavailable would make RunFileDialog open a second dialog.
  if (!Dbus().message_iter_init(signal, &it) || Dbus().message_iter_get_arg_type(&it) != DBUS_TYPE_UINT32)
    return FileDialogResult::Cancelled;
  dbus_uint32_t response = 2;
  Dbus().message_iter_get_basic(&it, &response);
  if (response != 0 || !Dbus().message_iter_next(&it) || Dbus().message_iter_get_arg_type(&it) != DBUS_TYPE_ARRAY)
    return FileDialogResult::Cancelled;
  for (Dbus().message_iter_recurse(&it, &results); Dbus().message_iter_get_arg_type(&results) == DBUS_TYPE_DICT_ENTRY;
       Dbus().message_iter_next(&results)) {
    DBusMessageIter entry, variant, uris;
    Dbus().message_iter_recurse(&results, &entry);
    const char* key = nullptr;
    if (Dbus().message_iter_get_arg_type(&entry) != DBUS_TYPE_STRING) continue;
    Dbus().message_iter_get_basic(&entry, &key);
    // The step from key to value is taken only for the wanted key; other entries are passed over
    // whole.
    if (std::strcmp(key, "uris") != 0 || !Dbus().message_iter_next(&entry) ||
        Dbus().message_iter_get_arg_type(&entry) != DBUS_TYPE_VARIANT)
      continue;
    Dbus().message_iter_recurse(&entry, &variant);
    if (Dbus().message_iter_get_arg_type(&variant) != DBUS_TYPE_ARRAY) continue;
    Dbus().message_iter_recurse(&variant, &uris);
    // An empty list shows no string type here, so the search moves on and ends as Cancelled when
    // nothing else matches.
    if (Dbus().message_iter_get_arg_type(&uris) != DBUS_TYPE_STRING) continue;
    const char* uri = nullptr;
    Dbus().message_iter_get_basic(&uris, &uri);
    std::string path = PathFromFileUri(uri);
    // A URI that names no local file cannot be returned as a path; `chosen` is left untouched.
    if (path.empty()) return FileDialogResult::Cancelled;
    chosen = std::move(path);
    return FileDialogResult::Chosen;
  }
  return FileDialogResult::Cancelled;
}

// Waits for the Response of the request at `path`. The dialog is modal and the player may
// take as long as they like; a lost bus or a portal that goes away ends the wait.
FileDialogResult AwaitResponse(DBusConnection* c, const std::string& path, std::string& chosen)
{
  // Waits up to 200 ms for traffic and returns false once the connection is lost, which ends the
  // loop. A Response that overtook the method's reply is still queued and is popped in the first
  // round.
  while (Dbus().connection_read_write(c, 200)) {
    while (DBusMessage* raw = Dbus().connection_pop_message(c)) {
      Message m(raw);
      // The match rule lets through the portal's Response signals for any request path, so the
      // path decides whether this one is ours.
      if (Dbus().message_is_signal(m.get(), kRequest, "Response") && Dbus().message_has_path(m.get(), path.c_str()))
        return ReadResponse(m.get(), chosen);
      // The signal carries the name, its old owner and its new one. No new owner means the portal
      // has gone and its answer cannot come; a change to another owner is passed over.
      if (Dbus().message_is_signal(m.get(), DBUS_INTERFACE_DBUS, "NameOwnerChanged")) {
        const char *name = nullptr, *before = nullptr, *after = nullptr;
        if (Dbus().message_get_args(m.get(), nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_STRING, &before,
                                    DBUS_TYPE_STRING, &after, DBUS_TYPE_INVALID) &&
            std::strcmp(name, kPortal) == 0 && *after == '\0')
          return FileDialogResult::Cancelled;
      }
    }
  }
  return FileDialogResult::Cancelled;
}

int HexValue(char c)
{
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string SessionBusAddress()
{
  // A set variable is used as it stands. Otherwise the address is made from the "bus" socket in
  // the runtime folder, and an empty result makes RunPortalFileDialog report Unavailable.
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address) return address;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || *runtime != '/') return {};
  std::string socket = runtime;
  socket += "/bus";
  struct stat info {};
  if (::stat(socket.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode)) return {};
  // The path goes into an address, where only a few characters may stand unescaped.
  std::string address = "unix:path=";
  // "/run/a b/bus" becomes "unix:path=/run/a%20b/bus". The bytes are unsigned because isalnum and
  // the table index below cannot take negative values.
  for (const unsigned char c : socket) {
    if (std::isalnum(c) || std::strchr("_-/.\\*", c)) {
      address += char(c);
    } else {
      static const char kHex[] = "0123456789abcdef";
      address += '%';
      address += kHex[c >> 4];
      address += kHex[c & 15];
    }
  }
  return address;
}

std::string PathFromFileUri(const std::string& uri)
{
  constexpr char kScheme[] = "file://";
  // sizeof counts the terminating NUL, hence the minus 1: seven characters are compared, and a
  // shorter text does not match.
  if (uri.compare(0, sizeof kScheme - 1, kScheme) != 0) return {};
  std::string encoded = uri.substr(sizeof kScheme - 1);
  // "file://localhost/..." names this machine too; any other host does not.
  if (encoded.compare(0, 9, "localhost") == 0) encoded.erase(0, 9);
  if (encoded.empty() || encoded[0] != '/') return {};
  std::string path;
  for (size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] != '%') {
      path += encoded[i];
      continue;
    }
    // Both digits must lie inside the text, so a "%4" at the end is refused. -1 marks a missing or
    // wrong digit, and `low` inherits it from `high`.
    const int high = i + 2 < encoded.size() ? HexValue(encoded[i + 1]) : -1;
    const int low = high >= 0 ? HexValue(encoded[i + 2]) : -1;
    if (low < 0) return {};
    // "%41" gives 4 * 16 + 1 = 65, "A". Decoding goes byte by byte, so a multi-byte character such
    // as "%C3%A9" comes out whole.
    const char c = char(high * 16 + low);
    // A NUL would end the path early in every system call that takes it as a C string.
    if (c == '\0') return {};
    path += c;
    // Moves to the second digit; the loop's own step then leaves the escape.
    i += 2;
  }
  return path;
}

FileDialogResult RunPortalFileDialog(const FileDialogRequest& request, const std::string& busAddress,
                                     std::string& chosen)
{
  // The order matters: RequestIsUtf8 calls into libdbus and may run only after SystemCalls has
  // found it, and without an address the library is not opened at all.
  if (busAddress.empty() || !SystemCalls<DbusCalls>() || !RequestIsUtf8(request)) return FileDialogResult::Unavailable;
  Connection c = Connect(busAddress);
  if (!c || !PortalPresent(c.get())) return FileDialogResult::Unavailable;

  // Process id and counter together keep tokens apart between processes and between threads of
  // this one, as in "brenvik4711_1" and "brenvik4711_2".
  static std::atomic<unsigned> counter{0};
  const std::string token = "brenvik" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
  // Reports when the portal's bus name changes owner. Without it AwaitResponse would wait for ever
  // on a portal that has ended; arg0 limits the signals to that one name.
  std::string vanished =
      "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
      "member='NameOwnerChanged',arg0='";
  vanished += kPortal;
  vanished += '\'';
  if (!AddMatch(c.get(), ResponseRule()) || !AddMatch(c.get(), vanished)) return FileDialogResult::Unavailable;

  Message call = BuildCall(request, token);
  if (!call) return FileDialogResult::Unavailable;
  DBusError error;
  Dbus().error_init(&error);
  Message reply(Dbus().connection_send_with_reply_and_block(c.get(), call.get(), kCallTimeoutMs, &error));
  Dbus().error_free(&error);
  const char* handle = nullptr;
  // An error reply, as from a portal without a file chooser, yields no message here, so the caller
  // can still fall back. The handle points into the reply, which lives until this function
  // returns.
  if (!reply || !Dbus().message_get_args(reply.get(), nullptr, DBUS_TYPE_OBJECT_PATH, &handle, DBUS_TYPE_INVALID))
    return FileDialogResult::Unavailable;
  // Older portals choose the path themselves; the reply names it either way.
  return AwaitResponse(c.get(), handle, chosen);
}

}  // namespace platform::system
