#pragma once
// The default pictures of the controls: a bevelled face in the control's colour, with an
// arrow or a check mark on some, drawn by construction steps. An object holds a colour
// and one drawing routine and appends the routine's steps to the construction sprite of
// one state slot; the caller creates the surface before and builds the sprite after.
#include <cstdint>

#include "parts/construction/construction_sprite.h"
#include "parts/sprites/sprite_holder.h"

namespace parts::controls {

// Adds the steps of a picture of width x height to a state slot (1 normal, 2 on cursor,
// 3 pressed) of a sprite holder, making the slot a construction sprite first.
class IAddConstructionPartsProcess {
public:
  virtual void AddSteps(sprites::CLLParts& holder, int32_t width, int32_t height, int32_t state) = 0;
  // Whether the picture changed since AddSteps last ran.
  virtual bool IsChanged() const = 0;

protected:
  ~IAddConstructionPartsProcess() = default;
};

// The drawing routines: a face, optionally with a mark.
enum class EPlainRoutine : int32_t {
  kNone,
  kNormal,
  kOnCursor,
  kPressed,
  kDisabled,
  kPressedOnCursor,
  kUpArrowNormal,
  kUpArrowOnCursor,
  kUpArrowPressed,
  kUpArrowDisabled,
  kDownArrowNormal,
  kDownArrowOnCursor,
  kDownArrowPressed,
  kDownArrowDisabled,
  kLeftArrowNormal,
  kLeftArrowOnCursor,
  kLeftArrowPressed,
  kLeftArrowDisabled,
  kRightArrowNormal,
  kRightArrowOnCursor,
  kRightArrowPressed,
  kRightArrowDisabled,
  kCheckNormal,
  kCheckOnCursor,
  kCheckPressed,
  kCheckDisabled,
};

class CGUIPlainCG final : public IAddConstructionPartsProcess {
public:
  CGUIPlainCG() = default;
  CGUIPlainCG(int32_t r, int32_t g, int32_t b, EPlainRoutine routine) : m_routine(routine), m_r(r), m_g(g), m_b(b) {}

  // Marks the object changed only when the routine differs.
  void SetRoutine(EPlainRoutine routine);
  EPlainRoutine GetRoutine() const { return m_routine; }
  // Not clamped; does not mark the object changed.
  void SetColor(int32_t r, int32_t g, int32_t b);

  void AddSteps(sprites::CLLParts& holder, int32_t width, int32_t height, int32_t state) override;
  bool IsChanged() const override { return m_changed; }
  // The routine's steps appended to a construction sprite's list (the state is unused by
  // the routines of this build; pressed and disabled variants are routines of their own).
  void AddStepsTo(construction::CConstructionSprite& sprite, int32_t width, int32_t height);

private:
  bool m_changed = false;
  EPlainRoutine m_routine = EPlainRoutine::kNone;
  int32_t m_r = 200, m_g = 200, m_b = 200;
};

}  // namespace parts::controls
