/*
 * Swaps the one motion reference an instance holds, releasing the old one before asking the
 * manager for the next.
 */
#include "engine3d/skeleton/motion.h"

#include "engine3d/data/resource_manager.h"

namespace engine3d::skeleton {

CMotion::~CMotion() { ReleaseData(); }

void CMotion::ReleaseData()
{
  if (m_data) m_data->Release();
  m_data = nullptr;
}

bool CMotion::SetMotion(const std::string& model, const std::string& motion)
{
  m_name.clear();
  ReleaseData();
  if (motion.empty()) return true;
  if (!m_manager) return false;
  data::CModelData* found = m_manager->GetMotionData(model, motion);
  auto* data = dynamic_cast<CMotionData*>(found);
  if (!data) {
    // The lookup hands over a reference, so a resource of another type must be released here.
    if (found) found->Release();
    return false;
  }
  m_data = data;
  m_name = motion;
  return true;
}

}  // namespace engine3d::skeleton
