#pragma once

#include <QString>

// What the request dialog answers: how it was closed and the text its field held then.
class cRequestResult
{
public:
  enum ClosedVia { Cancel = 0, Ok = 1, AdditionalButton = 2 };

  bool IsOkButtonPressed() const { return mDialogClosedVia == Ok; }
  bool IsOkviaAdditionalButton() const { return mDialogClosedVia == AdditionalButton; }
  bool IsCancelled() const { return mDialogClosedVia == Cancel; }

  QString mEnteredString;
  int mDialogClosedVia = Cancel;
};
