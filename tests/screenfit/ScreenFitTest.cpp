// Record windows on a small screen (small-screen.json: 800 pixels high, as a 1000-pixel screen at a
// scale factor of 1.25): at 125 % of the font the clipping window is taller than the screen and
// shows its content scrolled, every field in reach; a resizable window whose stored frame is
// larger than the screen opens inside it.
#include "../db/DbTestSupport.h"
#include "UncutText.h"

#include "db/IF_CurrentUser.h"
#include "foundation/FileTypes.h"
#include "model/Cacheable.h"
#include "model/clippings/cClipping.h"
#include "model/events/cEvent.h"
#include "platform/ScriptedUserInterfaceService.h"
#include "settings/Preferences.h"
#include "ui/controls/cModelEditField.h"
#include "ui/windows/detail/ScreenFit.h"
#include "ui/windows/records/winClipping.h"
#include "ui/windows/records/winEvent.h"

#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace {

// Grants the three rights it overrides without looking at the record, so that no result here
// depends on who the user is.
class Rights : public IF_CurrentUser
{
public:
  bool MayUpdateModel(IF_Model&, bool) override { return true; }
  bool MayCreateModel(IF_Model&, bool) override { return true; }
  bool MayDeleteModel(IF_Model&, bool) override { return true; }
};

QString number(qint64 n) { return QString::number(n); }
// Runs an insert that ends in "returning id" and gives the new key as a number. Text that is no
// number becomes 0.
qint64 id(const QString& sql) { return plainValue(sql).toLongLong(); }

class ScreenFitTest : public ::testing::Test
{
protected:
  // Connection and window factory are made once for the whole suite. The factory asks winClipping
  // first and goes on to winEvent when that yields null, so one factory serves both kinds of
  // record opened here.
  static void SetUpTestSuite()
  {
    DbTestSupport::ConnectUser();
    cModel::setWindowFactory([](cModel& record) -> IF_DetailWindow* {
      if (IF_DetailWindow* clipping = winClipping::MakeFor(record))
        return clipping;
      return winEvent::MakeFor(record);
    });
  }
  // The factory is static state of cModel and would otherwise outlast this suite in the same
  // process.
  static void TearDownTestSuite() { cModel::setWindowFactory({}); }
  void SetUp() override
  {
    winDetail::setFadeSeconds(0);
    // Installing returns the user that was there before; it is kept so that TearDown can put it
    // back.
    mPreviousUser = IF_CurrentUser::install(std::make_shared<Rights>());
    Cacheable::Reset();
    FileTypes::Initialize();
  }
  void TearDown() override
  {
    // The list is a copy, so closing windows while walking it is harmless to the loop. Top-level
    // widgets of other classes fail the cast and are passed over.
    for (QWidget* window : QApplication::topLevelWidgets())
      if (auto* detail = qobject_cast<winDetail*>(window))
        detail->close();
    // Carries out pending deleteLater calls at once, so that windows waiting for deletion go while
    // the test's user and cached records are still in place.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Cacheable::Reset();
    IF_CurrentUser::install(mPreviousUser);
  }

  // Shows the record through the model, as the factory decides, and fetches the window from it.
  // The result is null if the window is of another class, so callers assert it before use. Events
  // are processed first, because sizes are settled by the show and layout events.
  template <class Window>
  static Window* open(const QString& table, qint64 record)
  {
    const std::shared_ptr<cModel> model = cModel::NewInstance(table, record, false);
    model->Show();
    auto* window = dynamic_cast<Window*>(model->getInputWindow(false));
    QCoreApplication::processEvents();
    return window;
  }

  // The window, its frame included, lies inside the screen's work area.
  static void expectOnScreen(const QWidget& window)
  {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The expectations rest on this height; on a larger screen they would hold without any
    // fitting. A failed ASSERT leaves this helper only, not the test that called it.
    ASSERT_EQ(screen.height(), 800);
    // Room is held against the geometry without the frame, the whole screen against the geometry
    // with it.
    const QRect room = ScreenFit::Room(window);
    EXPECT_TRUE(screen.contains(room));
    EXPECT_TRUE(screen.contains(window.frameGeometry()))
      << window.frameGeometry().top() << "+" << window.frameGeometry().height();
    EXPECT_TRUE(room.contains(window.geometry())) << window.geometry().top() << "+" << window.height();
  }

