#pragma once

class QString;

// A control that can show that a list is loading.
class IF_BusyStateDisplayerControl
{
public:
  virtual ~IF_BusyStateDisplayerControl() = default;
  virtual void SetVisible(bool visible) = 0;
  virtual bool IsVisible() const = 0;
  virtual void SetDisplayText(const QString& text) = 0;
};
