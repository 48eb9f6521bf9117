/*
 * Turns a name into an icon through one table. Named looks among the icons already kept; on a miss
 * it finds the table row, loads the icon from the resources or the icon theme, and keeps it when
 * it could be drawn. Size and Names answer without loading an icon. The accessor functions call
 * Named with their own name, so table and accessors must agree on the spelling. Before a theme
 * lookup, QIcon's search paths and theme names are completed, which changes them for the whole
 * program.
 */
#include "NamedPictures.h"

#include <QHash>
#include <QImageReader>
#include <QStandardPaths>

namespace NamedPictures {

namespace {
// Ties a name to its source and usual size. The size does not limit the icon: load uses it for a
// trial drawing, and Size reports it.
struct Picture
{
  const char* name;
  // A freedesktop icon name, or a resource path of our own (":/…").
  const char* source;
  // Width and height in pixels; 0 for a picture of our own at the size it was drawn.
  int size;
};

// Rows may share a source: pic_clock_16 and pic_clock_32 both take "chronometer" and differ only
// in size. Names must be unique, since find stops at the first match. The number in a name is not
// read: pic_iCal128 has the size 64, and that is what counts.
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

// The icons kept so far, by name. The hash is made on the first call and handed out by reference,
// so that Named can add to it. No lock guards it, hence the rule of one thread.
QHash<QString, QIcon>& loaded()
{
  static QHash<QString, QIcon> pictures;
  return pictures;
}

// Compares exactly, with case, in table order. The pointer leads into the table itself and so
// stays valid; nullptr means an unknown name.
const Picture* find(const QString& name)
{
  for (const Picture& picture : kPictures) {
    if (name == QLatin1String(picture.name))
      return &picture;
  }
  return nullptr;
}

QSize sizeOf(const Picture& picture)
{
  // A size in the table means a square: 24 for pic_xing24 gives 24 × 24, whatever the proportions
  // of the drawing.
  if (picture.size > 0)
    return {picture.size, picture.size};
  // With size 0 the resource itself tells width and height, so a skin need not be square. One that
  // cannot be read gives an invalid size, which load treats as a failure.
  return QImageReader(QString::fromLatin1(picture.source)).size();
}

QIcon load(const Picture& picture)
{
  const QString source = QString::fromLatin1(picture.source);
  QIcon icon;
  if (source.startsWith(':')) {
    icon = QIcon(source);
  } else {
    // Must come before fromTheme, which searches with the paths and theme names set at that
    // moment. A resource path needs none of this.
    EnsureIconThemeFallback();
    icon = QIcon::fromTheme(source);
  }
  // Made once at its own size, so that a missing file or theme entry shows here and not as an
  // empty space later.
  const QSize size = sizeOf(picture);
  // The size is tested before the drawing, since a picture of size 0 whose resource cannot be read
  // has no size to draw at. The ratio is fixed at 1.0 so that the test does not depend on a
  // screen.
  if (icon.isNull() || size.isEmpty() || icon.pixmap(size, 1.0).isNull())
    return {};
  return icon;
}
}  // namespace

// Also used by PictureExtension::getIconForExtension, which looks up theme icons without Named. A
// repeated call leaves the settings as they are, because each step first tests whether there is
// anything to change.
void EnsureIconThemeFallback()
{
  // Without a desktop platform theme (offscreen, a bare X session) Qt looks in no icon folder.
  QStringList searchPaths = QIcon::themeSearchPaths();
  for (const QString& folder : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                                         QStandardPaths::LocateDirectory)) {
    // Appended, so that the paths Qt already had keep their precedence, and skipped when present,
    // so that repeated calls do not lengthen the list.
    if (!searchPaths.contains(folder))
      searchPaths.append(folder);
  }
  if (searchPaths != QIcon::themeSearchPaths())
    QIcon::setThemeSearchPaths(searchPaths);
  const QString fallback = QIcon::fallbackThemeName();
  // hicolor is the common base theme of the freedesktop standard and need not hold the icons the
  // table names, so it counts as no choice here. Any other fallback theme stays.
  if (fallback.isEmpty() || fallback == QLatin1String("hicolor"))
    QIcon::setFallbackThemeName(QStringLiteral("breeze"));
  // The same for the theme itself: a desktop that set "breeze-dark" keeps it, and only an empty
  // name or hicolor gives way to breeze.
  if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
    QIcon::setThemeName(QStringLiteral("breeze"));
}

