// The main window's CRM list operations and its command dispatcher, made on first use.
#include "ui/windows/main/CrmDataList.h"
#include "ui/windows/main/MainWindowCommands.h"
#include "ui/windows/main/winMain.h"

CrmDataList& winMain::CrmList()
{
  if (!mCrmList)
    mCrmList = new CrmDataList(*this);
  return *mCrmList;
}

MainWindowCommands& winMain::Commands()
{
  if (!mCommands)
    mCommands = new MainWindowCommands(*this);
  return *mCommands;
}

void winMain::HandleCommand(const QString& command, const std::shared_ptr<cModel>& record)
{
  Commands().Handle(command, record);
}

void winMain::DWToolbar1_Action(int index, DWToolBarItem* item) { Commands().HiddenToolbarAction(index, item); }
