#include "shell/components/picture_services.h"

#include "shell/components/stand_ins.h"
#include "shell/mainsystem/registry.h"
#include "shell/notices/message_boxes.h"

namespace components {
namespace {

contracts::IPictureServices*& Installed()
{
  static contracts::IPictureServices* services = nullptr;
  return services;
}

}  // namespace

void SetPictureServices(contracts::IPictureServices* services) { Installed() = services; }

bool CreateSurfaceFactory(const ComponentContext&)
{
  return Installed() ? Installed()->CreateSurfaceFactory() : standin::Create("surface factory");
}

bool DestroySurfaceFactory()
{
  return Installed() ? Installed()->DestroySurfaceFactory() : standin::Destroy("surface factory");
}

bool CreateImageDecoder(const ComponentContext&)
{
  return Installed() ? Installed()->CreateImageDecoder() : standin::Create("image decoder");
}

bool DestroyImageDecoder()
{
  return Installed() ? Installed()->DestroyImageDecoder() : standin::Destroy("image decoder");
}

bool CreateCGManager(const ComponentContext&)
{
  return Installed() ? Installed()->CreateCGManager() : standin::Create("CG manager");
}

bool DestroyCGManager() { return Installed() ? Installed()->DestroyCGManager() : standin::Destroy("CG manager"); }

bool InitCGManager()
{
  // InitResult answers true unless a false was stored under this same name, so start-up can go on
  // without services.
  if (!Installed()) return standin::InitResult("CG manager");
  // The CG archive's read failure is shown in the game's own box.
  return Installed()->InitCGManager(mainsystem::GetMainSystem(),
                                    [](const std::string& text) { usernotice::ShowMessageBox(text); });
}

void* ImageDecoderAddRef() { return Installed() ? Installed()->ImageDecoderAddRef() : nullptr; }

void* SurfaceFactoryAddRef() { return Installed() ? Installed()->SurfaceFactoryAddRef() : nullptr; }

}  // namespace components
