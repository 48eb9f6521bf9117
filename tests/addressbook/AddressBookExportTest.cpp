// The export of a recipient set into the address book: the folder's cards read back by vobject,
// a second export updating the same entries, the stop on a refused membership, the one message
// with its counts, and the group dialog shown by the export itself.
#include "FileReadBack.h"
#include "ModalDialogDriver.h"
#include "TestDatabase.h"

#include "db/cModelIDSelection.h"
#include "foundation/IF_winProgress.h"
#include "foundation/UserInterfaceService.h"
#include "model/contactpartners/cContactPartner.h"
#include "model/contactpartners/cContactPartnerSelection.h"
#include "platform/AddressBook.h"
#include "platform/AddressBookGroup.h"
#include "platform/AddressBookPerson.h"
#include "platform/MemoryAddressBookStore.h"
#include "platform/ScriptedUserInterfaceService.h"
#include "platform/VCardFolderAddressBook.h"
#include "tools/addressbook/gui/AddressBookExport.h"
#include "tools/addressbook/gui/winAddressBookGroupSelect.h"
#include "tools/import/gui/winImport.h"
#include "ui/controls/OKCancelControl.h"
#include "ui/lists/cModelIDListbox.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using AB = AddressBook;

class RecordingProgress : public IF_winProgress
{
public:
  void Init(const QString& message, qint64, bool, QWidget*, IF_Abortable*) override { texts << message; }
  void Update(qint64, const QString&) override {}
  void SetBig() override {}
  void HandleNotification(const cNotification&) override {}
  void Close() override { closed = true; }
  bool didUserAbort() const override { return false; }
  QStringList texts;
  bool closed = false;
};

// The members of "Presse Rheinland" (a person and two jobs), then a company unit.
std::shared_ptr<cContactPartnerSelection> recipients(bool withUnit)
{
  cModelIDSelection ids;
  ids.AddModelId(cModelID("personen", cID(5003, false)));
  ids.AddModelId(cModelID("jobs", cID(5001, false)));
  ids.AddModelId(cModelID("jobs", cID(5004, false)));
  if (withUnit)
    ids.AddModelId(cModelID("companyunits", cID(5002, false)));
  return cContactPartnerSelection::NewInstanceForModelIDSelection(ids);
}

// What the dialog does for a new name: a new group added to the open book.
cContactPartnerSelection::AddressBookGroupChooser newGroup(const QString& name)
{
  return [name] {
    auto book = AB::open();
    auto group = book->newGroup();
    group->setValue(name, AB::kABGroupNameProperty);
    book->addRecord(group);
    return group;
  };
}

class AddressBookExportTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    TestDatabase::instance().loadDemo();
    TestDatabase::instance().pointDBModuleAtAdministrator();
  }

  QStringList messages() const
  {
    QStringList texts;
    for (const auto& m : mUi->messages())
      texts << m.message;
    return texts;
  }

  // Every card of the folder as vobject reads it: record id, groups, phones, e-mails, flag.
  QJsonArray cards(const QString& folder) const
  {
    return runPythonJson(QStringLiteral(R"(
import json, os, sys, vobject
out = []
for name in sorted(os.listdir(sys.argv[1])):
    for c in vobject.readComponents(open(os.path.join(sys.argv[1], name), encoding='utf-8').read()):
        out.append({'id': c.contents['x-rvmodelid'][0].value, 'groups': sorted(c.categories.value),
                    'tel': len(c.contents.get('tel', [])), 'email': len(c.contents.get('email', [])),
                    'family': c.n.value.family, 'company': 'x-abshowas' in c.contents,
                    'adr': [[a.value.region, a.value.country] for a in c.contents.get('adr', [])]})
print(json.dumps(sorted(out, key=lambda c: c['id'])))
)"),
                         {folder})
      .array();
  }

  std::shared_ptr<ScriptedUserInterfaceService> mUi = std::make_shared<ScriptedUserInterfaceService>();
  ScopedUserInterfaceService mScopedUi{mUi};
};

}  // namespace

TEST_F(AddressBookExportTest, CardsReadByVobjectAndASecondExportUpdatesThem)
{
  QTemporaryDir dir;
  const QString folder = dir.filePath(QStringLiteral("adressbuch"));
  AddressBookStore::Scoped store(std::make_shared<VCardFolderAddressBook>(folder));
  RecordingProgress progress;
  recipients(true)->ExportToAddressbook(newGroup(QStringLiteral("Presse")), &progress);
  EXPECT_EQ(progress.texts, QStringList{"Adressbuchexport"});
  EXPECT_TRUE(progress.closed);
  EXPECT_EQ(messages(), QStringList{"Die Datensätze wurden erfolgreich in das Adressbuch geschrieben: 4 von 4 in der "
                                    "Gruppe \"Presse\"."});
  const QJsonArray first = cards(folder);
  ASSERT_EQ(first.size(), 4);
  QStringList ids;
  for (const QJsonValue& card : first) {
    ids << card["id"].toString();
    EXPECT_EQ(card["groups"].toArray(), QJsonArray{"Presse"});
    EXPECT_EQ(card["tel"].toInt(), 4);
    EXPECT_EQ(card["company"].toBool(), card["id"].toString().startsWith("companyunits"));
    // Every address written with the region and the country it has (all demonstration ones do).
    for (const QJsonValue& address : card["adr"].toArray()) {
      EXPECT_FALSE(address[0].toString().isEmpty()) << card["id"].toString().toStdString();
      EXPECT_EQ(address[1].toString(), "Deutschland");
    }
  }
  EXPECT_EQ(ids, QStringList({"companyunits:5002", "jobs:5001", "jobs:5004", "personen:5003"}));

  recipients(true)->ExportToAddressbook(newGroup(QStringLiteral("Kultur")), &progress);
  const QJsonArray second = cards(folder);
  ASSERT_EQ(second.size(), 4);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(ids[i].toStdString());
    EXPECT_EQ(second[i]["id"], first[i]["id"]);
    EXPECT_EQ(second[i]["groups"].toArray(), QJsonArray({"Kultur", "Presse"}));
    EXPECT_EQ(second[i]["tel"], first[i]["tel"]);
    EXPECT_EQ(second[i]["email"], first[i]["email"]);
    EXPECT_EQ(second[i]["family"], first[i]["family"]);
  }

  // The folder imported: one row per card in the import window.
  QPointer<winImport> window = winImport::OpenWithAddressBook();
  ASSERT_EQ(window->LB_Importdata->ListCount(), 4);
  QStringList names;
  for (int row = 0; row < 4; ++row)
    names << window->LB_Importdata->Cell(row, 21);
  EXPECT_EQ(names, QStringList(4, QStringLiteral("Presse,Kultur")));
  delete window.data();
}

