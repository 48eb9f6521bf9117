#include "db/ConnectFailure.h"

#include "db/ConnectWait.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace ConnectFailures {

ConnectFailure ofRefusal(const QString& sqlState, bool passwordAsked, bool passwordMissing)
{
  if (passwordMissing || sqlState == u"28P01")
    return ConnectFailure::WrongLogin;
  // 28000 after the password was taken: the login is switched off (NOLOGIN); before any password,
  // the server's access rules (pg_hba.conf) turned the connection away.
  if (sqlState == u"28000")
    return passwordAsked ? ConnectFailure::LoginDisabled : ConnectFailure::HostNotAllowed;
  if (sqlState == u"3D000")
    return ConnectFailure::NoSuchDatabase;
  if (sqlState == u"53300")
    return ConnectFailure::ServerFull;
  return ConnectFailure::Other;
}

namespace {

using Clock = std::chrono::steady_clock;

enum class Reach { Taken, Refused, Unreachable, Unknown };

Reach reachOf(int error)
{
  switch (error) {
  case 0:
    return Reach::Taken;
  case ECONNREFUSED:
  case ENOENT:  // no socket file: no server has made one in the folder
    return Reach::Refused;
  case ETIMEDOUT:
  case EHOSTUNREACH:
  case ENETUNREACH:
    return Reach::Unreachable;
  default:
    return Reach::Unknown;
  }
}

// Waits for a connect under way; its outcome as an errno value, -1 when cancelled. The socket is
// looked at once even after the deadline: a refusal is there at once.
int connectOutcome(int socket, Clock::time_point deadline)
{
  using namespace std::chrono;
  const milliseconds slice = ConnectWait::active() ? milliseconds(30) : milliseconds(1000);
  pollfd watch{socket, POLLOUT, 0};
  for (;;) {
    const auto left = std::max(milliseconds(0), duration_cast<milliseconds>(deadline - Clock::now()));
    const int ready = poll(&watch, 1, int(std::min(slice, left).count()));
    if (ready < 0 && errno != EINTR)
      return errno;
    if (ready > 0)
      break;
    if (!ConnectWait::keepWaiting())
      return -1;
    if (Clock::now() >= deadline)
      return ETIMEDOUT;
  }
  int error = 0;
  socklen_t length = sizeof error;
  if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) < 0)
    return errno;
  return error;
}

Reach reach(int family, const sockaddr* address, socklen_t length, Clock::time_point deadline)
{
  const int s = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (s < 0)
    return Reach::Unknown;
  int error = ::connect(s, address, length) == 0 ? 0 : errno;
  if (error == EINPROGRESS)
    error = connectOutcome(s, deadline);
  ::close(s);
  return reachOf(error);
}

}  // namespace

ConnectFailure probe(const QString& host, int port, Clock::time_point deadline)
{
  // A list of hosts is libpq's to try in turn; which of them failed how is not known here.
  if (host.isEmpty() || host.contains(u','))
    return ConnectFailure::Other;
  if (host.startsWith(u'/')) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = host.toLocal8Bit() + "/.s.PGSQL." + QByteArray::number(port);
    if (path.size() >= qsizetype(sizeof address.sun_path))
      return ConnectFailure::Other;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return reach(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), sizeof address, deadline) == Reach::Refused
             ? ConnectFailure::NotListening
             : ConnectFailure::Other;
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int resolved = getaddrinfo(host.toUtf8().constData(), QByteArray::number(port).constData(), &hints, &found);
  if (resolved != 0)
    return resolved == EAI_SYSTEM || resolved == EAI_MEMORY ? ConnectFailure::Other : ConnectFailure::UnknownHost;
  bool refused = false;
  bool unreachable = false;
  bool taken = false;
  for (const addrinfo* a = found; a && !taken; a = a->ai_next) {
    switch (reach(a->ai_family, a->ai_addr, a->ai_addrlen, deadline)) {
    case Reach::Taken:
      taken = true;
      break;
    case Reach::Refused:
      refused = true;
      break;
    case Reach::Unreachable:
      unreachable = true;
      break;
    case Reach::Unknown:
      break;
    }
  }
  freeaddrinfo(found);
  if (taken)
    return ConnectFailure::Other;
  // One address that refuses shows the host there and nothing at its port, whatever the others did.
  if (refused)
    return ConnectFailure::NotListening;
  return unreachable ? ConnectFailure::NoAnswer : ConnectFailure::Other;
}

}  // namespace ConnectFailures
