#include "TemplatePlaceholders.h"

#include "cContactPartner.h"
#include "foundation/StringExtensions.h"
#include "model/addresses/cAnschrift.h"
#include "model/addresses/cEMailAddress.h"
#include "model/addresses/cHouseAddress.h"

#include <array>
#include <optional>
#include <vector>

namespace TemplatePlaceholders {

namespace {

enum class Value {
  Briefanrede,
  Bezeichnung,
  ModelId,
  Adressanrede,
  Nachname,
  Vorname,
  Telefon,
  Fax,
  Anschrift,
  EMailAdresse,
  Firma,
  Strasse,
  PLZ,
  Ort,
  Land,
  Count
};

enum class Form { Escaped, Base64 };

struct Step
{
  const char16_t* placeholder;
  Value value;
  Form form;
};

// The steps of the HTML body in their order. The bare forms are escaped too: a bare placeholder
// sits in HTML as much as an escaped one does.
constexpr Step kHtmlSteps[] = {
  {u"&lt;Briefanrede&gt;", Value::Briefanrede, Form::Escaped},
  {u"<Briefanrede>", Value::Briefanrede, Form::Escaped},
  {u"&lt;bezeichnungb64&gt;", Value::Bezeichnung, Form::Base64},
  {u"&lt;bezeichnung&gt;", Value::Bezeichnung, Form::Escaped},
  {u"&lt;modelidb64&gt;", Value::ModelId, Form::Base64},
  {u"&lt;Adressanrede&gt;", Value::Adressanrede, Form::Escaped},
  {u"<Adressanrede>", Value::Adressanrede, Form::Escaped},
  {u"&lt;Name&gt;", Value::Bezeichnung, Form::Escaped},
  {u"<Name>", Value::Bezeichnung, Form::Escaped},
  {u"&lt;Nachname&gt;", Value::Nachname, Form::Escaped},
  {u"<Nachname>", Value::Nachname, Form::Escaped},
  {u"&lt;Vorname&gt;", Value::Vorname, Form::Escaped},
  {u"<Vorname>", Value::Vorname, Form::Escaped},
  {u"&lt;Telefon&gt;", Value::Telefon, Form::Escaped},
  {u"<Telefon>", Value::Telefon, Form::Escaped},
  {u"&lt;Fax&gt;", Value::Fax, Form::Escaped},
  {u"<Fax>", Value::Fax, Form::Escaped},
  {u"&lt;Anschrift&gt;", Value::Anschrift, Form::Escaped},
  {u"<Anschrift>", Value::Anschrift, Form::Escaped},
  {u"<E-Mailadresse>", Value::EMailAdresse, Form::Escaped},
  {u"&lt;E-Mailadresse&gt;", Value::EMailAdresse, Form::Escaped},
  {u"&lt;E-MailadresseB64&gt;", Value::EMailAdresse, Form::Base64},
  {u"<Firma>", Value::Firma, Form::Escaped},
  {u"&lt;Firma&gt;", Value::Firma, Form::Escaped},
};

// Filled only for a stored house address. The editor writes "ß" as an entity or, with our own
// escaping, as the letter itself; both forms are found.
constexpr Step kHouseAddressSteps[] = {
  {u"<Straße>", Value::Strasse, Form::Escaped},       {u"&lt;Stra&szlig;e&gt;", Value::Strasse, Form::Escaped},
  {u"&lt;Straße&gt;", Value::Strasse, Form::Escaped}, {u"<PLZ>", Value::PLZ, Form::Escaped},
  {u"&lt;PLZ&gt;", Value::PLZ, Form::Escaped},        {u"<Ort>", Value::Ort, Form::Escaped},
  {u"&lt;Ort&gt;", Value::Ort, Form::Escaped},        {u"<Land>", Value::Land, Form::Escaped},
  {u"&lt;Land&gt;", Value::Land, Form::Escaped},
};

struct PlainStep
{
  const char16_t* placeholder;
  Value value;
};

constexpr PlainStep kPlainSteps[] = {
  {u"<Briefanrede>", Value::Briefanrede}, {u"<Adressanrede>", Value::Adressanrede},
  {u"<Name>", Value::Bezeichnung},        {u"<Nachname>", Value::Nachname},
  {u"<Vorname>", Value::Vorname},         {u"<Telefonnummer>", Value::Telefon},
  {u"<Faxnummer>", Value::Fax},           {u"<Anschrift>", Value::Anschrift},
};

// The recipient's values, each asked for on first need only, so that a template with few
// placeholders asks the recipient little.
class RecipientValues
{
public:
  explicit RecipientValues(cContactPartner& recipient) : mRecipient(recipient) {}

