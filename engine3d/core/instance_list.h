#pragma once
// The instances of one 3D scene by number: created with the scene's worker and load jobs,
// advanced once per frame, asked whether any is still loading, and written to and read
// from the scene's save data. A released instance leaves a free number that the next
// creation takes; the numbers of live instances never change. Entry thread only.
//
// List image: u32 slot count N; per slot a byte 1 and the instance's state image, or a byte
// 0 for a free number; then one byte, 1 when asynchronous loading is on. An N with the high
// bit set reads no slots. Any slot byte other than 1 reads as a free number.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine3d/core/instance_image.h"
#include "engine3d/core/instance_loading.h"
#include "engine3d/geometry/instance.h"
#include "foundation/fileimage/analyser.h"
#include "foundation/fileimage/maker.h"

namespace engine3d::core {

// A list image read whole and checked, not yet taken.
struct SListImage {
  bool keepSlots = false;  // the slot count had its high bit set
  std::vector<std::optional<SInstanceImage>> slots;
  bool asyncLoad = false;
};

class CInstanceList {
public:
  // `worker` (may be null: every load then runs inline) and `jobs` outlive the list.
  CInstanceList(thread::CWorkerThreadManager* worker, IInstanceJobs& jobs, bool asyncLoad);
  CInstanceList(const CInstanceList&) = delete;
  CInstanceList& operator=(const CInstanceList&) = delete;
  ~CInstanceList();

  // A new instance in the first free number (else appended); its number.
  int CreateInstance(geometry::C2DDetection* detection);
  // Null for a free or unknown number.
  geometry::CInstance* Get(int number) const;
  // False for an unknown number; true (nothing done) for a free one.
  bool Release(int number);
  // Releases every instance and empties the list.
  void Clear();
  // Advances every instance's motion states by elapsedMs (times speedFactor where the
  // instance uses it) at its frame rate, then poses it. True.
  bool Update(int elapsedMs, int speedFactor);
  // Whether any load of any instance is pending.
  bool IsLoading() const;

  bool Save(fileimage::CFileImageMaker& writer) const;
  // The whole image is read before anything changes: one cut short or broken (counts past
  // its bytes, a bad light parameter image) gives false and leaves the list as it was.
  // Otherwise the list takes the image's slots and each kept instance its state, its
  // resources loaded inline; false when such a load failed (the state is applied all the same).
  bool Load(fileimage::CFileImageAnalyser& reader, geometry::C2DDetection* detection);
  // The two halves of Load: reading changes nothing; applying cannot fail on the image.
  static bool ReadImage(fileimage::CFileImageAnalyser& reader, SListImage& out);
  bool ApplyImage(const SListImage& image, geometry::C2DDetection* detection);

  const std::vector<geometry::CInstance*>& Instances() const { return m_instances; }
  CInstanceLoader& Loader() { return m_loader; }
  bool IsAsyncLoad() const { return m_asyncLoad; }
  void SetAsyncLoad(bool on) { m_asyncLoad = on; }

private:
  geometry::CInstance* NewInstance(geometry::C2DDetection* detection);

  thread::CWorkerThreadManager* m_worker;
  CInstanceLoader m_loader;
  bool m_asyncLoad;
  std::vector<geometry::CInstance*> m_instances;
};

}  // namespace engine3d::core
