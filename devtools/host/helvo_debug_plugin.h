#pragma once
// The interface of every debugging tool of debug mode, and the support library's exports
// through which the host asks for the library's own tools and hands over the query
// functions. Tools built into the program and tools of the support library share it; a
// library tool is a C++ object made by the same compiler, so the slot order below is the
// boundary's contract.
#include <cstdint>

#include "foundation/common/interface.h"

namespace korv40 {

class IHelvoDebugPlugin : public IInterface {
public:
  // Binds the tool to the running system; false: the tool cannot work.
  virtual bool Init() = 0;
  // Opens the tool's window, or brings it up when it is open.
  virtual bool Show() = 0;
  virtual bool Close() = 0;
  // The caption of the tool's item in the debug menu (code page 932), owned by the tool.
  virtual const char* GetMenuCaption() = 0;
  // The tool's own interfaces for the rest of the system; null for a GUID it lacks.
  virtual void* GetInterface(const GUID* guid) = 0;

protected:
  ~IHelvoDebugPlugin() = default;
};

// What a viewer bridge takes of the host: the game window's private messages
// (0x400 .. 0x7FFE), and a turn once per pass of the game's message pump to read what its
// viewer sent.
class IBridgeMessages {
public:
  virtual void OnWindowMessage(uint32_t message, int64_t lParam) = 0;
  virtual void Pump() {}

protected:
  ~IBridgeMessages() = default;
};

// A registered query function; callers cast it back to the signature its name promises.
using DebugQueryFunction = void (*)();

// The support library's exports, looked up by these names.
extern "C" {
// `path`: the absolute path of the tool's own library ("<game>/Zd/<name>.so"). A tool
// holding one reference, or null.
using CreatePluginExport = IHelvoDebugPlugin* (*)(const char* path);
// A nonzero low byte: registered.
using RegisterFuncExport = int (*)(const char* name, DebugQueryFunction function);
using UnregisterAllExport = void (*)();
}

}  // namespace korv40
