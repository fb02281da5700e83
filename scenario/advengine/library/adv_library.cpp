// "ADVEngine": one table row per function.
#include "scenario/advengine/library/adv_library.h"

#include "scenario/advengine/adv_engine.h"
#include "scenario/advengine/call_arguments.h"
#include "scenario/advengine/function_names.h"
#include "vm/hll/libraries/table_dispatcher.h"

namespace advengine {

namespace {

using namespace korv43vm::hll::binding;

// Not owned; null until BindADVEngine sets it. The script functions below look at it at call time,
// so they follow a later binding without being registered again.
constinit CADVEngine* boundADVEngine = nullptr;

// The loaded function, or an empty one while no engine exists.
const CFunctionSyntax& Loaded()
{
  // Static so that the returned reference stays valid. Its queries give their defaults, such as 0
  // lines or an empty text, so callers need no null check.
  static const CFunctionSyntax none;
  return boundADVEngine ? boundADVEngine->Function() : none;
}

// Works on the file alone and leaves the loaded function untouched, so no engine is needed. An
// unreadable file gives an empty list and is treated like a file without functions.
void GetFunctionNamesOf(std::string path, IVMArray* names)
{
  const std::vector<std::string> found = GetFunctionNames(path);
  int count = int(found.size());
  // A count of 0 frees the array.
  if (!names || !names->Realloc(&count, 1)) return;
  for (int i = 0; i < count; ++i) names->SetString(i, found[size_t(i)].c_str());
}

bool Load(std::string name)
{
  CADVEngine* engine = boundADVEngine;
  return engine && engine->LoadFunction(name);
}

bool LoadFromFile(std::string path, std::string name)
{
  CADVEngine* engine = boundADVEngine;
  return engine && engine->LoadFunctionFromFile(path, name);
}

void Clear()
{
  // Goes to the engine rather than through Loaded, whose shared empty function is const and has
  // nothing to clear.
  if (CADVEngine* engine = boundADVEngine) engine->Function().Clear();
}

bool HasIf() { return Loaded().HasIf(); }
int GetLineCount() { return Loaded().GetLineCount(); }
std::string GetLineText(int line) { return Loaded().GetLineText(line); }

void OpenLineInEditor(int line)
{
  if (CADVEngine* engine = boundADVEngine) engine->OpenLineInEditor(line);
}

int GetLineType(int line) { return Loaded().GetLineType(line); }
std::string GetMessageText(int line) { return Loaded().GetMessageText(line); }
// Ignores its argument and answers true even with no engine bound.
bool Reserved(int) { return true; }
std::string GetCallName(int line) { return Loaded().GetCallName(line); }
// Qualified to reach the three-argument function of the enclosing namespace; this wrapper has the
// same name but takes only the line.
int GetArgumentTypeCode(int line) { return advengine::GetArgumentTypeCode(Loaded(), RunningProgram(), line); }

// The four argument readers fill the variable they are given, (variable, line, argument),
// only when the argument was read.
template <class T, auto Reader>
bool ReadArgument(Ref<T> variable, int line, int argument)
{
  T value{};
  // Reader writes to a local, so a failed read leaves the script's variable as it was, whatever
  // Reader put in value.
  const bool ok = Reader(Loaded(), RunningProgram(), line, argument, value);
  if (ok) variable.Set(value);
  return ok;
}

std::string GetIfCallName(int line) { return Loaded().GetIfCallName(line); }
std::string GetIfStringArgument(int line) { return Loaded().GetIfStringArgument(line); }
int GetIfValue(int line) { return Loaded().GetIfValue(line); }
std::string GetAttribute(std::string key) { return Loaded().GetAttribute(key); }

// Each row's number is its position, 0 to 20, so inserting or moving a row means renumbering the
// rows it shifts.
constexpr TableRow kLibrary[] = {
    Row<&GetFunctionNamesOf>(0, "ADV_GetFunctionNames"),
    Row<&Load>(1, "ADV_Load"),
    Row<&LoadFromFile>(2, "ADV_LoadFromFile"),
    Row<&Clear>(3, "ADV_Clear"),
    Row<&HasIf>(4, "ADV_HasIf"),
    Row<&GetLineCount>(5, "ADV_GetLineCount"),
    Row<&GetLineText>(6, "ADV_GetLineText"),
    Row<&OpenLineInEditor>(7, "ADV_OpenLineInEditor"),
    Row<&GetLineType>(8, "ADV_GetLineType"),
    Row<&GetMessageText>(9, "ADV_GetMessageText"),
    Row<&Reserved>(10, "ADV_Reserved"),
    Row<&GetCallName>(11, "ADV_GetCallName"),
    Row<&GetArgumentTypeCode>(12, "ADV_GetArgumentTypeCode"),
    Row<&ReadArgument<int, &GetCallArgumentInt>>(13, "ADV_GetArgumentInt"),
    Row<&ReadArgument<float, &GetCallArgumentFloat>>(14, "ADV_GetArgumentFloat"),
    Row<&ReadArgument<bool, &GetCallArgumentBool>>(15, "ADV_GetArgumentBool"),
    Row<&ReadArgument<std::string, &GetCallArgumentString>>(16, "ADV_GetArgumentString"),
    Row<&GetIfCallName>(17, "ADV_GetIfCallName"),
    Row<&GetIfStringArgument>(18, "ADV_GetIfStringArgument"),
    Row<&GetIfValue>(19, "ADV_GetIfValue"),
    Row<&GetAttribute>(20, "ADV_GetAttribute"),
};
static_assert(RowsInPlace(kLibrary) && RowsNamed(kLibrary, kFunctionNames));

}  // namespace

void RegisterScriptLibrary() { RegisterTable<kLibrary>("ADVEngine"); }

// The engine must outlive its binding; passing null returns the queries to their defaults and
// makes the loads fail.
void BindADVEngine(CADVEngine* engine) { boundADVEngine = engine; }

}  // namespace advengine
