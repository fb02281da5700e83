/*
 * Makes the typed values that events and messages carry: each maker starts from a default value
 * and sets the type code and the one matching field, so the other fields still read as zero, false
 * or empty.
 */
#include "parts/core/events/event_args.h"

#include <utility>

namespace parts::core {

CGUIMessageVariable CGUIMessageVariable::Int(int32_t value)
{
  CGUIMessageVariable v;
  v.type = 1;
  v.intValue = value;
  return v;
}

CGUIMessageVariable CGUIMessageVariable::Float(float value)
{
  CGUIMessageVariable v;
  v.type = 2;
  v.floatValue = value;
  return v;
}

CGUIMessageVariable CGUIMessageVariable::Bool(bool value)
{
  CGUIMessageVariable v;
  v.type = 3;
  v.boolValue = value;
  return v;
}

CGUIMessageVariable CGUIMessageVariable::String(std::string value)
{
  CGUIMessageVariable v;
  v.type = 4;
  v.stringValue = std::move(value);
  return v;
}

}  // namespace parts::core
