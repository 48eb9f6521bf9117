#pragma once

#include <QString>

// Why writing a file failed, told to the user in German: a full disk, missing rights, a
// read-only disk, a folder that is gone. The error is the errno of the failed call, cleared
// before it and read right after it; when the call left none (0), the free space of the file's
// folder decides whether the disk is full.
namespace FileWriteFailure {

// The reason alone, as a sentence ("Auf dem Datenträger ist kein Platz mehr frei.").
QString Reason(int error, const QString& path);
// Whether the failure was a full disk (or a used-up quota).
bool IsDiskFull(int error, const QString& path);
// "Die Datei „name“ konnte nicht geschrieben werden: <reason>", and when a file of that name was
// there before, that it is as it was (files are written beside it and take its place at the end).
QString Message(const QString& path, int error, bool keptOldFile);
// Makes the folder and the parents it lacks: the empty text when it is there, else why not, as
// a sentence ("Unter dem Namen „Briefe“ gibt es schon eine Datei.").
QString MakeFolder(const QString& path);

}  // namespace FileWriteFailure
