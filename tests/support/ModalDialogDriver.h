#pragma once

// Answers modal dialogs in GUI tests: the dialog runs its own event loop, so the answer comes
// from a timer that waits for the dialog to become the active modal widget.
//
// Every driven wait ends. The timer looks from the moment it is armed, so a dialog already open
// then is reached as well as one a slow page or server opens later. A dialog that does not show
// within the limit fails the test, and one that shows after the driver gave up is closed, so the
// code that opened it returns instead of waiting for an answer that never comes. A dialog still
// open a while after the handler ran fails the test and is closed too. A driver never outlives
// its test: it stops at the first tick after the test it was armed in has ended.
//
// A question nobody answers ends too: watchUnansweredQuestions (every GUI test program installs it)
// fails the running test and closes a message box or file dialog left open without a driver.
#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace ModalDialogDriver {

// Long enough for a page or a server to open the dialog on a loaded machine; short enough to
// end well before the test program's own limit.
inline constexpr int kDefaultLimitMs = 20000;
// How long a question may stay open with nobody to answer it. A driver answers within a tick of
// its showing, so this only needs room for a handler that looks at the dialog before answering.
inline constexpr int kUnansweredLimitMs = 10000;

namespace detail {

inline const ::testing::TestInfo* runningTest() { return ::testing::UnitTest::GetInstance()->current_test_info(); }

// Dialogs already handed to a handler: a later driver waits for the next one, not for one whose
// answer is still on its way out.
inline QList<QPointer<QWidget>>& answered()
{
  static QList<QPointer<QWidget>> dialogs;
  return dialogs;
}

// Drivers still waiting for their dialog: a late dialog is theirs to answer.
inline int& waiting()
{
  static int count = 0;
  return count;
}

inline bool wasAnswered(QWidget* dialog)
{
  QList<QPointer<QWidget>>& dialogs = answered();
  dialogs.removeIf([](const QPointer<QWidget>& d) { return d.isNull() || !d->isVisible(); });
  return dialogs.contains(dialog);
}

using Filter = std::function<bool(QWidget*)>;

// The shown modal dialog no driver has answered yet, of those the filter takes; nullptr for none.
// Behind the front one, a dialog the filter passes over (a progress window) may hold one it takes.
inline QWidget* freshDialog(const Filter& takes = {})
{
  QWidget* front = QApplication::activeModalWidget();
  if (!front || !front->isVisible() || wasAnswered(front))
    return nullptr;
  if (!takes || takes(front))
    return front;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible() && widget->isModal() && takes(widget) && !wasAnswered(widget))
      return widget;
  }
  return nullptr;
}

inline QString describe(QWidget* dialog)
{
  QString name = QString::fromLatin1(dialog->metaObject()->className());
  if (!dialog->objectName().isEmpty())
    name += QStringLiteral(" \"") + dialog->objectName() + u'"';
  if (!dialog->windowTitle().isEmpty())
    name += QStringLiteral(" titled \"") + dialog->windowTitle() + u'"';
  // A message box is known by what it asks.
  if (const auto* box = qobject_cast<QMessageBox*>(dialog); box && !box->text().isEmpty())
    name += QStringLiteral(" saying \"") + box->text() + u'"';
  return name;
}

// Ends the dialog's loop: a dialog is rejected, any other modal widget closed.
inline void shut(QWidget* dialog)
{
  if (auto* d = qobject_cast<QDialog*>(dialog))
    d->reject();
  if (dialog->isVisible())
    dialog->close();
}

struct Wait
{
  std::function<void(QWidget*)> handler;
  Filter takes;
  int limitMs = kDefaultLimitMs;
  const ::testing::TestInfo* test = nullptr;
  QElapsedTimer clock;
  bool gaveUp = false;
};

inline void checkAnswered(QPointer<QWidget> dialog, int limitMs, const ::testing::TestInfo* test)
{
  QTimer::singleShot(limitMs, qApp, [dialog, test] {
    if (!dialog || !dialog->isVisible())
      return;
    if (runningTest() == test)
      ADD_FAILURE() << "the dialog " << describe(dialog).toStdString() << " was left open after its answer";
    shut(dialog);
  });
}

}  // namespace detail

