#pragma once
// What a parts 3D layer asks of the 3D engine's plug-in library: plug-ins by index in
// the library's plug-in list, bound to the part they draw into, and the 3D state record
// of a plug-in's scene inside the layer's save record. Main thread only.
#include <cstdint>

#include "contracts/graphics/draw_d3d_plugin_manager.h"
#include "foundation/fileimage/analyser.h"
#include "foundation/fileimage/maker.h"

class I3DPluginLibrary {
public:
  // A new plug-in's index, or -1.
  virtual int32_t CreatePlugin() = 0;
  // Binds the plug-in to the part it draws into; false for an index without a plug-in.
  virtual bool BindPluginSprite(int32_t index, int32_t partNumber) = 0;
  // False for an index outside the list; true for an empty entry; otherwise the plug-in
  // is detached from its part, released and its entry emptied.
  virtual bool DestroyPlugin(int32_t index) = 0;
  // Whether the index names a live plug-in.
  virtual bool IsPlugin(int32_t index) = 0;
  // The part the plug-in draws into; -1 when unbound or without a plug-in.
  virtual int32_t GetPluginPart(int32_t index) = 0;
  // The drawing plug-in manager the library fetched; null before its first plug-in or
  // when there is none. Not owned by the caller.
  virtual IDrawD3DPluginManager* GetDrawPluginManager() = 0;
  // The plug-in's 3D state record; false for an index without a plug-in or a failed read.
  virtual bool SaveState(int32_t index, fileimage::CFileImageMaker& out) = 0;
  virtual bool LoadState(int32_t index, fileimage::CFileImageAnalyser& in) = 0;

protected:
  ~I3DPluginLibrary() = default;
};
