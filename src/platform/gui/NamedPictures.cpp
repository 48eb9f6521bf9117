#include "NamedPictures.h"

#include <QHash>
#include <QIcon>
#include <QStandardPaths>

namespace NamedPictures {

namespace {
struct Picture
{
  const char* name;
  // A freedesktop icon name, or a resource path of our own (":/…").
  const char* source;
  // Width and height in pixels; 0 for a picture of our own at the size it was drawn.
  int size;
};

constexpr Picture kPictures[] = {
  {"pic_Person16", "user-identity", 16},
  {"pic_Job16", "x-office-contact", 16},
  {"pic_Company16", "view-bank", 16},
  {"pic_CompanyUnit16", "group", 16},
  {"pic_project_16", "project-development", 16},
  {"pic_clock_16", "chronometer", 16},
  {"pic_Verteiler", "x-mail-distribution-list", 16},
  {"pic_ressorts_16", "category", 16},
  {"pic_find12", "edit-find", 12},
  {"pic_pinred16", "pin", 16},
  {"pic_open_16", "document-open", 16},
  {"pic_trashCan16", "user-trash-full", 16},
  {"pic_rename_16", "edit-rename", 16},
  {"pic_Export_16", "document-export", 16},
  {"pic_text16", "text-plain", 16},
  {"pic_Excel16", "x-office-spreadsheet", 16},
  {"pic_vcard16", "text-x-vcard", 16},
  {"pic_AddressBook16", "x-office-address-book", 16},
  {"pic_info16", "dialog-information", 16},
  {"pic_Cut16", "edit-cut", 16},
  {"pic_copy16", "edit-copy", 16},
  {"pic_paste16", "edit-paste", 16},
  {"pic_Exchange16", "exchange-positions", 16},
  {"pic_iCal16", "view-calendar-tasks", 16},
  {"pic_lock16", "object-locked", 16},
  {"pic_persons32", "system-users", 32},
  {"pic_clipping32", "view-pim-news", 32},
  {"pic_email32sent", "mail-sent", 32},
  {"pic_projects_32", "project-development", 32},
  {"pic_emailwitharrow32", "mail-message-new", 32},
  {"pic_print32", "document-print", 32},
  {"pic_document", "x-office-document", 32},
  {"pic_barchart32", "office-chart-bar", 32},
  {"pic_ExportWithArrow32", "document-export", 32},
  {"pic_Query", "system-search", 32},
  {"pic_clock_32", "chronometer", 32},
  {"pic_displayoptions", "view-list-details", 32},
  {"pic_Export32", "document-export", 32},
  {"pic_saverecord", "document-save", 32},
  {"pic_cancel32", "dialog-cancel", 32},
  {"pic_information", "dialog-information", 32},
  {"pic_previous32", "go-previous", 32},
  {"pic_next32", "go-next", 32},
  {"pic_ToolbarExchange", "exchange-positions", 32},
  {"pic_SendMail", "mail-send", 32},
  {"pic_Import", "document-import", 32},
  {"pic_Importconfig", "configure", 32},
  {"pic_Youtube32", "im-youtube", 32},
  {"pic_jpg32", "image-jpeg", 32},
  {"pic_Preferences", "preferences-system", 32},
  {"pic_keys32", "dialog-password", 32},
  {"pic_Signature", "document-sign", 32},
  {"pic_unsubscribe32", "news-unsubscribe", 32},
  {"pic_AddButton", "list-add", 16},
  {"pic_RemoveButton", "list-remove", 16},
  {"pic_ActionMenuButton", "application-menu", 16},
  {"pic_xing24", ":/pictures/xing.svg", 24},
  {"pic_linkedin_24", ":/pictures/linkedin.svg", 24},
  {"pic_Twitter_24", "im-twitter", 24},
  {"pic_Blogger_24", "kblogger", 24},
  {"pic_Youtube_24", "im-youtube", 24},
  {"pic_FaceBook_24", "im-facebook", 24},
  {"pic_googlemaps1818", "mark-location", 18},
  {"pic_iCal128", "office-calendar", 64},
  {"pic_logo", ":/pictures/logo.svg", 0},
  {"pic_app48", ":/pictures/relavo.svg", 48},
  {"pic_rvIcon64", ":/pictures/relavo.svg", 64},
  {"TBBaseAquaSkin", ":/pictures/toolbar-skin.svg", 0},
  {"TBChevron", "arrow-right-double", 16},
  {"TBPlaceholder", ":/pictures/toolbar-placeholder.svg", 32},
  {"maskleft", ":/pictures/mask_left.svg", 0},
  {"maskmid", ":/pictures/mask_mid.svg", 0},
  {"maskright", ":/pictures/mask_right.svg", 0},
  {"popclickleft", ":/pictures/pop-click-left.svg", 0},
  {"popclickmid", ":/pictures/pop-click-mid.svg", 0},
  {"popclickright", ":/pictures/pop-click-right.svg", 0},
  {"popclickrightnomenu", ":/pictures/pop-click-right-nomenu.svg", 0},
  {"popdisright", ":/pictures/pop-dis-right.svg", 0},
  {"popnormleft", ":/pictures/pop-norm-left.svg", 0},
  {"popnormmid", ":/pictures/pop-norm-mid.svg", 0},
  {"popnormright", ":/pictures/pop-norm-right.svg", 0},
  {"popnormrightnomenu", ":/pictures/pop-norm-right-nomenu.svg", 0},
};

QHash<QString, QPixmap>& loaded()
{
  static QHash<QString, QPixmap> pictures;
  return pictures;
}

QPixmap load(const Picture& picture)
{
  const QString source = QString::fromLatin1(picture.source);
  if (source.startsWith(':'))
    return picture.size > 0 ? QIcon(source).pixmap(picture.size) : QPixmap(source);
  EnsureIconThemeFallback();
  return QIcon::fromTheme(source).pixmap(picture.size);
}
}  // namespace

void EnsureIconThemeFallback()
{
  // Without a desktop platform theme (offscreen, a bare X session) Qt looks in no icon folder.
  QStringList searchPaths = QIcon::themeSearchPaths();
  for (const QString& folder : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                                         QStandardPaths::LocateDirectory)) {
    if (!searchPaths.contains(folder))
      searchPaths.append(folder);
  }
  if (searchPaths != QIcon::themeSearchPaths())
    QIcon::setThemeSearchPaths(searchPaths);
  const QString fallback = QIcon::fallbackThemeName();
  if (fallback.isEmpty() || fallback == QLatin1String("hicolor"))
    QIcon::setFallbackThemeName(QStringLiteral("breeze"));
  if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
    QIcon::setThemeName(QStringLiteral("breeze"));
}