  const QString& get(Value value)
  {
    std::optional<QString>& slot = mValues[size_t(value)];
    if (!slot)
      slot = compute(value);
    return *slot;
  }

  // The address parts come from a stored house address only.
  const cHouseAddress* storedHouseAddress()
  {
    mHouseAddress = mRecipient.getHouseAddress();
    return dynamic_cast<const cHouseAddress*>(mHouseAddress.get());
  }

private:
  QString compute(Value value)
  {
    cContactPartner& r = mRecipient;
    switch (value) {
    case Value::Briefanrede:
      return r.getAnredeBrief();
    case Value::Bezeichnung:
      return r.Bezeichnung(false);
    case Value::ModelId:
      return r.ModelId(true).stringValue();
    case Value::Adressanrede:
      return r.getAnredeAdresse();
    case Value::Nachname:
      return r.getNachname();
    case Value::Vorname:
      return r.getVorname();
    case Value::Telefon:
      return r.getPhone();
    case Value::Fax:
      return r.getFaxNummer();
    case Value::Anschrift: {
      const std::shared_ptr<cAnschrift> block = r.getAnschriftPreferred();
      return block ? block->stringValue() : QString();
    }
    case Value::EMailAdresse: {
      const std::shared_ptr<cEMailAddress> address = r.getEmailAddress();
      return address ? address->stringValue(false) : QString();
    }
    case Value::Firma:
      return r.getCompanyName();
    case Value::Strasse:
      return houseAddress().street();
    case Value::PLZ:
      return houseAddress().PLZ();
    case Value::Ort:
      return houseAddress().City();
    case Value::Land:
      return houseAddress().country();
    case Value::Count:
      break;
    }
    return QString();
  }

  const cHouseAddressVirtual& houseAddress() const { return *mHouseAddress; }

  cContactPartner& mRecipient;
  std::shared_ptr<cHouseAddressVirtual> mHouseAddress;
  std::array<std::optional<QString>, size_t(Value::Count)> mValues;
};

QString formed(RecipientValues& values, Value value, Form form)
{
  const QString& text = values.get(value);
  return form == Form::Base64 ? LinkBase64(text) : StringExtensions::HTMLify(text);
}

char16_t folded(char16_t c)
{
  if (c < 128)
    return c >= u'A' && c <= u'Z' ? char16_t(c | 0x20) : c;
  return QChar::toCaseFolded(c);
}

// Whether the placeholder stands at that position, letter case ignored.
bool matchesAt(QStringView text, qsizetype at, QStringView placeholder)
{
  if (text.size() - at < placeholder.size())
    return false;
  const QChar* t = text.data() + at;
  for (qsizetype i = 0; i < placeholder.size(); ++i)
    if (t[i] != placeholder[i] && folded(t[i].unicode()) != folded(placeholder[i].unicode()))
      return false;
  return true;
}

// Every placeholder begins with "<" or "&lt;" followed by its name; the first letter of the name,
// folded, tells most placeholders apart. A body is tested some thirty times per recipient, so it
// keeps its candidates (each "<" and "&" with that letter) and compares only where letters agree.
constexpr QStringView kEscapedOpening = u"&lt;";

char16_t keyAt(QStringView text, qsizetype at)
{
  if (text[at] == u'<')
    return at + 1 < text.size() ? folded(text[at + 1].unicode()) : 0;
  const qsizetype name = at + kEscapedOpening.size();
  return name < text.size() && matchesAt(text, at, kEscapedOpening) ? folded(text[name].unicode()) : 0;
}

struct Candidate
{
  qsizetype at;
  char16_t key;
};

std::vector<Candidate> candidatesOf(QStringView text)
{
  std::vector<Candidate> candidates;
  for (qsizetype i = 0; i < text.size(); ++i)
    if (text[i] == u'<' || text[i] == u'&')
      candidates.push_back({i, keyAt(text, i)});
  return candidates;
}

// The text of a body being rendered, with its candidates kept in step with every replacement.
class Body
{
public:
  explicit Body(const QString& text) : mText(text), mCandidates(candidatesOf(mText)) {}

