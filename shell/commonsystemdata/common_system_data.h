#pragma once
// Named, typed values the program shares across every save slot of a game, kept in one
// "CSD" file that the program names and loads and the main window writes back when the
// game closes or returns to the title.
//
// One process-wide object exists between its component creation and destruction.
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace commonsystemdata {

enum PropertyType : int32_t { kInt = 1, kFloat = 2, kString = 3, kBool = 4 };

// Only the member of its type means anything.
struct CProperty {
  int32_t type = 0;
  int32_t intValue = 0;
  float floatValue = 0.0f;
  std::string stringValue;
  bool boolValue = false;
};

using PropertyMap = std::map<std::string, CProperty>;

inline constexpr char kSignature[] = "CSD";
inline constexpr int32_t kVersion = 0;

// The whole file; false (nothing) when a property has an unknown type or compression fails.
bool WriteCsdImage(const PropertyMap& properties, std::vector<uint8_t>& out);
// Outcome of reading a file: Empty for a file that stores no block (sizes of 0).
enum class CsdRead { Ok, Empty, Bad };
CsdRead ReadCsdImage(std::span<const uint8_t> bytes, PropertyMap& out);

class CCommonSystemData {
public:
  void SetFileName(const std::string& path) { m_fileName = path; }
  const std::string& FileName() const { return m_fileName; }

  // True without writing while no file is named; a failed write is told to the player.
  bool Save() const;
  // A missing file leaves the values as they are (true). A damaged file leaves them as
  // they are and answers false; only a whole, sound file replaces them.
  bool Load();

  // False when the name already holds another type.
  bool SetInt(const std::string& name, int32_t value);
  bool SetFloat(const std::string& name, float value);
  bool SetString(const std::string& name, const std::string& value);
  bool SetBool(const std::string& name, bool value);
  // False (out untouched) unless the name holds that type.
  bool GetInt(const std::string& name, int32_t& out) const;
  bool GetFloat(const std::string& name, float& out) const;
  bool GetString(const std::string& name, std::string& out) const;
  bool GetBool(const std::string& name, bool& out) const;

  const PropertyMap& Properties() const { return m_properties; }

private:
  // The property of the name, created with the type when new; null when it holds another.
  CProperty* Slot(const std::string& name, int32_t type);
  const CProperty* Find(const std::string& name, int32_t type) const;

  std::string m_fileName;
  PropertyMap m_properties;
};

// The process-wide object; null outside a component set. Kept: one object per process by
// design, made by the component order for the script library (whose calls carry no
// context) and saved by the main window at the close and at a reset.
CCommonSystemData* GetCommonSystemData();
bool CreateCommonSystemData();
// True when the object existed.
bool DestroyCommonSystemData();

}  // namespace commonsystemdata
