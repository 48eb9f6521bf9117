#pragma once

#include "model/vcard/cvCard.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class cSQLScript;
class cContactPartnerSelection;
class IF_winProgress;

// An ordered list of cards and the whole-file side of vCard: cutting a file into cards, the
// import script of all cards (one transaction) and the text of a file to write.
class cvCardSelection
{
public:
  using CardPtr = std::shared_ptr<cvCard>;

  // Reads one vCard file; none when the path is empty or the file does not exist. A file that
  // cannot be read or ends inside a card keeps the cards read before, with ReadFailure set.
  static std::optional<cvCardSelection> NewInstance(const QString& path);
  // Every *.vcf file directly in the folder (any letter case), in name order; none when the
  // folder does not exist.
  static std::optional<cvCardSelection> NewInstanceForFolder(const QString& folder);
  // The cards of a file's bytes; fileName only names the file in a failure.
  static cvCardSelection FromBytes(const QByteArray& bytes, const QString& fileName);

  // One card per partner, each loaded again past the record cache, while the progress window
  // (may be none) counts; its abort button ends the making, and the list then holds the cards
  // made so far with Aborted set. A partner that no longer loads ends it too.
  static cvCardSelection NewInstance(const cContactPartnerSelection& recipients, IF_winProgress* progress);
  bool Aborted() const { return mAborted; }

  // One f_import call per card, in list order.
  cSQLScript getInsertScript() const;
  void Union(const cvCardSelection& other);
  void Append(CardPtr card);
  int Count() const { return int(mvCards.size()); }
  bool isEmpty() const { return mvCards.empty(); }
  const std::vector<CardPtr>& Cards() const { return mvCards; }

  // The texts of all cards joined by CR LF, none after the last.
  QString ToString() const;
  // Writes ToString as UTF-8 into the file (replacing it) through a temporary file, so that a
  // failed write leaves no half file. False with a message in error on failure.
  bool WriteToFile(const QString& path, QString* error) const;

  // Empty when every file was read whole; else one German sentence per failing file, naming it.
  const QStringList& ReadFailures() const { return mReadFailures; }

private:
  std::vector<CardPtr> mvCards;
  QStringList mReadFailures;
  bool mAborted = false;
};
