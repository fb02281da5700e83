#pragma once
// The data files' script libraries: "OPKFactory", "MainEXFile" and "EXWriter".

namespace datafiles::library {

// Adds the three libraries to the machine's binder and lets the definition readers write
// name lists into script arrays. Called once at start-up, before the program is bound.
void RegisterScriptLibraries();

}  // namespace datafiles::library
