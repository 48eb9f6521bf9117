#pragma once

#include <QUrl>
#include <QWidget>

class cHTMLViewer;

// A plain document window with one viewer for a page the editor asks to open in a window of its
// own (the customer's file browser). It lives until the user closes it.
class winHTMLViewer : public QWidget
{
  Q_OBJECT

public:
  // A shown window that loads the address; the viewer may load from the address's origin only.
  static winHTMLViewer* Open(const QUrl& url);
  // An address a page wants opened outside the program: web and mail addresses go to the
  // desktop after asking; any other kind (javascript:, file:, data:) nowhere.
  static void OpenOutside(const QUrl& url, QWidget* parent);

  cHTMLViewer* HTMLViewer1() const { return mViewer; }

private:
  explicit winHTMLViewer(const QUrl& origin);
  // A page in this window wants a new one: of the same origin in another such window.
  void HTMLViewer1_NewWindow(const QUrl& url);

  QUrl mOrigin;
  cHTMLViewer* mViewer = nullptr;
};
