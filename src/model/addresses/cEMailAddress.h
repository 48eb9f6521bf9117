#pragma once

#include <QString>

#include <atomic>
#include <memory>

class IF_ContactPartner;
class cRecordSet;

// An e-mail address with a label shown after it (a display name or a kind such as "Firma").
// Address and label never change after construction; the verdict of the syntax check is made
// on first request and kept (a value that the send thread and the main thread share may be
// checked by both at once; they keep the same verdict). Values are handed around by shared pointer; a missing address
// is the null e-mail address (cEMailAddressNULL), never no object, where a partner hands one out.
class cEMailAddress
{
public:
  // Keeps both texts unchanged.
  cEMailAddress(const QString& address, const QString& label);
  // The header form: the text between the first "<" and the first ">" after it, or the whole
  // text when it has no "<"; what stands before the "<" is dropped, the label is empty.
  explicit cEMailAddress(const QString& headerText);
  virtual ~cEMailAddress() = default;
  cEMailAddress(const cEMailAddress&) = delete;
  cEMailAddress& operator=(const cEMailAddress&) = delete;

  // The null e-mail address for an empty text, otherwise the whole text as the address.
  static std::shared_ptr<cEMailAddress> NewInstanceForEMailAddressString(const QString& text);
  // The address of the current row from the first of the columns "EMailAdresse", "E-Mail" and
  // "emailadresse_manuell" that the result has (even when that one is empty); no object when it
  // has none of them.
  static std::shared_ptr<cEMailAddress> NewInstanceForRecordSet(const cRecordSet& row);
  // The part of the text after its first "@", or the whole text without one.
  static QString getDomainName(const QString& text);

  // True when the address passes the syntax check.
  bool looksValid() const;
  // "Ok" or the German text of the fault the check found.
  QString CheckResult() const;
  // Why the address cannot be stored, as a German sentence naming it; empty when it passes.
  QString Problem() const;
  // Why the address cannot go into a mail, whose headers and envelope take 7 bits only (a local
  // part beyond ASCII), as a German sentence naming it; empty when it can (a domain of other
  // letters goes in its ASCII form).
  QString MailProblem() const;

  // The record that carries this address (a person, job or company unit), loaded afresh past
  // the model cache: the one record the server finds, or the one the user picks among several
  // (IF_ReceiverSelect). None, after telling the user, when no record has the address; none when
  // the user picks none. Database failures pass to the caller.
  std::shared_ptr<IF_ContactPartner> FindOwner() const;

  // The address; with the label: address, " (", label, ")" (also for an empty label).
  QString stringValue(bool withLabel = false) const;
  QString getHandle() const { return stringValue(true); }
  const QString& Label() const { return mLabel; }
  // 0 when the addresses are equal without regard to letter case, else 1 (also for no other).
  int Operator_Compare(const cEMailAddress* other) const;

  // Whether this value stands for a missing address.
  virtual bool IsNullEMailAddress() const { return false; }

private:
  int check() const;

  QString mEMailAddress;
  QString mLabel;
  // The check's code, -1 until checked. Checked on first need only, and without a lock: the check
  // is pure, so two threads that meet here store the same code.
  mutable std::atomic<int> mCheckCode{-1};
};
