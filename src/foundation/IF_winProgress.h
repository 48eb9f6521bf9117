#pragma once

#include <QString>
#include <QtGlobal>

class IF_Abortable;
class QWidget;
class cNotification;

// A progress window as long operations drive it, floating or as a sheet, without knowing which:
// Init, any number of Update calls, didUserAbort where the work can stop, Close. Main thread only;
// background tasks reach it through their UI-update events.
class IF_winProgress
{
public:
  virtual ~IF_winProgress() = default;
  // A maximum of 0 shows a bar without a known end; a negative one is the bar's width (280).
  // abortable shows the abort button; abortObject, when given, is stopped by it.
  virtual void Init(const QString& message, qint64 maximum, bool abortable, QWidget* parent,
                    IF_Abortable* abortObject) = 0;
  // -1 advances the bar by one, -2 leaves it; an empty message shows the share done. A value
  // beyond a known maximum closes the window. Never raises.
  virtual void Update(qint64 value, const QString& message) = 0;
  virtual void SetBig() = 0;
  virtual void HandleNotification(const cNotification& notification) = 0;
  virtual void Close() = 0;
  virtual bool didUserAbort() const = 0;
};
