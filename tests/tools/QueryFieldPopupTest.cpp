// The query editor's field popup: the tables each search kind loads into it, how its template
// lists are read and written by index, and how the rows of a window share them.
#include "foundation/UserInterfaceService.h"
#include "platform/ScriptedUserInterfaceService.h"
#include "tools/gui/cComparatorPopup.h"
#include "tools/gui/cQueryFieldPopup.h"
#include "tools/gui/winQuery.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using Set = void (cQueryFieldPopup::*)(const QString&, int);
using Get = QString (cQueryFieldPopup::*)(int) const;

// The elements of a list, read from 0 up to the first empty text (no template is empty).
int elements(const cQueryFieldPopup& popup, Get get)
{
  int n = 0;
  while (!(popup.*get)(n).isEmpty())
    ++n;
  return n;
}

const QString kOrtPersons =
  QStringLiteral("p_Qeditor.id in (Select * from f_personen_getIds_for_beginningOrt(Q_VALUE))");
const QString kOrtUnits = QStringLiteral(
  "cu_Qeditor.id in (Select cu.id from companyunits cu join vw_hausadressen_detail ha on "
  "ha.id=cu.HausAdressen_id and f_lowerutf8(ha.city) SYS_COMPWITHVALUE)");
const QString kKundeClippings = QStringLiteral("f_lowerutf8(cl_Qeditor.\"Kunde\") SYS_COMPWITHVALUE");

class QueryFieldPopup : public ::testing::Test
{
protected:
  // An editor set up for the kind, as its opener does.
  std::unique_ptr<winQuery> load(const QString& kind)
  {
    auto window = std::make_unique<winQuery>(cModelIDSelection());
    window->InitSearch(kind, QString());
    return window;
  }

  std::shared_ptr<ScriptedUserInterfaceService> mUi = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService mScopedUi{mUi};
};

}  // namespace

// A new popup holds nothing; each kind loads its table, any letter case, with its default field
// selected through the change handling; a kind that is neither leaves the popup empty.
TEST_F(QueryFieldPopup, EachSearchKindLoadsItsTable)
{
  const struct
  {
    const char* kind;  // none: a popup made on its own
    int entries;
    const char* selected;
    int personen, units, clippings;
    QString personenSelected, unitsSelected, clippingsSelected;
  } cases[] = {
    {nullptr, 0, "", 0, 0, 0, {}, {}, {}},
    {"personen", 29, "Ort", 29, 29, 0, kOrtPersons, kOrtUnits, {}},
    {"Personen", 29, "Ort", 29, 29, 0, kOrtPersons, kOrtUnits, {}},
    {"companies", 29, "Ort", 29, 29, 0, kOrtPersons, kOrtUnits, {}},
    {"clippings", 14, "Kunde", 0, 0, 14, {}, {}, kKundeClippings},
    {"CLIPPINGS", 14, "Kunde", 0, 0, 14, {}, {}, kKundeClippings},
    {"adressen", 0, "", 0, 0, 0, {}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind ? c.kind : "new popup");
    std::unique_ptr<winQuery> window;
    cQueryFieldPopup alone;
    const cQueryFieldPopup* popup = &alone;
    if (c.kind) {
      window = std::make_unique<winQuery>(cModelIDSelection());
      popup = window->row(0).PU_Field;
      int changes = 0;
      QObject::connect(popup, &cPopup::evChange, [&] { ++changes; });
      window->InitSearch(QString::fromLatin1(c.kind), QString());
      EXPECT_EQ(changes, c.entries ? 1 : 0) << "the default field is selected as the user would";
      EXPECT_EQ(window->IsCRMQuery(), c.personen > 0);
      EXPECT_EQ(window->IsClippingQuery(), c.clippings > 0);
    }
    EXPECT_EQ(popup->count(), c.entries);
    EXPECT_EQ(popup->currentText(), c.selected);
    EXPECT_EQ(elements(*popup, &cQueryFieldPopup::getPersonenQueryCondition), c.personen);
    EXPECT_EQ(elements(*popup, &cQueryFieldPopup::getCompanyUnitQueryCondition), c.units);
    EXPECT_EQ(elements(*popup, &cQueryFieldPopup::getClippingQueryCondition), c.clippings);
    EXPECT_EQ(popup->getPersonenQueryCondition(-1), c.personenSelected);
    EXPECT_EQ(popup->getCompanyUnitQueryCondition(-1), c.unitsSelected);
    EXPECT_EQ(popup->getClippingQueryCondition(-1), c.clippingsSelected);
    if (window && c.entries) {
      EXPECT_EQ(window->row(0).PU_Comparator->currentText(), "beginnt mit") << "the row is set up for its field";
    }
  }
}

