#pragma once
// Render models with bones for the skeleton's tests: a chain or any parent list, written
// by the test-side POL writer and loaded as the render model.
#include <string>
#include <vector>

#include "engine3d/models/poly_data.h"
#include "testsupport/writers/pol_writer.h"

namespace skeleton_test {

namespace tw = testsupport::writers;

// Bone i has id 10 + i and the parent id given (0xFFFFFFFF: a root); one triangle
// weighted to bone 0.
inline tw::PolModel BonedPol(const std::vector<uint32_t>& parentIds)
{
  tw::PolModel m;
  tw::PolObject o;
  o.name = "body";
  for (int k = 0; k < 3; ++k) o.vertices.push_back({float(k), float(k % 2), 0, {{10, 1.0f}}});
  o.uvA = {0.25f, 0.25f, 0.5f, 0.5f, 0.75f, 0.75f};
  tw::PolFace f;
  for (int k = 0; k < 3; ++k) f.uv[0][k] = k;
  o.faces = {f};
  m.objects = {o};
  for (size_t i = 0; i < parentIds.size(); ++i)
    m.bones.push_back({"bone" + std::to_string(i), uint32_t(10 + i), parentIds[i], {}, {1, 0, 0, 0}});
  return m;
}

class RenderModel {
public:
  explicit RenderModel(const tw::PolModel& pol, const std::string& polPath = "data\\model\\model.pol")
      : m_model(new engine3d::models::CPolyData("model"))
  {
    engine3d::models::ModelServices services;
    services.report = [](const std::string&) {};
    ok = m_model->Load(tw::WritePol(pol), nullptr, polPath, services, false);
  }
  ~RenderModel() { m_model->Release(); }
  const engine3d::models::CPolyData* get() const { return m_model; }
  bool ok = false;

private:
  engine3d::models::CPolyData* m_model;
};

}  // namespace skeleton_test
