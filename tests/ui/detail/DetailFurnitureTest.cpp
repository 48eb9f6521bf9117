// The furniture of the record windows without a database: the toolbars, the request and message
// windows' heights, the progress windows, the busy indicator, the information panel and labels.
#include "ModalDialogDriver.h"
#include "UncutText.h"

#include "foundation/IF_Abortable.h"
#include "platform/ScriptedUserInterfaceService.h"
#include "platform/gui/DesignUnit.h"
#include "platform/gui/GuiUserInterfaceService.h"
#include "platform/gui/cStaticText.h"
#include "platform/gui/winMessageWindow.h"
#include "platform/gui/winRequest.h"
#include "ui/controls/cLinkLabel.h"
#include "ui/windows/detail/CanvasLoaderContainer.h"
#include "ui/windows/detail/TB_Chart.h"
#include "ui/windows/detail/TB_Import.h"
#include "ui/windows/detail/TB_MVC_EMailTemplate.h"
#include "ui/windows/detail/TB_winDetail.h"
#include "ui/windows/detail/ToolbarExtensions.h"
#include "ui/windows/detail/cBusyStateProgressbar.h"
#include "ui/windows/detail/cBusyStateTimer.h"
#include "ui/windows/detail/cc_BusyStateDisplayer.h"
#include "ui/windows/detail/winHUDPanel.h"
#include "ui/windows/detail/winProgress.h"
#include "ui/windows/detail/winSheetProgress.h"
#include "ui/windows/records/TB_MVC_Contact.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

// A length from the design in pixels at the application's present font. Calculated anew at each
// call, it gives the right expectation inside a ScopedFontSize too.
int unit(int length) { return DesignUnit::pixels(length, QApplication::font()); }

// What one item of a toolbar must be; the place in the list is its index in the bar. Caption and
// help are not compared for a separator, and an empty help means that the tool tip is not checked.
struct ItemRow
{
  const char* name;
  bool enabled;
  const char* caption;
  const char* help;
};

void expectItems(const ItemToolbar& toolbar, const std::vector<ItemRow>& rows)
{
  // Ends this helper if the numbers differ, because the loop reads rows by the toolbar's index and
  // would run past the end of a shorter list. The test that called it goes on.
  ASSERT_EQ(toolbar.Count(), int(rows.size())) << toolbar.objectName().toStdString();
  for (int i = 0; i < toolbar.Count(); ++i) {
    const QAction* item = toolbar.Item(i);
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(item->objectName(), rows[i].name);
    EXPECT_EQ(item->isEnabled(), rows[i].enabled);
    // A separator has neither caption nor icon to compare; name and enabled state have been
    // checked by now.
    if (item->isSeparator())
      continue;
    EXPECT_EQ(item->text(), QString::fromUtf8(rows[i].caption));
    // Without a help text Qt makes the tool tip from the caption.
    if (*rows[i].help) {
      EXPECT_EQ(item->toolTip(), QString::fromUtf8(rows[i].help));
    }
    EXPECT_FALSE(item->icon().isNull());
  }
}

// Counts the calls instead of setting a flag, so that a test can tell one abort from two.
class Worker : public IF_Abortable
{
public:
  void Abort() override { ++aborts; }
  int aborts = 0;
};

// Puts the scripted service in place for each test, so questions are answered by script and
// recorded instead of opening a dialog. Tests that need real dialogs use a GuiUserInterfaceService
// of their own.
class Furniture : public ::testing::Test
{
protected:
  std::shared_ptr<ScriptedUserInterfaceService> mUi = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService mScopedUi{mUi};
};

}  // namespace

