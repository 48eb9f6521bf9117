#pragma once

#include "ui/windows/detail/IF_BusyStateDisplayerControl.h"

#include <QProgressBar>

// A progress bar as busy indicator. Shown inside a tab panel that shows another tab, it moves to
// the tab shown; it shows no text.
class cBusyStateProgressbar : public QProgressBar, public IF_BusyStateDisplayerControl
{
  Q_OBJECT

public:
  explicit cBusyStateProgressbar(QWidget* parent = nullptr);

  void SetVisible(bool visible) override;
  bool IsVisible() const override { return !isHidden(); }
  void SetDisplayText(const QString&) override {}
};
