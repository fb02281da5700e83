#pragma once
// The script libraries "Clipboard", "FileDialog", "TextFile", "FileOperation" and
// "HTTPDownloader".

namespace desklibs {

// Adds the libraries to the machine's binder. Called once at start-up, before the program
// is bound.
void RegisterScriptLibraries();

}  // namespace desklibs
