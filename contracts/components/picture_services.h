#pragma once
// The picture services as the shell's component steps drive them: the surface factory,
// the image decoder and the CG manager. The graphics layer implements it and the
// executable installs it in the shell (components::SetPictureServices). Texts are code
// page 932.
#include <functional>
#include <string>

#include "contracts/mainsystem/interfaces.h"

namespace contracts {

class IPictureServices {
public:
  // Where the CG manager shows a message to the player.
  using MessageHandler = std::function<void(const std::string& text)>;

  // Each creator replaces an existing object; true. Each destroyer is true when the
  // object existed and was released.
  virtual bool CreateSurfaceFactory() = 0;
  virtual bool DestroySurfaceFactory() = 0;
  virtual bool CreateImageDecoder() = 0;
  virtual bool DestroyImageDecoder() = 0;
  virtual bool CreateCGManager() = 0;
  virtual bool DestroyCGManager() = 0;
  // The CG manager's start-up; false when a service it needs is missing.
  virtual bool InitCGManager(IMainSystem* mainSystem, MessageHandler show) = 0;
  // The decoder (IDecodeCG2) and the surface factory (ISurfaceFactory) with a reference
  // added for the caller; null when they do not exist.
  virtual void* ImageDecoderAddRef() = 0;
  virtual void* SurfaceFactoryAddRef() = 0;

protected:
  ~IPictureServices() = default;
};

}  // namespace contracts
