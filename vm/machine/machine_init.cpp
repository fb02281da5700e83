// Start-up of the machine: the main-system interfaces, the program image, the global
// area with its initial values, the global constructor and the frame of main.
#include <cstring>

#include "contracts/folders/folder_interfaces.h"
#include "contracts/startup/ini_interfaces.h"
#include "foundation/common/sjis.h"
#include "foundation/filesystem/file_functions.h"
#include "foundation/report/report.h"
#include "platform/fs/file.h"
#include "vm/debug/call_profiler.h"
#include "vm/hll/hll_binder.h"
#include "vm/hll/libraries/machine_services.h"
#include "vm/image/type_codes.h"
#include "vm/image/wex_file.h"
#include "vm/machine/call_limits.h"
#include "vm/machine/machine.h"
#include "vm/machine/notices.h"
#include "vm/machine/text.h"
#include "vm/memory/memory_file_compress.h"

namespace korv43vm {

namespace {

// The cast is unchecked, so T must be the interface that guid stands for. A null from GetInterface
// passes through as null, which is why callers test the pointer before using it.
template <class T>
T* Ask(IMainSystem* mainSystem, const GUID& guid)
{
  return static_cast<T*>(mainSystem->GetInterface(&guid));
}

// Position in the result is the slot number, so the order of the variables has to be kept.
std::vector<SlotDecl> ToSlots(std::span<const CVariable> vars)
{
  std::vector<SlotDecl> out;
  out.reserve(vars.size());
  for (const CVariable& v : vars) out.push_back(SlotDecl{v.Type(), v.StructType()});
  return out;
}

std::vector<SlotDecl> ToSlots(const std::vector<CGlobal>& globals)
{
  std::vector<SlotDecl> out;
  out.reserve(globals.size());
  for (const CGlobal& g : globals) out.push_back(SlotDecl{g.type, g.structType});
  return out;
}

void Notify(const char* utf8) { notices::ShowMessage(common::SJIS(utf8)); }

}  // namespace

// Every pointer is stored before the test at the end, so a false return can leave some of the
// members set and others null.
bool CHelvoVM::TakeInterfaces(IMainSystem* mainSystem)
{
  if (!mainSystem) return false;
  m_mainSystem = mainSystem;
  m_winMsg = Ask<IWinMsg>(mainSystem, iid::kWinMsg);
  m_shutdown = Ask<IShutdown>(mainSystem, iid::kShutdown);
  m_reset = Ask<IReset>(mainSystem, iid::kReset);
  m_path = Ask<IKorv4xPath>(mainSystem, iid::kKorv4xPath);
  m_ini2 = Ask<IKorv40Ini2>(mainSystem, iid::kKorv40Ini2);
  m_timer = Ask<ITimer>(mainSystem, iid::kTimer);
  m_debugModeFace = Ask<IDebugMode>(mainSystem, iid::kDebugMode);
  return m_winMsg && m_shutdown && m_reset && m_path && m_ini2 && m_timer && m_debugModeFace;
}

// The order matters: LoadImage and DeleteSuspendFile use the pointers TakeInterfaces stores, and
// Launch needs the program that LoadImage hands to Prepare.
bool CHelvoVM::Init(IMainSystem* mainSystem, IInitMainSystem* initMainSystem)
{
  if (!initMainSystem || !TakeInterfaces(mainSystem)) {
    return ReportError(common::SJIS("MainSystemからインターフェイスの取得に失敗しました"));
  }
  m_debugMode = m_debugModeFace->IsDebugMode();
  m_compress = std::make_unique<CMemoryFileCompress>();
  if (!m_compress->Init()) {
    Notify("メモリ圧縮ライブラリの初期化に失敗しました");
    return false;
  }
  if (!LoadImage(mainSystem)) {
    Notify("VMの初期化に失敗しました");
    return false;
  }
  // The engines come up after the image is loaded but before Launch, which is where script code
  // such as the global constructor first runs.
  if (!initMainSystem->InitEngines()) return false;
  DeleteSuspendFile();
  return Launch();
}

bool CHelvoVM::LoadImage(IMainSystem* mainSystem)
{
  auto* ini = Ask<IKorv40Ini>(mainSystem, iid::kKorv40Ini);
  auto* debugFile = Ask<IDebugFile>(mainSystem, iid::kDebugFile);
  auto* gameVersion = Ask<IGameVersion>(mainSystem, iid::kGameVersion);
  if (!ini || !debugFile || !gameVersion) return false;

  const char* codeName = ini->GetCodeName();
  // The file name is appended with no separator in between, so the start folder has to end with
  // its own.
  std::string path = m_path->GetStartFolder();
  path += codeName && *codeName ? codeName : "code.wex";
  // Every failure of the image load, library binding included, names the file.
  auto imageFailed = [&path] {
    notices::ShowMessage(FormatText("ORNファイル【 %s 】の解析に失敗しました", filesystem::ShownPath(path).c_str()));
    return false;
  };
  m_image = std::make_unique<CWexFile>();
  if (!m_image->Load(path)) {
    // Where the body broke goes to the debug output only; the boxes keep their texts.
    if (!m_image->BodyReadError().field.empty()) DebugPrintLine(m_image->BodyReadError().Describe().c_str());
    if (!m_image->ErrorMessage().empty()) notices::ShowMessage(m_image->ErrorMessage());
    return imageFailed();
  }
  // In debug mode the debug file must describe as many functions as the image holds. A mismatch
  // ends the load without the box naming the file; Init still shows its general message.
  if (m_debugMode && debugFile->GetFunctionCount() != int(m_image->Functions().size())) return false;
  gameVersion->Set(m_image->GameVersion());

  // The view points into m_image instead of copying it, and Prepare stores the view in m_program.
  // The image must therefore stay alive and unreplaced for as long as that program is in use.
  ProgramView view;
  view.code = m_image->Code().data();
  view.codeSize = m_image->Code().size();
  view.functions = &m_image->Functions();
  view.structs = &m_image->Structs();
  view.globals = &m_image->Globals();
  view.initialValues = &m_image->InitialValues();
  view.mainFunction = m_image->MainFunction();
  view.gameVersion = m_image->GameVersion();
  view.messageCount = int32_t(m_image->Messages().Count());
  // The global constructor is recognised by the name "0". The loop does not stop at a match, so
  // the last function of that name wins.
  for (size_t i = 0; i < view.functions->size(); ++i) {
    if ((*view.functions)[i].name == "0") view.globalConstructor = int32_t(i);
  }
  if (!korv43vm::hll::BindLibraries(m_image->Libraries())) return imageFailed();
  view.libraries = &m_image->Libraries();
  view.image = m_image.get();
  view.strings = &m_image->Strings();
  Prepare(view);
  return RegisterMessageFunctions(*this);
}

// Shared by Init, through LoadImage, and Start. It replaces m_program and rebuilds the tables
// derived from it, which are indexed by function or struct number and so must stay in step with
// the program's lists.
void CHelvoVM::Prepare(const ProgramView& program)
{
  MakeRunning();
  m_program = program;
  m_functionSlots.clear();
  m_structSlots.clear();
  if (program.functions) {
    for (const CFunction& f : *program.functions) m_functionSlots.push_back(ToSlots(f.variables));
  }
  m_plainCalls.assign(m_functionSlots.size(), PlainCall{});
  for (size_t i = 0; i < m_functionSlots.size(); ++i) {
    const CFunction& f = (*program.functions)[i];
    PlainCall& call = m_plainCalls[i];
    call.address = f.address;
    // A negative argument count is treated as zero.
    const int32_t arguments = f.argumentSlots < 0 ? 0 : f.argumentSlots;
    // A call is plain when its arguments fit both the function's slots and kMaxArgumentCells, its
    // address lies inside the code and every slot has a plain type. The unsigned cast makes an
    // address of -1 become 4294967295, so one comparison covers both ends. Other functions keep a
    // default entry with only the address filled in.
    bool plain = size_t(arguments) <= m_functionSlots[i].size() && arguments <= kMaxArgumentCells &&
                 uint32_t(f.address) < program.codeSize;
    for (const SlotDecl& d : m_functionSlots[i]) plain = plain && IsPlainTypeCode(d.type);
    if (plain) {
      call.cells = arguments;
      std::vector<int32_t> types;
      types.reserve(m_functionSlots[i].size());
      for (const SlotDecl& d : m_functionSlots[i]) types.push_back(d.type);
      // Only the address of the shared layout is kept, so m_pages must hold it in place while
      // m_plainCalls is used.
      call.layout = &m_pages.ShareLayout(std::move(types));
      call.slots = uint32_t(call.layout->size());
    }
  }
  if (program.structs) {
    for (const CStruct& s : *program.structs) m_structSlots.push_back(ToSlots(s.members));
  }
  m_globalSlots = program.globals ? ToSlots(*program.globals) : std::vector<SlotDecl>();
  m_codeStart = program.code;
  m_codeEnd = program.code + program.codeSize;
  m_ip = m_codeStart;
  IndexSteps();
  m_mayExecute = true;
  if (m_debugMode) m_profiler->Init(program);
}

// Entry for a program that is already in memory: no interfaces are fetched, no image is read and
// no engines are started.
bool CHelvoVM::Start(const ProgramView& program)
{
  Prepare(program);
  return Launch();
}

// Globals must exist before the global constructor runs, and that runs before main's frame is
// pushed. Main itself is only made ready here, not executed.
bool CHelvoVM::Launch()
{
  if (!CreateGlobalObjects()) return false;
  if (!RunGlobalConstructor()) return false;
  if (!CreateMainFrame()) return false;
  CheckBreakFile();
  return true;
}

// A null save folder counts as empty, and a backslash is added only where missing: "C:\Game\" with
// "Save" gives "C:\Game\Save\SystemSuspend.asd". A file that is not there is no error.
void CHelvoVM::DeleteSuspendFile()
{
  std::string path = m_path->GetUserFolder();
  const char* save = m_ini2->GetSaveFolder();
  path += save ? save : "";
  if (!path.empty() && path.back() != '\\') path += '\\';
  path += "SystemSuspend.asd";
  if (filesystem::IsFileExist(path)) filesystem::DeleteFile(path);
}

// Type numbers run through functions, then structs, then the global area: with 10 functions and 4
// structs the global page gets 14.
bool CHelvoVM::CreateGlobalObjects()
{
  // The number is recorded before the slots are filled: constructors of global objects
  // already see the global area.
  int32_t typeNumber = int32_t(m_functionSlots.size() + m_structSlots.size());
  int32_t n = m_pages.CreatePage(kPageGlobal);
  if (n < 0) {
    return ReportError(common::SJIS("グローバルページの作成に失敗：命令コード【 CreateGlobalObjects 】"));
  }
  m_pages.SetGlobalPageNumber(n);
  m_globalPageNo = n;
  if (!m_pages.GetPage(n)->InitSlots(m_globalSlots, typeNumber, true)) return false;
  if (!ApplyInitialValues()) return false;
  m_frames.Kinds().Push(kFrameBottom);
  return true;
}

// Entries are applied in list order and the first bad one fails start-up, leaving earlier ones in
// place. A program without a list succeeds.
bool CHelvoVM::ApplyInitialValues()
{
  if (!m_program.initialValues) return true;
  CPage* global = m_pages.GetPage(m_globalPageNo);
  if (!global) return false;
  for (const CInitialValue& v : *m_program.initialValues) {
    int32_t index = v.global;
    // The unsigned comparison also refuses negative indexes.
    if (uint32_t(index) >= global->SlotCount()) return false;
    int32_t* slots = global->Data().Slots();
    switch (v.type) {
    case kTypeInt:
    case kTypeBool: slots[index] = v.intValue; break;
    // The slot takes the float's bit pattern, not its converted value: 1.0 is stored as
    // 0x3F800000, not as 1.
    case kTypeFloat: {
      int32_t bits;
      std::memcpy(&bits, &v.floatValue, 4);
      slots[index] = bits;
      break;
    }
    case kTypeString: {
      // The slot already holds the number of a string page, so the text goes into that page and
      // the slot stays as it is.
      CPage* text = m_pages.GetPage(slots[index]);
      if (!text || !text->SetString(v.textValue.c_str())) return false;
      break;
    }
    case kTypeRefInt:
    case kTypeRefFloat:
    case kTypeRefBool:
      // The reference fills two slots, so the last slot of the page cannot start one. The bounds
      // test comes first, so a refused entry takes no reference on page 0.
      if (uint32_t(index) + 1 >= global->SlotCount() || !m_pages.AddRef(0)) return false;
      slots[index] = 0;
      slots[index + 1] = v.intValue;
      break;
    case kTypeRefString:
    case kTypeRefStruct:
    case kTypeRefIntArray:
    case kTypeRefFloatArray:
    case kTypeRefStringArray:
    case kTypeRefStructArray:
    case kTypeRefBoolArray:
    case kTypeRefDelegate:
    case kTypeRefDelegateArray: {
      // Here intValue names another global slot whose page is shared. If slot 2 holds page 9, an
      // entry for slot 5 with value 2 stores 9 in slot 5 and adds a reference to page 9. The slot
      // is read now, so a source set by the list must come earlier. A page of -1 is copied without
      // a reference.
      if (uint32_t(v.intValue) >= global->SlotCount()) return false;
      int32_t page = slots[v.intValue];
      slots[index] = page;
      if (page != -1) m_pages.AddRef(page);
      break;
    }
    default: return false;
    }
  }
  return true;
}

// A negative number means the program has no global constructor, which counts as success.
// Otherwise it runs nested, inside this call, with a marker constant as return address where
// RunSubrutine passes a code offset.
bool CHelvoVM::RunGlobalConstructor()
{
  int32_t f = m_program.globalConstructor;
  if (f < 0) return true;
  const CFunction* fn = Function(f);
  if (!fn) {
    return ReportError(FormatText("存在しない関数番号【 %d 】を取得しようとしました", f));
  }
  int32_t local = m_pages.CreateLocalPage(f);
  if (local < 0) {
    return ReportOpcodeError("CreateGlobalConstructor", common::SJIS("関数ページの作成に失敗しました"));
  }
  if (!PushLocalPage(local)) return false;
  PushFrame(kFrameMain, kReturnEndOfGlobalConstructor, fn->address);
  RunNested();
  return true;
}

// Unlike the global constructor, main is required, so a number without a function is an error.
bool CHelvoVM::CreateMainFrame()
{
  const CFunction* fn = Function(m_program.mainFunction);
  if (!fn) {
    return ReportError(FormatText("存在しない関数番号%d：命令コード【 CreateMainFunc 】", m_program.mainFunction));
  }
  int32_t local = m_pages.CreateLocalPage(m_program.mainFunction);
  if (local < 0) {
    return ReportError(common::SJIS("関数ページの作成に失敗：命令コード【 CreateMainFunc 】"));
  }
  if (!PushLocalPage(local)) return false;
  PushFrame(kFrameMain, kReturnEndOfMain, fn->address);
  return true;
}

// The name is relative, so it is looked up in the current directory, and a folder called that does
// not count. m_go is cleared in either mode, but the state turns to halted only in debug mode and
// only from running, so a state such as kQuit survives.
void CHelvoVM::CheckBreakFile()
{
  if (!filesystem::IsFileExist("Break.Inf") || filesystem::IsFolderExist("Break.Inf")) return;
  m_go = false;
  if (m_debugMode && m_state == kRunning) m_state = kHalted;
}

}  // namespace korv43vm