// -1 appends when writing and reads the selected entry; any other index replaces or reads that
// element. An index without an element is a bug of the caller: told, and nothing written.
TEST_F(QueryFieldPopup, WritingAppendsAtMinusOneReadingTakesTheSelection)
{
  const struct
  {
    const char* list;
    const char* kind;
    Set set;
    Get get;
    int loaded;
  } lists[] = {
    {"persons", "personen", &cQueryFieldPopup::SetPersonenQueryCondition, &cQueryFieldPopup::getPersonenQueryCondition,
     29},
    {"units", "personen", &cQueryFieldPopup::SetCompanyUnitQueryCondition,
     &cQueryFieldPopup::getCompanyUnitQueryCondition, 29},
    {"clippings", "clippings", &cQueryFieldPopup::SetClippingQueryCondition,
     &cQueryFieldPopup::getClippingQueryCondition, 14},
  };
  for (const auto& l : lists) {
    SCOPED_TRACE(l.list);
    auto window = load(QString::fromLatin1(l.kind));
    cQueryFieldPopup& popup = *window->row(0).PU_Field;
    const QString selected = (popup.*l.get)(-1);
    const QString third = (popup.*l.get)(2);
    const QString fifth = (popup.*l.get)(4);
    ASSERT_FALSE(selected.isEmpty());

    (popup.*l.set)(QStringLiteral("vierte"), 3);
    EXPECT_EQ((popup.*l.get)(3), "vierte");
    EXPECT_EQ((popup.*l.get)(2), third);
    EXPECT_EQ((popup.*l.get)(4), fifth);
    EXPECT_EQ(elements(popup, l.get), l.loaded);

    (popup.*l.set)(QStringLiteral("angehängt"), -1);
    EXPECT_EQ(elements(popup, l.get), l.loaded + 1);
    EXPECT_EQ((popup.*l.get)(l.loaded), "angehängt");
    EXPECT_EQ((popup.*l.get)(-1), selected) << "the selection still decides what -1 reads";
    popup.SetLine(3);
    EXPECT_EQ((popup.*l.get)(-1), "vierte");
    popup.SetLine(-1);
    EXPECT_EQ((popup.*l.get)(-1), "");
    EXPECT_EQ((popup.*l.get)(-2), "");

    const size_t told = mUi->messages().size();
    mUi->setKeyboardModifiers(Qt::ShiftModifier);
    (popup.*l.set)(QStringLiteral("verloren"), l.loaded + 1);
    (popup.*l.set)(QStringLiteral("verloren"), -2);
    mUi->setKeyboardModifiers(Qt::NoModifier);
    EXPECT_EQ(elements(popup, l.get), l.loaded + 1);
    ASSERT_EQ(mUi->messages().size(), told + 2);
    EXPECT_TRUE(
      mUi->messages()[told].message.endsWith(QStringLiteral("QueryCondition:Ungültiger Index %1").arg(l.loaded + 1)))
      << mUi->messages()[told].message.toStdString();
  }
}

// A row added takes the first row's entries and its very lists: what either writes, the other
// reads, whichever list and however it writes. A popup without entries empties the target and
// leaves it its own lists.
TEST_F(QueryFieldPopup, CopyContentsSharesTheListsThemselves)
{
  auto window = load(QStringLiteral("personen"));
  cQueryFieldPopup& first = *window->row(0).PU_Field;
  cQueryFieldPopup added;
  int changes = 0;
  QObject::connect(&added, &cPopup::evChange, [&] { ++changes; });
  first.CopyContents(added);
  ASSERT_EQ(added.count(), 29);
  EXPECT_EQ(added.itemText(12), "Ort");
  EXPECT_EQ(added.currentIndex(), -1);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(added.getPersonenQueryCondition(-1), "") << "nothing selected yet";
  added.SetLine(6);
  ASSERT_NE(added.SelectedField(), nullptr);
  EXPECT_EQ(added.SelectedField()->label, "Nachname");

  const struct
  {
    const char* how;
    cQueryFieldPopup& writer;
    cQueryFieldPopup& reader;
    Set set;
    Get get;
    int index;
    int readAt;
  } writes[] = {
    {"the new row replaces", added, first, &cQueryFieldPopup::SetPersonenQueryCondition,
     &cQueryFieldPopup::getPersonenQueryCondition, 12, -1},
    {"the first row replaces", first, added, &cQueryFieldPopup::SetCompanyUnitQueryCondition,
     &cQueryFieldPopup::getCompanyUnitQueryCondition, 6, -1},
    {"the first row appends", first, added, &cQueryFieldPopup::SetClippingQueryCondition,
     &cQueryFieldPopup::getClippingQueryCondition, -1, 0},
    {"the new row appends", added, first, &cQueryFieldPopup::SetPersonenQueryCondition,
     &cQueryFieldPopup::getPersonenQueryCondition, -1, 29},
  };
  for (const auto& w : writes) {
    SCOPED_TRACE(w.how);
    const QString text = QString::fromUtf8(w.how);
    (w.writer.*w.set)(text, w.index);
    EXPECT_EQ((w.reader.*w.get)(w.readAt), text);
  }

  cQueryFieldPopup none;
  cQueryFieldPopup own;
  own.AddEntry(QStringLiteral("Eigenes"));
  own.SetPersonenQueryCondition(QStringLiteral("eigene Vorlage"), -1);
  none.CopyContents(own);
  EXPECT_EQ(own.count(), 0);
  EXPECT_EQ(own.getPersonenQueryCondition(0), "eigene Vorlage");
  own.SetPersonenQueryCondition(QStringLiteral("danach"), -1);
  EXPECT_EQ(none.getPersonenQueryCondition(1), "") << "the lists stay apart";
  none.CopyContents(added);
  EXPECT_EQ(added.count(), 0);
  EXPECT_EQ(first.count(), 29);
}
