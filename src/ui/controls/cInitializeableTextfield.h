#pragma once

#include "ui/controls/OpenedOnFirstShow.h"

#include <QLineEdit>

// A single-line text field with a silent setter: Init shows a text without raising TextChange,
// which follows every other change of the text (typing, pasting, cutting, setText).
class cInitializeableTextfield : public OpenedOnFirstShow<QLineEdit>
{
  Q_OBJECT

public:
  explicit cInitializeableTextfield(QWidget* parent = nullptr);

  void Init(const QString& text);
  bool IsActionHandlerDisabled() const { return mActionHandlerDisabled; }
  // Whether the text differs from what Init showed last: the user's, or the window's, edit.
  bool IsChangedSinceInit() const { return text() != mInitText; }

signals:
  void TextChange();

protected:
  // Every change of the text but Init's; raises TextChange.
  virtual void Event_TextChange() { emit TextChange(); }
  void Event_Open() override {}

private:
  bool mActionHandlerDisabled = false;
  QString mInitText;
};
