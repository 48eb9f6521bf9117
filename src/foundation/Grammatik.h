#pragma once

#include <QString>

namespace Grammatik {

// The German definite article for a record kind's gender code: 1 der, 2 die, 3 das, else "????".
QString getNominativForGender(int gender);

// The form of a word that agrees with a count: one for 1, many for any other ("Mail", "Mails";
// "wurde", "wurden").
QString ForCount(qint64 count, const QString& one, const QString& many);
// The count in digits and the word in its form: "1 Mail", "3 Mails".
QString Counted(qint64 count, const QString& one, const QString& many);

}  // namespace Grammatik
