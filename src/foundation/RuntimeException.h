#pragma once

#include <QString>
#include <QStringList>

#include <exception>
#include <memory>
#include <string>
#include <vector>

// The base of every exception the program raises. kind() names the class as the user sees it in
// error reports ("Exception: DatabaseException."), so every subclass answers its own name. Each
// exception keeps the return addresses of the calls that led to it, for the error report.
class RuntimeException : public std::exception
{
public:
  RuntimeException() { recordStack(); }
  explicit RuntimeException(const QString& message) : mMessage(message), mWhat(message.toStdString()) { recordStack(); }

  const QString& message() const noexcept { return mMessage; }
  const char* what() const noexcept override { return mWhat.c_str(); }
  virtual QString kind() const { return QStringLiteral("RuntimeException"); }

  // The calls that led to the exception, innermost first, one function name each (the module and
  // offset where a function has no name); the exception's own constructors are left out.
  QStringList stack() const;

private:
  void recordStack();

  QString mMessage;
  std::string mWhat;
  // Shared: exceptions are copied as they travel, the addresses never change.
  std::shared_ptr<const std::vector<void*>> mStack;
};

// Ends an action the user cancelled; handlers swallow it without a message.
class cUserCancelledException : public RuntimeException
{
public:
  cUserCancelledException() = default;
  QString kind() const override { return QStringLiteral("cUserCancelledException"); }
};
