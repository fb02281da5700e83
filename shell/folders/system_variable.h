/*
 * Offers two independent name-to-text tables through one interface. Apart from the counts, each
 * public method hands its own table to a private static helper shared by both, so the two sets of
 * methods follow the same rules. The same name may hold different texts in each table.
 */
#pragma once
// The main system's two name-to-text tables; they live as long as the main system and
// survive returns to the title.
#include <map>
#include <string>

#include "contracts/folders/folder_interfaces.h"

namespace korv40 {

class CSystemVariable : public ISystemVariable {
public:
  bool Exists(const char* name) override { return Has(m_first, name); }
  void Set(const char* name, const char* text) override { Put(m_first, name, text); }
  // The pointer leads into the stored text, so it must not be kept past a Set or Erase of that
  // name.
  const char* Get(const char* name) override { return Find(m_first, name); }
  int GetCount() override { return static_cast<int>(m_first.size()); }
  // Indexes follow name order, not the order of setting: after setting "b" and then "a", index 0
  // gives the text of "a".
  const char* GetValueAt(int index) override { return At(m_first, index); }
  void Erase(const char* name) override { Remove(m_first, name); }

  bool Exists2(const char* name) override { return Has(m_second, name); }
  void Set2(const char* name, const char* text) override { Put(m_second, name, text); }
  const char* Get2(const char* name) override { return Find(m_second, name); }
  int GetCount2() override { return static_cast<int>(m_second.size()); }
  const char* GetValueAt2(int index) override { return At(m_second, index); }
  void Erase2(const char* name) override { Remove(m_second, name); }

private:
  // std::string orders by unsigned byte comparison.
  using Table = std::map<std::string, std::string>;

  static bool Has(const Table& t, const char* name);
  static void Put(Table& t, const char* name, const char* text);
  static const char* Find(const Table& t, const char* name);
  static const char* At(const Table& t, int index);
  static void Remove(Table& t, const char* name);

  Table m_first;
  Table m_second;
};

}  // namespace korv40