TEST_F(AddressBookExportTest, ARefusedMembershipOnTheThirdStopsWithoutSaving)
{
  auto memory = std::make_shared<MemoryAddressBookStore>();
  int asked = 0;
  memory->refuseMember = [&](const AddressBookGroup&, const AddressBookPerson&) { return ++asked == 3; };
  AddressBookStore::Scoped store(memory);
  const auto set = recipients(true);
  RecordingProgress progress;
  set->ExportToAddressbook(newGroup(QStringLiteral("Presse")), &progress);
  EXPECT_EQ(asked, 3);
  EXPECT_EQ(memory->saves, 0);
  EXPECT_TRUE(progress.closed);
  EXPECT_EQ(messages(), QStringList{"Konnte " + set->getAsArray()[2]->Bezeichnung(false) +
                                    " nicht der Gruppe hinzufügen. Es wurde nichts in das Adressbuch geschrieben."});
  // The unsaved entries went with the export's book.
  EXPECT_TRUE(AB::open()->people().empty());
}

TEST_F(AddressBookExportTest, EntriesNotTakenAndRecordsWithTwoEntriesAreTold)
{
  auto memory = std::make_shared<MemoryAddressBookStore>();
  for (int i = 0; i < 2; ++i) {
    auto twin = std::make_shared<AddressBookPerson>();
    twin->LoadValue(cContactPartner::kModelIdProperty, QStringLiteral("personen:5003"));
    memory->Saved.people.push_back(twin);
  }
  memory->refuseRecord = [](const AddressBookRecord& record) {
    return record.valueForProperty(cContactPartner::kModelIdProperty).toString() == "jobs:5001";
  };
  AddressBookStore::Scoped store(memory);
  const auto set = recipients(false);
  const auto partners = set->getAsArray();
  set->ExportToAddressbook(newGroup(QStringLiteral("Presse")), nullptr);
  EXPECT_EQ(messages(), QStringList{"1 von 3 Datensätzen wurde in das Adressbuch geschrieben, in die Gruppe "
                                    "\"Presse\".\nNicht in das Adressbuch geschrieben: " +
                                    partners[1]->Bezeichnung(false) +
                                    ".\nÜbersprungen, weil mehrere Adressbucheinträge zu ihnen gehören: " +
                                    partners[0]->Bezeichnung(false) + "."});
  ASSERT_EQ(memory->saves, 1);
  ASSERT_EQ(memory->Saved.groups.size(), 1u);
  EXPECT_EQ(memory->Saved.groups[0]->MemberIds().size(), 1u);
  EXPECT_EQ(memory->Saved.people.size(), 3u);
}

TEST_F(AddressBookExportTest, TheExportShowsTheGroupDialogAndACancelWritesNothing)
{
  auto memory = std::make_shared<MemoryAddressBookStore>();
  AddressBookStore::Scoped store(memory);
  ModalDialogDriver::answerNext([](QWidget* shown) {
    auto* dialog = qobject_cast<winAddressBookGroupSelect*>(shown);
    ASSERT_NE(dialog, nullptr);
    dialog->OKCancelControl1->LeftButton()->click();
  });
  AddressBookExport::Run(*recipients(false), nullptr);
  EXPECT_TRUE(messages().isEmpty());
  EXPECT_EQ(memory->saves, 0);

  ModalDialogDriver::answerNext([](QWidget* shown) {
    auto* dialog = qobject_cast<winAddressBookGroupSelect*>(shown);
    ASSERT_NE(dialog, nullptr);
    dialog->RB_CreateNew->click();
    QTest::keyClicks(dialog->TF_NewGroup, "Presse");
    dialog->OKCancelControl1->RightButton()->click();
  });
  AddressBookExport::Run(*recipients(false), nullptr);
  EXPECT_EQ(memory->saves, 1);
  ASSERT_EQ(memory->Saved.groups.size(), 1u);
  EXPECT_EQ(memory->Saved.groups[0]->DisplayName(), "Presse");
  EXPECT_EQ(memory->Saved.groups[0]->MemberIds().size(), 3u);
}
