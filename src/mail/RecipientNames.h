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
// All of them shown, in their order, joined by ", ".
QString Listed(const QStringList& names);

}  // namespace RecipientNames
