/*
 * Gives the desktop libraries' create and destroy functions the signatures the component rows
 * need, leaving the context aside. The text-file writer is made elsewhere, so its row creates
 * nothing and only passes on DestroyWriter's result at the end.
 */
#include "shell/desklibs/desk_components.h"

#include "shell/desklibs/clipboard_library.h"
#include "shell/desklibs/http_downloader.h"
#include "shell/desklibs/text_file.h"

namespace desklibs {

bool CreateHTTPDownloader(const components::ComponentContext&)
{
  return desklibs::httpdownloader::CreateHTTPDownloader();
}
bool DestroyHTTPDownloader() { return desklibs::httpdownloader::DestroyHTTPDownloader(); }
bool CreateClipboard(const components::ComponentContext&) { return desklibs::clipboard::CreateClipboard(); }
bool DestroyClipboard() { return desklibs::clipboard::DestroyClipboard(); }
bool CreateTextFileWriterCleanup(const components::ComponentContext&) { return true; }
bool DestroyTextFileWriterCleanup() { return desklibs::textfile::DestroyWriter(); }

}  // namespace desklibs
