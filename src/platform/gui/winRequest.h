#pragma once

#include "foundation/cRequestResult.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class cStaticText;

// The request window: a message, a label and one text field, with "Ok", "Abbrechen" and an
// optional additional button.
class winRequest : public QDialog
{
  Q_OBJECT

public:
  explicit winRequest(QWidget* parent = nullptr);

  // Fills the window; ModalDialog::run shows it. RequestResult() then says how it was closed and
  // holds the text the field held then.
  void Init(const QString& message, const QString& label, const QString& defaultText, const QString& additionalCaption);

  void setPasswordMode(bool password);

  // The window's height in design units for a message whose text is textHeight design units high
  // (0 for no message): the layout's 127, grown by what the message needs beyond the icon's 33,
  // and 14 more.
  static int DesignHeightForText(int textHeight);
  const cRequestResult& RequestResult() const { return mRequestResult; }
  void reject() override;

  QLabel* Canvas1 = nullptr;
  cStaticText* ST_Message = nullptr;
  QLabel* ST_Label = nullptr;
  QLineEdit* EF_RequestedText = nullptr;
  QPushButton* PB_MA_Save = nullptr;
  QPushButton* PbCancel = nullptr;
  QPushButton* PB_AdditionalOption = nullptr;

private:
  void closeVia(int closedVia);

  // Exists before the window is shown, so every button finds it.
  cRequestResult mRequestResult;
};
