#include "ui/windows/detail/TB_Chart.h"

#include "platform/gui/NamedPictures.h"

namespace {

using Style = ItemToolbar::Style;

const ItemToolbar::ItemSpec kItems[] = {
  {"TI_Print", Style::PushButton, true, "Print", "", NamedPictures::pic_print32},
  {"TI_JPG", Style::PushButton, true, "JPG", "", NamedPictures::pic_jpg32},
};

}  // namespace

TB_Chart::TB_Chart(QWidget* parent) : ItemToolbar(QStringLiteral("TB_Chart"), parent) { AppendItems(kItems); }
