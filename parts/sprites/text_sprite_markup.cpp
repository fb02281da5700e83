// The text sprite's runs from its text: tokens, then the tags' stacks turned into runs.
#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "parts/sprites/text_difference.h"
#include "parts/sprites/text_markup.h"
#include "parts/sprites/text_sprite.h"

namespace parts::sprites {
namespace {

bool ColumnChanged(int32_t before, int32_t after) { return before % 3 != after % 3; }

}  // namespace

void CTextSprite::AddToken(std::vector<SToken>& tokens, std::string token, size_t at) const
{
  // A shown line break is a space before it.
  if (m_showLineBreaks && token == "\n") tokens.push_back({" ", at});
  tokens.push_back({std::move(token), at});
}

std::vector<CTextSprite::SToken> CTextSprite::Tokenize() const
{
  std::vector<SToken> tokens;
  std::string_view rest = m_text;
  const auto report = [this](const std::string& text) { Report(text); };
  while (!rest.empty()) {
    const size_t at = m_text.size() - rest.size();
    AddToken(tokens, NextMarkupToken(rest, m_tagProcessing, report), at);
  }
  return tokens;
}

void CTextSprite::BuildRuns(Runs& previous)
{
  m_runs.clear();
  m_runStarts.clear();
  m_builtMsPerChar = m_msPerChar;
  InterpretTokens(Tokenize(), previous, m_runs, m_runStarts);
}

bool CTextSprite::ResumeRuns(const std::string& text)
{
  // Without tags every token starts afresh (same decoration, position and a clock that a
  // reveal speed of 0 keeps at 0), so the tokens from any token start on depend only on
  // the bytes from there on.
  if (m_tagProcessing || m_msPerChar != 0 || m_builtMsPerChar != 0 || m_runStarts.size() != m_runs.size()) return false;
  const std::string& old = m_text;
  const size_t same = SharedPrefixLength(old, text);
  const size_t tail = SharedSuffixLength(old, text, std::min(old.size(), text.size()) - same);
  // The token holding the last unchanged byte is made again: where it ended may change.
  // Those before it ended on unchanged bytes.
  const auto starts = m_runStarts.begin();
  const auto afterSame = std::lower_bound(starts, m_runStarts.end(), same);
  const size_t resumeAt = afterSame == starts ? 0 : *(afterSame - 1);
  const size_t first = static_cast<size_t>(std::lower_bound(starts, afterSame, resumeAt) - starts);
  // Tokens of the new text up to one that starts in the unchanged end where an old token
  // started: from there on the old tokens and runs are the new ones.
  const size_t changedEnd = text.size() - tail;
  std::vector<SToken> tokens;
  std::string_view rest = std::string_view(text).substr(resumeAt);
  size_t rejoin = m_runs.size();
  while (!rest.empty()) {
    const size_t at = text.size() - rest.size();
    if (at >= changedEnd) {
      const size_t oldAt = at - changedEnd + (old.size() - tail);
      const auto k = std::lower_bound(starts + static_cast<ptrdiff_t>(first), m_runStarts.end(), oldAt);
      if (k != m_runStarts.end() && *k == oldAt) {
        rejoin = static_cast<size_t>(k - starts);
        break;
      }
    }
    AddToken(tokens, NextMarkupToken(rest, false, nullptr), at);
  }
  const auto firstRun = m_runs.begin() + static_cast<ptrdiff_t>(first);
  const auto rejoinRun = m_runs.begin() + static_cast<ptrdiff_t>(rejoin);
  Runs previous(std::make_move_iterator(firstRun), std::make_move_iterator(rejoinRun));
  Runs made;
  std::vector<size_t> madeStarts;
  InterpretTokens(tokens, previous, made, madeStarts);
  // The runs after move with the bytes before them.
  for (size_t k = rejoin; k < m_runStarts.size(); ++k) m_runStarts[k] = m_runStarts[k] - old.size() + text.size();
  m_runs.erase(firstRun, rejoinRun);
  m_runs.insert(m_runs.begin() + static_cast<ptrdiff_t>(first), std::make_move_iterator(made.begin()),
                std::make_move_iterator(made.end()));
  m_runStarts.erase(starts + static_cast<ptrdiff_t>(first), starts + static_cast<ptrdiff_t>(rejoin));
  m_runStarts.insert(m_runStarts.begin() + static_cast<ptrdiff_t>(first), madeStarts.begin(), madeStarts.end());
  m_text = text;
  return true;
}

void CTextSprite::InterpretTokens(const std::vector<SToken>& tokens, Runs& previous, Runs& out,
                                  std::vector<size_t>& starts)
{
  // The run of the same place in the previous build when it was made with the same
  // decorations and is of the same kind (line break or not): built again only when its
  // text or clock differ, so an edit rebuilds the runs it changed and not the rest.
  const auto nextRun = [&](const CTextDecoration& decoration, const CTextDecoration& ruby, const std::string& text) {
    const size_t at = out.size();
    if (at < previous.size() && previous[at] && previous[at]->IsLineBreak() == (text == "\n") &&
        std::as_const(*previous[at]).Decoration().Equals(decoration) &&
        std::as_const(*previous[at]).RubyDecoration().Equals(ruby))
      return std::move(previous[at]);
    auto run = std::make_unique<CTextLineSprite>(*m_services);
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

  for (const auto& [token, tokenAt] : tokens) {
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
          out.push_back(std::move(lineBreak));
          starts.push_back(tokenAt);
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
      out.push_back(std::move(run));
      starts.push_back(tokenAt);
    }
  }
}

}  // namespace parts::sprites
