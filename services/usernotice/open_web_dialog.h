#pragma once
// The question asked before a web page is opened: the title as caption, the address and
// the question (code page 932). Run gives IDOK when the player agrees, 0 otherwise
// (cancel, closing, or no dialog). "Copy" puts the address on the clipboard and leaves
// the dialog open. Answer words: "ok", "cancel", "copy".
#include <string>

namespace usernotice {

class COpenWebDlg {
public:
  static constexpr int kCopy = 2002;

  COpenWebDlg() = default;
  COpenWebDlg(std::string title, std::string address, std::string question)
      : m_title(std::move(title)), m_address(std::move(address)), m_question(std::move(question))
  {
  }
  virtual ~COpenWebDlg() = default;

  void SetTitle(std::string title) { m_title = std::move(title); }

  int Run();

private:
  std::string m_title;
  std::string m_address;
  std::string m_question;
};

// Shows the question; true when the player agrees to open the page.
bool ConfirmOpenWeb(const std::string& title, const std::string& address, const std::string& question);

}  // namespace usernotice
