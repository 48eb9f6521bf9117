#pragma once

#include <QString>
#include <QStringList>

// Recipients' names as the send's questions and messages name them: each on one line and cut in
// its middle with "…" when long (a name is text of any length), so that a question naming a few
// still fits the screen; one naming many scrolls.
namespace RecipientNames {

// Characters of a name shown at most.
constexpr qsizetype kLongest = 80;

QString Shown(const QString& name);
// All of them shown, in their order, joined by ", ": for a sentence that names one or two.
QString Listed(const QStringList& names);
// All of them shown, in their order, one a line after "• ": for a list after a colon, where a
// comma, quote or bracket of a name cannot be taken for where it ends.
QString Lines(const QStringList& names);

}  // namespace RecipientNames
