// The editor control on the bundled web editor in a real web view (offscreen): what goes in comes
// back, the output keeps to the rules for e-mail, and the page's requests arrive as titles.
#include "ModalDialogDriver.h"
#include "ProcessEventsUntil.h"
#include "UncutText.h"
#include "foundation/InstallationSettings.h"
#include "mail/cEmailTemplate.h"
#include "mail/gui/CKeditor.h"
#include "mail/gui/winHTMLViewer.h"
#include "mail/gui/winPicSelect.h"
#include "platform/RecordingDesktopLauncher.h"
#include "platform/ScriptedUserInterfaceService.h"
#include "platform/gui/IF_WebViews.h"

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Puts HTML into a CKeditor inside a shown window and checks what it gives back, which titles its
// page sets and where its picture and new-window requests end. HTML goes in through init, scripts
// reach the page through run, and results return as HTML, plain text or titles that the handler
// collects in order. Page scripts work only once InitFinished is true, so a test waits for that
// before it asks anything of the page. User answers are queued in a scripted service before the
// call that needs them.
class EditorControl : public ::testing::Test
{
protected:
  // The title handler is set before any page is loaded, so the titles set during start-up are
  // collected too.
  void SetUp() override
  {
    window = std::make_unique<QWidget>();
    window->resize(900, 600);
    editor = new CKeditor(window.get());
    editor->resize(900, 600);
    editor->setTitleChangedHandler([this](const QString& title) { titles << title; });
    window->show();
  }

  // Loads the page and waits until it has said "init finished".
  void load(const QString& html, bool fullPage)
  {
    // Drops the titles of the page before, so that a number found later was counted by the new
    // page.
    titles.clear();
    editor->init(html, fullPage);
    // The page arrives asynchronously and needs the event loop to run. On a timeout the titles so
    // far are printed and show how far it got.
    ASSERT_TRUE(ProcessEventsUntil([&] { return editor->InitFinished(); }, 30000)) << titles.join(u'|').toStdString();
  }

  // The result comes back as a string, so scripts run only for their effect end in 'ok' and
  // numbers are wrapped in String().
  QString run(const QString& script) { return editor->EvaluateJavaScriptCommand(script); }

  std::unique_ptr<QWidget> window;
  // A child of window, which deletes it; it must not be deleted on its own.
  CKeditor* editor = nullptr;
  QStringList titles;
};

TEST_F(EditorControl, TextComesBackExactly)
{
  // Both kinds of quote, a backslash, a percent sign, a dollar and a non-ASCII letter: characters
  // that can end or change a string literal, or suffer from a wrong encoding, on the way into the
  // page.
  const QString html = QStringLiteral("<p>a\"b'c\\d %$customer Straße</p>");
  // Calls init directly instead of load, because the state before the page has finished is checked
  // as well.
  editor->init(html, true);
  // The page is not there yet.
  EXPECT_EQ(editor->getHTML(), QString());
  ASSERT_TRUE(ProcessEventsUntil([&] { return editor->InitFinished(); }, 30000)) << titles.join(u'|').toStdString();
  EXPECT_EQ(editor->getPlainText(), QStringLiteral("a\"b'c\\d %$customer Straße"));
  EXPECT_TRUE(titles.contains(QStringLiteral("init finished")));

  // Selects the whole body and collapses the selection to its end, so that the insertions below
  // follow the text and do not replace it.
  run(
    QStringLiteral("tinymce.activeEditor.selection.select(tinymce.activeEditor.getBody(), true);"
                   "tinymce.activeEditor.selection.collapse(false); 'ok'"));
  editor->insertHTML(QStringLiteral("Tom & Jerry's"));
  EXPECT_TRUE(editor->getPlainText().contains(QStringLiteral("Tom & Jerry's"))) << editor->getHTML().toStdString();
  // A raw line break is not allowed inside a quoted script string, so the text gets through only
  // if it is escaped. The check stops before the break and does not fix how the break itself is
  // shown.
  editor->insertHTML(QStringLiteral("x'\\y\n\u2028z"));
  EXPECT_TRUE(editor->getPlainText().contains(QStringLiteral("x'\\y"))) << editor->getHTML().toStdString();
  EXPECT_TRUE(editor->containsHTML());
}

