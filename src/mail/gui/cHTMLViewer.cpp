#include "mail/gui/cHTMLViewer.h"

#include "platform/gui/WebViews.h"

#include <QVBoxLayout>

cHTMLViewer::cHTMLViewer(QWidget* parent) : QWidget(parent)
{
  mView = WebViews::Create(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(mView->Widget());
  setFocusProxy(mView->Widget());
}

QString cHTMLViewer::EvaluateJavaScriptCommand(const QString& script)
{
  const QVariant value = mView->evaluateJavaScript(script);
  if (!value.isValid() || value.isNull())
    return {};
  return value.toString();
}

bool cHTMLViewer::ExecuteJavaScriptCommand(const QString& script)
{
  return !EvaluateJavaScriptCommand(script).isEmpty();
}
