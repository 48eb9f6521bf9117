/*
 * Converts a page layout and a printer name to compact JSON and back. Reading builds a complete
 * layout from the text first and assigns both members only after the size and the layout have
 * proved valid. The page size has its own helper, which prefers the stored key to the stored
 * measures. The defaults and the paint device come from the plugin behind Printing::Get().
 */
#include "PrinterSetup.h"

#include "platform/gui/Printing.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPagedPaintDevice>

namespace {
// Sizes and margins travel in millimetres, the unit the page setup dialog shows here.
constexpr QPageLayout::Unit kUnit = QPageLayout::Millimeter;

QPageSize pageSizeFrom(const QJsonObject& paper)
{
  const QString id = paper.value(QLatin1String("id")).toString();
  // Finds the id by comparing the key of each known size. Custom is skipped, so such a paper falls
  // through to its stored width and height.
  for (int i = 0; i <= int(QPageSize::LastPageSize); ++i) {
    const auto candidate = QPageSize::PageSizeId(i);
    if (candidate != QPageSize::Custom && QPageSize::key(candidate) == id)
      return QPageSize(candidate);
  }
  const double width = paper.value(QLatin1String("width")).toDouble();
  const double height = paper.value(QLatin1String("height")).toDouble();
  // A missing or non-numeric measure reads as 0 and fails here, which gives the invalid size that
  // SetSetupString rejects. ExactMatch keeps a size that is merely close to a standard one from
  // being rounded to it.
  if (width > 0 && height > 0)
    return QPageSize(QSizeF(width, height), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
  return {};
}
}  // namespace

PrinterSetup::PrinterSetup() { SetTarget(Printing::Get().DefaultTarget()); }

QString PrinterSetup::SetupString() const
{
  QJsonObject paper;
  const QPageSize size = mLayout.pageSize();
  paper.insert(QLatin1String("id"), size.id() == QPageSize::Custom ? QString() : QPageSize::key(size.id()));
  // Written for standard papers too, so a reader that does not find the key can still build the
  // size: A4 stores 210 and 297 beside its id.
  const QSizeF millimetres = size.size(QPageSize::Millimeter);
  paper.insert(QLatin1String("width"), millimetres.width());
  paper.insert(QLatin1String("height"), millimetres.height());
  const QMarginsF margins = mLayout.margins(kUnit);
  QJsonObject setup;
  setup.insert(QLatin1String("printer"), mPrinterName);
  setup.insert(QLatin1String("paper"), paper);
  setup.insert(QLatin1String("orientation"), mLayout.orientation() == QPageLayout::Landscape
                                               ? QLatin1String("landscape")
                                               : QLatin1String("portrait"));
  setup.insert(QLatin1String("margins"), QJsonArray{margins.left(), margins.top(), margins.right(), margins.bottom()});
  return QString::fromUtf8(QJsonDocument(setup).toJson(QJsonDocument::Compact));
}

bool PrinterSetup::SetSetupString(const QString& text)
{
  // Text that is not a JSON object becomes an empty object here; its paper is then empty as well,
  // and the size check ends the call.
  const QJsonObject setup = QJsonDocument::fromJson(text.toUtf8()).object();
  const QPageSize size = pageSizeFrom(setup.value(QLatin1String("paper")).toObject());
  if (!size.isValid())
    return false;
  const QJsonArray m = setup.value(QLatin1String("margins")).toArray();
  // The order is left, top, right, bottom, as SetupString writes it. Any other number of elements
  // counts as zero margins, not as an error.
  const QMarginsF margins =
    m.size() == 4 ? QMarginsF(m[0].toDouble(), m[1].toDouble(), m[2].toDouble(), m[3].toDouble()) : QMarginsF();
  // Any value other than "landscape", a missing one included, means portrait.
  const auto orientation = setup.value(QLatin1String("orientation")).toString() == QLatin1String("landscape")
                             ? QPageLayout::Landscape
                             : QPageLayout::Portrait;
  const QPageLayout layout(size, orientation, margins, kUnit);
  if (!layout.isValid())
    return false;
  mLayout = layout;
  mPrinterName = setup.value(QLatin1String("printer")).toString();
  return true;
}

void PrinterSetup::SetTarget(const PrintTarget& target)
{
  mLayout = target.layout;
  mPrinterName = target.printerName;
}

std::unique_ptr<QPagedPaintDevice> PrinterSetup::CreatePrinter(const QString& pdfFile) const
{
  return Printing::Get().CreatePrinter(Target(), pdfFile);
}
