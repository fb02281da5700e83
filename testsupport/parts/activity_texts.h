#pragma once
// Activity texts (".pact") as the tests write them, from a description of the part nodes
// and independent of the runtime's writer: code page 932, CR LF lines, "*" + tab per
// level, and the fuzz seeds made of them. Names and keys are given as UTF-8.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "testsupport/seeds/seed_corpus.h"

namespace testsupport::parts {

struct ActivityPartNode {
  explicit ActivityPartNode(std::string nodeName, std::string partType = "低レベルパーツ")
      : name(std::move(nodeName)), type(std::move(partType))
  {
  }
  // A line of the part node ("アルファ = 10").
  ActivityPartNode& Line(std::string line);
  // A line of "種類別情報" after the part type.
  ActivityPartNode& KindLine(std::string line);
  ActivityPartNode& Closed(int32_t value);
  // The destinations (none: no "遷移先" line) and the method line.
  ActivityPartNode& Intent(std::vector<std::string> to, int32_t how);
  ActivityPartNode& Child(ActivityPartNode child);
  // A name in "子パーツリスト" that has no node.
  ActivityPartNode& Listed(std::string childName);

  std::string name;
  std::string type;  // "" writes no "種類別情報"
  std::vector<std::string> lines;
  std::vector<std::string> kindLines;
  int32_t closed = -1;  // -1: no "閉じている" line
  std::vector<std::string> destinations;
  int32_t method = -1;  // -1: no "遷移方法" line
  std::vector<ActivityPartNode> children;
  std::vector<std::string> listedOnly;
};

struct ActivityText {
  ActivityText& Versions(int32_t parts, int32_t text);
  ActivityText& EndKeys(std::vector<int32_t> keys);
  ActivityText& Part(ActivityPartNode part);
  // Written as given (already escaped).
  ActivityText& Extension(std::string text);
  // No "アクティビティ" tree at all.
  ActivityText& WithoutParts();

  int32_t partsVersion = 18;
  int32_t version = 5;
  std::vector<int32_t> endKeys;
  std::vector<ActivityPartNode> parts;
  bool withActivityNode = true;
  std::string extension;
};

std::string WriteActivityText(const ActivityText& text);
// Valid texts (nested children, intents, end keys, links, a radio box with its check
// boxes) and broken ones (a name given twice, a bad part type, unreadable text).
seeds::SeedFiles ActivityTextSeeds();

}  // namespace testsupport::parts
