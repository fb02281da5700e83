#pragma once
// The one order in which the main system creates the engine components, and the reverse
// order in which it destroys them. Creation first destroys everything left, then runs the
// creators in order and stops at the first that fails (what was created stays until the
// next destruction). Destruction releases in exactly the reverse order, skipping what
// does not exist, and empties the debugger's sound rows right after the sound engine;
// the registry goes last.
#include <functional>
#include <string>
#include <vector>

#include "shell/components/component_context.h"

namespace components {

struct ComponentStep {
  const char* name;
  bool (*create)(const ComponentContext& context);
  // True when something existed and was released; null for steps with nothing to release.
  bool (*destroy)();
};

const std::vector<ComponentStep>& ComponentSteps();

bool CreateComponents(const ComponentContext& context);
void DestroyComponents();

// Sees "create <name>" before each creator runs, "destroy <name>" for each release and
// "empty sound debug rows"; for tests.
using OrderRecorder = std::function<void(const std::string& event)>;
void SetOrderRecorder(OrderRecorder recorder);

}  // namespace components
