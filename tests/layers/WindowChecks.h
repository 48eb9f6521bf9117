#pragma once

#include <QString>
#include <QStringList>

// Which windows of a source tree no test checks for cut texts. A window is a class that derives,
// directly or through classes of the tree, from QDialog or QMainWindow, or a "win…" class of
// QWidget (the tree's free-standing windows). A test file checks a window when it calls
// UncutText::expectUncut and holds a string that is the class's name or begins with it and a
// hyphen ("winCompany-page2"), as the names of its screenshots do. A base of other windows counts
// as checked when it is, or when every window derived from it that is no base itself is.
namespace WindowChecks {

// The window classes of the source folder, sorted.
QStringList windowClasses(const QString& sourceRoot);

// The windows of the source folder that no file of the test folder checks, sorted.
QStringList unchecked(const QString& sourceRoot, const QString& testRoot);

}  // namespace WindowChecks
