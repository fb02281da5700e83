// The text sprite's runs from its text: tokens, then the tags' stacks turned into runs.
#include <memory>
#include <utility>
#include <vector>

#include "parts/sprites/text_markup.h"
#include "parts/sprites/text_sprite.h"

namespace parts::sprites {
namespace {

bool ColumnChanged(int32_t before, int32_t after) { return before % 3 != after % 3; }

}  // namespace

std::vector<std::string> CTextSprite::Tokenize() const
{
  std::vector<std::string> tokens;
  std::string_view rest = m_text;
  const auto report = [this](const std::string& text) { Report(text); };
  while (!rest.empty()) {
    std::string token = NextMarkupToken(rest, m_tagProcessing, report);
    if (m_showLineBreaks && token == "\n") tokens.emplace_back(" ");
    tokens.push_back(std::move(token));
  }
  return tokens;
}

void CTextSprite::InterpretTokens(const std::vector<std::string>& tokens, Runs& previous)
{
  // The run of the same place in the previous build when it was made with the same
  // decorations and is of the same kind (line break or not): built again only when its
  // text or clock differ, so an edit rebuilds the runs it changed and not the rest.
  const auto nextRun = [&](const CTextDecoration& decoration, const CTextDecoration& ruby, const std::string& text) {
    const size_t at = m_runs.size();
    if (at < previous.size() && previous[at] && previous[at]->IsLineBreak() == (text == "\n") &&
        std::as_const(*previous[at]).Decoration().Equals(decoration) &&
        std::as_const(*previous[at]).RubyDecoration().Equals(ruby))
      return std::move(previous[at]);
    auto run = std::make_unique<CTextLineSprite>();
    run->Decoration() = decoration;
    run->RubyDecoration() = ruby;
    return run;
  };
  CTextDecoration decoration = m_decoration, rubyDecoration = m_rubyDecoration;
  std::vector<CTextDecoration> decorations;
  std::string rubyText, rubyBase;
  bool rubyMode = false;
  int32_t position = m_position, ms = m_msPerChar, clock = 0;
  std::vector<int32_t> positions, speeds;
  bool breakPending = false, endedWithLineFeed = true;

  for (const std::string& token : tokens) {
    const std::string name = GetMarkupTagName(token, m_tagProcessing);
    if (name == "pos") {
      positions.push_back(position);
      const int32_t before = position;
      position = ParsePosTagValue(token);
      breakPending = ColumnChanged(before, position);
    } else if (name == "/pos") {
      if (positions.empty()) continue;
      const int32_t before = position;
      position = positions.back();
      positions.pop_back();
      breakPending = ColumnChanged(before, position);
    } else if (name == "font") {
      decorations.push_back(decoration);
      ApplyFontAttributes(token, decoration);
    } else if (name == "/font") {
      if (decorations.empty()) continue;
      decoration = decorations.back();
      decorations.pop_back();
    } else if (name == "time") {
      speeds.push_back(ms);
      ms = ParseTimeTagValue(token);
    } else if (name == "/time") {
      if (speeds.empty()) continue;
      ms = speeds.back();
      speeds.pop_back();
    } else if (name == "ruby") {
      rubyBase.clear();
      rubyMode = true;
      ApplyRubyAttributes(token, rubyText, rubyDecoration);
    } else {
      if (breakPending) {
        if (!endedWithLineFeed && token.front() != '\n') {
          auto lineBreak = nextRun(decoration, CTextDecoration{}, "\n");
          lineBreak->SetPosition(position);
          lineBreak->SetText("\n", "", m_dashJoin, ms, clock);
          m_runs.push_back(std::move(lineBreak));
          endedWithLineFeed = true;
        }
        breakPending = false;
      }
      const bool closesRuby = name == "/ruby";
      if (rubyMode && !closesRuby) {
        rubyBase += token;
        continue;
      }
      std::string text, ruby;
      if (closesRuby) {
        endedWithLineFeed = !rubyBase.empty() && rubyBase.back() == '\n';
        text.swap(rubyBase);
        ruby.swap(rubyText);
        rubyMode = false;
      } else {
        endedWithLineFeed = token.back() == '\n';
        text = token;
      }
      auto run = nextRun(decoration, closesRuby ? rubyDecoration : CTextDecoration{}, text);
      run->SetPosition(position);
      run->SetText(text, ruby, m_dashJoin, ms, clock);
      m_runs.push_back(std::move(run));
    }
  }
}

}  // namespace parts::sprites
