#pragma once
// The graphics layer's answer to the shell's picture-service steps: the global surface
// factory, image decoder and CG manager. One object for the whole process; the
// executable installs it in the shell.
#include "contracts/components/picture_services.h"

namespace graphics {

class CPictureServices final : public contracts::IPictureServices {
public:
  bool CreateSurfaceFactory() override;
  bool DestroySurfaceFactory() override;
  bool CreateImageDecoder() override;
  bool DestroyImageDecoder() override;
  bool CreateCGManager() override;
  bool DestroyCGManager() override;
  bool InitCGManager(IMainSystem* mainSystem, MessageHandler show) override;
  void* ImageDecoderAddRef() override;
  void* SurfaceFactoryAddRef() override;
};

CPictureServices& PictureServices();

}  // namespace graphics
