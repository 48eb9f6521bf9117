/*
 * Looks up the attached document's icon name in the desktop's icon theme and gives an empty pixmap
 * when either step finds nothing.
 */
#include "ClippingPictures.h"

#include "model/clippings/cClipping.h"
#include "model/documents/cDocument.h"

#include <QIcon>

namespace ClippingPictures {

QPixmap DocumentIcon(const cClipping& clipping, int size)
{
  const std::shared_ptr<cDocument> document = clipping.Document();
  if (!document)
    return {};
  const QIcon icon = QIcon::fromTheme(document->getIconName());
  return icon.isNull() ? QPixmap() : icon.pixmap(size, size);
}

}  // namespace ClippingPictures
