#pragma once

#include <QWidget>

#include <memory>

class cUnitOfWork;

// The mail-server page of the preferences window: the installation's SMTP servers and the account
// of the selected one. The page itself lives above the preferences (it is built on the record
// lists); the application installs its maker (winPrefs::setMailServerPageFactory).
class MailServerPage : public QWidget
{
  Q_OBJECT

public:
  using QWidget::QWidget;

  // Fills the page from the database.
  virtual void InitLBMailServers() = 0;
  // The page's unit of work, made on first use and kept for the page's life; the window's OK
  // commits it.
  virtual const std::shared_ptr<cUnitOfWork>& UOW() = 0;
  // Hands what is still typed in a field or cell to its server (before a commit).
  virtual void FlushPendingEdits() = 0;
};
