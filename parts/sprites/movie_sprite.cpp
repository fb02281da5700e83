/*
 * Shows a movie by letting a player draw into two surfaces in turn. CreateFrom opens the player,
 * makes the surfaces in the movie's size and fills the shown one; Play starts the clock, and each
 * AddTime switches surfaces and asks for the picture that is due. Failures on the way to a created
 * movie end in ReleaseMovie, so no half-built sprite remains. Load and LoadEX first release the
 * old movie and then share Restore, which creates the stored one and puts it at its play position.
 */
#include "parts/sprites/movie_sprite.h"

#include "foundation/common/sjis.h"
#include "foundation/filesystem/file_functions.h"
#include "graphics/graph/rect_check.h"
#include "graphics/spriteengine/sprite.h"
#include "media/nembo/sound_buffer.h"
#include "parts/sprites/dump_text.h"
#include "parts/sprites/sprite_services.h"
#include "platform/system/clock.h"
#include "services/usernotice/message_boxes.h"

namespace parts::sprites {
namespace {

class CClockTimer final : public nembo::ITimer {
public:
  // The cast keeps the low bits, so with a 32-bit unsigned the value wraps after about 49.7 days.
  unsigned Get() override { return static_cast<unsigned>(platform::system::MonotonicMilliseconds()); }
};

// The movie services the sprite services name; the defaults without.
const SMovieServices& MoviesOf(const SSpriteServices& sprites)
{
  // Static because a reference to it is returned.
  static const SMovieServices kDefaults;
  return sprites.movies ? *sprites.movies : kDefaults;
}

movie::PlayerServices PlayerServicesNow(const SSpriteServices& sprites)
{
  // A copy, so filling the gaps below leaves the shared services untouched.
  movie::PlayerServices s = MoviesOf(sprites).player;
  if (!s.soundCore) s.soundCore = sprites.soundCore;
  if (!s.timer) {
    s.timer = []() -> nembo::ITimer* {
      // The player receives a bare pointer, so the clock has to outlive every player; one static
      // instance serves them all.
      static CClockTimer clock;
      return &clock;
    };
  }
  if (!s.showMessage) s.showMessage = [](const char* text) { usernotice::ShowMessageBox(text); };
  return s;
}

std::string GameFolder(const SSpriteServices& sprites)
{
  const SMovieServices& movies = MoviesOf(sprites);
  return movies.gameFolder ? movies.gameFolder() : std::string();
}

}  // namespace

CMovieSprite::~CMovieSprite() { ReleaseMovie(); }

void CMovieSprite::Report(const char* utf8) const { m_surface.GetServices().Report(common::SJIS(utf8)); }

int32_t CMovieSprite::GetWidth() const { return m_player ? m_player->Width() : 0; }
int32_t CMovieSprite::GetHeight() const { return m_player ? m_player->Height() : 0; }

bool CMovieSprite::HitTest(int32_t x, int32_t y, const core::SDrawState& state, bool pixelTest)
{
  // The test has a side effect: `state` also becomes the drawable's current draw state.
  const core::SDrawState copy = state;
  SetDrawState(copy);
  return m_surface.HitTest(x, y, state, pixelTest);
}

bool CMovieSprite::Create(const std::string& fileName, int32_t soundId, int32_t soundGroup, int32_t r, int32_t g,
                          int32_t b)
{
  // The program's own names are opened as they are, from the game's folder.
  return CreateFrom(fileName, GameFolder(m_surface.GetServices()) + fileName, soundId, soundGroup, r, g, b);
}

bool CMovieSprite::CreateFrom(const std::string& fileName, const std::string& path, int32_t soundId, int32_t soundGroup,
                              int32_t r, int32_t g, int32_t b)
{
  if (fileName != m_name || !m_player) {
    // The old player is gone before the new one opens, so the two never run side by side.
    m_player.reset();
    auto player = std::make_unique<movie::CQmovPlayer>(PlayerServicesNow(m_surface.GetServices()));
    if (!player->Open(path, soundId, soundGroup)) {
      Report("【ムービーパーツ】プレイヤーの作成に失敗しました。");
      ReleaseMovie();
      return false;
    }
    // Handed over before CreateSurfaces, which takes the frame size from m_player.
    m_player = std::move(player);
    if (!CreateSurfaces()) {
      Report("【ムービーパーツ】スプライトの作成に失敗しました。");
      ReleaseMovie();
      return false;
    }
    // Set once the surfaces exist. ReleaseMovie clears it, so a retry with the same name after a
    // failure opens the file again.
    m_name = fileName;
  } else {
    m_player->Seek(0);
  }
  // The colour has to be stored before FillBackground, which reads the members.
  m_r = r;
  m_g = g;
  m_b = b;
  if (!FillBackground(m_surface.PeekSurface())) {
    Report("【ムービーパーツ】スプライトの塗りつぶしに失敗しました。");
    ReleaseMovie();
    return false;
  }
  // The fill changed the pixels behind the drawable's back, so it has to be told.
  MarkShownChanged();
  m_soundId = soundId;
  m_soundGroup = soundGroup;
  m_updated = true;
  return true;
}

bool CMovieSprite::CreateSurfaces()
{
  for (ISurface*& frame : m_frames) {
    if (frame) frame->Release();
    frame = nullptr;
  }
  ISurfaceFactory* factory = m_surface.GetServices().factory;
  if (!factory || !m_player) return false;
  for (ISurface*& frame : m_frames) frame = factory->CreateColorSurface(m_player->Width(), m_player->Height(), 32);
  // If just one surface could be made it stays in m_frames, and the caller's ReleaseMovie gives it
  // back.
  if (!m_frames[0] || !m_frames[1]) return false;
  // The first frame is shown from the start, so the first AddTime draws into the second.
  m_surface.SetSurface(m_frames[0]);
  return true;
}

bool CMovieSprite::FillBackground(ISurface* surface)
{
  // The colour is narrowed to bytes here alone; the members keep the values as given, and those
  // are what gets saved and dumped.
  IGraph* graph = m_surface.GetServices().graph;
  return surface && graph && m_player &&
         graph->FillColor(surface, 0, 0, m_player->Width(), m_player->Height(), graph::ClampByte(m_r),
                          graph::ClampByte(m_g), graph::ClampByte(m_b));
}

void CMovieSprite::MarkShownChanged()
{
  if (spriteengine::CSprite* drawable = m_surface.GetDrawable()) drawable->SetSurfaceChanged();
}

bool CMovieSprite::ReleaseMovie()
{
  // The player goes before the surfaces it was drawing into. Each step copes with having nothing
  // to release, so the call is also fine on an empty sprite.
  m_player.reset();
  for (ISurface*& frame : m_frames) {
    if (frame) frame->Release();
    frame = nullptr;
  }
  m_name.clear();
  m_surface.ReleaseDrawable();
  m_soundId = m_soundGroup = 0;
  m_r = m_g = m_b = 0;
  m_updated = true;
  return true;
}

bool CMovieSprite::Play() { return m_player && m_player->Play(0); }

bool CMovieSprite::IsEnd() { return !m_player || m_player->IsEnd(); }

void CMovieSprite::AddTime(int32_t)
{
  if (!m_player || !m_frames[0] || !m_frames[1]) return;
  // Picks the surface that is not shown, so the two alternate: 0, 1, 0 and so on.
  ISurface* back = m_surface.PeekSurface() == m_frames[0] ? m_frames[1] : m_frames[0];
  m_surface.SetSurface(back);
  // The surface still holds an older picture, so it is covered with the colour when the player has
  // none to give. The mark comes last, once the new pixels are in place.
  if (!m_player->Draw(back)) FillBackground(back);
  MarkShownChanged();
}

int32_t CMovieSprite::PlayTime() const
{
  // -1 stands for a finished movie in the record, and Restore takes any negative time that way.
  if (!m_player || m_player->IsEnd()) return -1;
  return m_player->GetTime();
}

bool CMovieSprite::Save(fileimage::CFileImageMaker& out) const
{
  out.WriteByte(m_surface.HasDrawable() ? 1 : 0);
  out.WriteString(m_name);
  // The order must match the values array in Load, with the play time as the sixth number.
  for (int32_t v : {m_soundId, m_soundGroup, m_r, m_g, m_b}) out.WriteInt(v);
  out.WriteInt(PlayTime());
  return true;
}

bool CMovieSprite::Restore(bool created, const std::string& fileName, int32_t soundId, int32_t soundGroup, int32_t r,
                           int32_t g, int32_t b, int32_t playTime)
{
  // For a movie that was not created, the stored name, sound settings and colour are dropped; the
  // callers have already emptied the sprite.
  if (created) {
    // Stored names are not trusted to stay inside the game's folder.
    std::string path;
    if (!filesystem::MakePathInside(GameFolder(m_surface.GetServices()), fileName, path)) {
      Report("【ムービーパーツ】プレイヤーの作成に失敗しました。");
      return false;
    }
    if (!CreateFrom(fileName, path, soundId, soundGroup, r, g, b)) return false;
    // A finished movie is started and then moved to its full duration. If playing or seeking fails
    // here, the answer is false but the movie stays open, unlike after a failure in CreateFrom.
    if (playTime < 0) {
      if (!m_player->Play(0) || !m_player->Seek(static_cast<int>(m_player->Duration()))) return false;
    } else if (!m_player->Play(playTime)) {
      return false;
    }
  }
  m_updated = true;
  return true;
}

// The record: docs/save-format.md, "Movie sprite".
bool CMovieSprite::Load(int32_t, fileimage::CFileImageAnalyser& in)
{
  // Released before anything is read, so a record that is cut short leaves an empty sprite, not
  // the old movie.
  ReleaseMovie();
  uint8_t created = 0;
  std::string name;
  int32_t values[6] = {};
  if (!in.ReadByte(created) || !in.ReadString(name)) return false;
  for (int32_t& v : values)
    if (!in.ReadInt(v)) return false;
  // Just the byte 1 counts as created. The values are sound id, sound group, r, g, b and play
  // time.
  return Restore(created == 1, name, values[0], values[1], values[2], values[3], values[4], values[5]);
}

bool CMovieSprite::Dump(const std::string& prefix, std::string& text) const
{
  // LoadEX looks these labels up as keys, so the texts must stay the same in both methods.
  AppendDumpLine(text, prefix, common::SJIS("作成フラグ = ") + std::to_string(m_surface.HasDrawable() ? 1 : 0));
  AppendDumpLine(text, prefix, common::SJIS("ファイル名 = \"") + EscapeDumpString(m_name) + "\"");
  AppendDumpLine(text, prefix, common::SJIS("サウンドＩＤ = ") + std::to_string(m_soundId));
  AppendDumpLine(text, prefix, common::SJIS("サウンドグループ = ") + std::to_string(m_soundGroup));
  AppendDumpLine(
      text, prefix,
      common::SJIS("色 = [") + std::to_string(m_r) + ", " + std::to_string(m_g) + ", " + std::to_string(m_b) + "]");
  AppendDumpLine(text, prefix, common::SJIS("再生時間 = ") + std::to_string(PlayTime()));
  return true;
}

bool CMovieSprite::LoadEX(int32_t, IEXTreeReader* node)
{
  ReleaseMovie();
  // The area reader is borrowed for the three colour numbers: [10, 20, 30] arrives as x 10, y 20
  // and width 30, passed on below as r, g and b.
  const SArea colour = ReadArea(node, common::SJIS("色"));
  const bool created = ReadInt(node, common::SJIS("作成フラグ"), 0) == 1;
  const std::string name = ReadString(node, common::SJIS("ファイル名"), "");
  const int32_t soundId = ReadInt(node, common::SJIS("サウンドＩＤ"), 0);
  const int32_t soundGroup = ReadInt(node, common::SJIS("サウンドグループ"), 0);
  // Without this key the movie plays from the start, since 0 is not negative.
  const int32_t playTime = ReadInt(node, common::SJIS("再生時間"), 0);
  return Restore(created, name, soundId, soundGroup, colour.x, colour.y, colour.width, playTime);
}

}  // namespace parts::sprites
