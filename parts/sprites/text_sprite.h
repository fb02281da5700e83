#pragma once
// Kind 17: a block of code page 932 text drawn with one decoration, optionally with inline
// markup. The text is cut into runs (one decoration and alignment each, or a line break),
// laid out left to right in rows separated only by line breaks; every character fades in
// at its own moment as the sprite's clock runs. A surface area makes the sprite a window
// onto the laid-out text; highlight ranges lay colour behind characters. The runs always
// follow the text and the layout settings (every such setter rebuilds); a new ms per
// character applies from the next rebuild. A text change never restarts the clock.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/common/ref_forms.h"
#include "parts/sprites/char_property.h"
#include "parts/sprites/sprite.h"
#include "parts/sprites/surface_area.h"
#include "parts/sprites/text_line_sprite.h"

namespace parts::sprites {

inline constexpr int32_t kTextSpriteKind = 17;

class CTextSprite final : public common::CPlainRefCount<CSprite> {
public:
  explicit CTextSprite(const SSpriteServices& services);
  ~CTextSprite() override;

  int32_t GetType() const override { return kTextSpriteKind; }
  bool IsUpdated() const override { return m_updated; }
  void ClearUpdated() override { m_updated = false; }
  void Draw() override;
  void SetDrawState(const core::SDrawState& state) override;
  void SetMipmap(bool on) override;
  bool IsExist() const override { return !m_runs.empty(); }
  bool HitTest(int32_t x, int32_t y, const core::SDrawState& state, bool pixelTest) override;
  int32_t GetWidth() const override;
  int32_t GetHeight() const override;
  void AddTime(int32_t elapsedMs) override;
  void ResetTime() override { m_elapsed = 0; }
  bool Save(fileimage::CFileImageMaker& out) const override;
  bool Load(int32_t version, fileimage::CFileImageAnalyser& in) override;
  bool Dump(const std::string& prefix, std::string& text) const override;
  bool LoadEX(int32_t version, IEXTreeReader* node) override;
  void GetSurfaces(std::vector<CSpriteSurface*>& list) override;

  // Text.
  void SetText(const std::string& text);
  // Appends and rebuilds every run with the clock from 0, so shown characters stay shown.
  void BuildText(const std::string& text);
  void RebuildText();
  // Everything up to and including the first line feed; nothing without one.
  void RemoveFirstLine();
  const std::string& GetText() const { return m_text; }

  // Ignored when any value is negative or the area is unchanged.
  void SetSurfaceArea(int32_t x, int32_t y, int32_t width, int32_t height);
  const SArea& GetSurfaceArea() const { return m_area; }

  // Fonts: each compares the whole property and rebuilds only on a change.
  void SetCharProperty(const CCharSpriteProperty& property);
  void SetRubyCharProperty(const CCharSpriteProperty& property);
  const CCharSpriteProperty& GetCharProperty() const { return m_decoration.property; }
  const CCharSpriteProperty& GetRubyCharProperty() const { return m_rubyDecoration.property; }
  void SetFontType(int32_t type);
  void SetFontSize(int32_t size);
  // Each component clamped to 0..255, alpha 255.
  void SetFontColor(int32_t r, int32_t g, int32_t b);
  void SetFontEdgeColor(int32_t r, int32_t g, int32_t b);
  void SetFontWeight(float weight);
  void SetFontEdge(float edge);
  void SetCharSpacing(int32_t spacing);
  void SetLineSpacing(int32_t spacing);
  // The ruby decoration's character spacing: marked on a change, applied at the next rebuild.
  void SetRubyCharSpacing(int32_t spacing);
  const CTextDecoration& GetDecoration() const { return m_decoration; }
  const CTextDecoration& GetRubyDecoration() const { return m_rubyDecoration; }

