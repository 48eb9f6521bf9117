#include "mail/gui/CKeditor.h"

#include "foundation/DesktopLauncher.h"
#include "foundation/InstallationSettings.h"
#include "foundation/StringExtensions.h"
#include "foundation/UIStuff.h"
#include "foundation/UserInterfaceService.h"
#include "mail/InlineAttachmentNotFoundException.h"
#include "mail/cEMailAttachment.h"
#include "mail/cEMailSending.h"
#include "mail/cEmailTemplate.h"
#include "mail/gui/winEmailTemplate.h"
#include "mail/gui/winHTMLViewer.h"
#include "mail/gui/winLink.h"
#include "mail/gui/winPicSelect.h"
#include "platform/gui/IF_WebViews.h"
#include "platform/gui/ModalDialog.h"
#include "platform/gui/PictureExtension.h"
#include "platform/gui/WebViews.h"
#include "settings/NamedStrings.h"
#include "ui/windows/pickers/winSelectPlain.h"

#include <QCursor>
#include <QFile>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTextDocumentFragment>

namespace {

const QString kFileBrowserPath = QStringLiteral("/elfinder-2.0-rc1/elfinder.html");

QString pageTemplate(bool fullPage)
{
  QFile file(fullPage ? QStringLiteral(":/editor/full.html") : QStringLiteral(":/editor/reduced.html"));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString percentEncoded(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); }

// A double-quoted script string that holds the text exactly ("</" kept from ending the script).
QString jsonString(const QString& text)
{
  QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
  array = array.mid(1, array.size() - 2);
  return QString::fromUtf8(array).replace(QStringLiteral("</"), QStringLiteral("<\\/"));
}

QString fileServerSetting()
{
  const QString address = InstallationSettings::value(InstallationSettings::Key::FileBrowserAddress).trimmed();
  const QUrl url(address);
  return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty() ? address : QString();
}

QString attributeValue(const QString& text)
{
  QString escaped = text;
  escaped.replace(u'&', QStringLiteral("&amp;")).replace(u'"', QStringLiteral("&quot;"));
  return escaped;
}

// Angle brackets too: a personalised link's placeholders must reach the stored body in their
// escaped form, which the rendering for each recipient looks for.
QString hrefValue(const QString& text)
{
  return attributeValue(text).replace(u'<', QStringLiteral("&lt;")).replace(u'>', QStringLiteral("&gt;"));
}

QString elementText(const QString& text)
{
  QString escaped = text;
  escaped.replace(u'&', QStringLiteral("&amp;"))
    .replace(u'<', QStringLiteral("&lt;"))
    .replace(u'>', QStringLiteral("&gt;"));
  return escaped;
}

winEmailTemplate* templateWindowOf(QWidget* widget)
{
  for (QWidget* w = widget; w; w = w->parentWidget())
    if (auto* window = qobject_cast<winEmailTemplate*>(w))
      return window;
  return nullptr;
}

QString sameFile(const QString& fileAddress)
{
  const QUrl url(fileAddress);
  return url.isLocalFile() ? QFileInfo(url.toLocalFile()).absoluteFilePath() : QString();
}

}  // namespace

CKeditor::CKeditor(QWidget* parent) : cHTMLViewer(parent)
{
  View().setTitleChangedHandler([this](const QString& title) { Event_TitleChanged(title); });
  View().setLoadFinishedHandler([this](bool ok) {
    // A failed load has ended too: its page answers nothing, but nothing more is to be waited for.
    mPageLoaded = true;
    Event_Error(ok);
    if (ok && mDocumentComplete)
      mDocumentComplete(View().url().toString());
  });
  View().setNewWindowHandler([this](const QUrl& url) { NewWindowRequested(url); });
  View().setNavigationGuard([this](const QUrl& url) { return mLoadGuard && mLoadGuard(url.toString()); });
  View().setRefusedNavigationHandler([this](const QUrl& url) { NavigationRefused(url); });
  // Pictures uploaded for mails show from the picture server; nothing else comes from outside.
  const QUrl pictures(InstallationSettings::value(InstallationSettings::Key::PicturePublicAddress));
  if (pictures.scheme() == QLatin1String("https"))
    View().setAllowedPictureOrigin(pictures.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment));
  View().setMessageHandler([this](const QString& key, const QVariant& value) {
    if (key == QLatin1String("html")) {
      mCopy = value.toString();
      mHaveCopy = true;
    }
  });
}

