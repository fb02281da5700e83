#pragma once
// The per-frame model registry: objects whose frame step the program runs once a frame
// through one script call, in the order they registered. The registry is handed out by
// the component supplier without reference counting.
#include "foundation/common/interface.h"

// An object with a frame step; false stops the frame's remaining steps.
class IGavrelModel {
public:
  virtual bool Update() = 0;

protected:
  ~IGavrelModel() = default;
};

class IGavrelModelEngine {
public:
  // Moves the model to the end when it is listed already; true.
  virtual bool Add(IGavrelModel* model) = 0;
  // Erases the model; false when it is not listed.
  virtual bool Remove(IGavrelModel* model) = 0;
  virtual ~IGavrelModelEngine() = default;
};
