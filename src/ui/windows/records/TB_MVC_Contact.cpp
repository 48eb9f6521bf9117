/*
 * Builds the contact window's toolbar by handing a constant table of six push buttons to the item
 * toolbar it derives from; no button is handled here.
 */
#include "ui/windows/records/TB_MVC_Contact.h"

#include "platform/gui/NamedPictures.h"

namespace {

using Style = ItemToolbar::Style;

// The row order is the button order, so Save has to stay first to keep its position. The third
// value is whether the item starts enabled, false for Save alone.
const ItemToolbar::ItemSpec kItems[] = {
  {"TI_Save", Style::PushButton, false, "Sichern", "Sichert den Datensatz und schliesst das Fenster",
   NamedPictures::pic_saverecord},
  {"TI_Cancel", Style::PushButton, true, "Abbrechen", "Abbrechen", NamedPictures::pic_cancel32},
  {"TI_Info", Style::PushButton, true, "Info", "Metainformationen über diesen Datensatz",
   NamedPictures::pic_information},
  {"TI_Exchange_SenderReceiver", Style::PushButton, true, "austauschen", "Sender und Empfänger austauschen",
   NamedPictures::pic_ToolbarExchange},
  {"TI_Previous", Style::PushButton, true, "Voriger", "Sichert ggf. den aktuellen Datensatz und lädt den vorigen.",
   NamedPictures::pic_previous32},
  {"TI_Next", Style::PushButton, true, "Nächster", "Sichert ggf. den aktuellen Datensatz und lädt den nächsten.",
   NamedPictures::pic_next32},
};

}  // namespace

TB_MVC_Contact::TB_MVC_Contact(QWidget* parent) : ItemToolbar(QStringLiteral("TB_MVC_Contact"), parent)
{
  AppendItems(kItems);
}
