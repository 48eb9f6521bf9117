/*
 * Puts definitions of libpq's functions into the program and forwards their calls to the shared
 * library. A caller includes libpq-fe.h and calls, say, PQexec as usual; the linker resolves the
 * name to the definition made here, which takes the library object from libpq() and passes the
 * arguments on through RELAVO_PASS_ON_C. All the definitions share that one object, so whichever
 * function is called first brings the library in for the others too. Connections, results and
 * strings travel as plain pointers, so libpq's own rules on who frees what stay in force for the
 * callers.
 */
#include "foundation/LibraryOnDemand.h"

#include <libpq-fe.h>

// The program does not link libpq: the library and the two dozen it brings along (Kerberos,
// LDAP, TLS) would be loaded and bound before the first window could show, while nothing needs
// them before the first connection. The functions of libpq that the program and its tests call
// are defined here instead, each passing its call on to libpq's own, which the first call loads.
// A function not listed here fails to link: add it to the list below.
namespace {

// The object is a static inside the function, not a global, so it is built when control first gets
// here. That keeps start-up free of it, and a libpq call made while another source file still
// initialises its own globals finds it ready. C++ also guarantees that two threads arriving here
// together build it once.
LibraryOnDemand& libpq()
{
  // The name carries the number of the binary interface, as installed with the runtime library;
  // the bare libpq.so usually comes only with the development package. The second text is the
  // wording for people.
  static LibraryOnDemand library("libpq.so.5", "the PostgreSQL client library");
  return library;
}

}  // namespace

// Takes the return type, the name, the parameter list and the argument list of one function. Both
// lists need their own parentheses: the preprocessor splits at commas, and only the parentheses
// keep (res, tup_num, field_num) together as one macro argument. The argument list must repeat the
// parameter names in the declared order, since two swapped ints would still compile. For example,
// the entry for PQntuples becomes RELAVO_PASS_ON_C(libpq(), int, PQntuples, (const PGresult* res),
// (res)).
#define RELAVO_FROM_LIBPQ(Return, Name, Parameters, Arguments) \
  RELAVO_PASS_ON_C(libpq(), Return, Name, Parameters, Arguments)

// The entries are in alphabetical order, capitals before small letters. Return and parameter types
// have to agree with the declarations in libpq-fe.h, which is included above and names the same
// functions. Releasing functions belong in the list beside those that allocate: PQclear for
// results, PQfreeCancel for PQgetCancel, PQconninfoFree for PQconndefaults, and PQfreemem for the
// texts of PQencryptPasswordConn and the buffers of PQgetCopyData.
RELAVO_FROM_LIBPQ(int, PQbackendPID, (const PGconn* conn), (conn))
RELAVO_FROM_LIBPQ(int, PQcancel, (PGcancel * cancel, char* errbuf, int errbufsize), (cancel, errbuf, errbufsize))
RELAVO_FROM_LIBPQ(void, PQclear, (PGresult * res), (res))
RELAVO_FROM_LIBPQ(char*, PQcmdTuples, (PGresult * res), (res))
RELAVO_FROM_LIBPQ(PQconninfoOption*, PQconndefaults, (void), ())
RELAVO_FROM_LIBPQ(PostgresPollingStatusType, PQconnectPoll, (PGconn * conn), (conn))
RELAVO_FROM_LIBPQ(PGconn*, PQconnectStartParams,
                  (const char* const* keywords, const char* const* values, int expand_dbname),
                  (keywords, values, expand_dbname))
RELAVO_FROM_LIBPQ(PGconn*, PQconnectdbParams,
                  (const char* const* keywords, const char* const* values, int expand_dbname),
                  (keywords, values, expand_dbname))
RELAVO_FROM_LIBPQ(int, PQconnectionNeedsPassword, (const PGconn* conn), (conn))
RELAVO_FROM_LIBPQ(int, PQconnectionUsedPassword, (const PGconn* conn), (conn))
RELAVO_FROM_LIBPQ(void, PQconninfoFree, (PQconninfoOption * connOptions), (connOptions))
RELAVO_FROM_LIBPQ(int, PQconsumeInput, (PGconn * conn), (conn))
RELAVO_FROM_LIBPQ(char*, PQencryptPasswordConn,
                  (PGconn * conn, const char* passwd, const char* user, const char* algorithm),
                  (conn, passwd, user, algorithm))
RELAVO_FROM_LIBPQ(char*, PQerrorMessage, (const PGconn* conn), (conn))
RELAVO_FROM_LIBPQ(size_t, PQescapeStringConn, (PGconn * conn, char* to, const char* from, size_t length, int* error),
                  (conn, to, from, length, error))
RELAVO_FROM_LIBPQ(PGresult*, PQexec, (PGconn * conn, const char* query), (conn, query))
RELAVO_FROM_LIBPQ(PGresult*, PQexecParams,
                  (PGconn * conn, const char* command, int nParams, const Oid* paramTypes,
                   const char* const* paramValues, const int* paramLengths, const int* paramFormats, int resultFormat),
                  (conn, command, nParams, paramTypes, paramValues, paramLengths, paramFormats, resultFormat))