TEST_F(Furniture, TheToolbarsCarryTheirItemsInOrder)
{
  // Kept in a variable, unlike most of the toolbars below, because the lookups need its items and
  // a further one is added later. The list is compared before that, while it has five items.
  TB_winDetail detail;
  expectItems(detail, {{"TI_Save", false, "Sichern", "Sichert den Datensatz und schliesst das Fenster"},
                       {"TI_Cancel", true, "Abbrechen", "schliesst das Fenster"},
                       {"TI_Info", true, "Info", "Metainformationen über diesen Datensatz"},
                       {"TI_Previous", true, "Voriger", "Sichert ggf. den aktuellen Datensatz und lädt den vorigen."},
                       {"TI_Next", true, "Nächster", "Sichert ggf. den aktuellen Datensatz und lädt den nächsten."}});
  // The lookup ignores upper and lower case. An unknown name and a missing toolbar both give null,
  // so callers have to check the result.
  EXPECT_EQ(ToolbarExtensions::getToolbarItemForName(&detail, "ti_next"), detail.TI_Next);
  EXPECT_EQ(ToolbarExtensions::getToolbarItemForName(&detail, "TI_Nirgends"), nullptr);
  EXPECT_EQ(ToolbarExtensions::getToolbarItemForName(nullptr, "TI_Next"), nullptr);
  // The twin is added at the end, at index 5, with the name that the item at index 2 already has;
  // the search has to return the earlier one.
  QAction* twin = detail.addAction("zweiter");
  twin->setObjectName("TI_Info");
  EXPECT_EQ(detail.ItemNamed("ti_info"), detail.TI_Info) << "the lower position of two";

  expectItems(TB_MVC_Contact(),
              {{"TI_Save", false, "Sichern", "Sichert den Datensatz und schliesst das Fenster"},
               {"TI_Cancel", true, "Abbrechen", "Abbrechen"},
               {"TI_Info", true, "Info", "Metainformationen über diesen Datensatz"},
               {"TI_Exchange_SenderReceiver", true, "austauschen", "Sender und Empfänger austauschen"},
               {"TI_Previous", true, "Voriger", "Sichert ggf. den aktuellen Datensatz und lädt den vorigen."},
               {"TI_Next", true, "Nächster", "Sichert ggf. den aktuellen Datensatz und lädt den nächsten."}});
  expectItems(TB_MVC_EMailTemplate(),
              {{"TI_Save", true, "Sichern", "Speichert die Vorlage samt Teilnehmern für späteren Versand"},
               {"TI_Cancel", true, "Abbrechen", "Abbrechen"},
               {"TI_Info", true, "Info", "Metainformationen über diesen Datensatz"},
               {"ToolItem1", true, "", ""},
               {"TI_Testmail", true, "Testmail...", ""},
               {"TI_SendNow", true, "Senden...", "E-Mail jetzt versenden"}});
  // expectItems passes over a separator's caption without saying that it is one, so this is
  // checked here.
  EXPECT_TRUE(TB_MVC_EMailTemplate().Item(3)->isSeparator());
  expectItems(TB_Chart(), {{"TI_Print", true, "Print", ""}, {"TI_JPG", true, "JPG", ""}});

  TB_Import import;
  expectItems(import, {{"TI_openImportfile", true, "Importdatei", ""},
                       {"TI_SaveConfig", true, "Konfiguration", ""},
                       {"TI_ImportNow", true, "Importieren", ""},
                       {"TI_YouTube", true, "Intro-Video", "Intro-Video auf YouTube"}});
  import.MakeSaveConfigDropDown();
  // The item at index 1 receives the menu and keeps its name and place, so code that finds it by
  // either still works.
  ASSERT_NE(import.Item(1)->menu(), nullptr);
  EXPECT_EQ(import.Item(1)->objectName(), "TI_SaveConfig");
  QStringList entries;
  for (const QAction* entry : import.SaveConfigMenu()->actions())
    entries << entry->text();
  EXPECT_EQ(entries, (QStringList{"Konfiguration sichern", "Konfiguration laden"}));
  auto* button = qobject_cast<QToolButton*>(import.widgetForAction(import.Item(1)));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->popupMode(), QToolButton::InstantPopup) << "a click only opens the menu";
  QStringList chosen;
  QObject::connect(&import, &TB_Import::DropDownMenuAction, [&chosen](const QString& entry) { chosen << entry; });
  import.SaveConfigMenu()->actions().at(1)->trigger();
  // One signal for one chosen entry, carrying its caption; whoever listens tells the entries apart
  // by that text.
  EXPECT_EQ(chosen, QStringList{"Konfiguration laden"});
}

