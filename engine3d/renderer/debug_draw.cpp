/*
 * Fills one model vertex for the debug displays by copying bytes to the layout's offsets.
 */
#include "engine3d/renderer/debug_draw.h"

#include <cstring>

#include "engine3d/models/vertex_writer.h"

namespace engine3d::renderer {

void WriteDebugVertex(uint8_t* vertex, const math3d::S3D& position, uint32_t colour)
{
  namespace mv = models::model_vertex;
  // Clearing first leaves every field not written below at 0, whatever the memory held.
  std::memset(vertex, 0, mv::kSize);
  const float xyz[3] = {position.x, position.y, position.z};
  std::memcpy(vertex + mv::kPosition, xyz, sizeof xyz);
  std::memcpy(vertex + mv::kColour, &colour, sizeof colour);
  const uint32_t second = 0xFFFFFFFFu;
  std::memcpy(vertex + mv::kSecondColour, &second, sizeof second);
}

}  // namespace engine3d::renderer
