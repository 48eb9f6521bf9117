-- What only the cluster's setup role may do, and all it does: the extension, the database's
-- settings and privileges (what no login may take of what all sessions share, 00_login_bounds.sql,
-- among them), the group roles and the one function that limits user logins. The
-- schema and its data are then written by schema.sql on a login of relavo_admin that is no
-- superuser, so that no trigger an administrator planted ever runs with superuser rights.
-- Run as:   psql -v ON_ERROR_STOP=1 -f 00_settings.sql   (setup role, in the new database)
-- Roles are cluster-wide and several test databases are built at once, so the roles are made in
-- a way that tolerates a concurrent twin.
\set ON_ERROR_STOP 1
SET client_min_messages = warning;

CREATE EXTENSION IF NOT EXISTS citext;

-- Group roles. relavo_users holds what every user may do; relavo_admin owns the schema objects,
-- and membership of it is the administrator right; relavo_upload may read the password of the
-- picture upload (every user by default; an administrator may narrow it to single logins);
-- relavo_shared_login marks a login that many people share (the demonstration login), which the
-- rule of one client per login leaves alone (07_connections.sql); relavo_tracking is the tracking
-- service's login, which records opens, clicks and unsubscriptions and answers the program's
-- questions about them (73_tracking.sql), and nothing else.
DO $$
DECLARE
  v_role text;
BEGIN
  FOREACH v_role IN ARRAY ARRAY['relavo_users', 'relavo_admin', 'relavo_upload', 'relavo_shared_login', 'relavo_tracking'] LOOP
    BEGIN
      EXECUTE format('CREATE ROLE %I NOLOGIN', v_role);
      IF v_role = 'relavo_upload' THEN
        GRANT relavo_upload TO relavo_users;
      END IF;
    EXCEPTION WHEN duplicate_object OR unique_violation THEN
      NULL;
    END;
  END LOOP;
  -- Administrators may end sessions (never a superuser's). The session functions, which run as
  -- relavo_admin, must see when every session of a login started, which pg_stat_activity shows
  -- only to the session's own role or to pg_read_all_stats.
  BEGIN
    GRANT pg_signal_backend, pg_read_all_stats TO relavo_admin;
  EXCEPTION WHEN duplicate_object OR unique_violation THEN
    NULL;
  END;
END
$$;

-- The logins of this database that have a right to write records: only they may change and delete
-- rows of the record tables at all (the rights then narrow which), so that a login without any
-- right can lock neither such a table nor its rows (27_rights.sql). One group per database,
-- named after its oid, as a login's rights are those of a database; the users rows keep its
-- members (25_user_logins.sql). A group left by a dropped database of the same oid starts empty.
DO $$
DECLARE
  v_group text := 'relavo_writers_' || (SELECT d.oid FROM pg_catalog.pg_database d
                                         WHERE d.datname = pg_catalog.current_database());
  v_member text;
BEGIN
  BEGIN
    EXECUTE format('CREATE ROLE %I NOLOGIN', v_group);
  EXCEPTION WHEN duplicate_object OR unique_violation THEN
    FOR v_member IN SELECT m.member::regrole::text FROM pg_catalog.pg_auth_members m
                     WHERE m.roleid = v_group::regrole LOOP
      EXECUTE format('REVOKE %I FROM %s', v_group, v_member);
    END LOOP;
  END;
END
$$;

-- A desktop client sends short transactions and never leaves one open while the user thinks, so:
-- a statement that waits 10 s for a lock fails instead of freezing the window behind someone
-- else's exclusive lock (or a schema update queued behind it), and a session that sits idle in an
-- open transaction for a minute is ended, which releases what it holds. The client reconnects.
DO $$
BEGIN
  EXECUTE format('ALTER DATABASE %I SET timezone = %L', current_database(), 'Europe/Berlin');
  EXECUTE format('ALTER DATABASE %I SET lock_timeout = %L', current_database(), '10s');
  EXECUTE format('ALTER DATABASE %I SET idle_in_transaction_session_timeout = %L', current_database(), '1min');
END
$$;

GRANT USAGE, CREATE ON SCHEMA public TO relavo_admin;
GRANT USAGE ON SCHEMA public TO relavo_users;
-- What the tracking service records lives apart from the records: users reach it only through the
-- service, the service reaches nothing else.
CREATE SCHEMA tracking AUTHORIZATION relavo_admin;
REVOKE ALL ON SCHEMA tracking FROM PUBLIC;
GRANT USAGE ON SCHEMA tracking TO relavo_tracking;

-- The connection limit of a user login. One client holds a few connections (the user connection,
-- its query thread, a sending thread, administrator work), and while a second client takes over
-- the login both hold theirs; 20 leaves room for that and keeps one login from filling the
-- server. The limit is an attribute of each login, so whoever makes a user login calls this
-- (administrators cannot alter roles themselves). Owned by the setup role; it changes nothing
-- but the limit, and only of logins that are users and no superusers.
CREATE FUNCTION f_rvusers_limit_login(p_role text) RETURNS void
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
DECLARE
  v_role pg_catalog.pg_roles%ROWTYPE;
BEGIN
  SELECT * INTO v_role FROM pg_catalog.pg_roles WHERE rolname = p_role;
  IF NOT FOUND OR v_role.rolsuper OR NOT v_role.rolcanlogin
     OR NOT pg_catalog.pg_has_role(v_role.oid, 'relavo_users', 'MEMBER') THEN
    RAISE EXCEPTION '»%« ist kein Benutzerzugang.', p_role;
  END IF;
  EXECUTE format('ALTER ROLE %I CONNECTION LIMIT 20', p_role);
END
$$;
REVOKE ALL ON FUNCTION f_rvusers_limit_login(text) FROM PUBLIC;
GRANT EXECUTE ON FUNCTION f_rvusers_limit_login(text) TO relavo_admin;

\ir 00_login_bounds.sql

-- User logins are made and dropped by relavo_usermaker alone (25_user_logins.sql).
\ir 25_user_logins.sql
