// The editor's requests on the bundled web editor (offscreen): links, placeholders and the local
// pictures of a body; and the link dialog's rewriting of the address for tracking.
#include "ModalDialogDriver.h"
#include "ProcessEventsUntil.h"
#include "UncutText.h"

#include "foundation/InstallationSettings.h"
#include "mail/InlineAttachmentNotFoundException.h"
#include "mail/TrackingCode.h"
#include "mail/cEmailTemplate.h"
#include "mail/gui/CKeditor.h"
#include "mail/gui/winLink.h"
#include "mail/gui/winPicSelect.h"
#include "platform/ScriptedUserInterfaceService.h"
#include "ui/controls/cListbox.h"
#include "ui/windows/pickers/winSelectPlain.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class EditorRequests : public ::testing::Test
{
protected:
  void SetUp() override
  {
    window = std::make_unique<QWidget>();
    window->resize(900, 600);
    editor = new CKeditor(window.get());
    editor->resize(900, 600);
    window->show();
  }

  // Loads the body and waits until the page answers with it: a page still busy with its start on
  // a loaded machine answers a script only after the wait for it has given up.
  void load(const QString& html)
  {
    editor->init(html, true);
    ASSERT_TRUE(ProcessEventsUntil([&] { return editor->InitFinished(); }, 30000));
    ASSERT_TRUE(ProcessEventsUntil([&] { return !editor->getHTML().isEmpty(); }, 30000));
  }
  // The body's pictures, read until the page gives some: a page that has not answered in time
  // gives none. Read once they came, not again.
  QList<QFileInfo> readPictures()
  {
    QList<QFileInfo> files;
    ProcessEventsUntil(
      [&] {
        if (files.isEmpty())
          files = editor->getInlinePictures();
        return !files.isEmpty();
      },
      30000);
    return files;
  }
  // Whether reading the body's pictures is refused (after its one message), once the page gives
  // its body.
  bool picturesRefused()
  {
    bool refused = false;
    ProcessEventsUntil(
      [&] {
        if (!refused) {
          try {
            editor->getInlinePictures();
          } catch (const InlineAttachmentNotFoundException&) {
            refused = true;
          }
        }
        return refused;
      },
      30000);
    return refused;
  }
  QString run(const QString& script) { return editor->EvaluateJavaScriptCommand(script); }
  // Selects the first occurrence of the text in the body's first paragraph.
  void select(const QString& text)
  {
    ASSERT_EQ(run(QStringLiteral("var ed = tinymce.activeEditor; var t = ed.getBody().querySelector('p').firstChild;"
                                 "var at = t.data.indexOf(%1); var r = ed.dom.createRng(); r.setStart(t, at);"
                                 "r.setEnd(t, at + %2); ed.selection.setRng(r); 'ok'")
                    .arg(QStringLiteral("'") + CKeditor::ScriptLiteral(text) + u'\'')
                    .arg(text.size())),
              "ok");
    ASSERT_EQ(editor->getSelectedText(), text);
  }

  std::shared_ptr<ScriptedUserInterfaceService> ui = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService scoped{ui};
  std::unique_ptr<QWidget> window;
  CKeditor* editor = nullptr;
};

