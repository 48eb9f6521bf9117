#pragma once

#include "db/cID.h"
#include "db/cModelID.h"
#include "settings/cPermissionValues.h"

#include <QString>

#include <optional>

// A person or a job as the user rights dialog edits it: whether it is a user of the program, its
// rights and its own SMTP account. Everything is read and written on an administrator connection
// of its own, opened for the one use and closed after it, also when the server refuses; the
// server checks there that the login is an administrator.
class cRVUser
{
public:
  // Reads the users row of the person or job (table "personen" or "jobs"). Raises
  // DatabaseException (also when the login is no administrator) and
  // DatabaseConnectionNotAvailableException.
  static cRVUser Load(const cModelID& record);
  // "Rechte für " and the record's display name, read on the user connection.
  static QString Title(const cModelID& record);

  const cModelID& Record() const { return mRecord; }
  bool IsUser() const { return mIsUser; }
  // The users row's id; none when the record is no user.
  const cID& RVUserID() const { return mRVUserID; }
  const cPermissionValues& Rights() const { return mRights; }
  const QString& SMTPUserName() const { return mSMTPUserName; }
  // The SMTP password in clear text; empty when none is stored or the stored one cannot be
  // opened with this installation's key (then it is kept as it is unless a new one is given).
  const QString& SMTPPassword() const { return mSMTPPassword; }

  // What the dialog sets.
  struct Changes
  {
    bool isUser = false;
    cPermissionValues rights;
    QString smtpUserName;
    QString smtpPassword;
  };

  // Makes the record a user or removes it as one, as isUser says, and then (while it is a user)
  // stores its rights and SMTP account; making and the first rights are one transaction.
  // Answers the server's text on making or removing, for the administrator (it holds the new
  // login's start password); empty when the record only got its rights; none when the server's
  // function for making or removing answered no row. Raises DatabaseException and
  // RuntimeException (an SMTP password without the installation's key); nothing is changed then.
  std::optional<QString> Save(const Changes& changes) const;

private:
  cModelID mRecord;
  bool mIsUser = false;
  cID mRVUserID;
  cPermissionValues mRights;
  QString mSMTPUserName;
  QString mSMTPPassword;
  // The password as stored, written back unchanged when the clear text is not changed.
  QString mStoredSMTPPassword;
};
