#include "ui/windows/detail/TB_winDetail.h"

#include "platform/gui/NamedPictures.h"

namespace {

using Style = ItemToolbar::Style;

const ItemToolbar::ItemSpec kItems[] = {
  {"TI_Save", Style::PushButton, false, "Sichern", "Sichert den Datensatz und schliesst das Fenster",
   NamedPictures::pic_saverecord},
  {"TI_Cancel", Style::PushButton, true, "Abbrechen", "schliesst das Fenster", NamedPictures::pic_cancel32},
  {"TI_Info", Style::PushButton, true, "Info", "Metainformationen über diesen Datensatz",
   NamedPictures::pic_information},
  {"TI_Previous", Style::PushButton, true, "Voriger", "Sichert ggf. den aktuellen Datensatz und lädt den vorigen.",
   NamedPictures::pic_previous32},
  {"TI_Next", Style::PushButton, true, "Nächster", "Sichert ggf. den aktuellen Datensatz und lädt den nächsten.",
   NamedPictures::pic_next32},
};

}  // namespace

TB_winDetail::TB_winDetail(QWidget* parent) : ItemToolbar(QStringLiteral("TB_winDetail"), parent)
{
  AppendItems(kItems);
  TI_Save = Item(0);
  TI_Cancel = Item(1);
  TI_Info = Item(2);
  TI_Previous = Item(3);
  TI_Next = Item(4);
}
