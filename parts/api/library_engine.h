#pragma once
// What the "PartsEngine" functions need of the parts engine: its two scenes (controller
// stack with its parts table, message list) and the few engine-wide operations. The engine
// hands itself over when it is made and takes itself back when it goes; until then every
// function answers its default.
#include <cstdint>
#include <string>

#include "parts/core/controller.h"
#include "parts/core/controller_stack.h"
#include "parts/core/message_list.h"

namespace parts::api {

class IPartsLibraryEngine {
public:
  virtual core::CGUIControllerStack& GetSceneA() = 0;
  virtual core::CGUIMessageList& GetSceneAMessages() = 0;
  // Scene B's, null while there is none.
  virtual core::CGUIControllerStack* GetSceneB() = 0;
  virtual core::CGUIMessageList* GetSceneBMessages() = 0;
  // The per-frame update: the draw queue emptied, scene B updated and its raised messages
  // queued, then scene A the same way.
  virtual void UpdateFrame(const core::SControllerFrame& frame) = 0;
  // The screen reduced to `width` pixels across, written as a picture file.
  virtual bool SaveThumbnail(const std::string& fileName, int32_t width) = 0;
  // Stops and deletes every channel of the flat animations' sound set.
  virtual void StopFlatSounds() = 0;

protected:
  ~IPartsLibraryEngine() = default;
};

// The engine the functions work on; null clears it. Main thread only.
void SetLibraryEngine(IPartsLibraryEngine* engine);
IPartsLibraryEngine* GetLibraryEngine();

}  // namespace parts::api
