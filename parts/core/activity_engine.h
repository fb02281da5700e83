#pragma once
// The activity files a scene opens by name. Until activities are built the engine answers
// as empty: it starts, finds nothing, and no scene ever holds an open activity.
#include <cstdint>
#include <string>
#include <vector>

namespace parts::core {

// One open activity of a scene: the numbers of the parts it made.
struct CActivityData {
  std::vector<int32_t> partNumbers;
};

class CActivityEngine {
public:
  virtual ~CActivityEngine() = default;
  bool Init() { return true; }
  // Drops every cached activity file.
  void Close() {}
  bool Exists(const std::string& name) const { return false; }
};

}  // namespace parts::core
