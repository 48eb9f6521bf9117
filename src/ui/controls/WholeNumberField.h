#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

class cModelEditField;

// What makes a bound text field a field of a whole number (a company's media figures, a
// clipping's lines of branding): what is typed is read as a German whole number from 0 to the
// maximum and written at every change; text that is no such number writes nothing and stays in
// the field, the user who leaves the field is told why, and a save refuses it. When the field
// loses the focus it shows the stored number with thousands separators. Owned by its field.
class WholeNumberField : public QObject
{
  Q_OBJECT

public:
  // Binds the field to the integer property of that name of its record.
  static WholeNumberField* Attach(cModelEditField* field, const QString& propertyName, qint64 maximum);

  // The number to write for the field's text; for refused text a value that no integer property
  // takes, so the record keeps its number.
  QVariant ValueToAssign() const;
  // Why the field's text cannot be stored; empty when it can.
  QString InputProblem() const;
  // The focus-loss step: the stored number shown formatted, refused text told and kept.
  void Lostfocus();

private:
  WholeNumberField(cModelEditField* field, const QString& propertyName, qint64 maximum);

  QPointer<cModelEditField> mField;
  qint64 mMaximum;
};
