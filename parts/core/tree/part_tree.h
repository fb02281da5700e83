#pragma once
// The operations that change the links between parts. Links live in the models (parent
// number, ordered child numbers) and are always followed by number, so a deleted part
// simply stops being found. Every part holds one unit for itself.
#include <cstdint>

namespace parts::core {

class CGUIComponent;

class CGUIComponentTreeUnit {
public:
  explicit CGUIComponentTreeUnit(CGUIComponent& owner) : m_owner(owner) {}
  ~CGUIComponentTreeUnit() = default;

  // Makes the child (created when missing) point at this part. Refuses numbers of 0 or
  // less (error dialog), controller parts and cycles (message box). The caller adds the
  // number to this part's child list when it succeeds.
  bool AttachChild(int32_t child);
  // Hands a listed child to this part's controller root.
  void RemoveChild(int32_t child);
  void RemoveAllChildren();
  // Children to the controller root; this part off its parent's list.
  void Detach();
  void MoveToControllerRoot();
  // True (after the message box) when making `child` a child of this part closes a cycle.
  bool HasCycle(CGUIComponent& child);
  // Rebuilds the child links of this part's subtree after a load.
  void RelinkChildren();

private:
  CGUIComponent& m_owner;
};

}  // namespace parts::core