TEST_F(EditorRequests, ALinkKeepsItsTextExactlyAndNeedsASelection)
{
  load(QStringLiteral("<p>Vorher Tom &amp; Jerry &lt;2&gt; nachher</p>"));
  editor->handleCreateLinkRequest();
  ASSERT_EQ(ui->windowMessages().size(), 1u);
  EXPECT_EQ(ui->windowMessages()[0].message,
            "Bitte markieren Sie den Text, der für den der Link erstellt werden soll.");
  EXPECT_FALSE(editor->getHTML().contains("<a "));

  select(QStringLiteral("Tom & Jerry <2>"));
  bool trackable = true;
  ModalDialogDriver::answerNext([&](QWidget* dialog) {
    auto* link = qobject_cast<winLink*>(dialog);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->TF_URL->text(), "http://www.");
    // Outside a template window there is no mailing to count clicks for.
    trackable = link->cb_track->isEnabled();
    link->TF_URL->setText(QStringLiteral("http://www.example.org/?a=1&b=\"2\""));
    link->OKCancelControl1_OKAction();
  });
  editor->handleCreateLinkRequest();
  EXPECT_FALSE(trackable);
  const QString html = editor->getHTML();
  EXPECT_TRUE(
    html.contains("<a href=\"http://www.example.org/?a=1&amp;b=&quot;2&quot;\">Tom &amp; Jerry &lt;2&gt;</a>"))
    << html.toStdString();
  EXPECT_EQ(editor->getPlainText(), "Vorher Tom & Jerry <2> nachher");

  // Cancelled: nothing more.
  load(QStringLiteral("<p>Ein Wort</p>"));
  select(QStringLiteral("Wort"));
  ModalDialogDriver::answerNext(
    [](QWidget* dialog) { qobject_cast<winLink*>(dialog)->OKCancelControl1_CancelAction(); });
  editor->handleCreateLinkRequest();
  EXPECT_FALSE(editor->getHTML().contains("<a "));
}

TEST_F(EditorRequests, APlaceholderFromThePickerShowsAsText)
{
  load(QStringLiteral("<p>Hallo</p>"));
  run(
    QStringLiteral("tinymce.activeEditor.selection.select(tinymce.activeEditor.getBody(), true);"
                   "tinymce.activeEditor.selection.collapse(false); 'ok'"));
  QStringList offered;
  ModalDialogDriver::answerNext([&](QWidget* dialog) {
    auto* picker = qobject_cast<winSelectPlain*>(dialog);
    ASSERT_TRUE(picker);
    for (int row = 0; row < picker->LB->ListCount(); ++row)
      offered << picker->LB->Cell(row, 0);
    picker->LB->setListIndex(int(offered.indexOf("<Vorname>")));
    picker->OKCancelControl1_OKAction();
  });
  editor->handleAddTagRequest();
  EXPECT_EQ(offered, cEmailTemplate::getSupportedFieldNames());
  EXPECT_EQ(editor->getPlainText(), "Hallo<Vorname>") << editor->getHTML().toStdString();
  EXPECT_TRUE(editor->getHTML().contains("&lt;Vorname&gt;"));

  ModalDialogDriver::answerNext(
    [](QWidget* dialog) { qobject_cast<winSelectPlain*>(dialog)->OKCancelControl1_CancelAction(); });
  editor->handleAddTagRequest();
  EXPECT_EQ(editor->getHTML().count("Vorname"), 1);
}

TEST_F(EditorRequests, InlinePicturesAreTheChosenFilesInBodyOrder)
{
  QTemporaryDir folder;
  QStringList files;
  for (const char* name : {"eins.png", "zwei & drei.png", "fremd.png"}) {
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    files << folder.filePath(QString::fromLatin1(name));
    ASSERT_TRUE(picture.save(files.back()));
  }
  const auto address = [&](int i) { return QUrl::fromLocalFile(files[i]).toString(); };
  editor->allowInlinePicture(address(1));
  editor->allowInlinePicture(address(0));
  load(QStringLiteral("<p><img src=\"%2\" height=\"4\" width=\"4\"> <img src=\"https://bilder.example.org/a.png\">"
                      "<img src=\"%1\" height=\"4\" width=\"4\"></p>")
         .arg(address(0), address(1).replace(u'&', QStringLiteral("&amp;"))));
  const QList<QFileInfo> pictures = readPictures();
  ASSERT_EQ(pictures.size(), 2) << editor->getHTML().toStdString();
  EXPECT_EQ(pictures[0].absoluteFilePath(), files[1]);
  EXPECT_EQ(pictures[1].absoluteFilePath(), files[0]);
  EXPECT_TRUE(ui->messages().empty());

  // A file that is gone: the message, then the exception.
  load(QStringLiteral("<p><img src=\"%1\"></p>").arg(QUrl::fromLocalFile(folder.filePath("weg.png")).toString()));
  EXPECT_TRUE(picturesRefused());
  ASSERT_EQ(ui->messages().size(), 1u);
  EXPECT_EQ(ui->messages()[0].message, "Das Bild " + QUrl::fromLocalFile(folder.filePath("weg.png")).toString() +
                                         " konnte nicht gefunden werden, bitte ersetzen Sie das Bild.");

  // A local file the user never chose (a pasted or foreign body) does not leave the machine.
  load(QStringLiteral("<p><img src=\"%1\"></p>").arg(address(2)));
  EXPECT_TRUE(picturesRefused());
  ASSERT_EQ(ui->messages().size(), 2u);
  EXPECT_TRUE(ui->messages()[1].message.contains("wird nicht versendet"));
}

