#include "mail/gui/winEmailTemplateLayout.h"

namespace winEmailTemplateLayout {

namespace {
const QString kWindow = QStringLiteral("window");
}  // namespace

// Columns: name, class, parent, page, window rectangle, locks, tab index, tab stop, text, help
// text, visible. The page controls lie where the panel puts its pages (tabs about 30 units high);
// the header's option column and page 4 follow the right edge, as the customer popup does.
const std::vector<LayoutEntry>& Entries()
{
  static const std::vector<LayoutEntry> entries = {
    {QStringLiteral("TabPanel1"), QStringLiteral("TabPanel"), kWindow, 0, {20, 208, 872, 505}, QStringLiteral("LTRB"), 4, true, QStringLiteral("Text\tVorschau\tEmpfänger\tTrackinfos\tVersandmodus"), {}, true},
    {QStringLiteral("ST_PreviewRecipientName"), QStringLiteral("Label"), QStringLiteral("TabPanel1"), 2, {30, 672, 730, 20}, QStringLiteral("LRB"), 0, false, QStringLiteral("Ohne Titel"), {}, true},
    {QStringLiteral("TF_CurIndex"), QStringLiteral("TextField"), QStringLiteral("TabPanel1"), 2, {770, 670, 42, 22}, QStringLiteral("RB"), 1, true, QStringLiteral("1"), {}, true},
    {QStringLiteral("UpDownArrows1"), QStringLiteral("Container"), QStringLiteral("TabPanel1"), 2, {816, 668, 20, 26}, QStringLiteral("RB"), 0, false, {}, {}, true},
    {QStringLiteral("HV_Preview"), QStringLiteral("HTMLViewer"), QStringLiteral("TabPanel1"), 2, {30, 245, 852, 415}, QStringLiteral("LTRB"), 0, false, {}, {}, true},
    {QStringLiteral("LB_Contacts"), QStringLiteral("cModelIDListbox"), QStringLiteral("TabPanel1"), 3, {30, 245, 852, 425}, QStringLiteral("LTRB"), 1, true, {}, {}, true},
    {QStringLiteral("AB_Receiver"), QStringLiteral("ActionBar"), QStringLiteral("TabPanel1"), 3, {30, 670, 852, 20}, QStringLiteral("LRB"), 0, false, {}, {}, true},
    {QStringLiteral("TA_trackinfo"), QStringLiteral("TextArea"), QStringLiteral("TabPanel1"), 4, {30, 245, 852, 75}, QStringLiteral("LTR"), 1, true, {}, {}, true},
    {QStringLiteral("PB_refreshtrackdata"), QStringLiteral("PushButton"), QStringLiteral("TabPanel1"), 4, {712, 668, 170, 26}, QStringLiteral("RB"), 2, true, QStringLiteral("Daten aktualisieren"), {}, true},
    {QStringLiteral("LB_TrackDetails"), QStringLiteral("cModelIDListbox"), QStringLiteral("TabPanel1"), 4, {30, 328, 852, 332}, QStringLiteral("LTRB"), 3, true, {}, {}, true},
    {QStringLiteral("PU_Mailserver"), QStringLiteral("cPopup"), QStringLiteral("TabPanel1"), 5, {30, 468, 300, 26}, QStringLiteral("TR"), 1, true, {}, {}, true},
    {QStringLiteral("ST_Mailserver"), QStringLiteral("Label"), QStringLiteral("TabPanel1"), 5, {30, 446, 300, 20}, QStringLiteral("TR"), 0, false, QStringLiteral("Mailserver"), {}, true},
    {QStringLiteral("ST_VersandmodusExplanation"), QStringLiteral("Label"), QStringLiteral("TabPanel1"), 5, {30, 250, 852, 120}, QStringLiteral("TR"), 0, false, {}, {}, true},
    {QStringLiteral("PU_VersandMod"), QStringLiteral("cPopup"), QStringLiteral("TabPanel1"), 5, {30, 406, 300, 26}, QStringLiteral("TR"), 2, true, {}, {}, true},
    {QStringLiteral("PU_Versandmodus"), QStringLiteral("Label"), QStringLiteral("TabPanel1"), 5, {30, 384, 300, 20}, QStringLiteral("TR"), 0, false, QStringLiteral("Versandmodus"), {}, true},
    {QStringLiteral("PU_Accounts"), QStringLiteral("cPopup"), QStringLiteral("TabPanel1"), 5, {350, 468, 300, 26}, QStringLiteral("TR"), 3, true, {}, {}, true},
    {QStringLiteral("TA_Body"), QStringLiteral("Container"), QStringLiteral("TabPanel1"), 1, {30, 245, 852, 455}, QStringLiteral("LTRB"), 1, true, {}, {}, true},
    {QStringLiteral("ST_Account"), QStringLiteral("Label"), QStringLiteral("TabPanel1"), 5, {350, 446, 300, 20}, QStringLiteral("TR"), 0, false, QStringLiteral("Account"), {}, true},
    {QStringLiteral("LBL_LastTrackTS"), QStringLiteral("Label"), QStringLiteral("TabPanel1"), 4, {30, 672, 672, 20}, QStringLiteral("LRB"), 0, false, {}, {}, true},
    {QStringLiteral("TF_subject"), QStringLiteral("cModelEditField"), kWindow, 0, {135, 44, 757, 22}, QStringLiteral("LTR"), 1, true, {}, {}, true},
    {QStringLiteral("StaticText2"), QStringLiteral("Label"), kWindow, 0, {20, 46, 110, 20}, QStringLiteral("LT"), 0, false, QStringLiteral("Betreff"), {}, true},
    {QStringLiteral("LB_Attachments"), QStringLiteral("cModelIDListbox"), kWindow, 0, {135, 76, 420, 92}, QStringLiteral("LTR"), 2, true, {}, {}, true},
    {QStringLiteral("AB_attachments"), QStringLiteral("ActionBar"), kWindow, 0, {135, 168, 420, 20}, QStringLiteral("LTR"), 0, false, {}, {}, true},
    {QStringLiteral("pu_customer"), QStringLiteral("cModelPopup"), kWindow, 0, {672, 12, 220, 22}, QStringLiteral("TR"), 3, true, {}, QStringLiteral("Damit der Kunde hier zur Auswahl steht, muss in seinem Stammdatensatz die checkbox \"ist Kunde\" gesetzt sein."), true},
    {QStringLiteral("ST_Kunde"), QStringLiteral("Label"), kWindow, 0, {592, 14, 76, 20}, QStringLiteral("TR"), 0, false, QStringLiteral("für Kunde"), {}, true},
    {QStringLiteral("TF_Senderadresse"), QStringLiteral("cModelEditField"), kWindow, 0, {135, 12, 437, 22}, QStringLiteral("LTR"), 5, true, {}, {}, true},
    {QStringLiteral("Label1"), QStringLiteral("Label"), kWindow, 0, {20, 14, 110, 20}, QStringLiteral("LT"), 0, false, QStringLiteral("Absender-Name"), {}, true},
    {QStringLiteral("LBL_Link"), QStringLiteral("Label"), kWindow, 0, {20, 713, 872, 21}, QStringLiteral("LRB"), 0, false, {}, {}, true},
    {QStringLiteral("StaticText23"), QStringLiteral("Label"), kWindow, 0, {20, 78, 110, 20}, QStringLiteral("LT"), 0, false, QStringLiteral("Attachments"), {}, true},
    {QStringLiteral("cb_trackPersonalize"), QStringLiteral("cCheckBox"), kWindow, 0, {760, 76, 132, 20}, QStringLiteral("TR"), 6, true, QStringLiteral("personalisiert"), {}, true},
    {QStringLiteral("cb_track"), QStringLiteral("cCheckBox"), kWindow, 0, {575, 76, 180, 20}, QStringLiteral("TR"), 7, true, QStringLiteral("Öffnung registrieren"), QStringLiteral("Wenn Sie diese Checkbox setzen, wird die E-mail mit einem sog. \"web beacon\", einem 1*1 pixel grossen Bild, das bei Ansicht der E-Mail vom Relavo-Server geladen wird. Auf diese Weise kann festgestellt werden, dass die E-mail geöffnet wurde. Dies ist legal, da keine personenbezogene Daten erhoben werden."), true},
    {QStringLiteral("cb_checkForUnsubscribers"), QStringLiteral("cCheckBox"), kWindow, 0, {575, 100, 317, 20}, QStringLiteral("TR"), 8, true, QStringLiteral("vor dem Versand auf Unsubscribers prüfen"), {}, true},
    {QStringLiteral("pb_checkNowForUnsubscribers"), QStringLiteral("PushButton"), kWindow, 0, {575, 128, 317, 26}, QStringLiteral("TR"), 9, true, QStringLiteral("jetzt auf Unsubscribers prüfen"), {}, true},
    {QStringLiteral("pb_showUnsubscribers"), QStringLiteral("PushButton"), kWindow, 0, {575, 162, 317, 26}, QStringLiteral("TR"), 10, true, QStringLiteral("Unsubscribers anzeigen"), {}, true},
  };
  return entries;
}

}  // namespace winEmailTemplateLayout
