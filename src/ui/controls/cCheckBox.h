#pragma once

#include <QCheckBox>

// An unbound check box whose evAction follows every change but SetValue's.
class cCheckBox : public QCheckBox
{
  Q_OBJECT

public:
  explicit cCheckBox(QWidget* parent = nullptr);
  void SetValue(bool value);

signals:
  void evAction();

private:
  bool mActionHandlerSuppressed = false;
};
