/*
 * Fills an attachment's name, type and bytes from a file, changing nothing when it cannot be
 * opened.
 */
#include "mail/EmailAttachment.h"

#include <QFile>
#include <QMimeDatabase>

bool EmailAttachment::LoadFromFile(const QFileInfo& file)
{
  QFile in(file.absoluteFilePath());
  if (!in.open(QIODevice::ReadOnly))
    return false;
  Data = in.readAll();
  FileName = file.fileName();
  MimeType = QMimeDatabase().mimeTypeForFile(file).name();
  return true;
}
