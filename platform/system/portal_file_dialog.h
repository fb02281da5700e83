#pragma once
// The open and save dialogs of the desktop portal (org.freedesktop.portal.FileChooser) over
// the session bus: the call names a request object, and the dialog's answer arrives later
// as that request's Response signal.
#include <string>

#include "platform/system/file_dialog.h"

namespace platform::system {

// The session bus from DBUS_SESSION_BUS_ADDRESS, else the user's bus socket in
// XDG_RUNTIME_DIR when it exists; "" when there is none (no bus is ever started for us).
std::string SessionBusAddress();

// Unavailable when there is no bus at `busAddress` or no portal on it (nothing is started
// for it either); otherwise the portal's answer.
FileDialogResult RunPortalFileDialog(const FileDialogRequest& request, const std::string& busAddress,
                                     std::string& chosen);

// The native path of a "file://" URI, percent escapes decoded; "" for any other URI or a
// path that is not absolute or holds a NUL.
std::string PathFromFileUri(const std::string& uri);

}  // namespace platform::system
