#pragma once

#include "FileReadBack.h"

#include <QJsonObject>

// What python's icalendar (Debian's python3-icalendar) reads from a task file: the count of
// VTODOs, the first one's fields and its alarms (action, trigger as ISO text, attendee).
inline QJsonObject readICalendarTask(const QString& path)
{
  static const char* script = R"(
import json, sys, icalendar
cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())
todos = [c for c in cal.walk('VTODO')]
t = todos[0]
alarms = [{'action': str(a.get('ACTION')), 'trigger': a.decoded('TRIGGER').isoformat(),
           'attendee': str(a.get('ATTENDEE', ''))} for a in t.walk('VALARM')]
print(json.dumps({'todos': len(todos), 'summary': str(t.get('SUMMARY')), 'description': str(t.get('DESCRIPTION')),
                  'priority': int(t.get('PRIORITY')), 'due': t.decoded('DUE').isoformat(),
                  'status': str(t.get('STATUS')), 'alarms': alarms}))
)";
  return runPythonJson(QString::fromLatin1(script), {path}).object();
}