TEST_F(Furniture, TheRequestAndMessageWindowsGrowWithTheirMessage)
{
  // The layout tables' heights for a message's text height.
  EXPECT_EQ(winRequest::DesignHeightForText(0), 141);
  EXPECT_EQ(winRequest::DesignHeightForText(28), 141);
  // A text height of 28 still fits the least height of 141. Beyond it the window grows by as much
  // as the text: 60 - 28 = 32, and 141 + 32 = 173.
  EXPECT_EQ(winRequest::DesignHeightForText(60), 173);
  EXPECT_EQ(winMessageWindow::DesignHeightForText(20), 105);
  // The same growth here: 40 more of text than above make 105 + 40 = 145.
  EXPECT_EQ(winMessageWindow::DesignHeightForText(60), 145);

  for (const int percent : UncutText::kFontPercents) {
    // In force until the end of the loop's body. The windows are made after it, and unit() reads
    // the same changed font, so window and expectation grow together.
    const UncutText::ScopedFontSize size(percent);
    winRequest request;
    request.Init("Wie soll das neue Projekt heißen?", "Name:", "neues Projekt", QString());
    request.show();
    EXPECT_EQ(request.height(), unit(141)) << "a one-line message";
    UncutText::expectUncut(&request, QStringLiteral("winRequest"));
    // Init got an empty last text here, and the additional button stays hidden; the window below
    // is given "Weiter".
    EXPECT_FALSE(request.PB_AdditionalOption->isVisible());

    winRequest tall;
    const QString fourLines = "Erste Zeile\nzweite Zeile\ndritte Zeile\nvierte Zeile";
    tall.Init(fourLines, "Name:", QString(), "Weiter");
    tall.show();
    // The label measures in pixels while the table counts in design units, so the height is
    // divided by the pixels of one unit and rounded up. At 1.5 pixels to the unit, 91 pixels are
    // 60.67 and count as 61, which the table turns into a height of 174.
    const int textHeight = int(std::ceil(tall.ST_Message->getHeightForText(fourLines) / DesignUnit::of(tall.font())));
    // The table's height gives way where the layout needs more, so that a large font cannot press
    // the controls together.
    EXPECT_EQ(tall.height(),
              std::max(unit(winRequest::DesignHeightForText(textHeight)), tall.minimumSizeHint().height()));
    EXPECT_GT(tall.height(), request.height());
    UncutText::expectUncut(&tall, QStringLiteral("winRequest-tall"));

    winMessageWindow message;
    message.Init("Bereits versendete Kontakte können nicht gelöscht werden.", 0);
    message.show();
    const int lines =
      int(std::ceil(message.ST_Message->getHeightForText(message.ST_Message->text()) / DesignUnit::of(message.font())));
    // Follows the same rule as the request window: the height from the table, or the layout's own
    // minimum if that is greater.
    EXPECT_EQ(message.height(),
              std::max(unit(winMessageWindow::DesignHeightForText(lines)), message.minimumSizeHint().height()));
    UncutText::expectUncut(&message, QStringLiteral("winMessageWindow"));
  }
}

TEST_F(Furniture, CancellingARequestHandsBackNothingTyped)
{
  // The real service, called directly, because the test is about what the dialog hands back and
  // the scripted one would show none.
  GuiUserInterfaceService gui;
  for (const bool masked : {false, true}) {
    // Set up before the request, which does not return until its dialog is closed; the function is
    // run on the dialog while the request waits.
    ModalDialogDriver::answerNext([](QWidget* dialog) {
      auto* field = dialog->findChild<QLineEdit*>("EF_RequestedText");
      QTest::keyClicks(field, "geheim");
      ModalDialogDriver::button(dialog, "Abbrechen")->click();
    });
    const cRequestResult result = gui.request({"Bitte den Code eingeben", "Code:", "", nullptr, "", masked});
    EXPECT_TRUE(result.IsCancelled());
    // The text was in the field when "Abbrechen" was clicked, so it must be dropped on the way
    // out, for masked and plain input alike.
    EXPECT_TRUE(result.mEnteredString.isEmpty()) << "masked: " << masked;
  }
  // The counterpart: with Ok, the text offered at the start comes back even if nobody typed.
  ModalDialogDriver::answerNext([](QWidget* dialog) { ModalDialogDriver::button(dialog, "Ok")->click(); });
  const cRequestResult kept = gui.request({"Name?", "Name:", "neues Projekt", nullptr, "", false});
  EXPECT_TRUE(kept.IsOkButtonPressed());
  EXPECT_EQ(kept.mEnteredString, "neues Projekt");
}

