#pragma once

#include <QWidget>

class IF_WebView;

// A web view that runs scripts in its page and answers their results as text. The view comes
// from the web plugin, which is loaded with the first viewer.
class cHTMLViewer : public QWidget
{
  Q_OBJECT

public:
  explicit cHTMLViewer(QWidget* parent = nullptr);

  IF_WebView& View() const { return *mView; }

  // The value of the script's last expression as text; empty when the script threw, the page does
  // not define what it uses, or the value is undefined or null. Waits for the page.
  QString EvaluateJavaScriptCommand(const QString& script);
  // Whether the script answered a non-empty text (the page functions answer "ok").
  bool ExecuteJavaScriptCommand(const QString& script);

private:
  IF_WebView* mView = nullptr;
};
