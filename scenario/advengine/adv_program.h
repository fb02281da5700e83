#pragma once
// What the engine reads of the running program: its globals by name and the declared
// parameters of its script functions. Every look-up is exact: a global or default of
// another type than the one asked for counts as absent.
#include <cstdint>
#include <string>
#include <vector>

namespace advengine {

class IADVProgram {
public:
  virtual bool GetGlobalInt(const std::string& name, int32_t& out) = 0;
  virtual bool GetGlobalFloat(const std::string& name, float& out) = 0;
  virtual bool GetGlobalBool(const std::string& name, bool& out) = 0;
  virtual bool GetGlobalString(const std::string& name, std::string& out) = 0;
  // One type code per declared parameter; false when there is no such function.
  virtual bool GetFunctionArgTypes(const std::string& function, std::vector<int32_t>& out) = 0;
  virtual bool GetFunctionArgDefaultInt(const std::string& function, int argument, int32_t& out) = 0;
  virtual bool GetFunctionArgDefaultFloat(const std::string& function, int argument, float& out) = 0;
  virtual bool GetFunctionArgDefaultBool(const std::string& function, int argument, bool& out) = 0;
  virtual bool GetFunctionArgDefaultString(const std::string& function, int argument, std::string& out) = 0;

protected:
  ~IADVProgram() = default;
};

// The program the machine is running (every look-up fails while none runs).
IADVProgram& RunningProgram();

}  // namespace advengine
