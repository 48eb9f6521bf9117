#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The vCard import of chosen files, without its dialogs: the caller shows the question and the
// message. All cards go to the server in one script, so a failing card stores none; each card is
// taken as a row of the grid import is, and the message says, card by card, which person was found
// again and what it took, and what was not taken.
namespace cvCardImport {

struct Outcome
{
  int sent = 0;     // cards sent and stored; 0 when nothing was imported
  QString message;  // for the message window; empty when there was nothing to import
};

// goOn is asked, with a question that names each file read only in part, whether the cards
// that were read are to be imported; without an answer of yes nothing is stored. A database
// failure of a statement raises the database exception.
Outcome Import(const QStringList& paths, const std::function<bool(const QString& question)>& goOn);

}  // namespace cvCardImport
