#pragma once

#include <QString>

// The schema update at start-up: fetches the signed document "RVDDLUpdates.xml" from the update
// site and, when it lists versions newer than the database's, runs their DDL and the new version
// number as one transaction through an administrator connection. Nothing here stops the start-up:
// every failure means "no update" and goes to the system log.
class DDLChecker
{
public:
  enum class Outcome {
    NoAnswer,    // no site set, no answer, an error status or an empty body
    NotTrusted,  // no key set, no marker, or a signature that does not verify
    Unreadable,  // not the document's form
    UpToDate,    // nothing newer than the database
    Updated,     // the newer versions ran
    Failed,      // the update ran and failed; schema and version are unchanged
  };

  DDLChecker() = default;
  // The application word and the base address of the update site (ending with "/").
  DDLChecker(const QString& appName, const QString& serverAddress);

  // The public key that signs the document (hexadecimal DER); by default the installation's.
  void setPublicKey(const QString& hexKey) { mPublicKey = hexKey; }

  Outcome CheckForNewDDL();

  static constexpr const char* kDocumentName = "RVDDLUpdates.xml";

private:
  QString mAppName;
  QString mServerAddress;
  QString mPublicKey;
};
