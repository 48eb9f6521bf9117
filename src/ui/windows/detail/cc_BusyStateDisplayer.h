#pragma once

#include "ui/windows/detail/IF_BusyStateDisplayerControl.h"

#include <QWidget>

class CanvasLoaderContainer;
class QProgressBar;

// The busy indicator over a loading list: the plate with "Lade Daten..." and a spinning wheel at
// its right end. Hidden when made; its owner centres it over the list.
class cc_BusyStateDisplayer : public QWidget, public IF_BusyStateDisplayerControl
{
  Q_OBJECT

public:
  explicit cc_BusyStateDisplayer(QWidget* parent = nullptr);

  void SetVisible(bool visible) override;
  bool IsVisible() const override { return !isHidden(); }
  void SetDisplayText(const QString& text) override;
  // Shows the indicator when it is hidden; never raises.
  void Animate();
  // Repaints at once.
  void Refresh();

  CanvasLoaderContainer* CanvasLoaderContainer1 = nullptr;
  QWidget* ProgressWheel1 = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
};