  bool contains(QStringView placeholder) const { return first(placeholder) != nullptr; }

  // Every occurrence, from left to right; what the value brings in is searched by later calls.
  void replaceAll(QStringView placeholder, const QString& value)
  {
    const char16_t key = keyAt(placeholder, 0);
    QString out;
    out.reserve(mText.size() + value.size());
    std::vector<qsizetype> positions;
    positions.reserve(mCandidates.size());
    qsizetype from = 0;
    for (const Candidate& c : mCandidates) {
      if (c.at < from)
        continue;  // inside an occurrence just replaced
      if (c.key != key || !matchesAt(mText, c.at, placeholder)) {
        positions.push_back(out.size() + (c.at - from));
        continue;
      }
      out.append(QStringView(mText).mid(from, c.at - from));
      for (qsizetype i = 0; i < value.size(); ++i)
        if (value[i] == u'<' || value[i] == u'&')
          positions.push_back(out.size() + i);
      out.append(value);
      from = c.at + placeholder.size();
    }
    out.append(QStringView(mText).mid(from));
    mText = std::move(out);
    // Keys are read anew: a replacement may have changed the letters after a candidate.
    mCandidates.clear();
    for (const qsizetype at : positions)
      mCandidates.push_back({at, keyAt(mText, at)});
  }

  // The first occurrence only.
  void replaceFirst(QStringView placeholder, const QString& value)
  {
    if (const Candidate* c = first(placeholder)) {
      mText.replace(c->at, placeholder.size(), value);
      mCandidates = candidatesOf(mText);
    }
  }

  QString take() { return std::move(mText); }

private:
  const Candidate* first(QStringView placeholder) const
  {
    const char16_t key = keyAt(placeholder, 0);
    for (const Candidate& c : mCandidates)
      if (c.key == key && matchesAt(mText, c.at, placeholder))
        return &c;
    return nullptr;
  }

  QString mText;
  std::vector<Candidate> mCandidates;
};

void runSteps(Body& body, RecipientValues& values, const Step* begin, const Step* end)
{
  for (const Step* step = begin; step != end; ++step) {
    const QStringView placeholder(step->placeholder);
    if (body.contains(placeholder))
      body.replaceAll(placeholder, formed(values, step->value, step->form));
  }
}

}  // namespace

QStringList SupportedFieldNames()
{
  return {QStringLiteral("<Briefanrede>"), QStringLiteral("<Adressanrede>"),  QStringLiteral("<Vorname>"),
          QStringLiteral("<Nachname>"),    QStringLiteral("<E-Mailadresse>"), QStringLiteral("<Telefon>"),
          QStringLiteral("<Fax>"),         QStringLiteral("<Firma>"),         QStringLiteral("<Straße>"),
          QStringLiteral("<PLZ>"),         QStringLiteral("<Ort>"),           QStringLiteral("<Land>")};
}

QString LinkBase64(const QString& value) { return QString::fromLatin1(value.toUtf8().toBase64()); }

QString RenderHTML(cContactPartner& recipient, const QString& templateText)
{
  RecipientValues values(recipient);
  // The salutation is asked for whatever the template holds.
  values.get(Value::Briefanrede);
  Body body(templateText);
  runSteps(body, values, std::begin(kHtmlSteps), std::end(kHtmlSteps));
  if (values.storedHouseAddress())
    runSteps(body, values, std::begin(kHouseAddressSteps), std::end(kHouseAddressSteps));
  return body.take();
}

QString RenderPlainText(cContactPartner& recipient, const QString& templateText)
{
  RecipientValues values(recipient);
  values.get(Value::Briefanrede);
  Body body(templateText);
  for (const PlainStep& step : kPlainSteps) {
    const QStringView placeholder(step.placeholder);
    if (body.contains(placeholder))
      body.replaceFirst(placeholder, values.get(step.value));
  }
  return body.take();
}

}  // namespace TemplatePlaceholders