QString CKeditor::PageText(bool fullPage, const QString& initHTML, const QString& customerName,
                           const QString& fileServer)
{
  QString page = pageTemplate(fullPage);
  const qsizetype at = page.indexOf(QStringLiteral("$initHTML"));
  if (at >= 0)
    page.replace(at, 9, percentEncoded(initHTML));
  // After the HTML: a "$customer" inside it is encoded by now and stays as it is.
  page.replace(QStringLiteral("$customer"), u'"' + percentEncoded(customerName).remove(u'"') + u'"');
  page.replace(QStringLiteral("$fileServer"), jsonString(fileServer));
  return page;
}

void CKeditor::init(const QString& initHTML, bool fullPage)
{
  mInitFinished = false;
  mPageLoaded = false;
  mHaveCopy = false;
  mCopy.clear();
  View().setHtml(PageText(fullPage, initHTML, cEmailTemplate::CustomerName(), fileServerSetting()),
                 WebViews::PageUrl(QStringLiteral("editor/")));
}

QString CKeditor::getHTML(bool cached)
{
  // The page is asked even when a copy exists: the copy reaches us a moment after each change,
  // and a save right after typing must not lose the last keys.
  const QVariant html = View().evaluateJavaScript(QStringLiteral("RelavoEditor.getData();"));
  if (!html.isValid() && cached && mHaveCopy)
    return mCopy;
  return html.isValid() && !html.isNull() ? html.toString() : QString();
}

void CKeditor::selectAll() { ExecuteJavaScriptCommand(QStringLiteral("RelavoEditor.execCommand('selectAll');")); }

QString CKeditor::getPlainText() { return PlainTextOf(getHTML()); }

void CKeditor::insertHTML(const QString& html)
{
  ExecuteJavaScriptCommand(QStringLiteral("RelavoEditor.insertHtml('") + ScriptLiteral(html) + QStringLiteral("');"));
}

QString CKeditor::getSelectedText()
{
  return EvaluateJavaScriptCommand(QStringLiteral("RelavoEditor.getSelectedText();"));
}

QString CKeditor::ScriptLiteral(const QString& text)
{
  QString escaped;
  escaped.reserve(text.size() + 8);
  for (const QChar c : text) {
    switch (c.unicode()) {
    case u'\\':
      escaped += QStringLiteral("\\\\");
      break;
    case u'\'':
      escaped += QStringLiteral("\\'");
      break;
    case u'\r':
      escaped += QStringLiteral("\\r");
      break;
    case u'\n':
      escaped += QStringLiteral("\\n");
      break;
    case 0x2028:
      escaped += QStringLiteral("\\u2028");
      break;
    case 0x2029:
      escaped += QStringLiteral("\\u2029");
      break;
    default:
      escaped += c;
    }
  }
  return escaped;
}

QString CKeditor::PlainTextOf(const QString& html)
{
  static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
  QString text = html;
  text.remove(tag);
  // Named references as the HTML standard defines them; an unknown name stays as written.
  return StringExtensions::DecodeHTMLCharacterReferences(
    text, [](const QString& reference) { return QTextDocumentFragment::fromHtml(reference).toPlainText(); });
}

QUrl CKeditor::FileBrowserAddress(const QString& customerName)
{
  const QString server = fileServerSetting();
  if (server.isEmpty())
    return {};
  QString base = server;
  while (base.endsWith(u'/'))
    base.chop(1);
  const QString customer = customerName.isEmpty() ? QStringLiteral("demo") : customerName;
  return QUrl(base + u'/' + percentEncoded(customer) + kFileBrowserPath, QUrl::StrictMode);
}

