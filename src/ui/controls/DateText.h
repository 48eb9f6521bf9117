#pragma once

#include <QDate>
#include <QString>

#include <optional>

// Dates as the date fields show and read them.
namespace DateText {
// The user's short date form with a four-digit year ("05.03.2024"); empty for no date.
QString Short(const std::optional<QDate>& date);
// The date a text stands for in one of the user's forms, blanks around it ignored; none otherwise.
std::optional<QDate> Read(const QString& text);
// Why the text cannot be stored as a date, as a German sentence; empty for a date and for a text
// of blanks only (no date).
QString Problem(const QString& text);
}  // namespace DateText
