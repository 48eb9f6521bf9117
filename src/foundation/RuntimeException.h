#pragma once

#include <QString>

#include <exception>
#include <string>

// The base of every exception the program raises. kind() names the class as the user sees it in
// error reports ("Exception: DatabaseException."), so every subclass answers its own name.
class RuntimeException : public std::exception
{
public:
  RuntimeException() = default;
  explicit RuntimeException(const QString& message) : mMessage(message), mWhat(message.toStdString()) {}

  const QString& message() const noexcept { return mMessage; }
  const char* what() const noexcept override { return mWhat.c_str(); }
  virtual QString kind() const { return QStringLiteral("RuntimeException"); }

private:
  QString mMessage;
  std::string mWhat;
};

// Ends an action the user cancelled; handlers swallow it without a message.
class cUserCancelledException : public RuntimeException
{
public:
  cUserCancelledException() = default;
  QString kind() const override { return QStringLiteral("cUserCancelledException"); }
};
