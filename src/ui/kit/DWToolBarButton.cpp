#include "ui/kit/DWToolBarButton.h"

#include "foundation/NilObjectException.h"
#include "ui/kit/DWPictureExt.h"
#include "ui/kit/DWToolbar.h"
#include "ui/kit/DWToolbarPictures.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
constexpr QRgb kPressedCaption = 0x999999;
// The pressed icon is the normal one under black at this opacity (a mask level of 136).
constexpr int kPressedDarkening = 119;

// The height of the text laid out without a break: its lines times the line height.
double textHeight(const QFont& font, const QString& text)
{
  const QFontMetricsF metrics(font);
  return metrics.boundingRect(QRectF(0, 0, 10000, 1e6), Qt::TextWordWrap, text).height();
}
}  // namespace

DWToolBarButton::DWToolBarButton(const QString& caption) : DWToolBarButton(caption, nullptr, nullptr) {}

DWToolBarButton::DWToolBarButton(const QString& caption, const PicturePtr& icon)
  : DWToolBarButton(caption, icon, nullptr)
{}

DWToolBarButton::DWToolBarButton(const QString& caption, const PicturePtr& icon, const PicturePtr& mask)
  : DWToolBarItem(Bare{}), mText(caption)
{
  if (icon)
    MakeIcon(icon, mask);
  else
    MakeIcon(nullptr, DWToolbarPictures::TBPlaceholder());
  pWidth = 4;
}

void DWToolBarButton::LooseFocus() { FocusLost(); }

void DWToolBarButton::MenuAction(const QString& entry) { MenuSelection(entry); }

int DWToolBarButton::Width(int mode)
{
  tw = SW(mText);
  if (Multiline && mode != DWToolbar::kTextOnly && tw > kMultilineCaptionWidth)
    tw = kMultilineCaptionWidth;
  iw = mNormalIcon ? mNormalIcon->width() : 0;
  int base = 0;
  switch (mode) {
  case DWToolbar::kIconsAndText:
    base = std::max(tw, iw) + 16;
    break;
  case DWToolbar::kIcons:
    base = iw + 8;
    break;
  case DWToolbar::kSmallIconsAndText:
    base = tw + iw / 2 + 11;
    break;
  case DWToolbar::kSmallIcons:
    base = iw / 2 + 8;
    break;
  default:
    base = tw + 8;
    break;
  }
  const DWToolbarOptions& options = bar().Options;
  pWidth = options.ItemsLeftMargin + base + options.ItemsRightMargin;
  return pWidth;
}

PicturePtr DWToolBarButton::PreviewIcon(bool small) { return small ? mSmallIcon : mNormalIcon; }

