#include "ui/windows/detail/TB_MVC_EMailTemplate.h"

#include "platform/gui/NamedPictures.h"

namespace {

using Style = ItemToolbar::Style;

const ItemToolbar::ItemSpec kItems[] = {
  {"TI_Save", Style::PushButton, true, "Sichern", "Speichert die Vorlage samt Teilnehmern für späteren Versand",
   NamedPictures::pic_saverecord},
  {"TI_Cancel", Style::PushButton, true, "Abbrechen", "Abbrechen", NamedPictures::pic_cancel32},
  {"TI_Info", Style::PushButton, true, "Info", "Metainformationen über diesen Datensatz",
   NamedPictures::pic_information},
  {"ToolItem1", Style::Separator, true, "Ohne Titel", "", nullptr},
  {"TI_Testmail", Style::PushButton, true, "Testmail...", "", NamedPictures::pic_SendMail},
  {"TI_SendNow", Style::PushButton, true, "Senden...", "E-Mail jetzt versenden", NamedPictures::pic_SendMail},
};

}  // namespace

TB_MVC_EMailTemplate::TB_MVC_EMailTemplate(QWidget* parent)
  : ItemToolbar(QStringLiteral("TB_MVC_EMailTemplate"), parent)
{
  AppendItems(kItems);
}
