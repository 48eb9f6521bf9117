#pragma once

#include <QString>

#include <ostream>

// How a failing test shows a QString: its text in quotes, so that blanks and empty texts show.
// One definition for every test program: differing inline definitions would be one too many.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
