#pragma once

#include <QCursor>
#include <QPixmap>
#include <QString>
#include <QStringList>

// The program's named pictures. Each name stands for an icon of the desktop's icon theme (with
// Breeze, a dependency of the program, behind it) or, where no themed icon means the same, for a
// picture of our own (":/pictures/…"), loaded at its size on first use and kept; a picture that
// cannot be loaded is not kept, so the next call tries again. Main thread only.
namespace NamedPictures {

// The picture of that accessor name ("pic_Person16"); a null picture for an unknown name or one
// that cannot be loaded.
QPixmap Named(const QString& name);
// Every accessor name, in table order.
QStringList Names();

// Lets icon-theme lookups fall back to Breeze when the desktop's theme lacks an icon.
void EnsureIconThemeFallback();

// Record kinds and tree rows.
QPixmap pic_Person16();
QPixmap pic_Job16();
QPixmap pic_Company16();
QPixmap pic_CompanyUnit16();
QPixmap pic_project_16();
QPixmap pic_clock_16();
QPixmap pic_Verteiler();
QPixmap pic_ressorts_16();
QPixmap pic_find12();
QPixmap pic_pinred16();

// Menu icons.
QPixmap pic_open_16();
QPixmap pic_trashCan16();
QPixmap pic_rename_16();
QPixmap pic_Export_16();
QPixmap pic_text16();
QPixmap pic_Excel16();
QPixmap pic_vcard16();
QPixmap pic_AddressBook16();
QPixmap pic_info16();
QPixmap pic_Cut16();
QPixmap pic_copy16();
QPixmap pic_paste16();
QPixmap pic_Exchange16();
QPixmap pic_iCal16();
QPixmap pic_lock16();

// Toolbar pictures.
QPixmap pic_persons32();
QPixmap pic_clipping32();
QPixmap pic_email32sent();
QPixmap pic_projects_32();
QPixmap pic_emailwitharrow32();
QPixmap pic_print32();
QPixmap pic_document();
QPixmap pic_barchart32();
QPixmap pic_ExportWithArrow32();
QPixmap pic_Query();
QPixmap pic_clock_32();
QPixmap pic_displayoptions();
QPixmap pic_Export32();
QPixmap pic_saverecord();
QPixmap pic_cancel32();
QPixmap pic_information();
QPixmap pic_previous32();
QPixmap pic_next32();
QPixmap pic_ToolbarExchange();
QPixmap pic_SendMail();
QPixmap pic_Import();
QPixmap pic_Importconfig();
QPixmap pic_Youtube32();
QPixmap pic_jpg32();
QPixmap pic_Preferences();
QPixmap pic_keys32();
QPixmap pic_Signature();
QPixmap pic_unsubscribe32();

// Buttons, windows and the application icon.
QPixmap pic_AddButton();
QPixmap pic_RemoveButton();
QPixmap pic_ActionMenuButton();
QPixmap pic_xing24();
QPixmap pic_linkedin_24();
QPixmap pic_Twitter_24();
QPixmap pic_Blogger_24();
QPixmap pic_Youtube_24();
QPixmap pic_FaceBook_24();
QPixmap pic_googlemaps1818();
QPixmap pic_iCal128();
QPixmap pic_logo();
QPixmap pic_app48();
QPixmap pic_rvIcon64();

// Skins of the dormant toolbar and list controls.
QPixmap TBBaseAquaSkin();
QPixmap TBChevron();
QPixmap TBPlaceholder();
QPixmap maskleft();
QPixmap maskmid();
QPixmap maskright();
QPixmap popclickleft();
QPixmap popclickmid();
QPixmap popclickright();
QPixmap popclickrightnomenu();
QPixmap popdisright();
QPixmap popnormleft();
QPixmap popnormmid();
QPixmap popnormright();
QPixmap popnormrightnomenu();

// The cursor shown over a resizable column border: the horizontal split cursor.
QCursor LeftRightCursor();

}  // namespace NamedPictures
