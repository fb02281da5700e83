// Functions 663-668: the parts save data in the program's int arrays. Saves fill the array
// only when the whole state was written; loads refuse damaged arrays and then leave the
// scene or the part as it was. Each body calls the save data's one entry
// (parts/core/scene/save_streams.h) on the engine's scenes.
#include "parts/core/scene/save_data.h"
#include "parts/core/scene/save_streams.h"
#include "parts/library/array_values.h"
#include "parts/library/library_bodies.h"

namespace parts::library {

namespace {

void Store(CLibraryCall& c, size_t arrayArgument, bool saved, const std::vector<int32_t>& packed)
{
  c.ReturnBool(saved && StoreArrayValues(c.Array(arrayArgument), packed));
}

void SaveAll(CLibraryCall& c, bool filtered)
{
  std::vector<int32_t> packed;
  const core::PartFilter keep = filtered ? &core::IsPartSaveTarget : nullptr;
  Store(c, 0, core::SavePackedScene(c.Engine().GetSceneA(), keep, packed), packed);
}

void SaveAllParts(CLibraryCall& c) { SaveAll(c, false); }
void SaveFilteredParts(CLibraryCall& c) { SaveAll(c, true); }

void LoadScene(CLibraryCall& c, bool sceneB)
{
  std::vector<int32_t> packed;
  engine::CGUIEngine& engine = c.Engine();
  c.ReturnBool(
      ReadArrayValues(c.Array(0), packed) &&
      core::LoadPackedScene(sceneB ? engine.GetSceneB() : engine.GetSceneA(), packed, engine.SaveDataInflater()));
}

void LoadSceneA(CLibraryCall& c) { LoadScene(c, false); }
void LoadSceneB(CLibraryCall& c) { LoadScene(c, true); }

void SaveOnePart(CLibraryCall& c)
{
  std::vector<int32_t> packed;
  Store(c, 1, core::SavePackedPart(c.Engine().GetSceneA(), c.Int(0), packed), packed);
}

void LoadOnePart(CLibraryCall& c)
{
  std::vector<int32_t> packed;
  c.ReturnBool(ReadArrayValues(c.Array(1), packed) && core::LoadPackedPart(c.Engine().GetSceneA(), c.Int(0), packed));
}

constexpr BodyRow kSaveBodies[] = {
    {663, &SaveAllParts}, {664, &SaveFilteredParts}, {665, &LoadSceneA},
    {666, &LoadSceneB},   {667, &SaveOnePart},       {668, &LoadOnePart},
};

}  // namespace

std::span<const BodyRow> SaveBodies() { return kSaveBodies; }

}  // namespace parts::library
