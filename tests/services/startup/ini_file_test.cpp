/*
 * Start-up texts are parsed from real files in a temporary folder, and both the stored values and
 * the notices shown on the way are compared. Most tests go through ParseText with a fresh
 * CIniFile, so no value carries over from one case to the next. The last tests call the extension
 * and folder helpers and the tokenizer CTokenFile directly, which explains many of the parser's
 * results. Literals here are UTF-8 while the parser works on code page 932, so Japanese text is
 * converted on the way in and back again for comparison.
 */
#include <gtest/gtest.h>

#include "services/startup/ini_file.h"
#include "services/startup/token_file.h"
#include "tests/shell/support/shell_test_support.h"

namespace {

using shell_test::NoticeRecorder;
using shell_test::TempFolder;
using startup::CIniFile;
using startup::CTokenFile;

// The result and the messages are kept apart because a parse can succeed and still show messages,
// as it does for unknown symbols.
struct Parsed {
  bool ok = false;
  std::vector<std::string> messages;
};

// Parses one start-up file holding `utf8Text` (converted to code page 932).
Parsed ParseText(CIniFile& ini, const TempFolder& folder, const std::string& utf8Text)
{
  folder.Write("BrenvikStart.ini", common::ToSjis(utf8Text));
  // The recorder must exist before Parse runs, or the notices would not be caught.
  NoticeRecorder notices;
  Parsed result;
  // The caller owns ini, so its getters can still be read after this returns, also after a failed
  // parse.
  result.ok = ini.Parse(folder.System("BrenvikStart.ini"));
  result.messages = notices.Texts();
  return result;
}

TEST(IniFile, EmptyOrCommentOnlyFileKeepsEveryDefault)
{
  // The second text mixes both comment marks with a line of blanks, and must leave the same
  // defaults as an empty file.
  for (const char* text : {"", "; a comment\n// another\n\t  \n;ゲーム名 with a \\ trail byte\n"}) {
    TempFolder folder;
    CIniFile ini;
    Parsed p = ParseText(ini, folder, text);
    ASSERT_TRUE(p.ok) << text;
    EXPECT_TRUE(p.messages.empty());
    EXPECT_EQ(ini.GetIniFileVersion(), 1);
    EXPECT_EQ(ini.GetViewWidth(), 800);
    EXPECT_EQ(ini.GetViewHeight(), 600);
    EXPECT_STREQ(ini.GetGameName(), "");
    EXPECT_STREQ(ini.GetRegName(), "");
    EXPECT_STREQ(ini.GetCodeName(), "code.wex");
    EXPECT_EQ(ini.GetBootName(), "Korv40Mutex");
    EXPECT_STREQ(ini.GetDLLFolder(), "DLL");
    EXPECT_STREQ(ini.GetSaveFolder(), "SaveData");
    EXPECT_EQ(ini.GetDefaultVolumeRate(), 100);
    EXPECT_FALSE(ini.GetUseJoypad());
    EXPECT_EQ(ini.GetLoadDLL(0), nullptr);
    EXPECT_EQ(ini.GetVolumeCount(), 0);
  }
}

TEST(IniFile, TheSaveFolderIsOneFolderName)
{
  // Backslash, slash and colon each become an underscore, so the value cannot lead out of its
  // parent folder: "..\..\x" turns into ".._.._x". A bare ".." holds no separator but still names
  // the parent, so its dots are replaced too.
  const std::pair<const char*, const char*> cases[] = {
      {"SaveFolder = \"..\\..\\x\"\n", ".._.._x"}, {"SaveFolder = \"/tmp/x\"\n", "_tmp_x"},
      {"SaveFolder = \"C:x\"\n", "C_x"},           {"SaveFolder = \"..\"\n", "__"},
      {"SaveFolder = \"セーブ\"\n", "セーブ"},
  };
  for (const auto& [text, folderName] : cases) {
    TempFolder folder;
    CIniFile ini;
    ASSERT_TRUE(ParseText(ini, folder, text).ok) << text;
    EXPECT_EQ(common::ToUtf8(ini.GetSaveFolder()), folderName) << text;
  }
}

TEST(IniFile, EveryKeyIsStored)
{
  TempFolder folder;
  CIniFile ini;
  // Keys may share a line, blanks around "=" are optional, and a value may be quoted or bare.
  // MainVM, UseCD, MsgSkipName, ShowSoundSettingMenu and MainSurfaceBpp have no getter checked
  // here; the test shows that they are accepted without a message.
  Parsed p = ParseText(ini, folder,
                       "IniFileVersion = 2\nViewWidth=1024 ViewHeight = 768\n"
                       "GameName = \"ゲーム名\"\nRegName = Reg1\nCodeName = \"main.wex\"\n"
                       "BootName = \"Boot\"\nDLL = \"Lib\"\nSaveFolder = \"Save\"\n"
                       "UseJoypad = true\nDefaultVolumeRate = 80\nMainVM = x UseCD = 1\n"
                       "MsgSkipName = \"m\" ShowSoundSettingMenu = 0 MainSurfaceBpp = 32\n");
  ASSERT_TRUE(p.ok);
  EXPECT_TRUE(p.messages.empty());
  EXPECT_EQ(ini.GetIniFileVersion(), 2);
  EXPECT_EQ(ini.GetViewWidth(), 1024);
  EXPECT_EQ(ini.GetViewHeight(), 768);
  EXPECT_EQ(common::ToUtf8(ini.GetGameName()), "ゲーム名");
  EXPECT_STREQ(ini.GetRegName(), "Reg1");
  EXPECT_STREQ(ini.GetCodeName(), "main.wex");
  EXPECT_EQ(ini.GetBootName(), "Boot");
  EXPECT_STREQ(ini.GetDLLFolder(), "Lib");
  EXPECT_STREQ(ini.GetSaveFolder(), "Save");
  EXPECT_TRUE(ini.GetUseJoypad());
  EXPECT_EQ(ini.GetDefaultVolumeRate(), 80);
}

struct FailureCase {
  const char* text;
  bool ok;
  std::vector<const char*> messages;  // %s = the file's path
};

TEST(IniFile, ParseFailuresShowTheirMessages)
{
  // Which message appears depends on where the reading stops. A bad value or a missing "=" gives
  // the 解析エラー text, while a tokenizer error at the place of a key gives the 解析に失敗しました text. An
  // unclosed quote therefore gives the first as a value and the second as a key. "GameName =
  // Abc_1" reads Abc as the value and then fails on "_1" as the next key.
  const FailureCase cases[] = {
      // The value's first byte starts no token.
      {"GameName = ゲーム名\n", false, {"【 %s 】解析エラー"}},
      // The identifier ends at the underscore, which is a tokenizer error for the next key.
      {"GameName = Abc_1\n", false, {"【 %s 】の解析に失敗しました"}},
      {"GameName \"x\"\n", false, {"【 %s 】解析エラー"}},
      {"ViewWidth = abc\n", false, {"【 %s 】解析エラー"}},
      {"MainSurfaceBpp = abc\n", false, {"【 %s 】解析エラー"}},
      {"GameName = \"unclosed\n", false, {"【 %s 】解析エラー"}},
      {"\"unclosed key\n", false, {"【 %s 】の解析に失敗しました"}},
      {"VolumeValancer [ 1 ] = \"bgm\" , \n", false, {"【 %s 】解析エラー"}},
      {"VolumeValancer 1 ] = \"bgm\"\n", false, {"【 %s 】解析エラー"}},
      {"LoadDLL = { \"a.dll\" \"b.dll\" }\n", false, {"ＩＮＩファイル【 %s 】\n【 b.dll 】の後に【 , 】がありません"}},
      // An unknown key and its "= 1" are three unknown symbols; loading goes on.
      {"Unknown = 1\n",
       true,
       {"ＩＮＩファイルに解析不能な記号【 Unknown 】が見つかりました",
        "ＩＮＩファイルに解析不能な記号【 = 】が見つかりました",
        "ＩＮＩファイルに解析不能な記号【 1 】が見つかりました"}},
      // A list item without its closing quote ends the list and the file.
      {"LoadDLL = { \"a.dll\", \"b.dll", true, {}},
      // A number with a second '.' ends there and the next token starts with '.'.
      {"IniFileVersion = 1.2.3\n", false, {"【 %s 】の解析に失敗しました"}},
  };
  for (const FailureCase& c : cases) {
    TempFolder folder;
    CIniFile ini;
    Parsed p = ParseText(ini, folder, c.text);
    std::string path = folder.Native("BrenvikStart.ini");
    EXPECT_EQ(p.ok, c.ok) << c.text;
    std::vector<std::string> expected;
    for (const char* m : c.messages) {
      std::string e = m;
      // Messages without a placeholder, such as those for unknown symbols, are compared as they
      // stand.
      if (auto at = e.find("%s"); at != std::string::npos) e.replace(at, 2, path);
      expected.push_back(e);
    }
    // The whole list is compared, so an extra, missing or reordered message fails the case.
    EXPECT_EQ(p.messages, expected) << c.text;
  }
}

TEST(IniFile, MissingFileShowsTheReadMessage)
{
  TempFolder folder;
  CIniFile ini;
  NoticeRecorder notices;
  // Parse is given the System form of the path, but the message shows the Native form, so the
  // expected text must be built from the latter.
  std::string path = folder.System("BrenvikStart.ini");
  EXPECT_FALSE(ini.Parse(path));
  ASSERT_EQ(notices.Texts().size(), 1u);
  EXPECT_EQ(notices.Texts()[0], "【 " + folder.Native("BrenvikStart.ini") + " 】の読み込みに失敗しました");
}

TEST(IniFile, ValuesBeforeAFailureStay)
{
  TempFolder folder;
  CIniFile ini;
  // Parsing stops at the bad ViewWidth and undoes nothing: GameName, read before it, stays, and
  // RegName, which comes after it, is never reached.
  Parsed p = ParseText(ini, folder, "GameName = \"Kept\"\nViewWidth = x\nRegName = \"Lost\"\n");
  EXPECT_FALSE(p.ok);
  EXPECT_STREQ(ini.GetGameName(), "Kept");
  EXPECT_STREQ(ini.GetRegName(), "");
}

TEST(IniFile, UseJoypadNeedsTheExactWordTrue)
{
  // The tokenizer drops the quotes, so a quoted true equals a bare one. The other words store
  // false but are no error, which is why each parse must succeed.
  for (auto [text, expected] : {std::pair{"true", true}, {"True", false}, {"\"true\"", true}, {"1", false}}) {
    TempFolder folder;
    CIniFile ini;
    ASSERT_TRUE(ParseText(ini, folder, std::string("UseJoypad = ") + text).ok);
    EXPECT_EQ(ini.GetUseJoypad(), expected) << text;
  }
}

TEST(IniFile, VolumeEntriesGrowToTheirIndex)
{
  TempFolder folder;
  CIniFile ini;
  // Index 3 comes first and grows the list to four entries; index 0 then fills an existing one.
  // The negative and the huge index are ignored without failing the parse, so the huge one must
  // not cause a huge allocation.
  ASSERT_TRUE(ParseText(ini, folder,
                        "VolumeValancer[3] = \"voice\"\nVolumeValancer [0] = bgm, 80\n"
                        "VolumeValancer[-1] = \"ignored\"\nVolumeValancer[2000000000] = \"huge\"\n")
                  .ok);
  ASSERT_EQ(ini.GetVolumeCount(), 4);
  const auto& v = ini.GetVolumeInfo();
  EXPECT_EQ(v[0].name, "bgm");
  EXPECT_EQ(v[0].value, 80);
  // Entry 1 was never named in the file: a gap holds an empty name and the value -1. Entry 3 shows
  // the same -1 when a name is given without a number.
  EXPECT_EQ(v[1].name, "");
  EXPECT_EQ(v[1].value, -1);
  EXPECT_EQ(v[3].name, "voice");
  EXPECT_EQ(v[3].value, -1);
}

TEST(IniFile, LoadDLLListsWithAndWithoutItems)
{
  struct Case {
    const char* text;
    std::vector<std::string> dlls;
  };
  // The end of the file closes an open list, and a second LoadDLL adds to the first instead of
  // replacing it.
  const Case cases[] = {
      {"LoadDLL = { \"a.dll\", \"b.dll\" }", {"a.dll", "b.dll"}},
      {"LoadDLL = { }", {}},
      {"LoadDLL = { \"a.dll\" ", {"a.dll"}},
      {"LoadDLL = { \"a.dll\" } LoadDLL = { \"c.dll\" }", {"a.dll", "c.dll"}},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    CIniFile ini;
    ASSERT_TRUE(ParseText(ini, folder, c.text).ok) << c.text;
    EXPECT_EQ(ini.GetLoadDLLList(), c.dlls) << c.text;
    // An index just below or just past the list gives null, so a caller can count up until it
    // meets null.
    EXPECT_EQ(ini.GetLoadDLL(-1), nullptr);
    EXPECT_EQ(ini.GetLoadDLL(static_cast<int>(c.dlls.size())), nullptr);
  }
}

TEST(IniFile, IncludesResolveAgainstTheIncludingFile)
{
  TempFolder folder;
  // The nested name carries no folder and its file exists only in sub, so it is found only if it
  // is resolved against first.inc. The upper-case INC checks that the case of the extension does
  // not matter.
  folder.Write("sub/first.inc", "GameName = \"FromInclude\"\nLoadDLL = { \"inner.dll\", \"next.INC\" }\n");
  folder.Write("sub/next.INC", "RegName = \"Nested\"\n");
  CIniFile ini;
  // An include is read at its place in the list, so inner.dll lands between outer.dll and
  // last.dll. Include names themselves are not listed as DLLs. The missing .inn file is skipped
  // without a message, and the keys after the list are still read.
  Parsed p = ParseText(ini, folder,
                       "LoadDLL = { \"outer.dll\", \"sub\\first.inc\", \"absent.inn\", \"last.dll\" }\n"
                       "SaveFolder = \"After\"\n");
  ASSERT_TRUE(p.ok);
  EXPECT_TRUE(p.messages.empty());
  EXPECT_STREQ(ini.GetGameName(), "FromInclude");
  EXPECT_STREQ(ini.GetRegName(), "Nested");
  EXPECT_STREQ(ini.GetSaveFolder(), "After");
  EXPECT_EQ(ini.GetLoadDLLList(), (std::vector<std::string>{"outer.dll", "inner.dll", "last.dll"}));
}

TEST(IniFile, OptionalIncludeIsReadWhenPresentAndAFailedIncludeStopsTheParse)
{
  TempFolder folder;
  folder.Write("opt.inn", "GameName = \"Optional\"\n");
  std::filesystem::create_directories(folder.Path() / "folder.inn");  // not a file: skipped
  folder.Write("bad.inc", "ViewWidth = oops\n");
  CIniFile ini;
  // Items are handled in order: the folder is skipped, opt.inn sets the game name, and bad.inc
  // fails before never.dll is reached, which leaves the DLL list empty.
  Parsed p = ParseText(ini, folder, "LoadDLL = { \"folder.inn\", \"opt.inn\", \"bad.inc\", \"never.dll\" }\n");
  EXPECT_FALSE(p.ok);
  EXPECT_STREQ(ini.GetGameName(), "Optional");
  EXPECT_TRUE(ini.GetLoadDLLList().empty());
  ASSERT_EQ(p.messages.size(), 1u);
  // The message names the included file in which the error lies, not the start-up file.
  EXPECT_EQ(p.messages[0], "【 " + folder.Native("bad.inc") + " 】解析エラー");
}

TEST(IniFile, IncludeCyclesStopWithAMessage)
{
  // A file including itself, and two files including each other.
  for (const char* text : {"LoadDLL = { \"BrenvikStart.ini.inc\" }", "LoadDLL = { \"a.inc\" }"}) {
    TempFolder folder;
    // In the first case the start-up file leads to this file, which names itself. In the second
    // the chain is start-up file, a.inc, b.inc and a.inc again.
    folder.Write("BrenvikStart.ini.inc", "LoadDLL = { \"BrenvikStart.ini.inc\" }\n");
    folder.Write("a.inc", "LoadDLL = { \"b.inc\" }\n");
    folder.Write("b.inc", "LoadDLL = { \"a.inc\" }\n");
    CIniFile ini;
    Parsed p = ParseText(ini, folder, text);
    EXPECT_FALSE(p.ok) << text;
    // One message in all: the outer files pass the failure on without reporting it again.
    ASSERT_EQ(p.messages.size(), 1u) << text;
    EXPECT_NE(p.messages[0].find("インクルード"), std::string::npos) << p.messages[0];
  }
}

TEST(IniFile, ExtensionAndFolderTextsAreCodePageAware)
{
  EXPECT_EQ(startup::LowerExtension("Data\\Sound.INC"), "inc");
  // The only dot belongs to the folder name, so the file has no extension.
  EXPECT_EQ(startup::LowerExtension("a.b\\c"), "");
  EXPECT_EQ(startup::LowerExtension("name."), "");
  // 表 is 0x95 0x5C: its trail byte is not a separator.
  std::string hyou = common::ToSjis("表");
  // If 0x5C were taken for a backslash here, the name after it would be empty and the extension
  // lost.
  EXPECT_EQ(startup::LowerExtension("x.inn" + hyou), "inn" + hyou);
  // The closing backslash is kept, so a file name can be appended directly.
  EXPECT_EQ(startup::FolderPart("a\\b\\c.ini"), "a\\b\\");
  EXPECT_EQ(startup::FolderPart(hyou + "x.ini"), "");
}

TEST(TokenFile, ErrorPositionsDecideWhatFollows)
{
  std::string token;
  // A byte that starts no token stays put: every read fails again.
  CTokenFile bad("a ! b");
  EXPECT_EQ(bad.Next(token), CTokenFile::Read::Token);
  EXPECT_EQ(bad.Next(token), CTokenFile::Read::Error);
  EXPECT_EQ(bad.Next(token), CTokenFile::Read::Error);
  // An unclosed string moves to the end: the next read is a clean end.
  CTokenFile open("\"abc");
  // An error that moves to the end is why an unclosed LoadDLL item ends the file with success: the
  // next read for a key meets End, not another error.
  EXPECT_EQ(open.Next(token), CTokenFile::Read::Error);
  EXPECT_EQ(open.Next(token), CTokenFile::Read::End);
  // Expect puts the position back when the token differs.
  CTokenFile expect("= x");
  EXPECT_FALSE(expect.Expect("x"));
  EXPECT_TRUE(expect.Expect("="));
  EXPECT_TRUE(expect.Expect("x"));
}

TEST(TokenFile, TokenKinds)
{
  // A quoted trail byte 0x22 does not end the string (0x81 0x22 is lead + trail).
  std::string quoted = std::string("\"a\x81\x22z\" -12.5x {");
  // The z after \x22 is chosen with care: a C++ hex escape takes in every hex digit that follows,
  // so a letter from a to f would change the byte. In "-12.5x" the number ends at the x without a
  // blank between them.
  CTokenFile t(quoted);
  std::string token;
  ASSERT_EQ(t.Next(token), CTokenFile::Read::Token);
  // The token holds the text without its quotes, so later code cannot tell a quoted word from a
  // bare one.
  EXPECT_EQ(token, std::string("a\x81\x22z"));
  ASSERT_EQ(t.Next(token), CTokenFile::Read::Token);
  EXPECT_EQ(token, "-12.5");
  ASSERT_EQ(t.Next(token), CTokenFile::Read::Token);
  EXPECT_EQ(token, "x");
  ASSERT_EQ(t.Next(token), CTokenFile::Read::Token);
  EXPECT_EQ(token, "{");
  EXPECT_EQ(t.Next(token), CTokenFile::Read::End);

  // Tokens longer than the limit are refused.
  CTokenFile longToken(std::string(CTokenFile::kMaxToken + 1, 'a'));
  EXPECT_EQ(longToken.Next(token), CTokenFile::Read::Error);
  // The limit is inclusive: exactly kMaxToken bytes pass and one more fails.
  CTokenFile limit(std::string(CTokenFile::kMaxToken, 'a'));
  EXPECT_EQ(limit.Next(token), CTokenFile::Read::Token);
}

}  // namespace
