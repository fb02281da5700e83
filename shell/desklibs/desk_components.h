#pragma once
// The component-order rows of the small desktop libraries: the clipboard, the text-file
// writer's clean-up and the HTTP downloader.
#include "shell/components/component_context.h"

namespace desklibs {

bool CreateHTTPDownloader(const components::ComponentContext& context);
bool DestroyHTTPDownloader();
bool CreateClipboard(const components::ComponentContext& context);
bool DestroyClipboard();
// Nothing to make; the destruction closes a text file still open.
bool CreateTextFileWriterCleanup(const components::ComponentContext& context);
bool DestroyTextFileWriterCleanup();

}  // namespace desklibs
