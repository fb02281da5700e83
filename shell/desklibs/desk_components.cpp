#include "shell/desklibs/desk_components.h"

#include "shell/desklibs/clipboard_library.h"
#include "shell/desklibs/text_file.h"

namespace components {

bool CreateClipboard(const ComponentContext&) { return clipboard::CreateClipboard(); }
bool DestroyClipboard() { return clipboard::DestroyClipboard(); }
bool CreateTextFileWriterCleanup(const ComponentContext&) { return true; }
bool DestroyTextFileWriterCleanup() { return textfile::DestroyWriter(); }

}  // namespace components
