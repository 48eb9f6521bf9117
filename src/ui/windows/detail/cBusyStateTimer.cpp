#include "ui/windows/detail/cBusyStateTimer.h"

#include "ui/windows/detail/CanvasLoaderContainer.h"
#include "ui/windows/detail/IF_BusyStateDisplayerControl.h"

cBusyStateTimer::cBusyStateTimer(IF_BusyStateDisplayerControl* indicator, QObject* parent)
  : QTimer(parent), mBusyStateDisplayerControl(indicator)
{
  connect(this, &QTimer::timeout, this, &cBusyStateTimer::Event_Action);
}

void cBusyStateTimer::Event_Action()
{
  if (mBusyStateDisplayerControl && !mBusyStateDisplayerControl->IsVisible())
    mBusyStateDisplayerControl->SetVisible(true);
}

void cBusyStateTimer::Close()
{
  if (mBusyStateDisplayerControl) {
    mBusyStateDisplayerControl->SetVisible(false);
    mBusyStateDisplayerControl->SetDisplayText(CanvasLoaderContainer::DefaultText());
  }
  stop();
}

void cBusyStateTimer::SetDisplayString(const QString& text)
{
  if (mBusyStateDisplayerControl)
    mBusyStateDisplayerControl->SetDisplayText(text);
}