TEST_F(EditorRequests, PictureSizesAreTheWholeNumbersTheFieldsBeginWith)
{
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("bild.png"));
  QImage picture(8, 8, QImage::Format_RGB32);
  picture.fill(Qt::green);
  ASSERT_TRUE(picture.save(path));
  load(QStringLiteral("<p>Text</p>"));
  ModalDialogDriver::answerNext([&](QWidget* dialog) {
    auto* pictures = qobject_cast<winPicSelect*>(dialog);
    ASSERT_TRUE(pictures);
    pictures->RB_Inline->setChecked(true);
    pictures->TF_PathToPicture->setPlainText(QUrl::fromLocalFile(path).toString());
    pictures->TF_width->setText(QStringLiteral("120.7"));
    pictures->TF_Height->setText(QStringLiteral("abc"));
    pictures->OKC_okCancel_OKAction();
  });
  editor->handleAddLinkedPictureRequest();
  const QString html = editor->getHTML();
  EXPECT_TRUE(html.contains("width=\"120\"")) << html.toStdString();
  EXPECT_TRUE(html.contains("height=\"0\"")) << html.toStdString();
  // The file the user chose is one to send along.
  const QList<QFileInfo> files = readPictures();
  ASSERT_EQ(files.size(), 1);
  EXPECT_EQ(files[0].absoluteFilePath(), QFileInfo(path).absoluteFilePath());
}

class LinkDialog : public ::testing::Test
{
protected:
  void SetUp() override
  {
    InstallationSettings::setValue(InstallationSettings::Key::TrackingWebHost, QStringLiteral("https://t.example.org"));
    InstallationSettings::setValue(InstallationSettings::Key::TrackingSigningSecret, QStringLiteral("k"));
    cEmailTemplate::setCustomerNameSource([] { return QStringLiteral("ACME"); });
  }
  void TearDown() override
  {
    InstallationSettings::setValue(InstallationSettings::Key::TrackingWebHost, QString());
    InstallationSettings::setValue(InstallationSettings::Key::TrackingSigningSecret, QString());
    cEmailTemplate::setCustomerNameSource({});
  }
  std::shared_ptr<ScriptedUserInterfaceService> ui = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService scoped{ui};
};

