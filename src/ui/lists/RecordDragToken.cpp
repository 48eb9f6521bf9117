/*
 * Writes a token made for the current drag into its data and recognises it by comparison on the
 * drop.
 */
#include "ui/lists/RecordDragToken.h"

#include <QCoreApplication>
#include <QMimeData>

namespace {
int nextSerial()
{
  static int serial = 0;
  return ++serial;
}
}  // namespace

RecordDragToken::RecordDragToken(const QString& format) : mFormat(format), mSerial(nextSerial()) {}

void RecordDragToken::Start(QMimeData& data)
{
  static qint64 drags = 0;
  mToken = QStringLiteral("%1:%2:%3").arg(QCoreApplication::applicationPid()).arg(mSerial).arg(++drags);
  data.setData(mFormat, mToken.toUtf8());
}

bool RecordDragToken::IsOwn(const QMimeData& data) const
{
  // After End mToken is empty and would equal the empty data of a missing format.
  return !mToken.isEmpty() && data.data(mFormat) == mToken.toUtf8();
}
