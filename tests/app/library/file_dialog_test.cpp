/*
 * Checks the file dialog library from the program's call down to the request handed to the
 * desktop, with no real dialog shown. The fixture puts two hooks in place, one saying whether a
 * game window exists and one recording each request and giving a prepared answer. Tests set the
 * answer, call the library through one helper and then look at the result, the file variable and
 * the recorded requests. When the desktop dialog is reported unavailable, the library falls back
 * to a message box, which a recording sink answers.
 */
#include <gtest/gtest.h>

#include "platform/system/file_dialog.h"
#include "platform/window/message_box.h"
#include "shell/desklibs/file_dialog_library.h"
#include "tests/app/library/library_calls.h"

namespace desklibs_test {
namespace {

using platform::system::FileDialogRequest;
using platform::system::FileDialogResult;

// Dialog calls with a game window present and the desktop dialog answered by the test.
class FileDialog : public LibraryCalls {
protected:
  // Both hooks capture this fixture, so they must not outlive it; TearDown takes them out before
  // the base class cleans up.
  void SetUp() override
  {
    LibraryCalls::SetUp();
    desklibs::filedialog::SetOwnerCheck([this] { return windowExists; });
    platform::system::SetFileDialogForTesting([this](const FileDialogRequest& r, std::string& chosen) {
      requests.push_back(r);
      // The path is handed over whatever the answer is, so a cancelled dialog also shows that the
      // library ignores it.
      chosen = answerPath;
      return answer;
    });
  }
  void TearDown() override
  {
    platform::system::SetFileDialogForTesting(nullptr);
    desklibs::filedialog::SetOwnerCheck(nullptr);
    LibraryCalls::TearDown();
  }
  // Calls function fn with the file variable holding `file`; returns the result and
  // leaves the variable's text in `file`.
  bool Dialog(int fn, std::string& file, const std::vector<std::string>& names = {"Text (*.txt)"},
              const std::vector<std::string>& patterns = {"*.txt;*.log"}, const std::string& folder = "")
  {
    CHLLValue variable = Text(file);
    // The title is the code page 932 form of 表; the request is expected to carry it in UTF-8.
    bool r = CallBool("FileDialog", fn,
                      {variable, Text("\x95\x5C"), Text(folder), StringArray(names), StringArray(patterns)});
    file = variable.GetString();
    variable.Release();
    return r;
  }

  bool windowExists = true;
  FileDialogResult answer = FileDialogResult::Chosen;
  std::string answerPath = "/home/player/save.txt";
  std::vector<FileDialogRequest> requests;
};

TEST_F(FileDialog, TheChosenPathComesBackInSystemForm)
{
  std::string file = "first.txt";
  // Function 1 saves and function 0 opens. The folder goes in with a closing backslash, which the
  // request no longer has.
  ASSERT_TRUE(Dialog(1, file, {"Text", "All"}, {"*.txt;*.log", "*.*"}, sys + "\\"));
  EXPECT_EQ(file, "\\home\\player\\save.txt");
  ASSERT_EQ(requests.size(), 1u);
  const FileDialogRequest& r = requests[0];
  EXPECT_TRUE(r.save);
  EXPECT_EQ(r.title, "表");
  EXPECT_EQ(r.initialFolder, root.string());
  EXPECT_EQ(r.fileName, "first.txt");
  ASSERT_EQ(r.filters.size(), 2u);
  EXPECT_EQ(r.filters[1], (std::pair<std::string, std::string>("All", "*.*")));
  // The folder and the suggested name are joined into one path, and the semicolons between
  // patterns become spaces: "*.txt;*.log" turns into "*.txt *.log".
  EXPECT_EQ(platform::system::FileDialogArguments(r),
            (std::vector<std::string>{"--file-selection", "--save", "--confirm-overwrite", "--title=表",
                                      "--filename=" + root.string() + "/first.txt", "--file-filter=Text | *.txt *.log",
                                      "--file-filter=All | *.*"}));

  answer = FileDialogResult::Cancelled;
  file = "kept";
  EXPECT_FALSE(Dialog(0, file));
  EXPECT_EQ(file, "kept");
  EXPECT_FALSE(requests.back().save);
}

TEST_F(FileDialog, NothingIsShownWithoutAWindowOrWithMismatchedFilters)
{
  platform::window::RecordingMessageBoxSink boxes;
  platform::window::ScopedMessageBoxSink scope(&boxes);
  answer = FileDialogResult::Unavailable;  // a fallback box would be recorded
  std::string file = "kept.txt";
  // Three names against two patterns, then one against none: the two lists must be equally long.
  EXPECT_FALSE(Dialog(0, file, {"a", "b", "c"}, {"*.a", "*.b"}));
  EXPECT_FALSE(Dialog(1, file, {"a"}, {}));
  EXPECT_FALSE(Dialog(0, file, {"a"}, {std::string(1100, 'x')})) << "the filter list overflows its buffer";
  // The filters are the matching defaults from here on, so the missing window alone makes the call
  // fail.
  windowExists = false;
  EXPECT_FALSE(Dialog(0, file));
  EXPECT_EQ(file, "kept.txt");
  EXPECT_TRUE(requests.empty());
  EXPECT_TRUE(boxes.shown.empty());

  desklibs::filedialog::COpenFileDlg dlg;
  ASSERT_TRUE(dlg.Prepare("", "", "", {"a", "b"}, {"*.a", "*.b"}));
  // Each name and pattern ends in a 0 byte and one more closes the list: 2 + 4 + 2 + 4 + 1 = 13
  // bytes. The length is given because the literal would otherwise end at its first 0.
  EXPECT_EQ(dlg.FilterBytes(), std::string("a\0*.a\0b\0*.b\0\0", 13));
}

TEST_F(FileDialog, WithoutADesktopDialogAnOkCancelBoxOffersTheSuggestedFile)
{
  answer = FileDialogResult::Unavailable;
  Touch("there.txt");
  struct Case {
    int fn;
    std::string name;
    const char* word;
    bool chosen;
  };
  const Case cases[] = {
      {0, "there.txt", "ok", true},   {0, "missing.txt", "ok", false},  // an open needs the file
      {1, "missing.txt", "ok", true}, {1, "there.txt", "cancel", false},
      {1, "", "ok", false},  // nothing to offer: no box
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " " + c.word);
    platform::window::RecordingMessageBoxSink boxes({c.word});
    platform::window::ScopedMessageBoxSink scope(&boxes);
    std::string file = c.name;
    // Two empty filter lists are equally long, so they pass the check and the call gets as far as
    // the box.
    EXPECT_EQ(Dialog(c.fn, file, {}, {}, sys), c.chosen);
    EXPECT_EQ(file, c.chosen ? Sys(c.name) : c.name);
    // The box also appears for the missing file to open; that call fails although the box was
    // answered with ok.
    EXPECT_EQ(boxes.shown.size(), c.name.empty() ? 0u : 1u);
  }
}

}  // namespace
}  // namespace desklibs_test
