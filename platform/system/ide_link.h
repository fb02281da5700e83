#pragma once
// The link to a development environment that listens at a Unix-domain stream socket: each
// text goes as a message {u32 message, i64 parameter} (12 bytes, little-endian; output is
// {0x400, 0}) with a memory file (mode 0600) passed beside it holding a u32 length and then the bytes, and the
// environment answers with any 12-byte message once it has read the file. The connection
// is made at the first text and kept; a text the environment does not take, or answer,
// within the timeout is dropped and the connection closed (the next text connects again).
// Any thread; one text at a time.
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::system {

inline constexpr unsigned kIdeOutputMessage = 0x400;
inline constexpr int kIdeReplyTimeoutMs = 2000;

// False when the text did not reach the environment.
bool SendToIde(const std::string& socketPath, const void* bytes, size_t size, int timeoutMs = kIdeReplyTimeoutMs);
// The same with another message and parameter in the record (the text's file beside it).
bool SendToIde(const std::string& socketPath, unsigned message, int64_t parameter, const void* bytes, size_t size,
               int timeoutMs = kIdeReplyTimeoutMs);

// Forgets the kept connection (tests).
void CloseIdeLink();

}  // namespace platform::system
