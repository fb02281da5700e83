// Functions 651-657: the 3D layer (kind 25) and the movie (kind 26) of a state slot.
#include "parts/library/library_bodies.h"
#include "parts/library/sprite_slot.h"
#include "parts/sprites/layer_3d_sprite.h"
#include "parts/sprites/movie_sprite.h"

namespace parts::library {

namespace {

using sprites::C3DLayerSprite;
using sprites::CMovieSprite;

// Either lookup can give null; the bodies then set no answer, so the call's default stands.
C3DLayerSprite* Layer(const CLibraryCall& c) { return SlotSprite<C3DLayerSprite>(c); }
CMovieSprite* Movie(const CLibraryCall& c) { return SlotSprite<CMovieSprite>(c); }

void Create3DLayer(CLibraryCall& c)
{
  // The answer is the sprite's own result, so it can be false even though the layer sprite exists.
  if (C3DLayerSprite* s = Layer(c)) c.ReturnBool(s->Create());
}

void Get3DLayerPluginNumber(CLibraryCall& c)
{
  if (C3DLayerSprite* s = Layer(c)) c.ReturnInt(s->GetPluginIndex());
}

void Release3DLayer(CLibraryCall& c)
{
  // Destroys what Create made, while the sprite itself stays in the slot.
  if (C3DLayerSprite* s = Layer(c)) c.ReturnBool(s->Destroy());
}

void SetPartsMovie(CLibraryCall& c)
{
  // Argument 1 is the movie's text and 2 to 6 are integers, passed in order without checks.
  if (CMovieSprite* s = Movie(c)) c.ReturnBool(s->Create(c.Text(1), c.Int(2), c.Int(3), c.Int(4), c.Int(5), c.Int(6)));
}

void ReleasePartsMovie(CLibraryCall& c)
{
  // Releases the movie through the sprite and passes on its result.
  if (CMovieSprite* s = Movie(c)) c.ReturnBool(s->ReleaseMovie());
}

void PlayPartsMovie(CLibraryCall& c)
{
  if (CMovieSprite* s = Movie(c)) c.ReturnBool(s->Play());
}

void IsPartsMovieEnd(CLibraryCall& c)
{
  if (CMovieSprite* s = Movie(c)) c.ReturnBool(s->IsEnd());
}

// 651 to 653 work on the layer, 654 to 657 on the movie.
constexpr BodyRow kLayerMovieBodies[] = {
    {651, &Create3DLayer},     {652, &Get3DLayerPluginNumber}, {653, &Release3DLayer},  {654, &SetPartsMovie},
    {655, &ReleasePartsMovie}, {656, &PlayPartsMovie},         {657, &IsPartsMovieEnd},
};

}  // namespace

std::span<const BodyRow> LayerMovieBodies() { return kLayerMovieBodies; }

}  // namespace parts::library