QString CKeditor::PictureTag(const QString& location, int height, int width)
{
  return QStringLiteral("<img src=\"%1\" height=\"%2\" width=\"%3\">")
    .arg(attributeValue(location))
    .arg(height)
    .arg(width);
}

void CKeditor::handleAddLinkedPictureRequest()
{
  ExecuteJavaScriptCommand(QStringLiteral("storeCursorLocation();"));
  QString location;
  int height = 0;
  int width = 0;
  bool isPicture = false;
  ModalDialog::run(new winPicSelect(this), this, [&](winPicSelect& dialog) {
    height = static_cast<int>(NamedStrings::LeadingInteger(dialog.TF_Height->text()));
    width = static_cast<int>(NamedStrings::LeadingInteger(dialog.TF_width->text()));
    const QString address = dialog.TF_URL->toPlainText().trimmed();
    const QString file = dialog.TF_PathToPicture->toPlainText().trimmed();
    if (dialog.RB_www->isChecked() && !address.isEmpty()) {
      location = address;
      isPicture = !PictureExtension::getFromURL(address).isNull();
    } else if (dialog.RB_Inline->isChecked() && !file.isEmpty()) {
      location = file;
      const QUrl url(file);
      isPicture = url.isLocalFile() && QImageReader(url.toLocalFile()).canRead();
    }
  });
  ExecuteJavaScriptCommand(QStringLiteral("restoreCursorLocation();"));
  if (!location.isEmpty() && isPicture) {
    if (QUrl(location).isLocalFile())
      allowInlinePicture(location);
    insertHTML(PictureTag(location, height, width));
  }
}

QString CKeditor::LinkTag(const QString& address, const QString& text)
{
  return QStringLiteral("<a href=\"") + hrefValue(address) + QStringLiteral("\">") + elementText(text) +
         QStringLiteral("</a>");
}

void CKeditor::handleCreateLinkRequest()
{
  const QString selected = getSelectedText();
  ExecuteJavaScriptCommand(QStringLiteral("storeCursorLocation();"));
  if (selected.isEmpty()) {
    UIStuff::gMessageWithinParentWindow(
      QStringLiteral("Bitte markieren Sie den Text, der für den der Link erstellt werden soll."), window(), 0);
    return;
  }
  winEmailTemplate* templateWindow = templateWindowOf(this);
  std::optional<cID> mailing;
  if (templateWindow)
    mailing = templateWindow->EmailSending()->Id();
  bool cancelled = true;
  QString address;
  ModalDialog::run(new winLink(QStringLiteral("http://www."), mailing, this), this, [&](winLink& dialog) {
    cancelled = dialog.mCancelled;
    address = dialog.mURL;
  });
  if (cancelled)
    return;
  setFocus();
  bool inserted = false;
  if (ExecuteJavaScriptCommand(QStringLiteral("restoreCursorLocation();"))) {
    const QString text = getSelectedText();
    if (!text.isEmpty()) {
      insertHTML(LinkTag(address, text));
      inserted = true;
    }
  }
  // Only a link that went in is a change of the template.
  if (inserted && templateWindow)
    templateWindow->enableSave();
}

void CKeditor::handleAddTagRequest()
{
  ExecuteJavaScriptCommand(QStringLiteral("storeCursorLocation();"));
  auto* picker = new winSelectPlain(cEmailTemplate::getSupportedFieldNames(), this);
  picker->move(QCursor::pos());
  QString chosen;
  ModalDialog::run(picker, this, [&](winSelectPlain& dialog) {
    if (!dialog.mAborted)
      chosen = dialog.SelectedText();
  });
  ExecuteJavaScriptCommand(QStringLiteral("restoreCursorLocation();"));
  if (!chosen.isEmpty())
    insertHTML(StringExtensions::HTMLify(chosen));
}

