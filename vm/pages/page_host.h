#pragma once
// What the page manager needs of the machine that owns it: the declarations of functions
// and structs in the slot form pages use, a way to run a struct's constructor or
// destructor on a page, and the user notice for the manager's own two messages.
#include <cstdint>
#include <span>

#include "vm/pages/page.h"

namespace korv43vm {

class IPageHost {
public:
  // Number of functions of the program (F): struct s has type number F + s.
  virtual int32_t FunctionCount() = 0;
  virtual int32_t StructCount() = 0;
  // Variables of function f; false when f is no function.
  virtual bool FunctionSlots(int32_t f, std::span<const SlotDecl>& out) = 0;
  // Members of struct s; false when s is no struct.
  virtual bool StructSlots(int32_t s, std::span<const SlotDecl>& out) = 0;
  // Constructor and destructor function numbers of struct s, -1 for none.
  virtual int32_t StructConstructor(int32_t s) = 0;
  virtual int32_t StructDestructor(int32_t s) = 0;
  // Runs method function f with the struct page as "this"; false on failure.
  virtual bool RunMethod(int32_t f, int32_t page) = 0;
  // Shows a user notice (CP932 text).
  virtual void Notice(const char* text) = 0;

protected:
  ~IPageHost() = default;
};

}  // namespace korv43vm