  // Layout settings.
  void SetShowLineBreaks(bool on);
  bool GetShowLineBreaks() const { return m_showLineBreaks; }
  void SetTagProcessing(bool on);
  bool GetTagProcessing() const { return m_tagProcessing; }
  void SetDashJoin(bool on);
  bool GetDashJoin() const { return m_dashJoin; }
  void SetTextPosition(int32_t position);
  int32_t GetTextPosition() const { return m_position; }
  // Stored without a rebuild: the new speed applies from the next one.
  void SetMsPerChar(int32_t ms);
  int32_t GetMsPerChar() const { return m_msPerChar; }
  int32_t GetElapsedTime() const { return m_elapsed; }

  // Highlights over the whole text's character indices (line breaks and ruby not counted).
  void AddHighlight(int32_t start, int32_t count, int32_t r, int32_t g, int32_t b);
  void ClearHighlight();
  const std::vector<CTextHighlightModel>& GetHighlights() const { return m_highlights; }

  // Shows every character at once; complete when no run is still revealing.
  void CompleteDisplay();
  bool IsDisplayComplete() const;

  // One decorated text: the decoration and the whole source text.
  const std::vector<CDecoratedText>& GetDecoratedTexts();

  // The laid-out text's size (not cut by the area).
  struct SExtent {
    int32_t width = 0, height = 0;
  };
  SExtent GetTextExtent() const;
  // The runs, for the layout's readers.
  size_t RunCount() const { return m_runs.size(); }
  const CTextLineSprite& Run(size_t i) const { return *m_runs[i]; }
  CTextLineSprite& Run(size_t i) { return *m_runs[i]; }
  int32_t GetVisibleWidth() const { return m_visibleWidth; }
  int32_t GetVisibleHeight() const { return m_visibleHeight; }

private:
  using Runs = std::vector<std::unique_ptr<CTextLineSprite>>;
  const SSpriteServices* m_services;  // borrowed
  // A token of the text and the byte it starts at.
  struct SToken {
    std::string text;
    size_t at = 0;
  };
  void AddToken(std::vector<SToken>& tokens, std::string token, size_t at) const;
  std::vector<SToken> Tokenize() const;
  // Makes the runs of the tokens into `out`, each one's token start into `starts`, taking
  // the run of the same place in `previous` when it is still of the same kind.
  void InterpretTokens(const std::vector<SToken>& tokens, Runs& previous, Runs& out, std::vector<size_t>& starts);
  // All runs made again from the text.
  void BuildRuns(Runs& previous);
  // An edit of a text without tags or a reveal: the runs of the tokens before the first
  // changed one and after the last stay; only those between are made again. False (nothing
  // done) when the text is not such a text.
  bool ResumeRuns(const std::string& text);
  void DistributeHighlights();
  void Layout(const core::SDrawState& state);
  void ReplaceDecoration(const CTextDecoration& decoration);
  void Report(const std::string& text) const;

  CTextDecoration m_decoration;
  CTextDecoration m_rubyDecoration;
  std::vector<CTextHighlightModel> m_highlights;
  // A layout has handed highlights to the runs since they were last cleared.
  bool m_runsHighlighted = false;
  int32_t m_visibleWidth = 0, m_visibleHeight = 0;
  Runs m_runs;
  // The byte of m_text where the token of each run starts.
  std::vector<size_t> m_runStarts;
  // The ms per character the runs were last built with.
  int32_t m_builtMsPerChar = 0;
  SArea m_area;
  bool m_showLineBreaks = false;
  int32_t m_elapsed = 0;
  int32_t m_msPerChar = 0;
  int32_t m_position = 7;
  bool m_updated = true;
  std::string m_text;
  bool m_tagProcessing = false;
  bool m_dashJoin = true;
  std::vector<CDecoratedText> m_decoratedTexts;
  // What the last layout drew with; a rebuild makes new holders, which are placed anyway.
  SPlacementKey m_placedWith;
  bool m_placed = false;
};

}  // namespace parts::sprites
