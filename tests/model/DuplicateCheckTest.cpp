#include "ModelTestSupport.h"
#include "model/IF_DetailWindow.h"

using namespace ModelTestSupport;

namespace {

// A detail window that only notes the records shown in it.
class NotingWindow : public QObject, public IF_DetailWindow
{
public:
  explicit NotingWindow(std::vector<std::shared_ptr<cModel>>& shown) : mShown(shown) {}
  QObject* WindowObject() override { return this; }
  bool IsOpen() const override { return true; }
  bool IsClosing() const override { return false; }
  void InitModelData(const std::shared_ptr<cModel>& record) override { mShown.push_back(record); }
  void InitModelIDsOfModelsToNavigateIn(const QList<cModelID>&) override {}
  void ShowWindow(bool) override {}

private:
  std::vector<std::shared_ptr<cModel>>& mShown;
};

class DuplicateCheck : public ModelTest
{
protected:
  void SetUp() override
  {
    ModelTest::SetUp();
    cModel::setWindowFactory([this](cModel&) {
      mWindows.push_back(std::make_unique<NotingWindow>(mShown));
      return mWindows.back().get();
    });
  }
  void TearDown() override
  {
    cModel::setWindowFactory(nullptr);
    ModelTest::TearDown();
  }

  // A new record of that name that looks for duplicates by name.
  static std::shared_ptr<cTestRecord> candidate(const QString& name)
  {
    auto record = cModel::CreateNew<cTestRecord>();
    record->SetName(name);
    record->checkDuplicates = true;
    return record;
  }

  std::vector<std::shared_ptr<cModel>> mShown;
  std::vector<std::unique_ptr<NotingWindow>> mWindows;
};

}  // namespace

// The duplicates are the other records with the same name, ignoring letter case; "%" and "_"
// in the name are plain characters, and the record itself never counts.
TEST_F(DuplicateCheck, FindsOnlyRecordsWithTheSameName)
{
  const QString prefix = QString::number(QDateTime::currentMSecsSinceEpoch());
  const qint64 same = insertRow("modeltest", prefix + "100% M_ller");
  insertRow("modeltest", prefix + "100x Miller");
  insertRow("modeltest", prefix + "100% Mueller");
  const qint64 upper = insertRow("modeltest", prefix + "100% M_LLER");

  const auto record = candidate(prefix + "100% m_ller");
  const cIDList ids = record->getDuplicateIDs();
  EXPECT_EQ(ids.stringValue(), QString::number(same) + "," + QString::number(upper));
  ASSERT_TRUE(record->Save());
  EXPECT_EQ(record->getDuplicateIDs().Count(), 2);

  const auto unique = candidate(prefix + "einzig");
  EXPECT_TRUE(unique->getDuplicateIDs().IsEmpty());
  EXPECT_FALSE(unique->DuplicatesExist(true));
  EXPECT_TRUE(mUi->transcript().isEmpty());
}

// The message: singular and plural, one and several fields, the short form without field names;
// one duplicate offers to show it, several ask whether to go on.
TEST_F(DuplicateCheck, TellsTheUserAndOffersTheOtherRecord)
{
  const QString name = "Dup" + QString::number(QDateTime::currentMSecsSinceEpoch());
  const qint64 other = insertRow("modeltest", name);
  struct Case
  {
    const char* title;
    std::optional<QStringList> fields;
    QString expected;
  };
  const QString head = "Der modeltest-Datensatz " + name;
  const Case cases[] = {
    {"one field", QStringList{"Name"},
     head +
       " ist evtl. bereits erfasst, da es bereits einen anderen Datensatz mit  demselben Wert für das Feld Name gibt."},
    {"two fields", QStringList{"Name", "Ort"},
     head + " ist evtl. bereits erfasst, da es bereits einen anderen Datensatz mit  denselben Werten für die Felder "
            "Name,Ort gibt."},
    {"no field names", QStringList{},
     head +
       " ist evtl. bereits erfasst, da es bereits einen anderen Datensatz mit  demselben Wert für das Feld  gibt."},
    {"no field list", std::nullopt, head + "  ist evtl. bereits erfasst. "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const auto record = candidate(name);
    record->duplicateFields = c.fields;
    EXPECT_TRUE(record->DuplicatesExist(false));
    mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);  // "Ignorieren"
    EXPECT_FALSE(record->DuplicatesExist(true));
    const auto asked = mUi->confirmations().back();
    EXPECT_EQ(asked.message, c.expected);
    EXPECT_EQ(asked.explanation,
              "Der andere Datensatz kann angezeigt werden. Bitte überzeuge Dich davon, dass es nicht derselbe ist.");
    EXPECT_EQ(asked.actionCaption, "anzeigen");
    EXPECT_EQ(asked.alternateCaption, "Ignorieren");
  }

  // "anzeigen" opens the other record and keeps this one from being saved.
  const auto record = candidate(name);
  mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Action);
  EXPECT_FALSE(record->IsSaveable(true));
  ASSERT_EQ(mShown.size(), 1u);
  EXPECT_EQ(mShown[0]->ModelId(false).stringValue(), "modeltest:" + QString::number(other));

  // Several: the count in the message, and the choice to go on.
  insertRow("modeltest", name);
  record->duplicateFields = QStringList{"Name"};
  mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Action);  // "Ignorieren"
  EXPECT_FALSE(record->DuplicatesExist(true));
  EXPECT_TRUE(mUi->confirmations().back().message.contains("da es bereits 2 andere Datensätze mit  demselben Wert"));
  EXPECT_EQ(mShown.size(), 1u);
}

// A query that returns an id several times counts it once: one other record.
TEST_F(DuplicateCheck, CountsARepeatedIdOnce)
{
  const QString id = QString::number(insertRow("modeltest", "einmal"));
  const auto record = cModel::CreateNew<cTestRecord>();
  record->duplicateSQL = "select " + id + " union all select " + id;
  record->duplicateFields = QStringList{"Name"};
  EXPECT_EQ(record->getDuplicateIDs().stringValue(), id);
  mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
  EXPECT_FALSE(record->DuplicatesExist(true));
  EXPECT_TRUE(mUi->confirmations().back().message.contains("einen anderen Datensatz"));
}

// The name stands inside a sentence, so a name of several lines is written on one.
TEST_F(DuplicateCheck, TheMessageWritesANameOfSeveralLinesOnOne)
{
  const QString id = QString::number(insertRow("modeltest", "zweizeilig"));
  const auto record = cModel::CreateNew<cTestRecord>();
  record->SetName("Erste Zeile\r\nZweite Zeile");
  record->duplicateSQL = "select " + id;
  mUi->answerConfirm(UserInterfaceService::ConfirmAnswer::Alternate);
  EXPECT_FALSE(record->DuplicatesExist(true));
  EXPECT_EQ(mUi->confirmations().back().message,
            "Der modeltest-Datensatz Erste Zeile Zweite Zeile  ist evtl. bereits erfasst. ");
}
