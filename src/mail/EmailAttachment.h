#pragma once

#include <QByteArray>
#include <QFileInfo>
#include <QString>

// One file of a message built for a mail program: its name, kind and bytes.
class EmailAttachment
{
public:
  // Reads the file; false (and nothing kept) when it cannot be read.
  bool LoadFromFile(const QFileInfo& file);

  QString FileName;
  QString MimeType = QStringLiteral("application/octet-stream");
  QByteArray Data;
};
