#pragma once
// The component-order rows of the small desktop libraries: the clipboard, the text-file
// writer's clean-up and the HTTP downloader.
#include "shell/components/component_context.h"

namespace components {

bool CreateHTTPDownloader(const ComponentContext& context);
bool DestroyHTTPDownloader();
bool CreateClipboard(const ComponentContext& context);
bool DestroyClipboard();
// Nothing to make; the destruction closes a text file still open.
bool CreateTextFileWriterCleanup(const ComponentContext& context);
bool DestroyTextFileWriterCleanup();

}  // namespace components
