/*
 * Makes Qt's cursor the fallback, asked anew at each call of Global.
 */
#include "platform/gui/PointerPosition.h"

#include <QCursor>

namespace {
class CursorPosition : public PointerPosition
{
public:
  QPoint Global() const override { return QCursor::pos(); }
};
}  // namespace

std::shared_ptr<PointerPosition> PointerPosition::fallback() { return std::make_shared<CursorPosition>(); }
