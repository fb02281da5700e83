/*
 * Sends each message box to the installed sink, or to standard error when there is none. The three
 * public box functions differ only in the kind they pass to Show, which adds the shared caption.
 * Caption and sink are function-local statics, so they are ready even when first used during
 * static initialisation.
 */
#include "shell/host/notice_port.h"

#include <cstdio>

#include "platform/text/encoding.h"

namespace shellnotice {
namespace {

std::string& CaptionText()
{
  static std::string caption;
  return caption;
}

Sink& CurrentSink()
{
  static Sink sink;
  return sink;
}

std::string Escaped(const std::string& sjis)
{
  std::string utf8 = platform::Cp932ToUtf8(sjis);
  std::string out;
  for (char c : utf8) {
    // A CR LF pair becomes one written "\n" because the CR is dropped, which keeps each box on a
    // single line.
    if (c == '\n') {
      out += "\\n";
    } else if (c != '\r') {
      out += c;
    }
  }
  return out;
}

int Show(Kind kind, const std::string& text)
{
  if (CurrentSink()) return CurrentSink()(kind, CaptionText(), text);
  std::string line = "[message box] " + Escaped(CaptionText()) + " | " + Escaped(text) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
  return kIdOk;
}

}  // namespace

int ShowMessageBox(const std::string& text) { return Show(Kind::Plain, text); }
int ShowMessageBoxOkCancel(const std::string& text) { return Show(Kind::OkCancel, text); }
int ShowMessageBoxOk(const std::string& text) { return Show(Kind::Ok, text); }

void SetCaption(const std::string& caption) { CaptionText() = caption; }
const std::string& Caption() { return CaptionText(); }

void SetSink(Sink sink) { CurrentSink() = std::move(sink); }

std::string FormatText(const char* format, std::initializer_list<std::string> arguments)
{
  std::string out;
  auto next = arguments.begin();
  for (const char* p = format; *p; ++p) {
    // Inserted text is not scanned again, and a "%s" without an argument stays: "%s-%s" with the
    // one argument "a" gives "a-%s".
    if (p[0] == '%' && p[1] == 's' && next != arguments.end()) {
      out += *next++;
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

}  // namespace shellnotice
