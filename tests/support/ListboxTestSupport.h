#pragma once

// Helpers of the list box tests: the model tester attached to a model with its complaints
// collected, and a window holding a list.
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLocale>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

// Attaches Qt's model tester for its lifetime and gathers what it reports; a test expects
// failures() to stay empty. The tester checks every signal of the model against its data:
// begin/end pairs, persistent indexes, row counts before and after.
class ModelTesterScope
{
public:
  explicit ModelTesterScope(QAbstractItemModel* model)
  {
    failures().clear();
    mPrevious = qInstallMessageHandler(&ModelTesterScope::collect);
    mTester =
      std::make_unique<QAbstractItemModelTester>(model, QAbstractItemModelTester::FailureReportingMode::Warning);
  }
  ~ModelTesterScope()
  {
    mTester.reset();
    qInstallMessageHandler(mPrevious);
  }
  ModelTesterScope(const ModelTesterScope&) = delete;
  ModelTesterScope& operator=(const ModelTesterScope&) = delete;

  static QStringList& failures()
  {
    static QStringList list;
    return list;
  }

private:
  static void collect(QtMsgType type, const QMessageLogContext& context, const QString& message)
  {
    if (type != QtDebugMsg && context.category && QLatin1String(context.category) == QLatin1String("qt.modeltest"))
      failures().append(message);
  }

  QtMessageHandler mPrevious = nullptr;
  std::unique_ptr<QAbstractItemModelTester> mTester;
};

// German number and date forms for the test's lifetime.
class GermanLocale
{
public:
  GermanLocale() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
  ~GermanLocale() { QLocale::setDefault(mSaved); }

private:
  QLocale mSaved;
};
