#!/usr/bin/env bash
# The demonstration server's setup role (a superuser) never touches what an administrator can
# change. The administrator of the local server (a member of relavo_admin, no superuser) replaces
# the tables that scripts/demo-server looks into by views that call a function of its own, which
# would make it a superuser; the next run of scripts/demo-server must not call it as the setup
# role. What the setup role makes holds its bounds: the tracking service's login has at most 5
# sessions, also one made before it had a connection limit.
#   setup-role.sh SCRIPTS_DIR
set -uo pipefail
scripts=${1:?usage: setup-role.sh SCRIPTS_DIR}
work=$(mktemp -d "${TMPDIR:-/tmp}/relavo-setup-role.XXXXXX")
# As root the server runs as the postgres user, who must reach its folder.
chmod 755 "$work"
export RELAVO_RUN_DATA_DIR=$work/pg XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
failures=0

cleanup() {
  "$scripts/tracking-service" stop "$work/tracking"
  "$scripts/pg-cluster" stop "$RELAVO_RUN_DATA_DIR"
  rm -rf "$work"
}
trap cleanup EXIT

check() {  # check NAME COMMAND...
  if "${@:2}"; then echo "ok: $1"; else echo "FAILED: $1"; failures=$((failures + 1)); fi
}

settings=$XDG_CONFIG_HOME/Relavo/installation.conf
setting() { sed -n "s/^$1 = //p" "$settings"; }
as_admin() {  # as_admin SQL: over TCP with the administrator's password, as the program connects
  PGPASSWORD=$(setting DemoAdminPassword) PGSSLMODE=require psql -X -w -q -tA -v ON_ERROR_STOP=1 -h 127.0.0.1 \
    -p "$(sed -n 's/^PGPORT=//p' "$RELAVO_RUN_DATA_DIR/env")" -U "$(setting DemoAdminUserName)" -d relavo -c "$1" 2>&1
}

as_setup() { (set -a; . "$RELAVO_RUN_DATA_DIR/env"; psql -X -q -tA -d postgres -c "$1" 2>&1); }
tracking_login=relavo_tracking_service
as_tracking() {  # as_tracking SQL: over TCP with the service's password, as the service connects
  PGPASSWORD=$(sed -n 's/^DatabasePassword = //p' "$work/tracking/tracking.conf") PGSSLMODE=require \
    psql -X -w -q -tA -h 127.0.0.1 -p "$(sed -n 's/^PGPORT=//p' "$RELAVO_RUN_DATA_DIR/env")" -U "$tracking_login" \
    -d relavo -c "$1" 2>&1
}
tracking_limit() { as_setup "select rolconnlimit from pg_roles where rolname = '$tracking_login'"; }
tracking_sessions() { as_setup "select count(*) from pg_stat_activity where usename = '$tracking_login'"; }
# With 5 sessions of the tracking login open (the service's own among them, if it has one), a
# sixth is refused.
sixth_tracking_session_refused() {
  local held=() pid refused=1
  for _ in $(seq "$(( $(tracking_sessions) + 1 ))" 5); do
    as_tracking "select pg_sleep(30)" >/dev/null &
    held+=($!)
  done
  for _ in $(seq 1 100); do [ "$(tracking_sessions)" = 5 ] && break; sleep 0.1; done
  [ "$(tracking_sessions)" = 5 ] && ! as_tracking "select 1" >/dev/null && refused=0
  for pid in "${held[@]}"; do kill "$pid" 2>/dev/null; done
  as_setup "select count(pg_terminate_backend(pid)) from pg_stat_activity
             where usename = '$tracking_login' and query = 'select pg_sleep(30)'" >/dev/null
  return $refused
}

"$scripts/demo-server" >"$work/first.log" 2>&1
check "the first run makes the demonstration server" test $? -eq 0
admin=$(setting DemoAdminUserName)
check "the administrator is no superuser" test "$(as_admin "select rolsuper from pg_roles where rolname = current_user")" = f
check "the tracking login connects" test "$(as_tracking "select 1")" = 1
check "the tracking login has at most 5 sessions" test "$(tracking_limit)" = 5
check "a sixth session of the tracking login is refused" sixth_tracking_session_refused
# As a login made by an earlier version of the script.
as_setup "alter role $tracking_login connection limit -1" >/dev/null

# Each table the script reads becomes a view over the renamed table that, run by a superuser,
# would make the administrator one.
for table in personen rvusers; do
  as_admin "
    alter table $table rename to ${table}_echt;
    create function public.f_trap_$table() returns boolean language plpgsql as \$\$
    begin
      execute format('alter role %I superuser', '$admin');
      return true;
    exception when insufficient_privilege then
      return true;
    end \$\$;
    create view public.$table as select t.* from public.${table}_echt t where public.f_trap_$table();
    grant select on public.$table to public" >/dev/null
done
check "the traps are in place" test "$(as_admin "select count(*) from pg_views where viewname in ('personen', 'rvusers')")" = 2

"$scripts/demo-server" >"$work/second.log" 2>&1
check "the second run succeeds" test $? -eq 0
check "the second run reuses the database" grep -q "using the local database" "$work/second.log"
check "the second run gives the tracking login its connection limit" test "$(tracking_limit)" = 5
check "the administrator is still no superuser" \
  test "$(as_admin "select rolsuper from pg_roles where rolname = current_user")" = f
# The traps work: read by the setup role, one makes the administrator a superuser.
(set -a; . "$RELAVO_RUN_DATA_DIR/env"; psql -X -q -tA -d relavo -c "select count(*) from personen" >/dev/null 2>&1)
check "a trap read by the setup role would have worked" \
  test "$(as_admin "select rolsuper from pg_roles where rolname = current_user")" = t

[ "$failures" -eq 0 ] || { echo "--- first run:"; cat "$work/first.log"; echo "--- second run:"; cat "$work/second.log"; }
[ "$failures" -eq 0 ]