void DWToolBarButton::Paint(QPainter& g, int x, int y, bool pressed, int mode, bool reordering)
{
  const DWToolbar& toolbar = bar();
  x += toolbar.Options.ItemsLeftMargin;
  QFont font = toolbar.TextQFont();
  g.setFont(font);
  pressed = pressed && Enabled();
  if (mode == DWToolbar::kModeHidden)
    return;
  BackgroundPaint(g, x, y, Width(mode), pHeight, pressed, mode, reordering);

  const int contextH = contextHeight(g);
  const QColor disabledText = DWToolbar::DisabledTextColor();
  if (mode == DWToolbar::kTextOnly) {
    const int baseline = int(y + 2 + (contextH - 4) / 2.0 + textHeight(font, mText) / 3);
    if (pressed) {
      g.setPen(QColor::fromRgb(kPressedCaption));
      g.drawText(QPointF(x + 5, baseline + 1), mText);
    }
    g.setPen(Enabled() ? toolbar.TextColor : textColor);
    g.drawText(QPointF(x + 4, baseline), mText);
    return;
  }

  PicturePtr picture = pressed ? mPressedIcon : mNormalIcon;
  const bool small = mode == DWToolbar::kSmallIconsAndText || mode == DWToolbar::kSmallIcons;
  iw = 0;
  int iconH = 0;
  if (picture) {
    const bool halve = small && (picture->width() > kSmallIconSize || picture->height() > kSmallIconSize);
    iw = halve ? picture->width() / 2 : picture->width();
    iconH = halve ? picture->height() / 2 : picture->height();
  }
  tw = SW(mText) + (toolbar.TextBold ? 4 : 0);
  bool wrapped = false;
  if (Multiline && tw > kMultilineCaptionWidth) {
    tw = kMultilineCaptionWidth;
    font.setPointSizeF(font.pointSizeF() - 2);
    g.setFont(font);
    wrapped = true;
  }
  const double captionHeight = textHeight(font, mText);
  const double lineHeight = QFontMetricsF(font).height();

  if (mode == DWToolbar::kIconsAndText) {
    const int left = int(x + 8 + std::max(tw, iw) / 2.0 - tw / 2.0);
    int baseline = int(pHeight - 8 + captionHeight / 3);
    if (wrapped)
      baseline = int(baseline - lineHeight + 2);
    g.setPen(pressed ? QColor::fromRgb(kPressedCaption) : Enabled() ? textColor : disabledText);
    drawCaption(g, left, baseline, tw, wrapped);
  } else if (mode == DWToolbar::kSmallIconsAndText) {
    const int left = x + iw + 7;
    int baseline = int(y + 2 + (contextH - 4) / 2.0 + captionHeight / 3);
    if (wrapped)
      baseline = int(baseline - lineHeight + 4);
    if (pressed) {
      g.setPen(QColor::fromRgb(kPressedCaption));
      drawCaption(g, left + 1, baseline + 1, tw, wrapped);
    }
    g.setPen(Enabled() ? toolbar.TextColor : disabledText);
    drawCaption(g, left, baseline, tw, wrapped);
  }

  if (!picture)
    return;
  if (!Enabled())
    picture = mDisabledIcon;
  if (!picture)
    return;
  const bool besideCaption =
    mode == DWToolbar::kIcons || mode == DWToolbar::kSmallIconsAndText || mode == DWToolbar::kSmallIcons;
  const QPointF at = besideCaption ? QPointF(x + 4, int((contextH - 1) / 2.0 + y - iconH / 2.0))
                                   : QPointF(int(x + std::max(iw, tw) / 2.0 - iw / 2.0 + 8), y + 4);
  g.setRenderHint(QPainter::SmoothPixmapTransform);
  picture->drawInto(g, QRectF(at, QSizeF(iw, iconH)));
}

void DWToolBarButton::MenuSelection(const QString& entry)
{
  if (onMenuSelection)
    onMenuSelection(entry);
}

void DWToolBarButton::FocusLost()
{
  if (onFocusLost)
    onFocusLost();
}

bool DWToolBarButton::BackgroundPaint(QPainter& g, int x, int y, int width, int height, bool pressed, int mode,
                                      bool reordering)
{
  return onBackgroundPaint && onBackgroundPaint(g, x, y, width, height, pressed, mode, reordering);
}

void DWToolBarButton::MakeIcon(const PicturePtr& icon, const PicturePtr& mask)
{
  if (!icon && !mask) {
    mNormalIcon = nullptr;
    mPressedIcon = nullptr;
    throw NilObjectException(QStringLiteral("Die Schaltfläche \"%1\" hat kein Symbol.").arg(mText));
  }
  const auto variant = [&] {
    if (!icon) {
      // A black silhouette of the mask.
      auto picture = std::make_shared<Picture>(mask->width(), mask->height());
      picture->colourToDrawInto().fill(Qt::black);
      QPainter g(&picture->maskToDrawInto());
      mask->drawAt(g, 0, 0);
      return picture;
    }
    auto picture = Picture::fromImage(icon->colour());
    if (mask) {
      QPainter g(&picture->maskToDrawInto());
      mask->drawAt(g, 0, 0);
    } else if (icon->depth() == 32) {
      picture->maskToDrawInto() = icon->mask();
    }
    return picture;
  };
  mNormalIcon = variant();
  mPressedIcon = variant();
  {
    QImage& colours = mPressedIcon->colourToDrawInto();
    QPainter g(&colours);
    g.fillRect(colours.rect(), QColor(0, 0, 0, kPressedDarkening));
  }
  mDisabledIcon = DWPictureExt::Ghost(mNormalIcon);
  mSmallIcon = DWPictureExt::ResizeTo(mNormalIcon, kSmallIconSize, kSmallIconSize);
}

int DWToolBarButton::SW(const QString& text) const
{
  // Measured in the bar's current caption font, so that a font changed later still fits.
  return int(QFontMetricsF(bar().TextQFont()).horizontalAdvance(text));
}

void DWToolBarButton::drawCaption(QPainter& g, qreal left, qreal baseline, int captionWidth, bool wrapped) const
{
  if (wrapped)
    DWPictureExt::DrawCenteredString(g, mText, int(left), int(baseline), captionWidth + 2);
  else
    g.drawText(QPointF(left, baseline), mText);
}
