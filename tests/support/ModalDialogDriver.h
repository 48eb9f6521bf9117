#pragma once

// Answers modal dialogs in GUI tests: the dialog runs its own event loop, so the answer comes
// from a timer that waits for the dialog to become the active modal widget.
#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace ModalDialogDriver {
// Calls handler with the next modal dialog once it is shown. A dialog still open a while after
// the handler ran is rejected and the test fails, so a wrong answer never hangs the program.
inline void answerNext(std::function<void(QWidget*)> handler, int timeoutMs = 5000)
{
  auto* poll = new QTimer(qApp);
  auto* clock = new QElapsedTimer;
  clock->start();
  QObject::connect(poll, &QTimer::timeout, poll, [poll, clock, handler, timeoutMs] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog || !dialog->isVisible()) {
      if (clock->elapsed() > timeoutMs) {
        ADD_FAILURE() << "no modal dialog appeared";
        poll->stop();
        poll->deleteLater();
        delete clock;
      }
      return;
    }
    poll->stop();
    poll->deleteLater();
    delete clock;
    QPointer<QWidget> guarded(dialog);
    handler(dialog);
    QTimer::singleShot(timeoutMs, qApp, [guarded] {
      if (guarded && guarded->isVisible()) {
        ADD_FAILURE() << "the dialog was left open";
        guarded->close();
      }
    });
  });
  poll->start(10);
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
