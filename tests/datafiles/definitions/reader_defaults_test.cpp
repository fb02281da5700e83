/*
 * Checks that the wrappers around readers, trees and arrays pass on what the wrapped object
 * answers and give defaults when they wrap nothing. A fake reader serves two values from a map and
 * a fake array serves one element, so no definition file is parsed. The test reads through filled
 * wrappers first, checks the reference count once they are gone, and then makes the same kind of
 * calls on empty ones.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "datafiles/definitions/reader_defaults.h"
#include "foundation/common/ref_forms.h"

namespace {

// A reader over a few fixed values, counting its references.
class FakeReader : public common::CKeptRefCount<IEXReader> {
public:
  bool Reload() override { return true; }
  bool GetNodeNames(IVMArray*, const char*) override { return false; }
  bool GetDefineNames(IVMArray*, const char*) override { return false; }
  int GetType(const char*) override { return 0; }
  bool Exists(const char* p) override { return values.count(p) != 0; }
  // Exists is asked first because `values[p]` would add a missing name to the map. A name that is
  // present must hold a number, as std::stoi throws on other text.
  int GetInt(const char* p, int d) override { return Exists(p) ? std::stoi(values[p]) : d; }
  float GetFloat(const char* p, float d) override { return Exists(p) ? std::stof(values[p]) : d; }
  void GetString(IString* out, const char* p, const char* d) override
  {
    if (out) out->Set(Exists(p) ? values[p].c_str() : d);
  }
  int GetNodeCount() override { return 1; }
  int GetDefineCount() override { return 0; }
  bool GetNodeName(IString* out, int i) override
  {
    // Only index 0 has a name; refusing the others lets the test see what the wrapper makes of a
    // false answer.
    if (!out || i != 0) return false;
    out->Set("node");
    return true;
  }
  bool GetDefineName(IString*, int) override { return false; }
  // Answers itself without adding a reference, so the caller must not release the result.
  IEXTreeReader* GetTree(const char* n) override { return std::string(n) == "self" ? this : nullptr; }
  IEXTableReader* GetTable(const char*) override { return nullptr; }
  IEXArrayReader* GetArray(const char*) override { return nullptr; }

  // Values are kept as text and converted when read, so "7" answers both 7 and 7.0f.
  std::map<std::string, std::string> values{{"a.i", "7"}, {"a.s", "text"}};
};

class FakeArray : public IEXArrayReader {
public:
  int GetType(int i) override { return i == 0 ? 1 : 0; }
  bool Exists(int i) override { return i == 0; }
  int GetSize() override { return 1; }
  int GetInt(int i, int d) override { return i == 0 ? 42 : d; }
  float GetFloat(int i, float d) override { return i == 0 ? 42.f : d; }
  // Gives the default even for element 0, and `out` must not be null here.
  void GetString(IString* out, int, const char* d) override { out->Set(d); }
};

TEST(ReaderWrappers, ValuesOrDefaults)
{
  FakeReader fake;
  {
    // The inner block destroys the wrappers before the count is checked below; a reference still
    // held would leave it above 1.
    fake.AddRef();
    exfile::CEXReaderHolder reader(&fake);
    EXPECT_EQ(reader.GetString("a.s", "d"), "text");
    EXPECT_EQ(reader.GetString("zz", "d"), "d");  // the reader answers the default
    exfile::CEXTreeReader tree(&fake);
    EXPECT_EQ(tree.GetInt("a.i", 1), 7);
    EXPECT_EQ(tree.GetInt("zz", 1), 1);
    EXPECT_FLOAT_EQ(tree.GetFloat("a.i", 0.5f), 7.f);
    EXPECT_EQ(tree.GetString("a.s", "d"), "text");
    EXPECT_EQ(tree.GetNodeName(0), "node");
    // The fake refuses index 1 and the wrapper turns that into an empty text.
    EXPECT_EQ(tree.GetNodeName(1), "");
    EXPECT_EQ(tree.GetDefineName(0), "");
    EXPECT_EQ(tree.GetTree("self"), &fake);
  }
  EXPECT_EQ(fake.RefCount(), 1);  // the wrapper gave its reference back

  // Without a reader: the tree wrapper answers the default, the reader wrapper "".
  exfile::CEXReaderHolder noReader;
  EXPECT_EQ(noReader.GetString("a.s", "d"), "");
  exfile::CEXTreeReader noTree;
  EXPECT_EQ(noTree.GetString("a.s", "d"), "d");
  EXPECT_EQ(noTree.GetInt("a.i", 3), 3);
  EXPECT_FLOAT_EQ(noTree.GetFloat("a.i", 2.5f), 2.5f);
  EXPECT_EQ(noTree.GetNodeName(0), "");
  EXPECT_EQ(noTree.GetTree("self"), nullptr);

  FakeArray array;
  // `none` is built without an array, so its calls below are answered by the wrapper alone.
  exfile::CEXArrayReader a(&array), none;
  EXPECT_EQ(a.GetInt(0, 1), 42);
  EXPECT_EQ(a.GetInt(5, 1), 1);
  EXPECT_EQ(a.GetString(0, "x"), "x");
  EXPECT_EQ(none.GetInt(0, 9), 9);
  EXPECT_EQ(none.GetString(0, "y"), "y");
  EXPECT_FALSE(exfile::CEXTableReader());
}

}  // namespace
