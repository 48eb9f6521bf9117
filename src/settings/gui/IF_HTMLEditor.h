#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QUrl;

class QWidget;

// An HTML editor control as the windows that edit HTML (the signature, templates) use it. The
// hosted editor page talks to the program only by changing its document title: each change
// reaches the title handler ("custimage<N>", "link<N>", "init finished", ...).
class IF_HTMLEditor
{
public:
  virtual ~IF_HTMLEditor() = default;

  // The control itself, to be placed in a window.
  virtual QWidget* Widget() = 0;
  // Loads the editor with the HTML: the full page, or the reduced one (links and linked
  // pictures only).
  virtual void init(const QString& html, bool fullPage) = 0;
  // The current content as HTML.
  virtual QString getHTML(bool cached) = 0;
  // Answers a picture request: the user picks a picture, which is inserted as a linked picture.
  virtual void handleAddLinkedPictureRequest() = 0;
  // The local picture files the user chose in the editor's own picture dialog to go with the
  // mail (absolute paths); an editor without that dialog has none.
  virtual QStringList ChosenPictures() const { return {}; }
  // Answers a link request: the selected text becomes a link.
  virtual void handleCreateLinkRequest() = 0;
  // Answers a placeholder request ("Felder"): the chosen field is inserted at the cursor. An
  // editor without placeholders does nothing.
  virtual void handleAddTagRequest() {}
  // Set by the host once the page reports "init finished".
  virtual void setInitFinished(bool finished) = 0;
  virtual bool InitFinished() const = 0;
  // Whether the last load of the page has ended, so that its script can be asked at all. An
  // editor without a page can always be asked.
  virtual bool PageLoaded() const { return true; }
  virtual void setTitleChangedHandler(std::function<void(const QString& newTitle)> handler) = 0;

  // What the hosting window hears of the editor's page. An editor without a page raises none of
  // them. Asked before the page goes to an address: true refuses the load.
  virtual void setLoadGuard(std::function<bool(const QString& url)>) {}
  // The page asks to open an address in a new window.
  virtual void setNewWindowHandler(std::function<void(const QUrl& url)>) {}
  // A load of the page has completed.
  virtual void setDocumentCompleteHandler(std::function<void(const QString& url)>) {}
  // Whether the address is one of the editor's own bundled pages.
  virtual bool IsOwnPage(const QString&) const { return false; }
};
