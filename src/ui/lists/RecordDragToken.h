#pragma once

#include <QString>

class QMimeData;

// The mark that a drag of record rows carries besides its record id text, so that a drop can
// tell a drag that started in this list owner of this program from text dragged in from
// anywhere else: the program's process id, the owner's serial and the drag's number.
class RecordDragToken
{
public:
  // Each owner gets its own serial; the format names the kind of drag.
  explicit RecordDragToken(const QString& format);

  const QString& Format() const { return mFormat; }
  // Marks the drag's data with a new token of this owner.
  void Start(QMimeData& data);
  // The data carries the token of the drag under way.
  bool IsOwn(const QMimeData& data) const;
  // No drag of this owner is under way any more.
  void End() { mToken.clear(); }

private:
  QString mFormat;
  int mSerial;
  QString mToken;
};
