#pragma once
// CMotion, one instance's handle on one motion: the shared motion resource (none while
// empty), the motion's name and the resource manager that serves it. Counted; used by
// the thread that updates the instance.
#include <string>

#include "engine3d/skeleton/motion_data.h"
#include "foundation/common/interface.h"
#include "foundation/common/ref_forms.h"

namespace engine3d::data {
class CResourceManager;
}

namespace engine3d::skeleton {

class CMotion : public common::CLockedRefCount<IInterface> {
public:
  explicit CMotion(data::CResourceManager* manager) : m_manager(manager) {}
  ~CMotion() override;

  // Empties the name and lets go of the old motion; then, for a non-empty motion name,
  // takes the motion of that model from the manager (loading it on a miss) and keeps the
  // name. False when the manager gives none; an empty motion name leaves the handle
  // empty and answers true.
  bool SetMotion(const std::string& model, const std::string& motion);

  const CMotionData* GetData() const { return m_data; }
  const std::string& GetName() const { return m_name; }

private:
  void ReleaseData();

  data::CResourceManager* m_manager;
  CMotionData* m_data = nullptr;  // one reference held
  std::string m_name;
};

}  // namespace engine3d::skeleton