TEST_F(EditorControl, EmptyPagesAndTheCursorFunctions)
{
  // Before the first load there is no page to run the script; the same call succeeds after it.
  EXPECT_FALSE(editor->ExecuteJavaScriptCommand(QStringLiteral("storeCursorLocation();")));
  load(QString(), true);
  // Empty input reads back differently on the two kinds of page: the full one gives this text, the
  // reduced one below an empty string.
  EXPECT_EQ(editor->getPlainText(), QStringLiteral("loading..."));
  EXPECT_TRUE(editor->ExecuteJavaScriptCommand(QStringLiteral("storeCursorLocation();")));
  EXPECT_TRUE(editor->ExecuteJavaScriptCommand(QStringLiteral("restoreCursorLocation();")));
  load(QString(), false);
  EXPECT_EQ(editor->getHTML(), QString());
  EXPECT_TRUE(editor->ExecuteJavaScriptCommand(QStringLiteral("storeCursorLocation();")));
}

TEST_F(EditorControl, OutputKeepsToTheRulesForMail)
{
  // One size is written with a space after the colon and one without, so both spellings must be
  // turned into attributes.
  load(QStringLiteral("<p><img src=\"x.png\" style=\"width: 120px; height:80px\"></p>"
                      "<p style=\"text-align:center;\">mitte</p>"
                      "<p><span style=\"color: rgb(255, 0, 10);\">rot</span><br>zweite Zeile</p>"),
       false);
  const QString html = editor->getHTML();
  SCOPED_TRACE(html.toStdString());
  EXPECT_TRUE(html.contains(QStringLiteral("width=\"120\"")));
  EXPECT_TRUE(html.contains(QStringLiteral("height=\"80\"")));
  // Finding the attribute is not enough: the style it was made from has to be gone too, here as
  // for the alignment and the colour.
  EXPECT_FALSE(html.contains(QStringLiteral("120px")));
  EXPECT_TRUE(html.contains(QStringLiteral("align=\"center\"")));
  EXPECT_FALSE(html.contains(QStringLiteral("text-align")));
  // rgb(255, 0, 10) in two hex digits each: 255 is ff, 0 is 00 and 10 is 0a, with its leading zero
  // kept.
  EXPECT_TRUE(html.contains(QStringLiteral("#ff000a")));
  EXPECT_FALSE(html.contains(QStringLiteral("rgb(")));
  EXPECT_TRUE(html.contains(QStringLiteral("<br>")));
  EXPECT_FALSE(html.contains(QStringLiteral("<br />")));
}

TEST_F(EditorControl, EditorCommandsBecomeNumberedTitles)
{
  load(QString(), true);
  // One counter runs through all three commands, giving 1, 2 and 3. With the number, the same
  // command given twice still makes two different titles.
  run(QStringLiteral("tinymce.activeEditor.execCommand('image'); 'ok'"));
  run(QStringLiteral("tinymce.activeEditor.execCommand('mceLink'); 'ok'"));
  run(QStringLiteral("tinymce.activeEditor.execCommand('setTitleToFieldsButtonClicked'); 'ok'"));
  // Titles may arrive after the script has returned. Waiting for the last one is enough for the
  // two before it.
  ASSERT_TRUE(ProcessEventsUntil([&] { return titles.contains(QStringLiteral("FieldsButtonClicked3")); }));
  EXPECT_TRUE(titles.contains(QStringLiteral("image1")));
  EXPECT_TRUE(titles.contains(QStringLiteral("link2")));
  // No dialog of the web editor itself opened for them.
  EXPECT_EQ(run(QStringLiteral("String(document.querySelectorAll('.tox-dialog').length)")), QStringLiteral("0"));

  // The reduced page's picture button, and a new page counting from 1 again.
  load(QString(), false);
  // The button is found by its German label, so this also depends on the language pack; without a
  // match the script fails and no title comes.
  run(QStringLiteral("document.querySelector('button[aria-label=\"Bild einfügen\"]').click(); 'ok'"));
  EXPECT_TRUE(ProcessEventsUntil([&] { return titles.contains(QStringLiteral("custimage1")); }))
    << titles.join(u'|').toStdString();
}

