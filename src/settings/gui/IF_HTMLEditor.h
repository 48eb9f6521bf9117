#pragma once

#include <QString>

#include <functional>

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
  // Answers a link request: the selected text becomes a link.
  virtual void handleCreateLinkRequest() = 0;
  // Set by the host once the page reports "init finished".
  virtual void setInitFinished(bool finished) = 0;
  virtual bool InitFinished() const = 0;
  virtual void setTitleChangedHandler(std::function<void(const QString& newTitle)> handler) = 0;
};