void CKeditor::allowInlinePicture(const QString& fileAddress)
{
  const QString file = sameFile(fileAddress);
  if (!file.isEmpty() && !mInlinePictures.contains(file))
    mInlinePictures << file;
}

QList<QFileInfo> CKeditor::getInlinePictures()
{
  QList<QFileInfo> files;
  const QString body = getHTML();
  static const QRegularExpression tag(
    QStringLiteral("(?<=<img )(.*)(?=>)"),
    QRegularExpression::InvertedGreedinessOption | QRegularExpression::MultilineOption);
  if (!tag.isValid())
    return files;
  winEmailTemplate* window = templateWindowOf(this);
  const QStringList allowed = window ? window->AllowedInlinePictures() : mInlinePictures;

  static const QRegularExpression source(QStringLiteral("src=\"([^\"]*)\""), QRegularExpression::CaseInsensitiveOption);
  for (auto it = tag.globalMatch(body); it.hasNext();) {
    const QString text = it.next().captured(1);
    if (!text.contains(QLatin1String("src=\""), Qt::CaseInsensitive) ||
        !text.contains(QLatin1String("file://"), Qt::CaseInsensitive))
      continue;
    const QRegularExpressionMatch value = source.match(text);
    if (!value.hasMatch()) {
      UIStuff::gMessage(QStringLiteral("Ein Bild konnte nicht gefunden werden, bitte ersetzen Sie das Bild."));
      continue;
    }
    const QString address = PlainTextOf(value.captured(1));
    const QString file = sameFile(address);
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
      UIStuff::gMessage(QStringLiteral("Das Bild ") + address +
                        QStringLiteral(" konnte nicht gefunden werden, bitte ersetzen Sie das Bild."));
      throw InlineAttachmentNotFoundException(address);
    }
    // A body may come from anywhere (pasted, edited by others): it does not choose which of the
    // sender's files leave the machine.
    if (!allowed.contains(file)) {
      UIStuff::gMessage(QStringLiteral("Das Bild ") + address +
                        QStringLiteral(" wurde nicht über den Bilddialog zum Mitschicken ausgewählt und wird nicht "
                                       "versendet. Bitte fügen Sie es über den Bilddialog neu ein."));
      throw InlineAttachmentNotFoundException(address);
    }
    files << QFileInfo(file);
  }
  return files;
}

void CKeditor::Event_TitleChanged(const QString& title)
{
  if (title.compare(QLatin1String("init finished"), Qt::CaseInsensitive) == 0)
    mInitFinished = true;
  if (mTitleChanged)
    mTitleChanged(title);
}

void CKeditor::Event_Error(bool loaded)
{
  if (loaded)
    return;
  // Only for whoever looks into a fault on purpose.
  if (UserInterfaceService::current()->keyboardModifiers() & Qt::ShiftModifier)
    UIStuff::gMessage(QStringLiteral("An error occurred in the HTML editor: the page did not load code: 0"));
}

bool CKeditor::IsOwnPage(const QString& url) const
{
  const QUrl address(url);
  const QUrl own = WebViews::PageUrl(QString());
  return address.isValid() && address.scheme().compare(own.scheme(), Qt::CaseInsensitive) == 0 &&
         address.host().compare(own.host(), Qt::CaseInsensitive) == 0;
}

void CKeditor::NewWindowRequested(const QUrl& url)
{
  if (mNewWindow)
    mNewWindow(url);
  else
    OpenNewWindow(url, this);
}

void CKeditor::OpenNewWindow(const QUrl& url, QWidget* parent)
{
  const QUrl browser = FileBrowserAddress(cEmailTemplate::CustomerName());
  if (!browser.isEmpty() && url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment) == browser) {
    winHTMLViewer::Open(url);
    return;
  }
  winHTMLViewer::OpenOutside(url, parent);
}

void CKeditor::NavigationRefused(const QUrl& url) { OpenOutside(url); }

void CKeditor::OpenOutside(const QUrl& url) { winHTMLViewer::OpenOutside(url, this); }
