// Menu and control helpers: the recent-records text, pop-up copies, appending items, placing
// controls in real widgets.
#include "db/cModelID.h"
#include "platform/gui/MenuItem.h"
#include "platform/gui/OpenRecentMenuItem.h"
#include "platform/gui/RecentRecordOpener.h"
#include "ui/controls/Controlextensions.h"

#include <QAction>
#include <QComboBox>
#include <QKeySequence>
#include <QWidget>

#include <gtest/gtest.h>

namespace {
// Keeps the id of each tag it is handed, in order of the calls, so a test can compare what was
// opened without any real record being opened.
class RecordingOpener : public RecentRecordOpener
{
public:
  void Open(const QVariant& tag) override { opened << tag.value<cModelID>().stringValue(); }
  QStringList opened;
};

// Puts the id into the tag as a cModelID, not as a string, because the tag is read back with
// value<cModelID>().
MenuItem* addRecent(MenuItem& menu, const QString& text, const QString& id)
{
  return Controlextensions::append(menu, text, QVariant::fromValue(cModelID(id)));
}

// "text=id" for each item, ids read back from the tags.
QStringList restored(const MenuItem& menu)
{
  QStringList items;
  for (int i = 0; i < menu.Count(); ++i) {
    const MenuItem* item = menu.Item(i);
    // A plain MenuItem fails here even when its text and tag are right. EXPECT is needed instead
    // of ASSERT, since a fatal assertion can't be used in a function that returns a value.
    EXPECT_NE(qobject_cast<const OpenRecentMenuItem*>(item), nullptr) << item->Text().toStdString();
    items << item->Text() + "=" + item->Tag().value<cModelID>().stringValue();
  }
  return items;
}
}  // namespace

TEST(RecentItems, TextRoundTrip)
{
  MenuItem menu;
  EXPECT_EQ(Controlextensions::RecentItemsToText(menu), "");
  addRecent(menu, "A", "personen:1");
  addRecent(menu, "B", "companies:2");
  Controlextensions::append(menu, "ohne Datensatz");  // no record id: left out
  // "$$" stands between entries and "§§" between text and id. The third item adds neither an entry
  // nor a trailing "$$".
  const QString text = Controlextensions::RecentItemsToText(menu);
  EXPECT_EQ(text, "A\u00A7\u00A7personen:1$$B\u00A7\u00A7companies:2");

  MenuItem back;
  Controlextensions::RestoreRecentItemsFromText(back, text);
  EXPECT_EQ(restored(back), (QStringList{"A=personen:1", "B=companies:2"}));
  // Writing the restored menu again gives the same text, so repeated saving and loading doesn't
  // alter the entries.
  EXPECT_EQ(Controlextensions::RecentItemsToText(back), text);
}

// Names holding the separators, a tab or a backslash come back as they were; texts written
// before escaping existed read as they did.
TEST(RecentItems, AnyNameComesBackIntact)
{
  // "C:\temp\t" holds a backslash followed by a t twice; neither pair may come back as a tab.
  const QString names[] = {"Meier $$ Co", "Ende$", "§§Anfang", "A§B", "Tab\there", "C:\\temp\\t", "\\$$\\§§", "$$$"};
  MenuItem menu;
  int id = 1;
  for (const QString& name : names)
    addRecent(menu, name, "personen:" + QString::number(id++));
  const QString text = Controlextensions::RecentItemsToText(menu);
  EXPECT_FALSE(text.contains('\t'));
  // Eight names need seven separators. QString::count also counts overlapping matches, so an
  // unescaped "$$$" alone would add two.
  EXPECT_EQ(text.count("$$"), int(std::size(names)) - 1) << text.toStdString();

  MenuItem back;
  Controlextensions::RestoreRecentItemsFromText(back, text);
  // Fatal on a mismatch, because the loop below indexes names by the menu's count and would read
  // past the array if there were more items.
  ASSERT_EQ(back.Count(), int(std::size(names)));
  for (int i = 0; i < back.Count(); ++i) {
    SCOPED_TRACE(names[i].toStdString());
    EXPECT_EQ(back.Item(i)->Text(), names[i]);
    EXPECT_EQ(back.Item(i)->Tag().value<cModelID>(), cModelID("personen:" + QString::number(i + 1)));
  }
}

