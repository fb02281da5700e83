#pragma once
// Kind 26: a movie. The movie player decodes on its own thread and keeps its own clock
// (the movie's sound channel, or a timer for a silent movie); every frame the sprite has
// the player draw the picture that is due into one of its two frame surfaces and shows
// that one, and fills it with the background colour while no picture is ready. Created
// (opened, not playing), then played; the record keeps the file, the sound settings, the
// colour and the play position. File names read from stored data stay inside the game's
// folder.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/common/ref_forms.h"
#include "media/movie/qmov_player.h"
#include "parts/sprites/sprite.h"
#include "parts/sprites/sprite_surface.h"

namespace parts::sprites {

inline constexpr int32_t kMovieSpriteKind = 26;

struct SMovieServices {
  // Unset members: the sound core of the sprite's services, the monotonic clock, the
  // message box.
  movie::PlayerServices player;
  // The folder movie names are relative to, ending in a separator ("" for the current
  // folder).
  std::function<std::string()> gameFolder;
};

class CMovieSprite final : public common::CPlainRefCount<CSprite> {
public:
  explicit CMovieSprite(const SSpriteServices& services) : m_surface(services) {}
  ~CMovieSprite() override;
  CMovieSprite(const CMovieSprite&) = delete;
  CMovieSprite& operator=(const CMovieSprite&) = delete;

  int32_t GetType() const override { return kMovieSpriteKind; }
  bool IsUpdated() const override { return m_updated; }
  void ClearUpdated() override { m_updated = false; }
  void Draw() override { m_surface.Draw(); }
  void SetDrawState(const core::SDrawState& state) override { m_surface.SetDrawState(state); }
  void SetMipmap(bool on) override { m_surface.SetMipmap(on); }
  bool IsExist() const override { return m_surface.HasDrawable(); }
  bool HitTest(int32_t x, int32_t y, const core::SDrawState& state, bool pixelTest) override;
  // The movie's size; 0 without a player.
  int32_t GetWidth() const override;
  int32_t GetHeight() const override;
  // The frame update (the player keeps its own clock).
  void AddTime(int32_t elapsedMs) override;
  // Created byte, name and 0, sound id, sound group, r, g, b, play time (-1 without a
  // player or at the end).
  bool Save(fileimage::CFileImageMaker& out) const override;
  bool Load(int32_t version, fileimage::CFileImageAnalyser& in) override;
  bool Dump(const std::string& prefix, std::string& text) const override;
  bool LoadEX(int32_t version, IEXTreeReader* node) override;
  void GetSurfaces(std::vector<CSpriteSurface*>& list) override { list.push_back(&m_surface); }

  // Opens the file (the same file with a player only goes back to 0 ms) and fills the
  // shown surface with the colour; does not play. Each failure is reported and leaves the
  // sprite released.
  bool Create(const std::string& fileName, int32_t soundId, int32_t soundGroup, int32_t r, int32_t g, int32_t b);
  // Drops the player, the surfaces, the name and the drawable; true.
  bool ReleaseMovie();
  // From 0 ms; false without a player.
  bool Play();
  // True without a player.
  bool IsEnd();

  const std::string& GetFileName() const { return m_name; }
  movie::CQmovPlayer* GetPlayer() const { return m_player.get(); }
  // The frame surface the drawable shows; null before creation.
  ISurface* GetShownSurface() const { return m_surface.PeekSurface(); }

private:
  // `path` is what is opened, `fileName` what is kept.
  bool CreateFrom(const std::string& fileName, const std::string& path, int32_t soundId, int32_t soundGroup, int32_t r,
                  int32_t g, int32_t b);
  bool CreateSurfaces();
  bool FillBackground(ISurface* surface);
  int32_t PlayTime() const;
  // Create from stored values, then the play position: at the end for a negative time.
  bool Restore(bool created, const std::string& fileName, int32_t soundId, int32_t soundGroup, int32_t r, int32_t g,
               int32_t b, int32_t playTime);
  void MarkShownChanged();
  // Code page 932 of the text through the services' report.
  void Report(const char* utf8) const;

  CSpriteSurface m_surface;
  ISurface* m_frames[2] = {};  // one reference each
  std::unique_ptr<movie::CQmovPlayer> m_player;
  std::string m_name;
  int32_t m_soundId = 0;
  int32_t m_soundGroup = 0;
  int32_t m_r = 0, m_g = 0, m_b = 0;
  bool m_updated = true;
};

}  // namespace parts::sprites