// Stored HTML that names outside pictures and scripts loads nothing from outside.
TEST_F(EditorControl, StartsWithoutTheNetworkAndLoadsNothingFromOutside)
{
  // Stands for the outside: a picture, script or frame that the page tried to fetch would show up
  // as a connection here.
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  const QString outside = QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort());
  load(QStringLiteral("<p>Hallo<img src=\"%1/pixel.png\"></p><script src=\"%1/x.js\"></script>"
                      "<iframe src=\"%1/frame\"></iframe>")
         .arg(outside),
       true);
  // The text must have arrived, otherwise a page that stayed empty would pass as one that loads
  // nothing.
  EXPECT_TRUE(editor->getPlainText().contains(QStringLiteral("Hallo")));
  QCoreApplication::processEvents(QEventLoop::AllEvents, 300);
  // Waits for a connection still to come, while the next check finds one already accepted when the
  // events ran.
  EXPECT_FALSE(server.waitForNewConnection(300));
  EXPECT_FALSE(server.hasPendingConnections());
  // The page itself comes from our scheme, not from a file in a shared folder.
  EXPECT_EQ(editor->View().url().scheme(), QStringLiteral("relavo"));
}

// The editor's own words are German, from the installed language pack: menus, the source dialog,
// its buttons, and the style list of our own.
TEST_F(EditorControl, TheEditorSpeaksGerman)
{
  load(QStringLiteral("<p>Hallo</p>"), true);
  // translate returns the English word itself when the pack lacks it, so a gap shows up in the
  // joined string.
  EXPECT_EQ(run(QStringLiteral("tinymce.activeEditor.translate('Paragraph') + '|' + "
                               "tinymce.activeEditor.translate('Source code') + '|' + "
                               "tinymce.activeEditor.translate('Cancel') + '|' + "
                               "tinymce.activeEditor.translate('Save') + '|' + tinymce.i18n.getCode()")),
            QStringLiteral("Absatz|Quellcode|Abbrechen|Speichern|de"));
  // What the toolbar shows, as the user reads it.
  const QString labels = run(QStringLiteral(
    "Array.from(document.querySelectorAll('.tox-tbtn__select-label')).map(e => e.textContent).join('|')"));
  EXPECT_FALSE(labels.contains(QStringLiteral("Paragraph"))) << labels.toStdString();
  EXPECT_FALSE(labels.contains(QStringLiteral("Formats"))) << labels.toStdString();
}

// The picture request: the dialog opens as a sheet, an inline picture is inserted with its size,
// and it shows in the editor.
TEST_F(EditorControl, PictureRequestInsertsTheChosenPicture)
{
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("bild.png"));
  // Width and height differ, so that swapped values would be noticed.
  QImage picture(640, 480, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  ASSERT_TRUE(picture.save(path));
  auto ui = std::make_shared<ScriptedUserInterfaceService>();
  const ScopedUserInterfaceService scoped(ui);
  load(QStringLiteral("<p>Text</p>"), true);

  // The file and the dialog's answer are both prepared first, since the HTML is read right after
  // the request returns.
  ui->answerFile(path);
  ModalDialogDriver::answerNext([](QWidget* dialog) {
    auto* pictures = qobject_cast<winPicSelect*>(dialog);
    ASSERT_TRUE(pictures);
    pictures->PB_LoadInlinePicture->click();
    pictures->OKC_okCancel_OKAction();
  });
  editor->handleAddLinkedPictureRequest();
  const QString html = editor->getHTML();
  const QString src = QUrl::fromLocalFile(path).toString();
  EXPECT_TRUE(html.contains(QStringLiteral("src=\"%1\"").arg(src))) << html.toStdString();
  EXPECT_TRUE(html.contains(QStringLiteral("height=\"480\""))) << html.toStdString();
  EXPECT_TRUE(html.contains(QStringLiteral("width=\"640\""))) << html.toStdString();
  // naturalWidth is the size of the decoded picture, not of the width attribute, and stays 0 until
  // the file is loaded. Reaching 640 therefore proves that the picture shows.
  EXPECT_TRUE(ProcessEventsUntil([&] {
    return run(QStringLiteral("String(tinymce.activeEditor.getBody().querySelector('img').naturalWidth)")) ==
           QStringLiteral("640");
  }));

  // Cancelled: nothing more.
  ui->answerFile(path);
  // The picture is chosen before the dialog is cancelled, so it is the cancelling that must
  // discard it; the one image counted below is from the first request.
  ModalDialogDriver::answerNext([](QWidget* dialog) {
    auto* pictures = qobject_cast<winPicSelect*>(dialog);
    ASSERT_TRUE(pictures);
    pictures->PB_LoadInlinePicture->click();
    pictures->OKC_okCancel_CancelAction();
  });
  editor->handleAddLinkedPictureRequest();
  EXPECT_EQ(editor->getHTML().count(QStringLiteral("<img")), 1);
}

