#pragma once
// The development tools' registry of query functions: engines register plain functions by
// name, and the tools look them up and call them with the signature the name promises.
// A stand-in for the tools' own support library until the tools exist.
#include <string>
#include <vector>

namespace debugqueries {

using Function = void (*)();

// False for an empty name or a null function; a name registered again takes the new function.
bool RegisterFunc(const std::string& name, Function function);
// Null for a name never registered.
Function FindFunc(const std::string& name);
// In first-registration order.
std::vector<std::string> RegisteredNames();
void UnregisterAll();

// Registers a typed function under its name.
template <typename Result, typename... Args>
bool Register(const std::string& name, Result (*function)(Args...))
{
  return RegisterFunc(name, reinterpret_cast<Function>(function));
}

// The registered function cast back to the caller's signature; null when absent.
template <typename Signature>
Signature* Find(const std::string& name)
{
  return reinterpret_cast<Signature*>(FindFunc(name));
}

}  // namespace debugqueries