TEST_F(LinkDialog, TheBoxesRewriteTheAddressAndUntickingGivesItBack)
{
  winLink dialog(QString(), cID(42, false));
  dialog.show();
  EXPECT_EQ(dialog.TF_URL->text(), "http://www.");
  EXPECT_TRUE(dialog.cb_track->isEnabled());
  EXPECT_FALSE(dialog.cb_trackpersonalized->isEnabled());
  EXPECT_FALSE(dialog.LBL_Explanation->isVisible());
  dialog.TF_URL->clear();
  EXPECT_FALSE(dialog.cb_track->isEnabled());

  dialog.TF_URL->setText(QStringLiteral("http://www.example.org"));
  const int before = dialog.height();
  dialog.cb_track->click();
  const QString redirect = TrackingCode::LinkRedirect(42, "http://www.example.org");
  EXPECT_EQ(redirect,
            "https://t.example.org/services/wbt/tl.php?code=QUNNRQ%3D%3D/42/aHR0cDovL3d3dy5leGFtcGxlLm9yZw%3D%3D");
  EXPECT_EQ(dialog.TF_URL->text(), redirect);
  EXPECT_TRUE(dialog.LBL_Explanation->isVisible());
  EXPECT_EQ(dialog.LBL_Explanation->text(),
            "Damit das Tracking funktioniert, wird die URL auf \"" + redirect + "\" umgeschrieben.");
  EXPECT_GT(dialog.height(), before);
  EXPECT_TRUE(dialog.cb_trackpersonalized->isEnabled());

  dialog.cb_trackpersonalized->click();
  ASSERT_EQ(ui->messages().size(), 1u);
  EXPECT_TRUE(ui->messages()[0].message.startsWith("Bitte beachten Sie die geltenden Datenschutzbestimmungen."));
  EXPECT_EQ(dialog.TF_URL->text(), redirect + "/<bezeichnungb64>/<modelidb64>");
  dialog.cb_trackpersonalized->click();
  EXPECT_EQ(dialog.TF_URL->text(), redirect);
  EXPECT_FALSE(dialog.LBL_Explanation->isVisible());

  dialog.cb_trackpersonalized->click();
  dialog.cb_track->click();
  EXPECT_EQ(dialog.TF_URL->text(), "http://www.example.org");
  EXPECT_FALSE(dialog.cb_trackpersonalized->isEnabled());
  EXPECT_FALSE(dialog.cb_trackpersonalized->isChecked());
  EXPECT_FALSE(dialog.LBL_Explanation->isVisible());

  dialog.OKCancelControl1_OKAction();
  EXPECT_FALSE(dialog.mCancelled);
  EXPECT_EQ(dialog.mURL, "http://www.example.org");
}

// A target as users paste it (a blank in the file name, a blank after it, a "%" of its own) goes
// into the redirect as the address a reader opens; unticking shows that address.
TEST_F(LinkDialog, ATrackedTargetIsTheAddressTheReaderGets)
{
  const struct
  {
    const char* typed;
    const char* uri;
  } cases[] = {
    {"https://www.example.org/Pressemappe 2027.pdf", "https://www.example.org/Pressemappe%202027.pdf"},
    {"https://www.example.org/seite.html ", "https://www.example.org/seite.html"},
    {"https://www.example.org/?rabatt=50%", "https://www.example.org/?rabatt=50%25"},
    // Typed text, not HTML.
    {"https://www.example.org?&amp;lt;a/", "https://www.example.org?&amp;lt;a/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    winLink dialog(QString::fromUtf8(c.typed), cID(42, false));
    dialog.cb_track->click();
    const QString redirect = dialog.TF_URL->text();
    EXPECT_EQ(TrackingCode::TargetOfLinkRedirect(redirect), QString::fromUtf8(c.uri));
    EXPECT_EQ(dialog.LBL_Explanation->text(),
              "Damit das Tracking funktioniert, wird die URL auf \"" + redirect + "\" umgeschrieben.");
    dialog.cb_track->click();
    EXPECT_EQ(dialog.TF_URL->text(), QString::fromUtf8(c.uri));
  }
}

TEST_F(LinkDialog, NoTextIsCutWithTheExplanationShownAtBothFontSizes)
{
  for (const int percent : UncutText::kFontPercents) {
    UncutText::ScopedFontSize font(percent);
    winLink dialog(QStringLiteral("http://www.example.org/a&b"), cID(42, false));
    dialog.show();
    UncutText::expectUncut(&dialog, QStringLiteral("winLink-%1").arg(percent));
    dialog.cb_track->click();
    dialog.cb_trackpersonalized->click();
    QCoreApplication::processEvents();
    UncutText::expectUncut(&dialog, QStringLiteral("winLink-%1-tracked").arg(percent));
  }
}

}  // namespace