RELAVO_FROM_LIBPQ(PGresult*, PQexecPrepared,
                  (PGconn * conn, const char* stmtName, int nParams, const char* const* paramValues,
                   const int* paramLengths, const int* paramFormats, int resultFormat),
                  (conn, stmtName, nParams, paramValues, paramLengths, paramFormats, resultFormat))
RELAVO_FROM_LIBPQ(void, PQfinish, (PGconn * conn), (conn))
RELAVO_FROM_LIBPQ(char*, PQfname, (const PGresult* res, int field_num), (res, field_num))
RELAVO_FROM_LIBPQ(int, PQfnumber, (const PGresult* res, const char* field_name), (res, field_name))
RELAVO_FROM_LIBPQ(void, PQfreeCancel, (PGcancel * cancel), (cancel))
RELAVO_FROM_LIBPQ(void, PQfreemem, (void* ptr), (ptr))
RELAVO_FROM_LIBPQ(Oid, PQftype, (const PGresult* res, int field_num), (res, field_num))
RELAVO_FROM_LIBPQ(PGcancel*, PQgetCancel, (PGconn * conn), (conn))
RELAVO_FROM_LIBPQ(int, PQgetCopyData, (PGconn * conn, char** buffer, int async), (conn, buffer, async))
RELAVO_FROM_LIBPQ(PGresult*, PQgetResult, (PGconn * conn), (conn))
RELAVO_FROM_LIBPQ(int, PQgetisnull, (const PGresult* res, int tup_num, int field_num), (res, tup_num, field_num))
RELAVO_FROM_LIBPQ(int, PQgetlength, (const PGresult* res, int tup_num, int field_num), (res, tup_num, field_num))
RELAVO_FROM_LIBPQ(char*, PQgetvalue, (const PGresult* res, int tup_num, int field_num), (res, tup_num, field_num))
RELAVO_FROM_LIBPQ(int, PQisBusy, (PGconn * conn), (conn))
RELAVO_FROM_LIBPQ(PGresult*, PQmakeEmptyPGresult, (PGconn * conn, ExecStatusType status), (conn, status))
RELAVO_FROM_LIBPQ(int, PQnfields, (const PGresult* res), (res))
RELAVO_FROM_LIBPQ(PGnotify*, PQnotifies, (PGconn * conn), (conn))
RELAVO_FROM_LIBPQ(int, PQntuples, (const PGresult* res), (res))
RELAVO_FROM_LIBPQ(PGresult*, PQprepare,
                  (PGconn * conn, const char* stmtName, const char* query, int nParams, const Oid* paramTypes),
                  (conn, stmtName, query, nParams, paramTypes))
RELAVO_FROM_LIBPQ(char*, PQresultErrorField, (const PGresult* res, int fieldcode), (res, fieldcode))
RELAVO_FROM_LIBPQ(char*, PQresultErrorMessage, (const PGresult* res), (res))
RELAVO_FROM_LIBPQ(size_t, PQresultMemorySize, (const PGresult* res), (res))
RELAVO_FROM_LIBPQ(ExecStatusType, PQresultStatus, (const PGresult* res), (res))
RELAVO_FROM_LIBPQ(char*, PQresultVerboseErrorMessage,
                  (const PGresult* res, PGVerbosity verbosity, PGContextVisibility show_context),
                  (res, verbosity, show_context))
RELAVO_FROM_LIBPQ(int, PQsendQuery, (PGconn * conn, const char* query), (conn, query))
RELAVO_FROM_LIBPQ(int, PQsendQueryParams,
                  (PGconn * conn, const char* command, int nParams, const Oid* paramTypes,
                   const char* const* paramValues, const int* paramLengths, const int* paramFormats, int resultFormat),
                  (conn, command, nParams, paramTypes, paramValues, paramLengths, paramFormats, resultFormat))
RELAVO_FROM_LIBPQ(PGVerbosity, PQsetErrorVerbosity, (PGconn * conn, PGVerbosity verbosity), (conn, verbosity))
RELAVO_FROM_LIBPQ(PQnoticeReceiver, PQsetNoticeReceiver, (PGconn * conn, PQnoticeReceiver proc, void* arg),
                  (conn, proc, arg))
RELAVO_FROM_LIBPQ(int, PQsetResultAttrs, (PGresult * res, int numAttributes, PGresAttDesc* attDescs),
                  (res, numAttributes, attDescs))
RELAVO_FROM_LIBPQ(int, PQsetSingleRowMode, (PGconn * conn), (conn))
RELAVO_FROM_LIBPQ(int, PQsetvalue, (PGresult * res, int tup_num, int field_num, char* value, int len),
                  (res, tup_num, field_num, value, len))
RELAVO_FROM_LIBPQ(int, PQsocket, (const PGconn* conn), (conn))
RELAVO_FROM_LIBPQ(ConnStatusType, PQstatus, (const PGconn* conn), (conn))
RELAVO_FROM_LIBPQ(PGTransactionStatusType, PQtransactionStatus, (const PGconn* conn), (conn))
RELAVO_FROM_LIBPQ(char*, PQuser, (const PGconn* conn), (conn))
