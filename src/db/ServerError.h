#pragma once

#include <libpq-fe.h>

#include <QString>

// A failed statement as the server reported it, read from libpq's fields and never from its
// text: the server words it in its own language, and libpq labels its parts ("CONTEXT", "HINT")
// in the desktop's.
struct ServerError
{
  QString sqlState;
  // The message, then its detail and its hint, each on a line of its own: what a user reads. No
  // severity and no context, which tells where in the server's functions it arose.
  QString text;
  // Raised in words of its own by a function of the schema (PL/pgSQL's RAISE), not by the server.
  bool raisedBySchema = false;

  static ServerError of(const PGresult* result);
};
