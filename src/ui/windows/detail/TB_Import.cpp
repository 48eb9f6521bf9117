#include "ui/windows/detail/TB_Import.h"

#include "platform/gui/NamedPictures.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace {

using Style = ItemToolbar::Style;

const ItemToolbar::ItemSpec kItems[] = {
  {"TI_openImportfile", Style::PushButton, true, "Importdatei", "", NamedPictures::pic_document},
  {"TI_SaveConfig", Style::PushButton, true, "Konfiguration", "", NamedPictures::pic_Importconfig},
  {"TI_ImportNow", Style::PushButton, true, "Importieren", "", NamedPictures::pic_Import},
  {"TI_YouTube", Style::PushButton, true, "Intro-Video", "Intro-Video auf YouTube", NamedPictures::pic_Youtube32},
};

}  // namespace

TB_Import::TB_Import(QWidget* parent) : ItemToolbar(QStringLiteral("TB_Import"), parent) { AppendItems(kItems); }

void TB_Import::MakeSaveConfigDropDown()
{
  if (mSaveConfigMenu)
    return;
  QAction* item = Item(1);
  mSaveConfigMenu = new QMenu(this);
  for (const QString& entry : {QStringLiteral("Konfiguration sichern"), QStringLiteral("Konfiguration laden")})
    mSaveConfigMenu->addAction(entry);
  connect(mSaveConfigMenu, &QMenu::triggered, this,
          [this](QAction* chosen) { emit DropDownMenuAction(chosen->text()); });
  item->setMenu(mSaveConfigMenu);
  if (auto* button = qobject_cast<QToolButton*>(widgetForAction(item)))
    button->setPopupMode(QToolButton::InstantPopup);
}
