#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <optional>

class cModelEditField;

// What makes a bound text field a field of one media figure of a company (circulation, online
// visits, reach, viewers and listeners): what is typed is read as a whole number in the user's
// locale and written at every change; text that is no number, or out of range, writes nothing.
// When the field loses the focus it shows the stored number with thousands separators, or, for
// refused text, tells the user why and goes back to the number it held when the edit began.
// Owned by its field.
class MediaFigureField : public QObject
{
  Q_OBJECT

public:
  // Binds the field to the integer property of that name of its record.
  static MediaFigureField* Attach(cModelEditField* field, const QString& propertyName);

  // The number to write for the field's text; for refused text a value that no integer property
  // takes, so the record keeps its number.
  QVariant ValueToAssign() const;
  // The focus-loss step: the stored number shown formatted, refused text told and undone.
  void Lostfocus();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  MediaFigureField(cModelEditField* field, const QString& propertyName);

  QPointer<cModelEditField> mField;
  QString mPropertyName;
  // The record's number when the field took the focus.
  std::optional<qint64> mNumberAtEditStart;
};