TEST_F(Furniture, TheProgressWindowFollowsItsUpdates)
{
  winProgress progress;
  // Five steps and no abort button, so the window starts small, at 40 units; the first update
  // brings it to its full 120.
  progress.Init("x", 5, false, nullptr, nullptr);
  EXPECT_EQ(progress.height(), unit(40));
  EXPECT_FALSE(progress.PB_Abort->isVisible());
  // With an empty text the window writes its own: 3 of 5 is 60%.
  progress.Update(3, "");
  EXPECT_EQ(progress.Bar->value(), 3);
  EXPECT_EQ(progress.ST_Message->text(), "Erledigt: 60%");
  EXPECT_EQ(progress.height(), unit(120));
  UncutText::expectUncut(&progress, QStringLiteral("winProgress"));
  // A position of -1 means one step further, here from 3 to 4.
  progress.Update(-1, "");
  EXPECT_EQ(progress.Bar->value(), 4);
  // With -2 the bar stays at 4 and the text alone changes.
  progress.Update(-2, "nur der Text");
  EXPECT_EQ(progress.Bar->value(), 4);
  EXPECT_EQ(progress.ST_Message->text(), "nur der Text");
  // The last step does not close the window, as the work for it may still be running. The update
  // after it does, here 6 of 5.
  progress.Update(5, "");
  EXPECT_FALSE(progress.IsClosed());
  progress.Update(6, "");
  EXPECT_TRUE(progress.IsClosed());
  EXPECT_FALSE(progress.isVisible());
  // A worker may report once more after the window has closed, and that must not throw.
  EXPECT_NO_THROW(progress.Update(7, ""));

  // Without a known end the window stays open and counts instead of dividing by nothing.
  winProgress endless;
  endless.Init("importiere", 0, false, nullptr, nullptr);
  EXPECT_EQ(endless.Bar->maximum(), 0) << "a bar without a known end";
  // With a total of 0 there is no end to pass, so a high number does not close the window, and the
  // text gives the plain count instead of a share.
  for (const int row : {1, 2, 500})
    endless.Update(row, "");
  EXPECT_FALSE(endless.IsClosed());
  EXPECT_EQ(endless.ST_Message->text(), "Erledigt: 500");
  endless.Update(0, "Daten in Datenbank schreiben (kann etwas länger dauern...)");
  EXPECT_FALSE(endless.IsClosed());

  winProgress wide;
  // With -3 as the total, the window is open at 280 and closed at 281: the end lies at 280 and, as
  // with 5 and 6 above, the first update past it closes.
  wide.Init("x", -3, false, nullptr, nullptr);
  wide.Update(280, "");
  EXPECT_FALSE(wide.IsClosed());
  wide.Update(281, "");
  EXPECT_TRUE(wide.IsClosed());
}

