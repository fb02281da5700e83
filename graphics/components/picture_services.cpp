/*
 * Forwards the shell's create, destroy and access steps to global functions that own the surface
 * factory, image decoder and CG manager. The object itself has no state. Destroying the factory or
 * decoder first probes whether it exists, so a second destroy answers false.
 */
#include "graphics/components/picture_services.h"

#include "graphics/cgmanager/cg_manager.h"
#include "graphics/decodecg/decode_cg.h"
#include "graphics/surfacefactory/surface_factory.h"

namespace graphics {
namespace {

// True when the global existed; the probe's reference is given back.
template <class T>
bool ReleaseProbe(T* object)
{
  if (!object) return false;
  object->Release();
  return true;
}

}  // namespace

// The leading :: is needed: the plain name would find this method and call itself without end.
bool CPictureServices::CreateSurfaceFactory() { return ::CreateSurfaceFactory(); }

bool CPictureServices::DestroySurfaceFactory()
{
  if (!ReleaseProbe(GetSurfaceFactory())) return false;
  ReleaseSurfaceFactory();
  return true;
}

bool CPictureServices::CreateImageDecoder() { return CreateDecodeCG(); }

bool CPictureServices::DestroyImageDecoder()
{
  if (!ReleaseProbe(GetDecodeCG())) return false;
  ReleaseDecodeCG();
  return true;
}

bool CPictureServices::CreateCGManager() { return ::CreateCGManager(); }

bool CPictureServices::DestroyCGManager() { return ::DestroyCGManager(); }

bool CPictureServices::InitCGManager(IMainSystem* mainSystem, MessageHandler show)
{
  return ::InitCGManager(mainSystem, show);
}

// The reference taken by the getter passes to the caller, who has to release it.
void* CPictureServices::ImageDecoderAddRef() { return GetDecodeCG(); }

void* CPictureServices::SurfaceFactoryAddRef() { return GetSurfaceFactory(); }

CPictureServices& PictureServices()
{
  static CPictureServices services;
  return services;
}

}  // namespace graphics
