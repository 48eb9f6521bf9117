#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QString>

#include <optional>

class QWidget;
class cCompany;
class cID;
class cUnitOfWork;

// A company's logo: fitted to the logo well of the company window, stored as one line of Base64
// of its PNG bytes, and written only by the two statements that set and clear the column, queued
// with the window's unit of work so that they run in the window's save.
namespace CompanyLogo {

// The width a logo is fitted to: the well's laid-out width less its frame.
constexpr int kWidth = 130;
// No logo is taller: a narrow picture would otherwise grow without end at kWidth.
constexpr int kMaximumHeight = 2 * kWidth;

// The picture scaled to kWidth wide, its height in proportion (whole pixels, at least one);
// a picture that would be taller than kMaximumHeight is scaled to that height instead, its width
// in proportion. Small pictures are enlarged. A null picture stays null.
QImage Fit(const QImage& picture);

// The picture's stored form: Base64 of its PNG bytes, without line breaks; empty for none.
QString Encoded(const QImage& picture);
// The picture a company holds (its PNG bytes); null for none or unreadable bytes.
QImage Decoded(const QByteArray& bytes);

// The statements that set and clear the logo of the company of that id.
QString AssignStatement(const cID& companyId, const QString& encoded);
QString RemoveStatement(const cID& companyId);

// No picture of more pixels is read (a header may promise any size).
constexpr qint64 kMaximumPixels = 50'000'000;

// The picture in the image file, read as a person's photo is (upright, a JPEG decoded scaled) at
// most twice as large as the logo well; null when there is no file, it cannot be read, holds no
// picture, a damaged one or one of more than kMaximumPixels, with the German reason in problem
// (empty for no path).
QImage ReadFile(const QString& path, QString* problem = nullptr);

enum class Outcome {
  Unchanged,  // nothing chosen, the dialog cancelled, or no picture in the file (told so)
  Assigned,
  Removed,
  Refused,  // the user may not change the company (told so)
};

// Fits the picture, gives it to the company and queues its statement; the right to change the
// company is asked first. A null picture changes nothing.
Outcome Assign(cCompany& company, cUnitOfWork& unitOfWork, const QImage& picture);
// Clears the company's logo and queues the statement; the right is asked first.
Outcome Remove(cCompany& company, cUnitOfWork& unitOfWork);

// The logo menu: "Foto zuteilen" and, while the company holds a logo, "Foto löschen", popped up at
// the screen position (at the pointer without one). Assigning asks for a JPEG or PNG file.
Outcome OfferMenu(cCompany& company, cUnitOfWork& unitOfWork, QWidget* parent, std::optional<QPoint> at);

}  // namespace CompanyLogo
