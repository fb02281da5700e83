#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the downloader's tests: one thread per
// connection, at most kMaxConnections of them, all ended when the server goes.
//   /hello    200 "hello world"
//   /missing  404 "no such page"
//   /nul      200 "ab", 0, "cd"
//   /echo     200 "<method> <target>|<content type>|<body>"
//   /slow     200 announcing a large body, sent in small pieces until the client goes
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace desklibs_test {

class LoopbackServer {
public:
  static constexpr int kMaxConnections = 32;

  LoopbackServer()
  {
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(m_listen, 8) != 0 || ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      return;
    }
    m_port = ntohs(addr.sin_port);
    m_acceptor = std::thread([this] { AcceptLoop(); });
  }
  ~LoopbackServer()
  {
    m_stop = true;
    if (m_acceptor.joinable()) m_acceptor.join();
    for (std::thread& t : m_connections) t.join();
    if (m_listen >= 0) ::close(m_listen);
  }

  int Port() const { return m_port; }
  std::string Url(const std::string& path) const { return "127.0.0.1:" + std::to_string(m_port) + path; }
  // Whether the client of a /slow request went away before the body was complete.
  bool SlowClientLeft() const { return m_slowClientLeft; }

private:
  void AcceptLoop()
  {
    while (!m_stop && int(m_connections.size()) < kMaxConnections) {
      pollfd p{m_listen, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) m_connections.emplace_back([this, fd] { Serve(fd); });
    }
  }

  // Reads until the headers and the announced body are in; "" when the client went.
  std::string ReadRequest(int fd)
  {
    std::string in;
    char buffer[4096];
    for (;;) {
      size_t end = in.find("\r\n\r\n");
      if (end != std::string::npos) {
        size_t length = 0;
        size_t cl = in.find("Content-Length: ");
        if (cl != std::string::npos && cl < end) length = std::stoul(in.substr(cl + 16));
        if (in.size() >= end + 4 + length) return in;
      }
      pollfd p{fd, POLLIN, 0};
      if (m_stop || ::poll(&p, 1, 50) < 0) return {};
      if (!(p.revents & POLLIN)) continue;
      ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) return {};
      in.append(buffer, size_t(n));
      if (in[0] == '\x16') return {};  // a TLS handshake: this server speaks plain text only
    }
  }

  static std::string Header(const std::string& request, const std::string& name)
  {
    size_t at = request.find("\r\n" + name + ": ");
    if (at == std::string::npos) return {};
    at += name.size() + 4;
    return request.substr(at, request.find("\r\n", at) - at);
  }

  bool Send(int fd, const std::string& bytes)
  {
    size_t sent = 0;
    while (sent < bytes.size()) {
      ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += size_t(n);
    }
    return true;
  }

  static std::string Response(int status, const std::string& body)
  {
    return "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Not Found") +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
  }

  void Serve(int fd)
  {
    std::string request = ReadRequest(fd);
    if (request.empty()) {
      ::close(fd);
      return;
    }
    std::string line = request.substr(0, request.find("\r\n"));
    std::string method = line.substr(0, line.find(' '));
    std::string target = line.substr(method.size() + 1, line.rfind(' ') - method.size() - 1);
    if (target == "/hello") {
      Send(fd, Response(200, "hello world"));
    } else if (target == "/nul") {
      Send(fd, Response(200, std::string("ab\0cd", 5)));
    } else if (target == "/slow") {
      bool ok = Send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100000000\r\nConnection: close\r\n\r\n");
      // A piece every few milliseconds until the client goes (or a generous bound).
      for (int i = 0; ok && !m_stop && i < 20000; ++i) {
        ok = Send(fd, std::string(64, 's'));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      if (!ok) m_slowClientLeft = true;
    } else if (target.rfind("/echo", 0) == 0) {
      std::string body = request.substr(request.find("\r\n\r\n") + 4);
      Send(fd, Response(200, method + " " + target + "|" + Header(request, "Content-Type") + "|" + body));
    } else {
      Send(fd, Response(404, "no such page"));
    }
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
  }

  int m_listen = -1;
  int m_port = 0;
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_slowClientLeft{false};
  std::thread m_acceptor;
  std::vector<std::thread> m_connections;  // touched by the acceptor alone until it ends
};

}  // namespace desklibs_test
