#pragma once

#include "mail/gui/cHTMLViewer.h"
#include "settings/gui/IF_HTMLEditor.h"

#include <QFileInfo>
#include <QList>
#include <QStringList>
#include <QUrl>

// The HTML editor control: the bundled web editor in a viewer, on the full page (templates) or
// the reduced one (the signature). The program drives it by short scripts; the page answers with
// numbered titles, which reach the holder's title handler, and sends a copy of its content after
// each change.
// The editor it drives is TinyMCE (resources/web); the class keeps the name the program knows it by.
class CKeditor : public cHTMLViewer, public IF_HTMLEditor
{
  Q_OBJECT

public:
  explicit CKeditor(QWidget* parent = nullptr);

  QWidget* Widget() override { return this; }
  // Fills the full or reduced page with the HTML and loads it; the page starts afresh.
  void init(const QString& initHTML, bool fullPage) override;
  // The current HTML; empty while the editor does not exist. cached: when the page does not
  // answer (busy, gone), the copy it sent after its last change.
  QString getHTML(bool cached) override;
  QString getHTML() { return getHTML(false); }
  void handleAddLinkedPictureRequest() override;
  // The selected text becomes a link to the address the link dialog gives.
  void handleCreateLinkRequest() override;
  // The placeholder chosen in a picker goes in at the cursor, shown as text.
  void handleAddTagRequest() override;
  // The local picture files the body shows, in body order, for sending it through a mail program.
  // Only files the user chose to send along (in the picture dialog, or as the template's inline
  // attachments) are given out: any other local source is refused after a message, as is a file
  // that is gone, by InlineAttachmentNotFoundException.
  QList<QFileInfo> getInlinePictures();
  // A local picture (file address) the user chose to send along with the body.
  void allowInlinePicture(const QString& fileAddress);
  QStringList ChosenPictures() const override { return mInlinePictures; }
  void setInitFinished(bool finished) override { mInitFinished = finished; }
  bool InitFinished() const override { return mInitFinished; }
  bool PageLoaded() const override { return mPageLoaded; }
  void setTitleChangedHandler(std::function<void(const QString&)> handler) override
  {
    mTitleChanged = std::move(handler);
  }

  void setLoadGuard(std::function<bool(const QString& url)> guard) override { mLoadGuard = std::move(guard); }
  void setNewWindowHandler(std::function<void(const QUrl& url)> handler) override { mNewWindow = std::move(handler); }
  void setDocumentCompleteHandler(std::function<void(const QString& url)> handler) override
  {
    mDocumentComplete = std::move(handler);
  }
  // The pages init loads and the files they use: our own scheme.
  bool IsOwnPage(const QString& url) const override;

  void selectAll();
  // The body the editor keeps is always HTML.
  bool containsHTML() const { return true; }
  // getHTML without its tags, character references decoded.
  QString getPlainText();
  // Inserts the HTML at the cursor, replacing a selection.
  void insertHTML(const QString& html);
  QString getSelectedText();

  // A page's wish for a new window: to the holder's handler when it set one, else opened here.
  void NewWindowRequested(const QUrl& url);
  // Where an editor page's new window goes: the customer's file browser into a window of its own,
  // another web address into the desktop's browser after asking, anything else nowhere.
  static void OpenNewWindow(const QUrl& url, QWidget* parent);
  // A link of the page to somewhere the viewer may not go: the same question.
  void NavigationRefused(const QUrl& url);

  // The page text with its placeholders filled in; what init loads.
  static QString PageText(bool fullPage, const QString& initHTML, const QString& customerName,
                          const QString& fileServer);
  // The text escaped for a single-quoted script literal.
  static QString ScriptLiteral(const QString& text);
  // The text of the HTML: tags removed, character references decoded.
  static QString PlainTextOf(const QString& html);
  // The address of the customer's file browser; empty without an https file server setting.
  static QUrl FileBrowserAddress(const QString& customerName);
  // The tag the picture request inserts.
  static QString PictureTag(const QString& location, int height, int width);
  // The tag the link request inserts.
  static QString LinkTag(const QString& address, const QString& text);

private:
  void Event_TitleChanged(const QString& title);
  void Event_Error(bool loaded);
  // Asks whether to open the outside address in the desktop's browser and does so.
  void OpenOutside(const QUrl& url);

  bool mInitFinished = false;
  bool mPageLoaded = false;
  bool mHaveCopy = false;
  QString mCopy;
  std::function<void(const QString&)> mTitleChanged;
  std::function<bool(const QString&)> mLoadGuard;
  std::function<void(const QUrl&)> mNewWindow;
  std::function<void(const QString&)> mDocumentComplete;
  QStringList mInlinePictures;
};
