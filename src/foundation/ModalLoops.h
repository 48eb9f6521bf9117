#pragma once

#include <QObject>

#include <functional>

// Counts the nested event loops the program runs on the main thread: modal dialogs, a modal
// progress, blocking waits. Each such loop delivers notifications, timers and deferred deletes
// while the code that opened it waits for an answer, often holding row numbers of a list; a
// change that renumbers rows (a list's refill) therefore waits until no loop is open.
//
// The count is the main thread's: a scope opened on another thread counts nothing.
class ModalLoops : public QObject
{
  Q_OBJECT

public:
  static ModalLoops& instance();

  // How many loops are open now.
  static int openCount();
  static bool noneOpen() { return openCount() == 0; }

  // Runs action at once when no loop is open, else once after the last one has closed and the
  // code that waited for it has returned to the event loop. Dropped when context is deleted first.
  static void whenNoneOpen(QObject* context, std::function<void()> action);

  // On the main thread: runs its event loop, counted as one loop, until done holds (asked after
  // each pass, which waits for the next event): the wait for an outcome that arrives as an event.
  static void RunUntil(const std::function<bool()>& done);
  // On the main thread: one pass over the events that are there, counted as one loop, for long
  // work on the main thread between two of its parts.
  static void Turn();

  // Counts one loop for its lifetime: open it right before the loop runs.
  class Scope
  {
  public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

  private:
    bool mCounted;
  };

signals:
  // The count fell back to zero and stayed there until the event loop ran again: the code after
  // the last loop has finished.
  void allClosed();

private:
  ModalLoops();
  void opened();
  void closed();
  void settle();

  int mOpen = 0;
  bool mSettlePosted = false;
};
