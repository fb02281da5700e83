#pragma once
// The game's main definitions and the readers bound to integer ids, as the main system and
// the "MainEXFile" script library use them. Id 0 is the main reader list, id 1 belongs to
// the 3D engine, ids from 2 up come from the id allocator and are never handed out twice.
// Everything runs on the engines' thread.
#include <string>

#include "contracts/definitions/exreader.h"

// What the main definitions are loaded from: the start-up file's code name (the program
// image's file name) and whether debug mode is on. The start folder is the process-wide one.
struct MainEXFileStartup {
  std::string codeName = "code.wex";
  bool debugMode = false;
};

// (Re)creates the main list, the id allocator and the id map; true.
bool MainEXFile_Init();
// Releases every bound reader and the main list.
void MainEXFile_Term();
// Loads "<start>\<code name without extension>.ex" (a missing file gives an empty reader)
// and, in debug mode, the text folders "DebugData\01_First\EX" (in front) and
// "DebugData\02_Last\EX" (at the end); binds the list to id 0. False when a reader fails.
bool MainEXFile_LoadMain(const MainEXFileStartup& startup);
// The main list, without a reference added; null before MainEXFile_Init.
IEXReaderList* MainEXFile_GetMainList();
// Unbinds the id, then binds the reader (adding a reference) unless it is null.
void MainEXFile_SetReader(int id, IEXReader* reader);
void MainEXFile_Close(int id);
// The reader bound to an id (no reference added), or null.
IEXReader* MainEXFile_GetReader(int id);
// A fresh id for a reader an engine binds itself; -1 when none is left.
int MainEXFile_AllocateId();
// Reads the file into a reader bound to a fresh id; -1 on failure.
int MainEXFile_OpenFile(const std::string& path);
// The text of a string definition of the id's reader, or the default.
std::string MainEXFile_GetString(const std::string& name, const std::string& defaultText, int id);
