/*
 * Plays a numbered run of CGs by keeping one loaded surface per frame and moving an index over
 * them. SetLoopCG fills m_frames and restarts the loop, AddTime moves m_current, and SetDrawState
 * hides all frames but that one, so Draw can simply go through the whole list. Size and hit tests
 * look at the current frame as well, cut to the shared m_area. Load and LoadEX both end in
 * SetSurfaceArea and SetLoopCG, so stored values pass the same checks as a program's.
 */
#include "parts/sprites/loop_cg_sprite.h"

#include <algorithm>

#include "foundation/common/sjis.h"
#include "parts/sprites/cg_sprite.h"
#include "parts/sprites/dump_text.h"
#include "parts/sprites/number_pattern.h"

namespace parts::sprites {

namespace {

// More frames than any animation needs; a larger count (from a program or save data)
// would only load the same pictures until memory runs out.
constexpr int32_t kMaxLoopFrames = 4096;

}  // namespace

CSpriteSurface* CLoopCGSprite::GetFrame(int32_t index) const
{
  // The check matters for m_current too: a reload that stops early can leave fewer frames than the
  // old index, and callers then get null.
  return index >= 0 && index < GetFrameCount() ? m_frames[static_cast<size_t>(index)].get() : nullptr;
}

bool CLoopCGSprite::SetLoopCG(const std::string& pattern, int32_t start, int32_t count, int32_t msPerFrame)
{
  if (pattern != m_pattern || start != m_start || count != m_count || msPerFrame != m_msPerFrame) {
    // Tested before the old frames are cleared, so a refused count changes nothing. A count of 0
    // or less passes and gives a loop without frames.
    if (count > kMaxLoopFrames) return false;
    m_frames.clear();
    for (int32_t i = 0; i < count; ++i) {
      // Added as unsigned so that a start near the top of the range wraps instead of overflowing:
      // 2147483647 + 1 becomes -2147483648.
      const auto number = static_cast<int32_t>(static_cast<uint32_t>(start) + static_cast<uint32_t>(i));
      auto frame = std::make_unique<CSpriteSurface>(*m_services);
      if (!frame->LoadCG(FormatNumberPattern(pattern, number))) return false;
      m_frames.push_back(std::move(frame));
    }
    m_pattern = pattern;
    m_start = start;
    m_count = count;
    m_msPerFrame = msPerFrame;
  }
  m_current = 0;
  m_elapsed = 0;
  m_skipNext = true;
  m_updated = true;
  return true;
}

void CLoopCGSprite::SetSurfaceArea(int32_t x, int32_t y, int32_t width, int32_t height)
{
  const SArea area{x, y, width, height};
  if (area == m_area) return;
  m_area = area;
  m_updated = true;
}

void CLoopCGSprite::GetCGNameList(std::vector<std::string>& list) const
{
  // Names come from the stored values, not from m_frames, so the list is complete even after a
  // reload that stopped part way.
  for (int32_t i = 0; i < std::min(m_count, kMaxLoopFrames); ++i)
    list.push_back(FormatNumberPattern(
        m_pattern, static_cast<int32_t>(static_cast<uint32_t>(m_start) + static_cast<uint32_t>(i))));
}

void CLoopCGSprite::AddTime(int32_t elapsedMs)
{
  // Both values are divisors below; zero in either would be a division by zero.
  if (m_msPerFrame <= 0 || m_frames.empty()) return;
  if (m_skipNext) {
    m_skipNext = false;
    return;
  }
  // Time never runs backwards: a negative interval counts as none, so the frame index
  // stays inside the loop.
  const int64_t t = int64_t{m_elapsed} + std::max(elapsedMs, 0);
  // The remainder is carried over so that no time is lost. With 100 ms per frame, 30 ms carried
  // and 250 ms new, t is 280: 80 ms stay and the loop moves 2 frames, from frame 2 of 4 round to
  // frame 0. The sum is 64 bits wide, so a huge interval cannot overflow it.
  m_elapsed = static_cast<int32_t>(t % m_msPerFrame);
  m_current = static_cast<int32_t>((int64_t{m_current} + t / m_msPerFrame) % GetFrameCount());
  m_updated = true;
}

void CLoopCGSprite::ResetTime()
{
  // The current frame stays; just the time spent in it is forgotten.
  m_skipNext = true;
  m_elapsed = 0;
  m_updated = true;
}

void CLoopCGSprite::Draw()
{
  // Hidden frames are passed along too; which one appears was settled in SetDrawState.
  for (auto& frame : m_frames) frame->Draw();
}

void CLoopCGSprite::SetDrawState(const core::SDrawState& state)
{
  core::SDrawState shown(state);
  for (size_t i = 0; i < m_frames.size(); ++i) {
    CSpriteSurface& frame = *m_frames[i];
    // The walk ends at the first frame without a drawable, and the frames after it keep their
    // earlier state.
    if (!frame.HasDrawable()) break;
    // A hidden sprite hides the current frame as well.
    shown.SetShown(state.IsShown() && static_cast<int32_t>(i) == m_current);
    frame.SetDrawState(shown, m_area);
  }
}

void CLoopCGSprite::SetMipmap(bool on)
{
  for (auto& frame : m_frames) frame->SetMipmap(on);
}

bool CLoopCGSprite::IsExist() const
{
  return std::any_of(m_frames.begin(), m_frames.end(), [](const auto& f) { return f->HasDrawable(); });
}

bool CLoopCGSprite::HitTest(int32_t x, int32_t y, const core::SDrawState& state, bool pixelTest)
{
  CSpriteSurface* frame = GetFrame(m_current);
  if (!frame) return false;
  return frame->HitTest(x, y, state, m_area, pixelTest);
}

SArea CLoopCGSprite::CurrentArea() const
{
  CSpriteSurface* frame = GetFrame(m_current);
  if (!frame) return {};
  // An area of 0 x 0 means the whole picture, while 0 x 50 is taken as it stands.
  return ClipSurfaceArea(m_area, frame->GetWidth(), frame->GetHeight(), m_area.width <= 0 && m_area.height <= 0);
}

int32_t CLoopCGSprite::GetWidth() const { return CurrentArea().width; }
int32_t CLoopCGSprite::GetHeight() const { return CurrentArea().height; }

void CLoopCGSprite::GetSurfaces(std::vector<CSpriteSurface*>& list)
{
  for (auto& frame : m_frames) list.push_back(frame.get());
}

bool CLoopCGSprite::Save(fileimage::CFileImageMaker& out) const
{
  // Load reads the fields in this same order. The current frame and elapsed time are not written,
  // so a loaded loop starts at frame 0.
  out.WriteString(m_pattern);
  out.WriteInt(m_start);
  out.WriteInt(m_count);
  out.WriteInt(m_msPerFrame);
  out.WriteInt(m_area.x);
  out.WriteInt(m_area.y);
  out.WriteInt(m_area.width);
  out.WriteInt(m_area.height);
  return true;
}

// The record: docs/save-format.md, "Loop CG sprite".
bool CLoopCGSprite::Load(int32_t version, fileimage::CFileImageAnalyser& in)
{
  std::string pattern;
  int32_t start = 0, count = 0, ms = 0;
  SArea area;
  // Everything is read into locals first, so a record that is cut short leaves the sprite as it
  // was.
  if (!in.ReadString(pattern) || !in.ReadInt(start) || !in.ReadInt(count) || !in.ReadInt(ms) || !in.ReadInt(area.x) ||
      !in.ReadInt(area.y) || !in.ReadInt(area.width) || !in.ReadInt(area.height))
    return false;
  SetSurfaceArea(area.x, area.y, area.width, area.height);
  return SetLoopCG(pattern, start, count, ms);
}

bool CLoopCGSprite::Dump(const std::string& prefix, std::string& text) const
{
  AppendDumpLine(text, prefix, common::SJIS("ＣＧ名 = \"") + EscapeDumpString(m_pattern) + "\"");
  AppendDumpLine(text, prefix, common::SJIS("開始番号 = ") + std::to_string(m_start));
  AppendDumpLine(text, prefix, common::SJIS("枚数 = ") + std::to_string(m_count));
  AppendDumpLine(text, prefix, common::SJIS("表示ミリ秒 = ") + std::to_string(m_msPerFrame));
  AppendDumpLine(text, prefix, common::SJIS("サーフェイスエリア = ") + FormatArea(m_area));
  return true;
}

bool CLoopCGSprite::LoadEX(int32_t version, IEXTreeReader* node)
{
  const SArea area = ReadArea(node, common::SJIS("サーフェイスエリア"));
  SetSurfaceArea(area.x, area.y, area.width, area.height);
  // Missing keys give an empty name and zeros, which is a valid loop without frames.
  return SetLoopCG(ReadString(node, common::SJIS("ＣＧ名"), ""), ReadInt(node, common::SJIS("開始番号"), 0),
                   ReadInt(node, common::SJIS("枚数"), 0), ReadInt(node, common::SJIS("表示ミリ秒"), 0));
}

}  // namespace parts::sprites
