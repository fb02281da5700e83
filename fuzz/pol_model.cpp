// POL models through the render model (meshes merged), then every corner of every mesh
// gathered and written as model vertices, so that each index the model hands out is used
// under the sanitizers.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine3d/models/poly_data.h"
#include "engine3d/models/vertex_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  using namespace engine3d::models;
  auto* model = new CPolyData("fuzz");
  ModelServices services;
  services.report = [](const std::string&) {};  // the 3D reporter would queue them all
  if (model->Load({data, size}, nullptr, "fuzz\\fuzz.pol", services, true)) {
    CWriteVertexList list;
    for (const auto& mesh : model->GetMeshes())
      for (const auto& face : mesh->faces)
        for (const auto& corner : face.corners) {
          std::vector<int32_t> slots;
          const auto& positions = model->GetPositions();
          if (corner.position >= 0 && size_t(corner.position) < positions.size())
            for (int32_t bone : positions[size_t(corner.position)].bones)
              if (bone >= 0 && slots.size() < 4) slots.push_back(bone);
          list.Add(CWriteVertex(&corner, slots));
        }
    std::vector<uint8_t> vertices(list.GetCount() * model_vertex::kSize);
    list.WriteBuffer(vertices.data(), *model, true, true, true, true);
    if (model->DumpInfo().empty()) __builtin_trap();
  }
  model->Release();
  return 0;
}