QIcon Named(const QString& name)
{
  // The accessor name is the key, not the source, so two names with one source are loaded and kept
  // separately.
  if (const auto kept = loaded().constFind(name); kept != loaded().constEnd())
    return kept.value();
  const Picture* picture = find(name);
  if (!picture)
    return {};
  const QIcon icon = load(*picture);
  if (!icon.isNull())
    loaded().insert(name, icon);
  return icon;
}

// Works from the row alone, so a theme icon that is missing still has a size: "pic_Job16" gives 16
// × 16 either way. For a row of size 0 the resource is read on each call.
QSize Size(const QString& name)
{
  const Picture* picture = find(name);
  return picture ? sizeOf(*picture) : QSize();
}

// Lists a name whether or not its picture can be loaded; passing each one to Named shows which
// can.
QStringList Names()
{
  QStringList names;
  for (const Picture& picture : kPictures)
    names << QLatin1String(picture.name);
  return names;
}

// A new picture takes a row in kPictures, a declaration in the header and an accessor here. The
// compiler does not compare the string with the table: a misspelt one builds, and the accessor
// then returns a null icon.
QIcon pic_Person16() { return Named(QStringLiteral("pic_Person16")); }
QIcon pic_Job16() { return Named(QStringLiteral("pic_Job16")); }
QIcon pic_Company16() { return Named(QStringLiteral("pic_Company16")); }
QIcon pic_CompanyUnit16() { return Named(QStringLiteral("pic_CompanyUnit16")); }
QIcon pic_project_16() { return Named(QStringLiteral("pic_project_16")); }
QIcon pic_clock_16() { return Named(QStringLiteral("pic_clock_16")); }
QIcon pic_Verteiler() { return Named(QStringLiteral("pic_Verteiler")); }
QIcon pic_ressorts_16() { return Named(QStringLiteral("pic_ressorts_16")); }
QIcon pic_find12() { return Named(QStringLiteral("pic_find12")); }
QIcon pic_pinred16() { return Named(QStringLiteral("pic_pinred16")); }
QIcon pic_open_16() { return Named(QStringLiteral("pic_open_16")); }
QIcon pic_trashCan16() { return Named(QStringLiteral("pic_trashCan16")); }
QIcon pic_rename_16() { return Named(QStringLiteral("pic_rename_16")); }
QIcon pic_Export_16() { return Named(QStringLiteral("pic_Export_16")); }
QIcon pic_text16() { return Named(QStringLiteral("pic_text16")); }
QIcon pic_Excel16() { return Named(QStringLiteral("pic_Excel16")); }
QIcon pic_vcard16() { return Named(QStringLiteral("pic_vcard16")); }
QIcon pic_AddressBook16() { return Named(QStringLiteral("pic_AddressBook16")); }
QIcon pic_info16() { return Named(QStringLiteral("pic_info16")); }
QIcon pic_Cut16() { return Named(QStringLiteral("pic_Cut16")); }
QIcon pic_copy16() { return Named(QStringLiteral("pic_copy16")); }
QIcon pic_paste16() { return Named(QStringLiteral("pic_paste16")); }
QIcon pic_Exchange16() { return Named(QStringLiteral("pic_Exchange16")); }
QIcon pic_iCal16() { return Named(QStringLiteral("pic_iCal16")); }
QIcon pic_lock16() { return Named(QStringLiteral("pic_lock16")); }
QIcon pic_persons32() { return Named(QStringLiteral("pic_persons32")); }
QIcon pic_clipping32() { return Named(QStringLiteral("pic_clipping32")); }
QIcon pic_email32sent() { return Named(QStringLiteral("pic_email32sent")); }
QIcon pic_projects_32() { return Named(QStringLiteral("pic_projects_32")); }
QIcon pic_emailwitharrow32() { return Named(QStringLiteral("pic_emailwitharrow32")); }
QIcon pic_print32() { return Named(QStringLiteral("pic_print32")); }
QIcon pic_document() { return Named(QStringLiteral("pic_document")); }
QIcon pic_barchart32() { return Named(QStringLiteral("pic_barchart32")); }
QIcon pic_ExportWithArrow32() { return Named(QStringLiteral("pic_ExportWithArrow32")); }
QIcon pic_Query() { return Named(QStringLiteral("pic_Query")); }
QIcon pic_clock_32() { return Named(QStringLiteral("pic_clock_32")); }
QIcon pic_displayoptions() { return Named(QStringLiteral("pic_displayoptions")); }
QIcon pic_Export32() { return Named(QStringLiteral("pic_Export32")); }
QIcon pic_saverecord() { return Named(QStringLiteral("pic_saverecord")); }
QIcon pic_cancel32() { return Named(QStringLiteral("pic_cancel32")); }
QIcon pic_information() { return Named(QStringLiteral("pic_information")); }
QIcon pic_previous32() { return Named(QStringLiteral("pic_previous32")); }
QIcon pic_next32() { return Named(QStringLiteral("pic_next32")); }
QIcon pic_ToolbarExchange() { return Named(QStringLiteral("pic_ToolbarExchange")); }
QIcon pic_SendMail() { return Named(QStringLiteral("pic_SendMail")); }
QIcon pic_Import() { return Named(QStringLiteral("pic_Import")); }
QIcon pic_Importconfig() { return Named(QStringLiteral("pic_Importconfig")); }
QIcon pic_Youtube32() { return Named(QStringLiteral("pic_Youtube32")); }
QIcon pic_jpg32() { return Named(QStringLiteral("pic_jpg32")); }
QIcon pic_Preferences() { return Named(QStringLiteral("pic_Preferences")); }
QIcon pic_keys32() { return Named(QStringLiteral("pic_keys32")); }
QIcon pic_Signature() { return Named(QStringLiteral("pic_Signature")); }
QIcon pic_unsubscribe32() { return Named(QStringLiteral("pic_unsubscribe32")); }
QIcon pic_AddButton() { return Named(QStringLiteral("pic_AddButton")); }
QIcon pic_RemoveButton() { return Named(QStringLiteral("pic_RemoveButton")); }
QIcon pic_ActionMenuButton() { return Named(QStringLiteral("pic_ActionMenuButton")); }
QIcon pic_xing24() { return Named(QStringLiteral("pic_xing24")); }
QIcon pic_linkedin_24() { return Named(QStringLiteral("pic_linkedin_24")); }
QIcon pic_Twitter_24() { return Named(QStringLiteral("pic_Twitter_24")); }
QIcon pic_Blogger_24() { return Named(QStringLiteral("pic_Blogger_24")); }
QIcon pic_Youtube_24() { return Named(QStringLiteral("pic_Youtube_24")); }
QIcon pic_FaceBook_24() { return Named(QStringLiteral("pic_FaceBook_24")); }
QIcon pic_googlemaps1818() { return Named(QStringLiteral("pic_googlemaps1818")); }
QIcon pic_iCal128() { return Named(QStringLiteral("pic_iCal128")); }
QIcon pic_logo() { return Named(QStringLiteral("pic_logo")); }
QIcon pic_app48() { return Named(QStringLiteral("pic_app48")); }
QIcon pic_rvIcon64() { return Named(QStringLiteral("pic_rvIcon64")); }
QIcon TBBaseAquaSkin() { return Named(QStringLiteral("TBBaseAquaSkin")); }
QIcon TBChevron() { return Named(QStringLiteral("TBChevron")); }
QIcon TBPlaceholder() { return Named(QStringLiteral("TBPlaceholder")); }
// From here to popnormrightnomenu the rows have size 0, so Size gives the drawing's own width and
// height.
QIcon maskleft() { return Named(QStringLiteral("maskleft")); }
QIcon maskmid() { return Named(QStringLiteral("maskmid")); }
QIcon maskright() { return Named(QStringLiteral("maskright")); }
QIcon popclickleft() { return Named(QStringLiteral("popclickleft")); }
QIcon popclickmid() { return Named(QStringLiteral("popclickmid")); }
QIcon popclickright() { return Named(QStringLiteral("popclickright")); }
QIcon popclickrightnomenu() { return Named(QStringLiteral("popclickrightnomenu")); }
QIcon popdisright() { return Named(QStringLiteral("popdisright")); }
QIcon popnormleft() { return Named(QStringLiteral("popnormleft")); }
QIcon popnormmid() { return Named(QStringLiteral("popnormmid")); }
QIcon popnormright() { return Named(QStringLiteral("popnormright")); }
QIcon popnormrightnomenu() { return Named(QStringLiteral("popnormrightnomenu")); }

// One of Qt's own cursor shapes, not a row of the table, so Named does not know it.
QCursor LeftRightCursor() { return QCursor(Qt::SplitHCursor); }

}  // namespace NamedPictures
