#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class cContactPartner;

// The placeholders of mass e-mail templates and their rendering for one recipient. The HTML
// editor stores a placeholder the user picks in its escaped form ("&lt;Vorname&gt;"); templates
// may also hold the bare form ("<Vorname>"). Placeholders are found without regard to letter
// case; each step works on the text the step before produced.
namespace TemplatePlaceholders {

// The placeholders offered to the user, in the order of the offer.
QStringList SupportedFieldNames();

// The HTML text with every placeholder in a form the steps know: the editor writes "&lt;" back as
// "<" inside an attribute, and an address may hold it percent-encoded or as a numeric reference.
// The escaped form ("&lt;Name&gt;") and the bare one ("<Name>") stay as they are, except for the
// placeholders that only have an escaped step (the link parts and the client company's), whose
// bare form becomes the escaped one.
QString Canonical(const QString& html);

// The placeholders left in an HTML text, in any of those forms, each once in the order found and
// named in its bare form ("<Straße>"); the client company's included.
QStringList Unfilled(const QString& html);

// What the text (a subject, which is sent as typed) holds that looks like a placeholder: a name of
// letters, digits, "-" and "_" between "<" and ">" that is no HTML element ("<b>"), whether a
// placeholder of this system or not; "<3" and addresses in angle brackets are none. Each once, in
// the order found.
QStringList LookingLike(const QString& text);

// What the HTML holds that looks like a placeholder (a name as LookingLike takes it, in any of the
// forms Unfilled knows) but is none of this system, so that the rendering leaves it as text
// ("&lt;Vornam&gt;"); each once in the order found and named in its bare form.
QStringList Unknown(const QString& html);

// The HTML body for the recipient: every occurrence of every placeholder replaced. Every value is
// HTML-escaped, whichever form its placeholder has, so that contact data can never become markup
// or a link in a mail; the Base64 forms feed tracking and unsubscribe links. The address parts
// (street, postcode, city, country) are filled only for a recipient with a stored house address
// and stay in the text otherwise. A template rendered again (the next recipient of a mailing) is
// not searched again.
QString RenderHTML(cContactPartner& recipient, const QString& templateText);

// The plain-text alternative: the first occurrence of each placeholder replaced by the value as
// it is. Phone and fax are "<Telefonnummer>" and "<Faxnummer>" here.
QString RenderPlainText(cContactPartner& recipient, const QString& templateText);

// A template made ready once for all recipients of a mailing: its placeholders are found once,
// and each recipient's text is then put together in one pass, with the same result as the
// step-by-step replacement described above. A recipient whose values bring in text that could be
// taken for a placeholder (and a template that holds a piece of a placeholder just before one)
// is rendered step by step.
class Template
{
public:
  enum class Kind { HTML, PlainText };
  Template(const QString& text, Kind kind);

  QString Render(cContactPartner& recipient) const;
  // The text as given; what is rendered is its Canonical form.
  const QString& Source() const { return mSource; }
  Kind kind() const { return mKind; }

private:
  // A placeholder of the text: where it stands, the step that replaces it and the form of the
  // value that step puts there (the index of that value in that form among those the text asks
  // for).
  struct Slot
  {
    qsizetype at;
    qsizetype length;
    int step;
    int form = -1;
  };
  struct Use
  {
    int step;
    int form;
  };
  QString mSource;
  QString mText;
  Kind mKind;
  std::vector<Slot> mSlots;
  // The steps whose placeholders the text holds, in the order of the steps.
  std::vector<Use> mSteps;
  // How many values in their forms the text asks for.
  int mForms = 0;
  bool mOnlyStepByStep = false;
};

// The replacement one step after the other, as the functions above describe it: what Template
// renders in one pass. For comparisons.
QString RenderHTMLStepByStep(cContactPartner& recipient, const QString& templateText);
QString RenderPlainTextStepByStep(cContactPartner& recipient, const QString& templateText);

// The value as it goes into a link: Base64 (standard alphabet, "=" fill) of its UTF-8 bytes on one
// line, percent-encoded, since a line break would cut the link and "+", "/" and "=" would change
// its meaning in a query or a path. The page decodes the address and gets the plain Base64.
QString LinkBase64(const QString& value);

}  // namespace TemplatePlaceholders