  // Must stand before mScopedUi, which is initialised from it: members are built in the order of
  // their declaration.
  std::shared_ptr<ScriptedUserInterfaceService> mUi = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService mScopedUi{mUi};
  std::shared_ptr<IF_CurrentUser> mPreviousUser;
};

}  // namespace

TEST_F(ScreenFitTest, TheClippingWindowFitsTheScreenAndScrollsToItsLastField)
{
  const qint64 customer = id("insert into companies (name, istkunde) values ('Schirm Kunde', true) returning id");
  const qint64 clipping =
    id("insert into clippings (headline, erscheinungsdatum, companies_id) values ('Schirm', '2026-03-12', " +
       number(customer) + ") returning id");
  // At the tests' font the window is as the table draws it, without a scroll bar.
  {
    auto* window = open<winClipping>(cClipping::kTableName(), clipping);
    ASSERT_TRUE(window);
    expectOnScreen(*window);
    EXPECT_EQ(qobject_cast<QScrollArea*>(window->centralWidget()), nullptr);
    window->close();
    // Gets rid of the first window now, so that it is not still waiting for deletion when the same
    // record is opened at the larger font.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Has to be in force before the window is built, and stays so to the end of the test.
  UncutText::ScopedFontSize font(125);
  auto* window = open<winClipping>(cClipping::kTableName(), clipping);
  ASSERT_TRUE(window);
  QWidget* content = window->TF_Headline()->parentWidget();
  // Adds to the content's height whatever the window has around its central widget. With content
  // of 780, a window of 800 and a central widget of 740, the unscrolled window would need 780 + 60
  // = 840. Without this premise the scroll area below would prove nothing.
  ASSERT_GT(content->height() + window->height() - window->centralWidget()->height(), 800)
    << "the table at 125 % is taller than the screen";
  expectOnScreen(*window);
  auto* scrolled = qobject_cast<QScrollArea*>(window->centralWidget());
  ASSERT_NE(scrolled, nullptr);
  EXPECT_EQ(scrolled->widget(), content);
  EXPECT_EQ(content->width(), scrolled->viewport()->width()) << "no horizontal scrolling";
  // The last field scrolls into view inside the window.
  QLineEdit* last = window->TF_Journalist();
  scrolled->ensureWidgetVisible(last);
  QCoreApplication::processEvents();
  const QRect shown(last->mapTo(window, QPoint(0, 0)), last->size());
  EXPECT_TRUE(window->rect().contains(shown));
  EXPECT_TRUE(
    scrolled->viewport()->rect().contains(QRect(last->mapTo(scrolled->viewport(), QPoint(0, 0)), last->size())));
  QStringList faults;
  // Faults of pu_customer are left out. The blank in the prefix keeps a longer name that merely
  // begins the same way among the faults.
  for (const QString& fault : UncutText::cutTexts(window))
    if (!fault.startsWith("pu_customer "))
      faults << fault;
  EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}

TEST_F(ScreenFitTest, AStoredFrameLargerThanTheScreenOpensInsideIt)
{
  const qint64 event = id(
    "insert into events (name, eventtype_id, starts_on_at, ends_on_at) values ('Schirmtermin', 1, "
    "'2026-03-10 10:00', '2026-03-10 12:00') returning id");
  // From top 300 a height of 1000 would reach down to 1300 on a screen of 800, so moving the
  // window alone cannot help; it must become lower too. The width of 1100 is expected to survive
  // unchanged.
  Preferences::Prefs().SetWindowPos(QStringLiteral("winEvent"), QRect(100, 300, 1100, 1000));
  auto* window = open<winEvent>(cEvent::kTableName(), event);
  ASSERT_TRUE(window);
  expectOnScreen(*window);
  // As tall as the screen lets it be, not shrunk to a sliver.
  EXPECT_EQ(window->width(), 1100);
  // Leaves at most 40 of the 800 pixels unused.
  EXPECT_GE(window->frameGeometry().height(), 760);
  EXPECT_GE(window->height(), window->minimumSizeHint().height());
}
