#pragma once

// A minimal SMTP server on 127.0.0.1 that takes every message and keeps nothing but counts: the
// sink of the mail benchmarks, which must be faster than the clients it measures (the Python test
// server holds them near 200 mails a second). One thread per connection, blocking sockets, the
// end of the data found by its "<CRLF>.<CRLF>" alone; it answers as a plain server does (220,
// 250 to EHLO, MAIL, RCPT, RSET and NOOP, 354 to DATA, 221 to QUIT), without pipelining or TLS.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

class SmtpSink
{
public:
  // port 0: a free one.
  explicit SmtpSink(int port = 0)
  {
    mListener = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    ::setsockopt(mListener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(mListener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(mListener, 64) != 0)
      throw std::runtime_error("SmtpSink: cannot listen on port " + std::to_string(port));
    socklen_t length = sizeof address;
    ::getsockname(mListener, reinterpret_cast<sockaddr*>(&address), &length);
    mPort = ntohs(address.sin_port);
    mAcceptor = std::thread([this] { accept(); });
  }
  ~SmtpSink()
  {
    mStopping = true;
    ::shutdown(mListener, SHUT_RDWR);
    ::close(mListener);
    mAcceptor.join();
    std::vector<std::thread> sessions;
    {
      std::lock_guard lock(mMutex);
      for (int s : mOpen)
        ::shutdown(s, SHUT_RDWR);
      sessions.swap(mSessions);
    }
    for (std::thread& session : sessions)
      session.join();
  }
  SmtpSink(const SmtpSink&) = delete;
  SmtpSink& operator=(const SmtpSink&) = delete;

  int port() const { return mPort; }
  long connections() const { return mConnections; }
  long messages() const { return mMessages; }
  long bytes() const { return mBytes; }
  // Called after each connection made (recipient empty) and each message taken, once it was
  // answered (the standalone sink logs them).
  using Observer = void (*)(const SmtpSink&, const std::string& recipient);
  void setObserver(Observer observer) { mObserver = observer; }

private:
  void accept()
  {
    while (!mStopping) {
      const int s = ::accept(mListener, nullptr, nullptr);
      if (s < 0) {
        if (mStopping)
          return;
        continue;
      }
      const int on = 1;
      ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      ++mConnections;
      if (mObserver)
        mObserver(*this, std::string());
      std::lock_guard lock(mMutex);
      mOpen.push_back(s);
      mSessions.emplace_back([this, s] { serve(s); });
    }
  }

  static bool send(int s, const char* text) { return ::send(s, text, std::strlen(text), MSG_NOSIGNAL) >= 0; }

  void serve(int s)
  {
    std::string line;
    std::string recipient;
    bool inData = false;
    // The last bytes of the data read so far, for a terminator split between two reads.
    std::string tail = "\r\n";
    char buffer[65536];
    bool open = send(s, "220 sink ESMTP\r\n");
    while (open) {
      const ssize_t n = ::recv(s, buffer, sizeof buffer, 0);
      if (n <= 0)
        break;
      mBytes += long(n);
      std::size_t at = 0;
      while (open && at < std::size_t(n)) {
        if (inData) {
          // The end of the data: CRLF "." CRLF, looked for with the tail of the last read in front.
          std::string window = tail + std::string(buffer + at, std::size_t(n) - at);
          const std::size_t end = window.find("\r\n.\r\n");
          if (end == std::string::npos) {
            tail = window.substr(window.size() >= 4 ? window.size() - 4 : 0);
            at = std::size_t(n);
            continue;
          }
          at += end + 5 - tail.size();
          tail = "\r\n";
          inData = false;
          ++mMessages;
          open = send(s, "250 2.0.0 taken\r\n");
          if (mObserver)
            mObserver(*this, recipient);
          continue;
        }
        const char* newline = static_cast<const char*>(std::memchr(buffer + at, '\n', std::size_t(n) - at));
        if (!newline) {
          line.append(buffer + at, std::size_t(n) - at);
          break;
        }
        line.append(buffer + at, std::size_t(newline - (buffer + at)));
        at = std::size_t(newline - buffer) + 1;
        if (::strncasecmp(line.c_str(), "RCPT", 4) == 0)
          recipient = line.substr(0, line.find_last_not_of("\r") + 1);
        open = answer(s, line, inData);
        line.clear();
      }
    }
    ::close(s);
    std::lock_guard lock(mMutex);
    for (std::size_t i = 0; i < mOpen.size(); ++i)
      if (mOpen[i] == s) {
        mOpen.erase(mOpen.begin() + std::ptrdiff_t(i));
        break;
      }
  }

  static bool answer(int s, const std::string& line, bool& inData)
  {
    auto is = [&line](const char* verb) { return ::strncasecmp(line.c_str(), verb, std::strlen(verb)) == 0; };
    if (is("EHLO") || is("HELO"))
      return send(s, "250 sink\r\n");
    if (is("DATA")) {
      inData = true;
      return send(s, "354 go on\r\n");
    }
    if (is("QUIT")) {
      send(s, "221 bye\r\n");
      return false;
    }
    if (is("MAIL") || is("RCPT") || is("RSET") || is("NOOP"))
      return send(s, "250 ok\r\n");
    return send(s, "502 not here\r\n");
  }

  int mListener = -1;
  int mPort = 0;
  std::atomic<bool> mStopping = false;
  std::atomic<long> mConnections = 0;
  std::atomic<long> mMessages = 0;
  std::atomic<long> mBytes = 0;
  Observer mObserver = nullptr;
  std::thread mAcceptor;
  std::mutex mMutex;
  std::vector<int> mOpen;
  std::vector<std::thread> mSessions;
};
