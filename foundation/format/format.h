#pragma once
// The typed printf-style formatter used for every message, file name and log line.
//
// Format renders one conversion per argument with the C library, taking the arguments
// left to right: a conversion holding a '*' takes two of them (the '*' value first),
// every other conversion one; the last argument always goes alone. After the last
// argument the rest of the format text is copied unchanged, so conversions that got no
// argument (and "%%" in that tail) stay literal.
//
// Arguments are typed where Format is called and each conversion is rendered with the
// type it asks for, so a mismatch (a number for "%s", two '*' in one conversion, "%n")
// renders nothing instead of reading a wrong value. A conversion cut off by the end of
// the text, or not of the printf form, is copied literally. A conversion that would
// render more than 16,383 characters refuses the whole text: TryFormat returns false
// and Format returns an empty text.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

class FormatArg {
public:
  enum class Kind { Signed, Unsigned, Real, Text, Pointer };

  template <class T>
  requires(std::is_integral_v<T> || std::is_enum_v<T>) FormatArg(T value)
  {
    using U = typename std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::type_identity<T>>::type;
    if constexpr (std::is_signed_v<U>) {
      m_kind = Kind::Signed;
      m_int = static_cast<int64_t>(value);
    } else {
      m_kind = Kind::Unsigned;
      m_uint = static_cast<uint64_t>(value);
    }
  }
  FormatArg(float value) : m_kind(Kind::Real), m_real(value) {}
  FormatArg(double value) : m_kind(Kind::Real), m_real(value) {}
  FormatArg(const char* text) : m_kind(Kind::Text), m_text(text) {}
  FormatArg(char* text) : m_kind(Kind::Text), m_text(text) {}
  FormatArg(const std::string& text) : m_kind(Kind::Text), m_text(text.c_str()) {}
  FormatArg(std::string_view text) : m_kind(Kind::Text), m_owned(text) { m_text = m_owned.c_str(); }
  FormatArg(std::nullptr_t) : m_kind(Kind::Pointer) {}
  template <class T>
  FormatArg(T* pointer) : m_kind(Kind::Pointer), m_pointer(pointer)
  {
  }
  FormatArg(const FormatArg& other) : m_kind(other.m_kind), m_owned(other.m_owned)
  {
    m_int = other.m_int;
    m_uint = other.m_uint;
    m_real = other.m_real;
    m_text = other.m_text == other.m_owned.c_str() ? m_owned.c_str() : other.m_text;
    m_pointer = other.m_pointer;
  }
  FormatArg& operator=(const FormatArg&) = delete;

  Kind GetKind() const { return m_kind; }
  int64_t GetSigned() const { return m_int; }
  uint64_t GetUnsigned() const { return m_uint; }
  double GetReal() const { return m_real; }
  const char* GetText() const { return m_text; }
  const void* GetPointer() const { return m_pointer; }

private:
  Kind m_kind;
  int64_t m_int = 0;
  uint64_t m_uint = 0;
  double m_real = 0;
  const char* m_text = nullptr;
  const void* m_pointer = nullptr;
  std::string m_owned;
};

// The formatter over an argument array; false (out emptied) when a conversion was refused.
bool FormatArgs(std::string& out, std::string_view format, const FormatArg* args, size_t count);

template <class... Args>
bool TryFormat(std::string& out, std::string_view format, const Args&... args)
{
  if constexpr (sizeof...(Args) == 0) {
    return FormatArgs(out, format, nullptr, 0);
  } else {
    const FormatArg list[] = {FormatArg(args)...};
    return FormatArgs(out, format, list, sizeof...(Args));
  }
}

template <class... Args>
std::string Format(std::string_view format, const Args&... args)
{
  std::string out;
  TryFormat(out, format, args...);
  return out;
}
