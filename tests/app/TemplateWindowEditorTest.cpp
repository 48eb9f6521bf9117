// The template window as the program opens it: the demonstration mailing's body in the web
// editor, and the editor's new windows going where the program sends them.
#include "AppTestSupport.h"
#include "ProcessEventsUntil.h"
#include "ShownWindows.h"

#include "foundation/InstallationSettings.h"
#include "mail/cEMailSending.h"
#include "mail/cEmailTemplate.h"
#include "mail/gui/CKeditor.h"
#include "mail/gui/winEmailTemplate.h"
#include "mail/gui/winHTMLViewer.h"
#include "settings/cSMTPServer.h"

#include <QApplication>

namespace {

class TemplateWindowEditor : public AppTest
{
protected:
  void SetUp() override
  {
    AppTest::SetUp();
    TestDatabase::instance().loadDemo();
    connectUser();
    TestDatabase::instance().exec(QStringLiteral("insert into smtpmailservers (address) values ('smtp.example.org')"));
    cSMTPServer::ForgetCachedServers();
  }
  void TearDown() override
  {
    InstallationSettings::setValue(InstallationSettings::Key::FileBrowserAddress, QString());
    cSMTPServer::ForgetCachedServers();
    AppTest::TearDown();
  }

  static QList<winHTMLViewer*> popups() { return ShownWindows<winHTMLViewer>(); }
};

}  // namespace

TEST_F(TemplateWindowEditor, TheDemonstrationMailingShowsInTheWebEditorAndItsFileBrowserInThePopupWindow)
{
  InstallationSettings::setValue(InstallationSettings::Key::FileBrowserAddress,
                                 QStringLiteral("https://dateien.example.org/"));
  cEmailTemplate::setCustomerNameSource([] { return QStringLiteral("Kunde Nord"); });
  std::shared_ptr<cEMailSending> mailing = cEMailSending::NewInstance(cID(5001, false));
  mailing->Show();
  auto* window = qobject_cast<winEmailTemplate*>(QApplication::activeWindow());
  if (!window)
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* found = qobject_cast<winEmailTemplate*>(widget); found && found->isVisible())
        window = found;
  ASSERT_NE(window, nullptr);
  auto* editor = dynamic_cast<CKeditor*>(window->TA_Body());
  ASSERT_NE(editor, nullptr) << "the program's web editor, not the source stand-in";
  ASSERT_TRUE(ProcessEventsUntil([&] { return editor->InitFinished(); }, 30000));
  EXPECT_TRUE(editor->getPlainText().contains(QStringLiteral("Frühjahrstagung")))
    << editor->getPlainText().toStdString();

  // The page's own file browser button opens the pop-up window; an outside address is only asked
  // about, a script address goes nowhere.
  editor->EvaluateJavaScriptCommand(QStringLiteral("window.open(filebrowserBrowseUrl); 'ok'"));
  ASSERT_TRUE(ProcessEventsUntil([&] { return popups().size() == 1; }));
  EXPECT_EQ(popups().first()->windowTitle(), QStringLiteral("Relavo-Datei-Manager"));
  EXPECT_EQ(popups().first()->size(), QSize(642, 448));
  ui->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
  editor->EvaluateJavaScriptCommand(QStringLiteral("window.open('https://example.org/x'); 'ok'"));
  ASSERT_TRUE(ProcessEventsUntil([&] { return ui->confirmations().size() == 1; }));
  editor->EvaluateJavaScriptCommand(QStringLiteral("window.open('javascript:alert(1)'); 'ok'"));
  QCoreApplication::processEvents(QEventLoop::AllEvents, 300);
  EXPECT_TRUE(desktop->calls.isEmpty());
  EXPECT_EQ(ui->confirmations().size(), 1u);
  EXPECT_EQ(popups().size(), 1);
  for (winHTMLViewer* popup : popups())
    popup->close();
  window->SetClean();
  window->close();
}
