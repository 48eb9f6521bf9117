#pragma once

#include <QString>

#include <chrono>

// Why a connection could not be made, as far as a user can do something about it. Learnt from the
// server's error code, from what libpq knows of the authentication and from the socket, never
// from a text: libpq words its own failures in the desktop's language, the server its refusals
// in the server's.
enum class ConnectFailure {
  Other,           // nothing more is known; libpq's text says what it can
  Cancelled,       // the user ended the attempt
  WrongLogin,      // the login name or its password is wrong, or no password was given
  LoginDisabled,   // the password was right, and the login may not log in all the same
  NoSuchDatabase,  // the server has no database of that name
  HostNotAllowed,  // the server's access rules refuse the login from this computer
  ServerFull,      // no free connection on the server or for the login
  NotListening,    // nothing takes connections at the address and port
  UnknownHost,     // the server's name does not resolve
  NoAnswer,        // no answer in time, or the network does not reach the server
};

namespace ConnectFailures {

// A refusal by the server, by its SQLSTATE (empty when there is none). passwordAsked: the server
// asked for a password on the way (libpq's PQconnectionUsedPassword); passwordMissing: it asked
// and none was given (PQconnectionNeedsPassword).
ConnectFailure ofRefusal(const QString& sqlState, bool passwordAsked, bool passwordMissing);

// Why nothing answered at host and port, asked of the sockets themselves: a connect of its own to
// each of the host's addresses, or to the server's socket file when the host is a folder, given up
// at the deadline or when the thread's ConnectWait says so. Other when an address takes the
// connection (so something else failed) or when nothing more can be learnt.
ConnectFailure probe(const QString& host, int port, std::chrono::steady_clock::time_point deadline);

}  // namespace ConnectFailures
