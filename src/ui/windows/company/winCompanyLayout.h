#pragma once

#include "ui/windows/detail/LayoutTable.h"

#include <QSize>
#include <QStringList>

#include <vector>

// The company window as a layout table in three stages, each in creation order: the head panel
// with the company's master data and the main tab panel with its first controls; the unit tree and
// the rest of the contact, list and media pages; the remaining media fields, the city field, the
// e-mail warning, the list bars of the distribution lists and the projects, the toolbar and the
// company-type field over the head panel. Texts are the window's own.
namespace winCompanyLayout {

// The content's size and the bounds the window settings give it; the window itself is not resizable.
inline constexpr QSize kSize{915, 631};
inline constexpr QSize kMinimumSize{915, 544};
inline constexpr QSize kMaximumSize{915, 660};

// The pages of the main tab panel, from index 0.
enum Page { Kontaktdaten, Beschaeftigte, Kontakte, Verteiler, Ressorts, MediaDaten, Projekte };
const QStringList& MainPageNames();

const std::vector<LayoutEntry>& Stage0();
const std::vector<LayoutEntry>& Stage1();
// Without the toolbar, which is no control of the content (kToolbarName).
const std::vector<LayoutEntry>& Stage2();
inline const QString kToolbarName = QStringLiteral("TBar");

// The names of every control in creation order, the toolbar among them where the third stage makes it.
const QStringList& ControlNames();

// The entries of the drop-down of the frequency of publication.
const QStringList& ErscheinungsweiseEntries();

}  // namespace winCompanyLayout
