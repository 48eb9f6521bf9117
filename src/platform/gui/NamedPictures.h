#pragma once

#include <QCursor>
#include <QIcon>
#include <QSize>
#include <QString>
#include <QStringList>

// The program's named pictures. Each name stands for an icon of the desktop's icon theme (with
// Breeze, a dependency of the program, behind it) or, where no themed icon means the same, for a
// picture of our own (":/pictures/…"), checked at its size on first use and kept; a picture that
// cannot be loaded is not kept, so the next call tries again. Main thread only.
//
// They are icons, not pixmaps: a pixmap is made when one is drawn, at the device-pixel ratio of
// the screen it is drawn for and in the look of its mode (a disabled toolbar item's is paler).
// Code that needs a pixmap makes it there (QIcon::paint, or QIcon::pixmap with the painter's
// ratio) rather than keeping one.
namespace NamedPictures {

// The icon of that accessor name ("pic_Person16"); a null icon for an unknown name or one that
// cannot be loaded.
QIcon Named(const QString& name);
// The size the picture is drawn at where nothing else decides (16 × 16 for "pic_Person16", the
// drawn size for a skin of our own); an empty size for an unknown name.
QSize Size(const QString& name);
// Every accessor name, in table order.
QStringList Names();

// Lets icon-theme lookups fall back to Breeze when the desktop's theme lacks an icon.
void EnsureIconThemeFallback();

// Record kinds and tree rows.
QIcon pic_Person16();
QIcon pic_Job16();
QIcon pic_Company16();
QIcon pic_CompanyUnit16();
QIcon pic_project_16();
QIcon pic_clock_16();
QIcon pic_Verteiler();
QIcon pic_ressorts_16();
QIcon pic_find12();
QIcon pic_pinred16();

// Menu icons.
QIcon pic_open_16();
QIcon pic_trashCan16();
QIcon pic_rename_16();
QIcon pic_Export_16();
QIcon pic_text16();
QIcon pic_Excel16();
QIcon pic_vcard16();
QIcon pic_AddressBook16();
QIcon pic_info16();
QIcon pic_Cut16();
QIcon pic_copy16();
QIcon pic_paste16();
QIcon pic_Exchange16();
QIcon pic_iCal16();
QIcon pic_lock16();

// Toolbar pictures.
QIcon pic_persons32();
QIcon pic_clipping32();
QIcon pic_email32sent();
QIcon pic_projects_32();
QIcon pic_emailwitharrow32();
QIcon pic_print32();
QIcon pic_document();
QIcon pic_barchart32();
QIcon pic_ExportWithArrow32();
QIcon pic_Query();
QIcon pic_clock_32();
QIcon pic_displayoptions();
QIcon pic_Export32();
QIcon pic_saverecord();
QIcon pic_cancel32();
QIcon pic_information();
QIcon pic_previous32();
QIcon pic_next32();
QIcon pic_ToolbarExchange();
QIcon pic_SendMail();
QIcon pic_Import();
QIcon pic_Importconfig();
QIcon pic_Youtube32();
QIcon pic_jpg32();
QIcon pic_Preferences();
QIcon pic_keys32();
QIcon pic_Signature();
QIcon pic_unsubscribe32();

// Buttons, windows and the application icon.
QIcon pic_AddButton();
QIcon pic_RemoveButton();
QIcon pic_ActionMenuButton();
QIcon pic_xing24();
QIcon pic_linkedin_24();
QIcon pic_Twitter_24();
QIcon pic_Blogger_24();
QIcon pic_Youtube_24();
QIcon pic_FaceBook_24();
QIcon pic_googlemaps1818();
QIcon pic_iCal128();
QIcon pic_logo();
QIcon pic_app48();
QIcon pic_rvIcon64();

// Skins of the dormant toolbar and list controls.
QIcon TBBaseAquaSkin();
QIcon TBChevron();
QIcon TBPlaceholder();
QIcon maskleft();
QIcon maskmid();
QIcon maskright();
QIcon popclickleft();
QIcon popclickmid();
QIcon popclickright();
QIcon popclickrightnomenu();
QIcon popdisright();
QIcon popnormleft();
QIcon popnormmid();
QIcon popnormright();
QIcon popnormrightnomenu();

// The cursor shown over a resizable column border: the horizontal split cursor.
QCursor LeftRightCursor();

}  // namespace NamedPictures