TEST_F(Furniture, AbortingAsksAndStopsTheWorkerOnce)
{
  for (const int percent : UncutText::kFontPercents) {
    const UncutText::ScopedFontSize size(percent);
    // A service of its own for each font size, so that the questions are counted from zero in each
    // round. It stands in for the fixture's until the end of the loop's body.
    const auto ui = std::make_shared<ScriptedUserInterfaceService>();
    const ScopedUserInterfaceService scopedUi(ui);
    // Declared before the window that holds a pointer to it, so it is destroyed after the window.
    Worker worker;
    winProgress progress;
    progress.Init("vCard-Export", 10, true, nullptr, &worker);
    EXPECT_EQ(progress.height(), unit(120)) << "abortable: big at once";
    EXPECT_TRUE(progress.PB_Abort->isVisible());
    EXPECT_EQ(progress.PB_Abort->y(), unit(79));
    UncutText::expectUncut(&progress, QStringLiteral("winProgress-abortable"));

    // Alternate stands for "nicht abbrechen", as the captions below show. Escape must ask like the
    // button does and, after this answer, leave worker and window alone.
    ui->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
    QTest::keyClick(&progress, Qt::Key_Escape);
    ASSERT_EQ(ui->confirmations().size(), 1u);
    const auto question = ui->confirmations().front();
    EXPECT_EQ(question.message, "Soll der Vorgang wirklich abgebrochen werden?");
    EXPECT_EQ(question.actionCaption, "Abbrechen");
    EXPECT_EQ(question.alternateCaption, "nicht abbrechen");
    EXPECT_FALSE(question.showCancelButton);
    EXPECT_FALSE(progress.didUserAbort());
    EXPECT_EQ(worker.aborts, 0);
    EXPECT_TRUE(progress.isVisible());

    // The other answer, this time by the button: the worker is stopped exactly once and the window
    // hides.
    ui->answerConfirm(UserInterfaceService::ConfirmAnswer::Action);
    progress.PB_Abort->click();
    EXPECT_EQ(worker.aborts, 1);
    EXPECT_TRUE(progress.didUserAbort());
    EXPECT_FALSE(progress.isVisible());
    // Another Init does not clear the mark, so work in several stages that uses one window still
    // learns at a later stage that the user has aborted.
    progress.Init("noch einmal", 3, false, nullptr, nullptr);
    EXPECT_TRUE(progress.didUserAbort()) << "stays aborted";
  }

  // The sheet shows its texts whole at both font sizes.
  for (const int percent : UncutText::kFontPercents) {
    const UncutText::ScopedFontSize size(percent);
    QWidget owner;
    owner.resize(600, 400);
    owner.show();
    Worker idle;
    winSheetProgress shown(&owner);
    // Long texts with umlauts, quotation marks and a four-digit number, to fill the sheet's width.
    shown.Init(QString::fromUtf8("Versende Pressemitteilung „Frühjahr 2027“ an 1.250 Empfänger..."), 1250, true, &owner,
               &idle);
    shown.Update(17, QString::fromUtf8("Müller-Lüdenscheidt, Hans-Jürgen"));
    UncutText::expectUncut(&shown, QStringLiteral("winSheetProgress"));
  }

  // The sheet stops the worker before it hides.
  QWidget parent;
  parent.show();
  Worker worker;
  // Declared after its parent and so destroyed before it. A Qt parent deletes the children it
  // still has, which must not happen to an object on the stack.
  winSheetProgress sheet(&parent);
  sheet.Init("Versende...", 4, true, &parent, &worker);
  // The fixture's service is in place again here, as those of the loop ended with their rounds.
  mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Action);
  sheet.PB_Abort->click();
  EXPECT_EQ(worker.aborts, 1);
  EXPECT_TRUE(sheet.didUserAbort());
  EXPECT_FALSE(sheet.isVisible());
}

