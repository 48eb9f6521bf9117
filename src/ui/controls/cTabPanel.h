#pragma once

#include <QTabWidget>

// A tab panel whose evChange follows every switch of the page but SetPage's.
class cTabPanel : public QTabWidget
{
  Q_OBJECT

public:
  explicit cTabPanel(QWidget* parent = nullptr);
  // Selects the page, counted from 0, without evChange.
  void SetPage(int index);

signals:
  void evChange();

private:
  bool mChangeHandlerSuppressed = false;
};