// Calls handler with the next modal dialog once it is shown: the one open now, or else the next
// one to open within limitMs. A dialog still open limitMs after the handler ran is closed and the
// test fails, so a wrong answer never hangs the program; so does a dialog that never shows.
// Only dialogs that takes accepts are answered; the others are left to whoever waits for them.
inline void answerNext(std::function<void(QWidget*)> handler, int limitMs = kDefaultLimitMs, detail::Filter takes = {})
{
  auto wait = std::make_shared<detail::Wait>();
  wait->handler = std::move(handler);
  wait->takes = std::move(takes);
  wait->limitMs = limitMs;
  wait->test = detail::runningTest();
  wait->clock.start();
  auto* poll = new QTimer(qApp);
  ++detail::waiting();
  const auto finish = [poll, wait] {
    if (!wait->gaveUp)
      --detail::waiting();
    poll->stop();
    poll->deleteLater();
  };
  QObject::connect(poll, &QTimer::timeout, poll, [wait, finish] {
    if (detail::runningTest() != wait->test) {
      finish();
      return;
    }
    QWidget* dialog = detail::freshDialog(wait->takes);
    if (wait->gaveUp) {
      // Whatever opens now, unless another driver waits for it, would wait for the answer this
      // driver no longer gives.
      if (dialog && detail::waiting() == 0) {
        ADD_FAILURE() << "the dialog " << detail::describe(dialog).toStdString() << " opened only after "
                      << wait->clock.elapsed() << " ms, after the driver had given up; it is closed";
        detail::shut(dialog);
      }
      return;
    }
    if (!dialog) {
      if (wait->clock.elapsed() > wait->limitMs) {
        ADD_FAILURE() << "no modal dialog appeared within " << wait->limitMs << " ms";
        wait->gaveUp = true;
        --detail::waiting();
      }
      return;
    }
    finish();
    detail::answered().append(dialog);
    const QPointer<QWidget> guarded(dialog);
    wait->handler(dialog);
    if (guarded)
      detail::checkAnswered(guarded, wait->limitMs, wait->test);
  });
  poll->start(10);
}

// answerNext for the next dialog of that type: a progress window in front of it, or one already
// open when the driver is armed, is not the answer.
template <class Dialog>
void answerNextOf(std::function<void(Dialog*)> handler, int limitMs = kDefaultLimitMs)
{
  answerNext([handler = std::move(handler)](QWidget* dialog) { handler(qobject_cast<Dialog*>(dialog)); }, limitMs,
             [](QWidget* dialog) { return qobject_cast<Dialog*>(dialog) != nullptr; });
}

namespace detail {

// The standard questions: the program waits in them for the user. The program's own modal
// windows (a progress, a record window) are left alone, a test may work in them as long as it
// needs.
inline bool isQuestion(QWidget* dialog)
{
  return qobject_cast<QMessageBox*>(dialog) || qobject_cast<QFileDialog*>(dialog) ||
         qobject_cast<QInputDialog*>(dialog) || qobject_cast<QColorDialog*>(dialog) ||
         qobject_cast<QFontDialog*>(dialog);
}

struct Watch
{
  QPointer<QWidget> question;
  QElapsedTimer openFor;
};

}  // namespace detail

// Fails the running test when a question has been open for limitMs with no driver that answered
// it or waits for one, and closes it: the code that asked goes on, so a question the test did not
// expect ends the test within seconds instead of holding it until the test program's limit.
// Installed once per program; a later call changes the limit.
inline void watchUnansweredQuestions(int limitMs = kUnansweredLimitMs)
{
  static int limit = kUnansweredLimitMs;
  limit = limitMs;
  static QPointer<QTimer> poll;
  if (poll)
    return;
  auto watch = std::make_shared<detail::Watch>();
  poll = new QTimer(qApp);
  QObject::connect(poll, &QTimer::timeout, poll, [watch] {
    QWidget* question = detail::freshDialog(detail::isQuestion);
    if (!question || detail::waiting() > 0) {
      watch->question = nullptr;
      return;
    }
    if (watch->question != question) {
      watch->question = question;
      watch->openFor.start();
      return;
    }
    if (watch->openFor.elapsed() < limit)
      return;
    if (detail::runningTest())
      ADD_FAILURE() << "the dialog " << detail::describe(question).toStdString() << " was open for "
                    << watch->openFor.elapsed() << " ms and nothing answered it; it is closed";
    watch->question = nullptr;
    detail::shut(question);
  });
  poll->start(100);
}

// The button whose caption, without accelerator marks, equals caption; nullptr when none.
inline QAbstractButton* button(QWidget* dialog, const QString& caption)
{
  for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
    if (b->text() == caption || QString(b->text()).remove(QLatin1Char('&')) == caption)
      return b;
  }
  return nullptr;
}

// Captions of the visible buttons.
inline QStringList visibleButtons(QWidget* dialog)
{
  QStringList captions;
  for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
    if (b->isVisible())
      captions << b->text();
  }
  captions.sort();
  return captions;
}

// Clicks the button with that caption once the next modal dialog shows.
inline void clickNext(const QString& caption)
{
  answerNext([caption](QWidget* dialog) {
    QAbstractButton* b = button(dialog, caption);
    ASSERT_NE(b, nullptr) << "no button " << caption.toStdString();
    b->click();
  });
}
}  // namespace ModalDialogDriver
