#pragma once

#include "db/cSQLScript.h"

#include <QDomDocument>
#include <QString>

// The schema-update document read into one script: the DDL of every entry newer than the
// database, in document order, then the statement that records the new version. The document is
// read by position (root, entries; an entry's first child holds its version, its last child its
// SQL) and element names are never looked at.
class cRVUpdateDocument
{
public:
  // Parses the text (whitespace-only text dropped) and builds the script. Raises XmlException
  // for text that is not XML and NilObjectException for an entry without its two children.
  cRVUpdateDocument(const QString& xml, int currentVersion);

  bool NoUpdatesNecessary() const { return mIsEmpty; }
  // The newest version the document lists (its last entry); 0 without entries.
  int LastVersion() const { return mLastVersion; }
  const cSQLScript& Script() const { return mSQLScript; }

  // Runs the script as one transaction on a new administrator connection, which is closed
  // afterwards, also when the script fails. Raises what the connection raises.
  bool PerformUpdates();

  // The leading decimal number of a version text, fraction dropped; 0 when it has none.
  static int VersionNumber(const QString& text);

private:
  void Init(int currentVersion);

  cSQLScript mSQLScript;
  bool mIsEmpty = true;
  int mLastVersion = 0;
  QDomDocument mXMLFile;
};