// The abort question holds its worker while it stands and asks about its window's work alone: a
// window that closes, by itself or with its parent, while the question stands takes the question
// with it, and the worker is not stopped but goes on.
TEST_F(Furniture, TheAbortQuestionHoldsItsWorkerAndGoesWithItsWindow)
{
  // Real dialogs are needed here: the test is about the question as a window that belongs to
  // another and goes with it.
  const ScopedUserInterfaceService gui(std::make_shared<GuiUserInterfaceService>());
  class HeldWorker : public IF_Abortable
  {
  public:
    void Abort() override { ++aborts; }
    // Keeps each call in order, so a list of true and then false proves that the worker was held
    // once and let go once.
    void AbortQuestionStands(bool standing) override { told << standing; }
    int aborts = 0;
    QList<bool> told;
  };
  {
    HeldWorker worker;
    winProgress progress;
    progress.Init("Versende...", 5, true, nullptr, &worker);
    // Runs while the question is open. Only the true has been told by then; the false has to
    // follow after the answer.
    ModalDialogDriver::answerNext([&](QWidget* question) {
      EXPECT_EQ(worker.told, QList<bool>{true}) << "held while the question stands";
      ModalDialogDriver::button(question, "nicht abbrechen")->click();
    });
    QTest::keyClick(&progress, Qt::Key_Escape);
    EXPECT_EQ(worker.told, (QList<bool>{true, false}));
    EXPECT_EQ(worker.aborts, 0);
    EXPECT_TRUE(progress.isVisible());
  }
  enum class Ends { Closed, ClosedAndDeleted, WithItsParent };
  for (const Ends ends : {Ends::Closed, Ends::ClosedAndDeleted, Ends::WithItsParent}) {
    SCOPED_TRACE(int(ends));
    HeldWorker worker;
    // On the heap, because one of the three ways deletes it in the middle of the question. The
    // window is made the same way and is watched by a QPointer.
    auto* parent = new QWidget;
    parent->show();
    const QPointer<winProgress> progress = new winProgress(parent);
    // Decides whether closing also deletes the window: for ClosedAndDeleted it does, for Closed
    // the hidden window stays until its parent is deleted.
    progress->setAttribute(Qt::WA_DeleteOnClose, ends == Ends::ClosedAndDeleted);
    progress->Init("Versende...", 5, true, parent, &worker);
    QPointer<QWidget> asked;
    ModalDialogDriver::answerNext([&](QWidget* question) {
      asked = question;
      EXPECT_EQ(question->parentWidget(), progress.data()) << "the question belongs to the window";
      // Both branches run inside the click below, which is still waiting for its answer.
      // Afterwards the window may no longer exist, so what follows the question there must not use
      // it without checking.
      if (ends == Ends::WithItsParent)
        delete parent;
      else
        progress->Close();
    });
    progress->PB_Abort->click();
    // The question may be deleted together with its window or merely closed; either will do.
    EXPECT_TRUE(!asked || !asked->isVisible()) << "the question outlived its window";
    EXPECT_EQ(worker.aborts, 0);
    // The worker is let go even when the window that asked is gone; otherwise it would stay held
    // with nobody left to answer.
    EXPECT_EQ(worker.told, (QList<bool>{true, false}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The window is left in the first way only. In the third the parent is already deleted, which
    // is why the next lines must not delete it again.
    EXPECT_EQ(progress.isNull(), ends != Ends::Closed);
    if (ends != Ends::WithItsParent)
      delete parent;
  }
}

TEST_F(Furniture, TheBusyIndicatorShowsWhileTheTimerRuns)
{
  QWidget page;
  page.resize(400, 300);
  auto* indicator = new cc_BusyStateDisplayer(&page);
  page.show();
  EXPECT_FALSE(indicator->IsVisible());
  cBusyStateTimer timer(indicator);
  timer.setInterval(5);
  timer.start();
  // The timer fires only while events are processed, which qWaitFor does until the indicator
  // shows, for at most two seconds.
  ASSERT_TRUE(QTest::qWaitFor([&] { return indicator->IsVisible(); }, 2000));
  EXPECT_EQ(indicator->CanvasLoaderContainer1->DisplayString(), "Lade Daten...");
  EXPECT_FALSE(indicator->CanvasLoaderContainer1->BufferedPicture().isNull());
  UncutText::expectUncut(indicator, QStringLiteral("cc_BusyStateDisplayer"));
  indicator->SetDisplayText("Suche läuft...");
  EXPECT_EQ(indicator->CanvasLoaderContainer1->DisplayString(), "Suche läuft...");
  // Close stops the timer, hides the indicator and puts the standard text back, so that the next
  // use does not start with the text of this one.
  timer.Close();
  EXPECT_FALSE(indicator->IsVisible());
  EXPECT_FALSE(timer.isActive());
  EXPECT_EQ(indicator->CanvasLoaderContainer1->DisplayString(), "Lade Daten...");
  // Closing again on a hidden indicator still resets it.
  indicator->SetDisplayText("anders");
  timer.Close();
  EXPECT_EQ(indicator->CanvasLoaderContainer1->DisplayString(), "Lade Daten...");

  // The plate: translucent black at the plate's opacity, clear in the corners.
  const QImage plate = indicator->CanvasLoaderContainer1->CreatePic();
  EXPECT_EQ(qAlpha(plate.pixel(0, 0)), 0);
  // Measured in the middle of the top edge, two pixels down, where the rounded corners do not
  // reach. Of 255, 185 is about 73 percent; the 2 leaves room for rounding.
  EXPECT_NEAR(qAlpha(plate.pixel(plate.width() / 2, 2)), 185, 2);
}

TEST_F(Furniture, AProgressBarShownUnderAnotherTabMovesToTheTabShown)
{
  QTabWidget tabs;
  auto* first = new QWidget;
  auto* second = new QWidget;
  tabs.addTab(first, "Eins");
  tabs.addTab(second, "Zwei");
  // A child of the first page, which goes out of sight when the second tab is chosen; shown there,
  // the bar would be invisible.
  auto* bar = new cBusyStateProgressbar(first);
  bar->move(12, 7);
  bar->hide();
  tabs.show();
  tabs.setCurrentIndex(1);

  // Hiding never moves it; showing brings it where the user looks, at its place.
  bar->SetVisible(false);
  EXPECT_EQ(bar->parentWidget(), first);
  // In Qt a new parent hides a widget and moves it to the corner, so the bar must be put back at
  // its place and shown again; position and visibility are checked for that reason.
  bar->SetVisible(true);
  EXPECT_EQ(bar->parentWidget(), second);
  EXPECT_EQ(bar->pos(), QPoint(12, 7));
  EXPECT_TRUE(bar->isVisible());
  EXPECT_TRUE(bar->IsVisible());
  // It shows no text, whatever it is given.
  bar->SetDisplayText("Lade Daten...");
  EXPECT_FALSE(bar->isTextVisible());
  bar->SetVisible(false);
  // Hidden, it stays on the page it moved to and does not go back to the first.
  EXPECT_EQ(bar->parentWidget(), second);
  EXPECT_FALSE(bar->IsVisible());
}

TEST_F(Furniture, InformationPanelsLeaveTheListWhenTheyClose)
{
  auto* panel = new winHUDPanel(QRect(100, 100, 250, 300), "Info");
  panel->addLabel(0, 0, "Name");
  QLabel* value = panel->addLabel(1, 4, "Beispiel");
  // Column 1 and row 4: the rows are 40 units apart and start at 34, so the top is 34 + 160 = 194
  // units.
  EXPECT_EQ(value->geometry().top(), unit(34 + 4 * 40));
  EXPECT_EQ(value->geometry().left(), unit(114));
  panel->show();
  // The panel deletes itself on closing. From then on the plain pointer must not be used, and this
  // one tells that the panel is gone.
  const QPointer<winHUDPanel> alive(panel);
  EXPECT_TRUE(winHUDPanel::OpenPanels().contains(panel));
  panel->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(alive);
  EXPECT_TRUE(winHUDPanel::OpenPanels().isEmpty());
}

TEST_F(Furniture, LabelsMeasureAndLinkLabelsAskTheirWindowFirst)
{
  cStaticText text;
  // The width decides where lines break, so it is fixed before heights are measured: the short
  // text gives one line, the long one more.
  text.setFixedWidth(120);
  const int one = text.getHeightForText("kurz");
  EXPECT_GT(one, 0);
  EXPECT_GT(text.getHeightForText("ein Text, der in 120 Pixeln nicht auf eine Zeile passt"), one);

  cLinkLabel link;
  link.Init("Anna Beispiel", cModelID("personen:1"));
  int asked = 0;
  // Asked before the label acts on its own. With true the window has taken the click, so the
  // record named in Init is not needed and the test does without a database.
  link.evClickHandled = [&asked] {
    ++asked;
    return true;
  };
  link.show();
  EXPECT_EQ(link.palette().color(QPalette::WindowText), QColor(0, 0, 255));
  EXPECT_TRUE(link.font().underline());
  QTest::mouseClick(&link, Qt::LeftButton);
  // Space has to work like a click for somebody without a mouse, and it needs the focus on the
  // label.
  link.setFocus();
  QTest::keyClick(&link, Qt::Key_Space);
  EXPECT_EQ(asked, 2) << "a click and the keyboard both ask the window, which takes them";
}