// Where a page's new window goes: the file browser into the pop-up window, other web addresses to
// the desktop's browser after asking, script addresses nowhere.
TEST_F(EditorControl, NewWindowsOfThePage)
{
  InstallationSettings::setValue(InstallationSettings::Key::FileBrowserAddress,
                                 QStringLiteral("https://dateien.example.org/"));
  cEmailTemplate::setCustomerNameSource([] { return QStringLiteral("Kunde Nord"); });
  auto ui = std::make_shared<ScriptedUserInterfaceService>();
  const ScopedUserInterfaceService scoped(ui);
  auto launcher = std::make_shared<RecordingDesktopLauncher>();
  const ScopedDesktopLauncher scopedLauncher(launcher);
  load(QString(), true);
  const QUrl browser = CKeditor::FileBrowserAddress(QStringLiteral("Kunde Nord"));
  // The customer name becomes a folder of the address, its space written as %20. FullyEncoded is
  // needed because toString by default would show the space decoded.
  EXPECT_EQ(browser.toString(QUrl::FullyEncoded),
            QStringLiteral("https://dateien.example.org/Kunde%20Nord/elfinder-2.0-rc1/elfinder.html"));
  EXPECT_EQ(run(QStringLiteral("filebrowserBrowseUrl")), browser.toString(QUrl::FullyEncoded));

  for (const int percent : UncutText::kFontPercents) {
    const UncutText::ScopedFontSize size(percent);
    run(QStringLiteral("window.open(filebrowserBrowseUrl); 'ok'"));
    winHTMLViewer* popup = nullptr;
    // The window opens some time after the script has returned, so the visible top-level windows
    // are searched until it appears.
    ASSERT_TRUE(ProcessEventsUntil([&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<winHTMLViewer*>(w); found && found->isVisible())
          popup = found;
      return popup != nullptr;
    }));
    EXPECT_EQ(popup->windowTitle(), QStringLiteral("Relavo-Datei-Manager"));
    // The same size is expected at each font size, with the viewer filling the whole window.
    EXPECT_EQ(popup->size(), QSize(642, 448));
    EXPECT_EQ(popup->HTMLViewer1()->size(), QSize(642, 448));
    EXPECT_EQ(popup->minimumSize(), QSize(64, 64));
    UncutText::expectUncut(popup, QStringLiteral("winHTMLViewer"));
    popup->close();
    // Carries out a deletion that closing has posted, so that the next round does not meet the old
    // window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EXPECT_TRUE(launcher->calls.isEmpty());

  ui->answerConfirm(UserInterfaceService::ConfirmAnswer::Action);
  editor->NewWindowRequested(QUrl(QStringLiteral("https://example.org/seite")));
  ASSERT_EQ(launcher->calls.size(), 1);
  EXPECT_EQ(launcher->calls.first().second, QStringLiteral("https://example.org/seite"));
  ASSERT_EQ(ui->confirmations().size(), 1u);

  // This question is declined: it is counted among the confirmations, but the launcher stays at
  // its one call.
  ui->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
  editor->NavigationRefused(QUrl(QStringLiteral("https://example.org/anders")));
  EXPECT_EQ(launcher->calls.size(), 1);

  editor->NewWindowRequested(QUrl(QStringLiteral("javascript:alert(1)")));
  editor->NewWindowRequested(QUrl(QStringLiteral("file:///etc/passwd")));
  // Both totals stand as before: one address opened, two questions asked. The script address and
  // the file address add to neither.
  EXPECT_EQ(launcher->calls.size(), 1);
  EXPECT_EQ(ui->confirmations().size(), 2u) << "nothing asked for what is refused anyway";

  // Both values were set through static functions and would outlast this test, so they are emptied
  // for the tests that follow.
  InstallationSettings::setValue(InstallationSettings::Key::FileBrowserAddress, QString());
  cEmailTemplate::setCustomerNameSource({});
}

}  // namespace