QPixmap Named(const QString& name)
{
  if (const auto kept = loaded().constFind(name); kept != loaded().constEnd())
    return kept.value();
  for (const Picture& picture : kPictures) {
    if (name != QLatin1String(picture.name))
      continue;
    const QPixmap pixmap = load(picture);
    if (!pixmap.isNull())
      loaded().insert(name, pixmap);
    return pixmap;
  }
  return {};
}

QStringList Names()
{
  QStringList names;
  for (const Picture& picture : kPictures)
    names << QLatin1String(picture.name);
  return names;
}

QPixmap pic_Person16() { return Named(QStringLiteral("pic_Person16")); }
QPixmap pic_Job16() { return Named(QStringLiteral("pic_Job16")); }
QPixmap pic_Company16() { return Named(QStringLiteral("pic_Company16")); }
QPixmap pic_CompanyUnit16() { return Named(QStringLiteral("pic_CompanyUnit16")); }
QPixmap pic_project_16() { return Named(QStringLiteral("pic_project_16")); }
QPixmap pic_clock_16() { return Named(QStringLiteral("pic_clock_16")); }
QPixmap pic_Verteiler() { return Named(QStringLiteral("pic_Verteiler")); }
QPixmap pic_ressorts_16() { return Named(QStringLiteral("pic_ressorts_16")); }
QPixmap pic_find12() { return Named(QStringLiteral("pic_find12")); }
QPixmap pic_pinred16() { return Named(QStringLiteral("pic_pinred16")); }
QPixmap pic_open_16() { return Named(QStringLiteral("pic_open_16")); }
QPixmap pic_trashCan16() { return Named(QStringLiteral("pic_trashCan16")); }
QPixmap pic_rename_16() { return Named(QStringLiteral("pic_rename_16")); }
QPixmap pic_Export_16() { return Named(QStringLiteral("pic_Export_16")); }
QPixmap pic_text16() { return Named(QStringLiteral("pic_text16")); }
QPixmap pic_Excel16() { return Named(QStringLiteral("pic_Excel16")); }
QPixmap pic_vcard16() { return Named(QStringLiteral("pic_vcard16")); }
QPixmap pic_AddressBook16() { return Named(QStringLiteral("pic_AddressBook16")); }
QPixmap pic_info16() { return Named(QStringLiteral("pic_info16")); }
QPixmap pic_Cut16() { return Named(QStringLiteral("pic_Cut16")); }
QPixmap pic_copy16() { return Named(QStringLiteral("pic_copy16")); }
QPixmap pic_paste16() { return Named(QStringLiteral("pic_paste16")); }
QPixmap pic_Exchange16() { return Named(QStringLiteral("pic_Exchange16")); }
QPixmap pic_iCal16() { return Named(QStringLiteral("pic_iCal16")); }
QPixmap pic_lock16() { return Named(QStringLiteral("pic_lock16")); }
QPixmap pic_persons32() { return Named(QStringLiteral("pic_persons32")); }
QPixmap pic_clipping32() { return Named(QStringLiteral("pic_clipping32")); }
QPixmap pic_email32sent() { return Named(QStringLiteral("pic_email32sent")); }
QPixmap pic_projects_32() { return Named(QStringLiteral("pic_projects_32")); }
QPixmap pic_emailwitharrow32() { return Named(QStringLiteral("pic_emailwitharrow32")); }
QPixmap pic_print32() { return Named(QStringLiteral("pic_print32")); }
QPixmap pic_document() { return Named(QStringLiteral("pic_document")); }
QPixmap pic_barchart32() { return Named(QStringLiteral("pic_barchart32")); }
QPixmap pic_ExportWithArrow32() { return Named(QStringLiteral("pic_ExportWithArrow32")); }
QPixmap pic_Query() { return Named(QStringLiteral("pic_Query")); }
QPixmap pic_clock_32() { return Named(QStringLiteral("pic_clock_32")); }
QPixmap pic_displayoptions() { return Named(QStringLiteral("pic_displayoptions")); }
QPixmap pic_Export32() { return Named(QStringLiteral("pic_Export32")); }
QPixmap pic_saverecord() { return Named(QStringLiteral("pic_saverecord")); }
QPixmap pic_cancel32() { return Named(QStringLiteral("pic_cancel32")); }
QPixmap pic_information() { return Named(QStringLiteral("pic_information")); }
QPixmap pic_previous32() { return Named(QStringLiteral("pic_previous32")); }
QPixmap pic_next32() { return Named(QStringLiteral("pic_next32")); }
QPixmap pic_ToolbarExchange() { return Named(QStringLiteral("pic_ToolbarExchange")); }
QPixmap pic_SendMail() { return Named(QStringLiteral("pic_SendMail")); }
QPixmap pic_Import() { return Named(QStringLiteral("pic_Import")); }
QPixmap pic_Importconfig() { return Named(QStringLiteral("pic_Importconfig")); }
QPixmap pic_Youtube32() { return Named(QStringLiteral("pic_Youtube32")); }
QPixmap pic_jpg32() { return Named(QStringLiteral("pic_jpg32")); }
QPixmap pic_Preferences() { return Named(QStringLiteral("pic_Preferences")); }
QPixmap pic_keys32() { return Named(QStringLiteral("pic_keys32")); }
QPixmap pic_Signature() { return Named(QStringLiteral("pic_Signature")); }
QPixmap pic_unsubscribe32() { return Named(QStringLiteral("pic_unsubscribe32")); }
QPixmap pic_AddButton() { return Named(QStringLiteral("pic_AddButton")); }
QPixmap pic_RemoveButton() { return Named(QStringLiteral("pic_RemoveButton")); }
QPixmap pic_ActionMenuButton() { return Named(QStringLiteral("pic_ActionMenuButton")); }
QPixmap pic_xing24() { return Named(QStringLiteral("pic_xing24")); }
QPixmap pic_linkedin_24() { return Named(QStringLiteral("pic_linkedin_24")); }
QPixmap pic_Twitter_24() { return Named(QStringLiteral("pic_Twitter_24")); }
QPixmap pic_Blogger_24() { return Named(QStringLiteral("pic_Blogger_24")); }
QPixmap pic_Youtube_24() { return Named(QStringLiteral("pic_Youtube_24")); }
QPixmap pic_FaceBook_24() { return Named(QStringLiteral("pic_FaceBook_24")); }
QPixmap pic_googlemaps1818() { return Named(QStringLiteral("pic_googlemaps1818")); }
QPixmap pic_iCal128() { return Named(QStringLiteral("pic_iCal128")); }
QPixmap pic_logo() { return Named(QStringLiteral("pic_logo")); }
QPixmap pic_app48() { return Named(QStringLiteral("pic_app48")); }
QPixmap pic_rvIcon64() { return Named(QStringLiteral("pic_rvIcon64")); }
QPixmap TBBaseAquaSkin() { return Named(QStringLiteral("TBBaseAquaSkin")); }
QPixmap TBChevron() { return Named(QStringLiteral("TBChevron")); }
QPixmap TBPlaceholder() { return Named(QStringLiteral("TBPlaceholder")); }
QPixmap maskleft() { return Named(QStringLiteral("maskleft")); }
QPixmap maskmid() { return Named(QStringLiteral("maskmid")); }
QPixmap maskright() { return Named(QStringLiteral("maskright")); }
QPixmap popclickleft() { return Named(QStringLiteral("popclickleft")); }
QPixmap popclickmid() { return Named(QStringLiteral("popclickmid")); }
QPixmap popclickright() { return Named(QStringLiteral("popclickright")); }
QPixmap popclickrightnomenu() { return Named(QStringLiteral("popclickrightnomenu")); }
QPixmap popdisright() { return Named(QStringLiteral("popdisright")); }
QPixmap popnormleft() { return Named(QStringLiteral("popnormleft")); }
QPixmap popnormmid() { return Named(QStringLiteral("popnormmid")); }
QPixmap popnormright() { return Named(QStringLiteral("popnormright")); }
QPixmap popnormrightnomenu() { return Named(QStringLiteral("popnormrightnomenu")); }

QCursor LeftRightCursor() { return QCursor(Qt::SplitHCursor); }

}  // namespace NamedPictures