// A bad entry costs only itself: of A, X and B, the X with the id "personen7" is dropped, while A
// and B stay in their order.
TEST(RecentItems, MalformedEntriesAreSkipped)
{
  const QString s = QStringLiteral("\u00A7\u00A7");
  const struct
  {
    const char* name;
    QString text;
    QStringList items;
  } cases[] = {
    {"empty text", "", {}},
    {"entry without §§", "Foo$$B" + s + "companies:2", {"B=companies:2"}},
    {"id without colon",
     "A" + s + "personen:1$$X" + s + "personen7$$B" + s + "companies:2",
     {"A=personen:1", "B=companies:2"}},
    {"pieces after the second ignored", "A" + s + "jobs:5" + s + "Rest", {"A=jobs:5"}},
    // A menu text holding "$$" is cut there; the piece before it has no "§§" and is lost.
    {"$$ inside a text", "Meier $$ Co" + s + "companies:3", {" Co=companies:3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MenuItem menu;
    Controlextensions::RestoreRecentItemsFromText(menu, c.text);
    EXPECT_EQ(restored(menu), c.items);
  }
}

TEST(RecentItems, RestoringAppendsAfterTheItemsThere)
{
  MenuItem menu;
  Controlextensions::RestoreRecentItemsFromText(menu, "A\u00A7\u00A7personen:1");
  // The second call doesn't clear the menu, so a caller who wants to replace the entries has to
  // empty it first.
  Controlextensions::RestoreRecentItemsFromText(menu, "B\u00A7\u00A7personen:2");
  EXPECT_EQ(restored(menu), (QStringList{"A=personen:1", "B=personen:2"}));
}

TEST(RecentItems, ChoosingAnEntryHandsItsTagToTheOpener)
{
  MenuItem menu;
  Controlextensions::RestoreRecentItemsFromText(menu, "A\u00A7\u00A7personen:1");
  auto opener = std::make_shared<RecordingOpener>();
  {
    // The inner braces limit how long the opener is installed; the second Choose() runs after it
    // is gone. The test's own shared_ptr keeps the recorded ids readable after that.
    RecentRecordOpener::Scoped installed(opener);
    EXPECT_TRUE(menu.Item(0)->Choose());
  }
  EXPECT_EQ(opener->opened, QStringList{"personen:1"});
  EXPECT_TRUE(menu.Item(0)->Choose());  // handled even when nothing opens
}

TEST(Controlextensions, AppendSetsOnlyWhatIsGiven)
{
  MenuItem menu;
  MenuItem* plain = Controlextensions::append(menu, "Kopieren");
  // Without a tag argument the item holds an invalid QVariant, which isValid() tells apart from a
  // tag of 0 or an empty string.
  EXPECT_FALSE(plain->Tag().isValid());
  EXPECT_EQ(plain->Name(), "");
  EXPECT_FALSE(plain->Checked());
  EXPECT_TRUE(plain->action()->shortcut().isEmpty());
  EXPECT_EQ(Controlextensions::getLastSubMenuitem(menu), plain);

  MenuItem* full = Controlextensions::append(menu, "Fett", 7, true, QIcon(), "Cmd+B", "MI_Fett");
  EXPECT_EQ(full->Tag().toInt(), 7);
  EXPECT_TRUE(full->Checked());
  // "Cmd" in the shortcut text becomes Qt::CTRL, which Qt maps to the Command key on macOS.
  EXPECT_EQ(full->action()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_B));
  EXPECT_EQ(full->Name(), "MI_Fett");
  EXPECT_EQ(Controlextensions::getLastSubMenuitem(menu), full);
  // An empty menu gives nullptr, so callers must check before using the result.
  EXPECT_EQ(Controlextensions::getLastSubMenuitem(MenuItem()), nullptr);
}

TEST(Controlextensions, PopupCopyTakesTextsAndTags)
{
  QComboBox source, target;
  source.addItem("Herr", 1);
  source.addItem("Frau", QStringLiteral("f"));
  source.addItem("ohne");
  target.addItem("alt", 99);
  Controlextensions::PopupMenu_CopyContents(source, target);
  // Three and not four: the entry "alt" is replaced, not added to.
  ASSERT_EQ(target.count(), 3);
  EXPECT_EQ(target.itemText(1), "Frau");
  EXPECT_EQ(target.itemData(0).toInt(), 1);
  EXPECT_EQ(target.itemData(1).toString(), "f");
  EXPECT_FALSE(target.itemData(2).isValid());
  EXPECT_EQ(source.count(), 3);
}

TEST(Controlextensions, CentringAndSwappingInWindowCoordinates)
{
  QWidget window;
  window.resize(400, 300);
  auto* panel = new QWidget(&window);
  panel->setGeometry(100, 50, 250, 200);
  auto* control = new QWidget(&window);
  // The odd width and height put the centre on half a pixel, which pins down the rounding.
  control->setGeometry(10, 20, 101, 41);
  auto* container = new QWidget(&window);
  container->resize(50, 20);
  Controlextensions::CenterContainerInParentControl(container, control);
  // Half the container's size comes off the rounded centre: 60 - 25 = 35 and 40 - 10 = 30.
  EXPECT_EQ(container->geometry(), QRect(35, 30, 50, 20));  // x 60.5 -> 60, y 40.5 -> 40

  // A container inside a panel is placed in window coordinates all the same.
  auto* inner = new QWidget(panel);
  inner->resize(50, 20);
  Controlextensions::CenterContainerInParentControl(inner, control);
  // geometry() is relative to the parent, so the panel's origin (100, 50) is subtracted. The
  // result (-65, -20) lies outside the panel and isn't clamped to it.
  EXPECT_EQ(inner->geometry(), QRect(35 - 100, 30 - 50, 50, 20));

  auto* other = new QWidget(panel);
  other->setGeometry(5, 5, 30, 10);
  Controlextensions::SwopPlacesWith(control, other);
  // Sizes change places along with positions. The other widget stood at (5, 5) in the panel, which
  // is (105, 55) in the window.
  EXPECT_EQ(control->geometry(), QRect(105, 55, 30, 10));
  EXPECT_EQ(other->geometry(), QRect(10 - 100, 20 - 50, 101, 41));
}

// The limits are inclusive: a top left corner at (400, 300) still counts as on screen, one pixel
// further on either axis doesn't, and neither does a negative coordinate.
TEST(Controlextensions, OffScreenBoundaries)
{
  QWidget window;
  window.resize(400, 300);
  auto* control = new QWidget(&window);
  const struct
  {
    QPoint topLeft;
    bool offScreen;
  } cases[] = {
    {{400, 300}, false}, {{0, 0}, false}, {{401, 0}, true}, {{0, 301}, true}, {{-1, 0}, true}, {{0, -1}, true},
  };
  for (const auto& c : cases) {
    // Only the position changes between cases, so the control's size plays no part in the
    // differing results.
    control->move(c.topLeft);
    EXPECT_EQ(Controlextensions::IsOffScreen(control), c.offScreen) << c.topLeft.x() << "," << c.topLeft.y();
  }
}
