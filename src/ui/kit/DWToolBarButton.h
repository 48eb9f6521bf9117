#pragma once

#include "ui/kit/DWToolBarItem.h"

// A toolbar button: a caption and an icon, drawn in the bar's five display modes (icon above
// the caption, icon only, small icon beside the caption, small icon only, caption only). Its
// icon comes in four variants made once: normal, pressed (darkened), disabled (pale) and small
// (within 16 by 16). A click the owner does not handle in onAction reaches the bar's Action.
class DWToolBarButton : public DWToolBarItem
{
public:
  // Without an icon the button shows a black silhouette of the placeholder picture.
  explicit DWToolBarButton(const QString& caption);
  DWToolBarButton(const QString& caption, const PicturePtr& icon);
  // The mask's light parts make the icon transparent, its dark parts opaque.
  DWToolBarButton(const QString& caption, const PicturePtr& icon, const PicturePtr& mask);

  QString Caption() const override { return mText; }
  void setCaption(const QString& caption) override { mText = caption; }
  bool HasMenu() const override { return mHasContextualMenu; }
  void LooseFocus() override;
  void MenuAction(const QString& entry) override;
  int Width(int mode) override;

  const PicturePtr& NormalIcon() const { return mNormalIcon; }
  const PicturePtr& PressedIcon() const { return mPressedIcon; }
  const PicturePtr& DisabledIcon() const { return mDisabledIcon; }
  const PicturePtr& SmallIcon() const { return mSmallIcon; }

  // A caption wider than 128 pixels is then measured as 128 and drawn two points smaller,
  // broken at blanks and centred.
  bool Multiline = false;

  std::function<void(const QString& entry)> onMenuSelection;
  std::function<void()> onFocusLost;
  // Raised before the button draws its caption and icon over it; the answer is not used.
  std::function<bool(QPainter& g, int x, int y, int width, int height, bool pressed, int mode, bool reordering)>
    onBackgroundPaint;

  // The width the caption is measured with.
  static constexpr int kMultilineCaptionWidth = 128;
  // The box of the small icon.
  static constexpr int kSmallIconSize = 16;

protected:
  PicturePtr PreviewIcon(bool small) override;
  void Paint(QPainter& g, int x, int y, bool pressed, int mode, bool reordering) override;

  virtual void MenuSelection(const QString& entry);
  virtual void FocusLost();
  virtual bool BackgroundPaint(QPainter& g, int x, int y, int width, int height, bool pressed, int mode,
                               bool reordering);

  void MakeIcon(const PicturePtr& icon, const PicturePtr& mask);
  // The width of the text in the bar's caption font, cut to whole pixels.
  int SW(const QString& text) const;

  QString mText;
  PicturePtr mNormalIcon;
  PicturePtr mPressedIcon;
  PicturePtr mDisabledIcon;

private:
  void drawCaption(QPainter& g, qreal left, qreal baseline, int captionWidth, bool wrapped) const;

  // The caption's and the icon's width as the last Width or drawing took them.
  int tw = 0;
  int iw = 0;
  bool mHasContextualMenu = false;
  PicturePtr mSmallIcon;
};
