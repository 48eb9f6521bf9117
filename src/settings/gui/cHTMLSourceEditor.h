#pragma once

#include "settings/gui/IF_HTMLEditor.h"

#include <QPlainTextEdit>

// The HTML editor as a plain text field holding the HTML source. It has no page, so it never
// raises a request; it stands in until the editor page is available.
class cHTMLSourceEditor : public QPlainTextEdit, public IF_HTMLEditor
{
  Q_OBJECT

public:
  explicit cHTMLSourceEditor(QWidget* parent = nullptr);

  QWidget* Widget() override { return this; }
  void init(const QString& html, bool fullPage) override;
  QString getHTML(bool cached) override;
  void handleAddLinkedPictureRequest() override {}
  void handleCreateLinkRequest() override {}
  void setInitFinished(bool finished) override { mInitFinished = finished; }
  bool InitFinished() const override { return mInitFinished; }
  void setTitleChangedHandler(std::function<void(const QString&)> handler) override
  {
    mTitleChanged = std::move(handler);
  }

private:
  bool mInitFinished = false;
  std::function<void(const QString&)> mTitleChanged;
};
