#include "TemplatePlaceholders.h"

#include "cContactPartner.h"
#include "foundation/StringExtensions.h"
#include "foundation/TrackingCodes.h"
#include "model/addresses/cAnschrift.h"
#include "model/addresses/cEMailAddress.h"
#include "model/addresses/cHouseAddress.h"

#include <QRegularExpression>
#include <QUrl>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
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

enum class Form { Escaped, Base64, Raw };

struct Step
{
  // A view, so that its length is known without counting (placeholders are compared often).
  QStringView placeholder;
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

constexpr Step kPlainSteps[] = {
  {u"<Briefanrede>", Value::Briefanrede, Form::Raw}, {u"<Adressanrede>", Value::Adressanrede, Form::Raw},
  {u"<Name>", Value::Bezeichnung, Form::Raw},        {u"<Nachname>", Value::Nachname, Form::Raw},
  {u"<Vorname>", Value::Vorname, Form::Raw},         {u"<Telefonnummer>", Value::Telefon, Form::Raw},
  {u"<Faxnummer>", Value::Fax, Form::Raw},           {u"<Anschrift>", Value::Anschrift, Form::Raw},
};

// The steps of a kind of template: the HTML body's (the house-address steps after the others) or
// the plain text's.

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
      return r.getAnredeBriefForLetter();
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
  switch (form) {
  case Form::Base64:
    return LinkBase64(text);
  case Form::Escaped:
    return StringExtensions::HTMLify(text);
  case Form::Raw:
    break;
  }
  return text;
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

// The steps of a kind of template: the HTML body's (the house-address steps after the others) or
// the plain text's, with the key of each (keyAt of its placeholder), so that a search compares
// only the steps whose key the text has at that place.
struct Steps
{
  const Step* steps;
  const char16_t* keys;
  int count;
  // The first house-address step; count when there is none.
  int houseFrom;
};

std::vector<char16_t> keysOf(const std::vector<Step>& steps)
{
  std::vector<char16_t> keys;
  for (const Step& step : steps)
    keys.push_back(keyAt(step.placeholder, 0));
  return keys;
}

Steps stepsOf(Template::Kind kind)
{
  static const std::vector<Step> html = [] {
    std::vector<Step> all(std::begin(kHtmlSteps), std::end(kHtmlSteps));
    all.insert(all.end(), std::begin(kHouseAddressSteps), std::end(kHouseAddressSteps));
    return all;
  }();
  static const std::vector<Step> plain(std::begin(kPlainSteps), std::end(kPlainSteps));
  static const std::vector<char16_t> htmlKeys = keysOf(html), plainKeys = keysOf(plain);
  if (kind == Template::Kind::HTML)
    return {html.data(), htmlKeys.data(), int(html.size()), int(std::size(kHtmlSteps))};
  return {plain.data(), plainKeys.data(), int(plain.size()), int(plain.size())};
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

// The HTML body step by step: the steps in their order, the house-address steps only for a
// stored house address; values already asked for are not asked again.
QString htmlStepByStep(RecipientValues& values, const QString& templateText)
{
  // The salutation is asked for whatever the template holds.
  values.get(Value::Briefanrede);
  Body body(templateText);
  for (const Step& step : kHtmlSteps)
    if (body.contains(step.placeholder))
      body.replaceAll(step.placeholder, formed(values, step.value, step.form));
  if (values.storedHouseAddress())
    for (const Step& step : kHouseAddressSteps)
      if (body.contains(step.placeholder))
        body.replaceAll(step.placeholder, formed(values, step.value, step.form));
  return body.take();
}

QString plainStepByStep(RecipientValues& values, const QString& templateText)
{
  values.get(Value::Briefanrede);
  Body body(templateText);
  for (const Step& step : kPlainSteps)
    if (body.contains(step.placeholder))
      body.replaceFirst(step.placeholder, formed(values, step.value, step.form));
  return body.take();
}

// The step of the placeholder that stands at that position, -1 for none.
int stepAt(QStringView text, qsizetype at, const Steps& steps)
{
  const char16_t key = keyAt(text, at);
  if (key == 0)
    return -1;  // no "<" or "&lt;" with a letter after it: no placeholder begins here
  for (int i = 0; i < steps.count; ++i)
    if (steps.keys[i] == key && matchesAt(text, at, steps.steps[i].placeholder))
      return i;
  return -1;
}

// Whether the text is the beginning of a placeholder, letter case ignored.
bool beginsAPlaceholder(QStringView text, const Steps& steps)
{
  // A text that reaches the first letter of the name begins only the placeholders of its key;
  // a shorter one ("<", "&lt") is tried against all.
  const char16_t key = text.isEmpty() ? char16_t(0) : keyAt(text, 0);
  for (int i = 0; i < steps.count; ++i) {
    const QStringView placeholder = steps.steps[i].placeholder;
    if ((key == 0 || steps.keys[i] == key) && text.size() < placeholder.size() && matchesAt(placeholder, 0, text))
      return true;
  }
  return false;
}

// Whether a value, put into the text, could make a placeholder there: one of its own, or the
// beginning of one that the text after it completes. Such a value goes through the steps, which
// may replace what it brought in.
bool couldMakeAPlaceholder(QStringView value, const Steps& steps)
{
  for (qsizetype i = 0; i < value.size(); ++i) {
    if (value[i] != u'<' && value[i] != u'&')
      continue;
    // Escaped values hold many entities ("&amp;"); every placeholder that begins with "&" begins
    // with "&lt;", which few of them do.
    const QStringView rest = value.mid(i);
    if (value[i] == u'&' && rest.size() >= kEscapedOpening.size() && !matchesAt(rest, 0, kEscapedOpening))
      continue;
    if (stepAt(value, i, steps) >= 0 || beginsAPlaceholder(rest, steps))
      return true;
  }
  return false;
}

// Every placeholder name, as a pattern (the "ß" of "Straße" in each form it can take), with the
// opening and closing marks it may stand between.
const QRegularExpression& anyFormOfAPlaceholder()
{
  static const QRegularExpression pattern(
    QStringLiteral("(<|&lt;|&#0*60;|&#x0*3c;|%3c)"
                   "(Briefanrede|bezeichnungb64|bezeichnung|modelidb64|Adressanrede|Nachname|Name|Vorname|Telefon|"
                   "Fax|Anschrift|E-MailadresseB64|E-Mailadresse|Firma|PLZ|Ort|Land|companies_id|companiesname|"
                   "(Stra(ß|&szlig;|&#0*223;|&#x0*df;|%c3%9f)e))"
                   "(>|&gt;|&#0*62;|&#x0*3e;|%3e)"),
    QRegularExpression::CaseInsensitiveOption);
  return pattern;
}

// The placeholders that have an escaped step only.
bool escapedOnly(QStringView name)
{
  for (const QStringView only :
       {QStringView(u"bezeichnungb64"), QStringView(u"bezeichnung"), QStringView(u"modelidb64"),
        QStringView(u"E-MailadresseB64"), QStringView(u"companies_id"), QStringView(u"companiesname")})
    if (name.compare(only, Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

// The running thread's last template of each kind, so that a mailing rendered one recipient at a
// time searches its template once.
const Template& compiledFor(const QString& text, Template::Kind kind)
{
  thread_local std::optional<Template> html, plain;
  std::optional<Template>& kept = kind == Template::Kind::HTML ? html : plain;
  const bool same = kept && kept->Source().size() == text.size() &&
                    (kept->Source().constData() == text.constData() || kept->Source() == text);
  if (!same)
    kept.emplace(text, kind);
  return *kept;
}

// What may be meant as a placeholder: a name of the placeholders' kind (a letter, then letters,
// digits, "-" and "_", letters also as character references) between the marks
// anyFormOfAPlaceholder knows, whether the name is one of this system or not.
const QRegularExpression& anythingLikeAPlaceholder()
{
  static const QRegularExpression pattern(
    QStringLiteral("(<|&lt;|&#0*60;|&#x0*3c;|%3c)"
                   "((?:\\p{L}|&(?!(?:lt|gt|amp|quot|apos);)[a-z]+;)"
                   "(?:[\\p{L}\\p{N}_-]|&(?!(?:lt|gt|amp|quot|apos);)[a-z]+;){0,40})"
                   "(>|&gt;|&#0*62;|&#x0*3e;|%3e)"),
    QRegularExpression::CaseInsensitiveOption);
  return pattern;
}

// The elements of HTML and of the SVG and XML a mail's HTML may carry, by name: "<b>" in a text is
// markup or its mention, never a placeholder.
bool isHtmlElement(const QString& name)
{
  static const QStringList elements = [] {
    QStringList all = QStringLiteral(
                        "a abbr acronym address applet area article aside audio b base basefont bdi bdo big "
                        "blink blockquote body br button canvas caption center cite code col colgroup data "
                        "datalist dd del details dfn dialog dir div dl dt em embed fieldset figcaption figure "
                        "font footer form frame frameset h1 h2 h3 h4 h5 h6 head header hgroup hr html i iframe "
                        "img input ins kbd label legend li link main map mark marquee math menu meta meter nav "
                        "nobr noframes noscript object ol optgroup option output p param picture pre progress q "
                        "rp rt ruby s samp script search section select slot small source span strike strong "
                        "style sub summary sup svg table tbody td template textarea tfoot th thead time title tr "
                        "track tt u ul var video wbr xml xmp circle clippath defs ellipse g line "
                        "lineargradient mask path pattern polygon polyline radialgradient rect stop symbol "
                        "text tspan use")
                        .split(u' ');
    all.sort();
    return all;
  }();
  return std::binary_search(elements.begin(), elements.end(), name.toLower());
}

struct LikePlaceholder
{
  QString name;  // character references decoded
  bool bare = false;
};

// Each text like a placeholder in the text, in order.
QList<LikePlaceholder> likePlaceholders(const QString& text)
{
  QList<LikePlaceholder> found;
  for (auto it = anythingLikeAPlaceholder().globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    found.append(
      {StringExtensions::DecodeHTMLCharacterReferences(m.captured(2)), m.captured(1) == u"<" && m.captured(3) == u">"});
  }
  return found;
}

bool isKnownName(const QString& name)
{
  const QString bare = QLatin1Char('<') + name + QLatin1Char('>');
  const QRegularExpressionMatch m = anyFormOfAPlaceholder().match(bare);
  return m.hasMatch() && m.capturedStart() == 0 && m.capturedLength() == bare.size();
}

void addOnce(QStringList& names, const QString& name)
{
  const QString bare = QLatin1Char('<') + name + QLatin1Char('>');
  if (!names.contains(bare, Qt::CaseInsensitive))
    names << bare;
}

}  // namespace

QStringList SupportedFieldNames()
{
  return {QStringLiteral("<Briefanrede>"), QStringLiteral("<Adressanrede>"),  QStringLiteral("<Vorname>"),
          QStringLiteral("<Nachname>"),    QStringLiteral("<E-Mailadresse>"), QStringLiteral("<Telefon>"),
          QStringLiteral("<Fax>"),         QStringLiteral("<Firma>"),         QStringLiteral("<Straße>"),
          QStringLiteral("<PLZ>"),         QStringLiteral("<Ort>"),           QStringLiteral("<Land>")};
}

QString Canonical(const QString& html)
{
  QString out;
  qsizetype from = 0;
  for (auto it = anyFormOfAPlaceholder().globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    const QString open = m.captured(1);
    const QString close = m.captured(5);
    const bool bare = open == u"<" && close == u">";
    const bool escaped =
      open.compare(u"&lt;", Qt::CaseInsensitive) == 0 && close.compare(u"&gt;", Qt::CaseInsensitive) == 0;
    const bool street = !m.captured(3).isEmpty();
    const QString sharpS = m.captured(4);
    const QString name = street ? QStringLiteral("Straße") : m.captured(2);
    // The forms the steps know: "&lt;Straße&gt;", "&lt;Stra&szlig;e&gt;" and "<Straße>" among them.
    const bool known = street ? (escaped && (sharpS == u"ß" || sharpS.compare(u"&szlig;", Qt::CaseInsensitive) == 0)) ||
                                  (bare && sharpS == u"ß")
                              : escaped || (bare && !escapedOnly(name));
    if (known)
      continue;
    out += QStringView(html).mid(from, m.capturedStart() - from);
    out += QStringLiteral("&lt;") + name + QStringLiteral("&gt;");
    from = m.capturedEnd();
  }
  if (from == 0)
    return html;
  out += QStringView(html).mid(from);
  return out;
}

QStringList Unfilled(const QString& html)
{
  QStringList names;
  for (auto it = anyFormOfAPlaceholder().globalMatch(html); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    const QString name =
      QLatin1Char('<') + (m.captured(3).isEmpty() ? m.captured(2) : QStringLiteral("Straße")) + QLatin1Char('>');
    if (!names.contains(name, Qt::CaseInsensitive))
      names << name;
  }
  return names;
}

QStringList LookingLike(const QString& text)
{
  QStringList names;
  for (const LikePlaceholder& like : likePlaceholders(text))
    if (like.bare && !isHtmlElement(like.name))
      addOnce(names, like.name);
  return names;
}

QStringList Unknown(const QString& html)
{
  QStringList names;
  for (const LikePlaceholder& like : likePlaceholders(html))
    if (!isKnownName(like.name) && !isHtmlElement(like.name))
      addOnce(names, like.name);
  return names;
}

QString LinkBase64(const QString& value) { return TrackingCodes::Part(value); }

Template::Template(const QString& text, Kind kind)
  : mSource(text), mText(kind == Kind::HTML ? Canonical(text) : text), mKind(kind)
{
  const Steps steps = stepsOf(kind);
  std::vector<bool> used(size_t(steps.count), false);
  qsizetype pieceFrom = 0;
  for (qsizetype at = 0; at < mText.size(); ++at) {
    if (mText[at] != u'<' && mText[at] != u'&')
      continue;
    const int step = stepAt(mText, at, steps);
    // The plain text replaces the first occurrence only; later ones are text.
    if (step < 0 || (kind == Kind::PlainText && used[size_t(step)]))
      continue;
    // Text before a placeholder that begins another one could be completed by the value.
    for (qsizetype from = std::max(pieceFrom, at - 32); from < at && !mOnlyStepByStep; ++from)
      if ((mText[from] == u'<' || mText[from] == u'&') &&
          beginsAPlaceholder(QStringView(mText).mid(from, at - from), steps))
        mOnlyStepByStep = true;
    const qsizetype length = steps.steps[step].placeholder.size();
    mSlots.push_back({at, length, step});
    used[size_t(step)] = true;
    at += length - 1;
    pieceFrom = at + 1;
  }
  // Each value in each form is made once per recipient, in the place its first step gives it.
  std::array<int, size_t(Value::Count) * 3> formIndex;
  formIndex.fill(-1);
  std::vector<int> formOfStep(size_t(steps.count), -1);
  for (int step = 0; step < steps.count; ++step) {
    if (!used[size_t(step)])
      continue;
    const Step& s = steps.steps[step];
    int& form = formIndex[size_t(s.value) * 3 + size_t(s.form)];
    if (form < 0)
      form = mForms++;
    formOfStep[size_t(step)] = form;
    mSteps.push_back({step, form});
  }
  for (Slot& slot : mSlots)
    slot.form = formOfStep[size_t(slot.step)];
}

QString Template::Render(cContactPartner& recipient) const
{
  RecipientValues values(recipient);
  const auto stepByStep = [&] {
    return mKind == Kind::HTML ? htmlStepByStep(values, mText) : plainStepByStep(values, mText);
  };
  if (mOnlyStepByStep)
    return stepByStep();
  const Steps steps = stepsOf(mKind);
  // The values in the order the steps ask for them; each form of a value is made once.
  values.get(Value::Briefanrede);
  QVarLengthArray<QString, 16> made(mForms);
  QVarLengthArray<bool, 16> ready(mForms, false);
  bool house = false, houseAsked = false;
  for (const Use& use : mSteps) {
    if (use.step >= steps.houseFrom) {
      if (!houseAsked) {
        house = values.storedHouseAddress() != nullptr;
        houseAsked = true;
      }
      if (!house)
        break;
    }
    if (ready[use.form])
      continue;
    const Step& s = steps.steps[use.step];
    made[use.form] = formed(values, s.value, s.form);
    ready[use.form] = true;
    if (couldMakeAPlaceholder(made[use.form], steps))
      return stepByStep();
  }
  if (!houseAsked && mKind == Kind::HTML)
    values.storedHouseAddress();
  qsizetype length = mText.size();
  for (const Slot& slot : mSlots)
    if (ready[slot.form])
      length += made[slot.form].size() - slot.length;
  QString out;
  out.reserve(length);
  qsizetype from = 0;
  for (const Slot& slot : mSlots) {
    if (!ready[slot.form])
      continue;  // an address part without a stored house address stays as it is
    out.append(QStringView(mText).mid(from, slot.at - from));
    out.append(made[slot.form]);
    from = slot.at + slot.length;
  }
  out.append(QStringView(mText).mid(from));
  return out;
}

QString RenderHTML(cContactPartner& recipient, const QString& templateText)
{
  return compiledFor(templateText, Template::Kind::HTML).Render(recipient);
}

QString RenderPlainText(cContactPartner& recipient, const QString& templateText)
{
  return compiledFor(templateText, Template::Kind::PlainText).Render(recipient);
}

QString RenderHTMLStepByStep(cContactPartner& recipient, const QString& templateText)
{
  RecipientValues values(recipient);
  return htmlStepByStep(values, Canonical(templateText));
}

QString RenderPlainTextStepByStep(cContactPartner& recipient, const QString& templateText)
{
  RecipientValues values(recipient);
  return plainStepByStep(values, templateText);
}

}  // namespace TemplatePlaceholders
