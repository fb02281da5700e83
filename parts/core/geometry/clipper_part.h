#pragma once
// A part that clips others by its alpha, as a draw state names it: counted like any
// interface (a state holds one reference), and asked for its drawable as it is now.
#include "foundation/common/interface.h"

namespace parts::core {

class IClipperPart : public IInterface {
public:
  // The drawable whose alpha clips; null while the part has none.
  virtual IInterface* GetClipperDrawable() const = 0;

protected:
  ~IClipperPart() = default;
};

}  // namespace parts::core
