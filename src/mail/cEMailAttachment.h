#pragma once

#include "model/cModel.h"

#include <QFileInfo>
#include <QString>

#include <memory>
#include <optional>

// One file attached to a mail template (table emailattachments): its name, its size, whether it
// is a picture embedded in the HTML body, and its content as one line of Base64. A new attachment
// holds the user's own file; a stored one holds no file until one is needed and then writes a copy
// of its content, which it keeps for the rest of its life.
//
// Copies lie each in a fresh folder inside one private folder of the process (mode 0700), under
// the attachment's name made safe for a file name, without the exec bit; the private folder and
// everything in it is removed when the program ends. Stored attachments are never updated.
class cEMailAttachment : public cModel
{
public:
  static const QString& kTableName();
  // What the server stores of the files of one template together (sql/14_lists_tables.sql).
  static constexpr qint64 kMaxBytesPerTemplate = 10 * 1024 * 1024;

  // A new attachment of the template for the file: asks the create right
  // (cUserPermissionViolationException); the name is the file's.
  static std::shared_ptr<cEMailAttachment> New(const cID& templateId, const QFileInfo& file);

  const cID& EMailTemplateID() const { return mEMailTemplateID; }
  void setEMailTemplateID(const cID& id) { mEMailTemplateID = id; }
  qint64 Size() const { return mSize; }
  bool IsInline() const { return mIsInline; }
  void setInline(bool isInline) { mIsInline = isInline; }

  // The file that carries the content: the held one, else a copy written from the stored content
  // (one query, the first time). None when there is no content, the row is gone or the copy could
  // not be written (the user was told); the next call tries again.
  std::optional<QFileInfo> File();
  // Holds the file and takes over its name; the size is left alone.
  void setFile(const QFileInfo& file);
  // The file held now, without fetching anything.
  const std::optional<QFileInfo>& HeldFile() const { return mFile; }

  // The size for the list ("998 bytes", "0,98 Kb", ...); an unknown size is measured once through
  // File.
  QString getSizeString();
  // The freedesktop icon name of the attachment's kind: from its held file, else from its name's
  // extension; empty when neither tells.
  QString getIconName() const;
  // Writes the Base64 content as the attachment's copy and holds it; nothing for empty content.
  void LoadFileFromString(const QString& base64);

  // The folder the copies of this process go to (made on first use, removed at the end).
  static QString CopiesFolder();

protected:
  std::optional<cTable> evGetTable() const override;
  QString evGetDetailViewName() const override { return QStringLiteral("vw_emailattachments_list"); }
  bool evInitWithRecordSet(cRecordSet& row, const QString& prefix) override;
  std::vector<cField> evGetDBFields() const override;
  QString evBezeichnung(bool singleLine) const override;
  void evInitDefaultValues() override { mIsInline = false; }
  QString evGetUserFriendlyTableName() const override { return QStringLiteral("Attachment"); }

private:
  cID mEMailTemplateID;
  // The stored name; the file's name for a new attachment.
  QString mName;
  qint64 mSize = 0;
  std::optional<QFileInfo> mFile;
  bool mIsInline = false;
};
