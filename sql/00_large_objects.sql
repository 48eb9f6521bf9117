-- No login stores large objects: PostgreSQL lets every role make them, of any size and outside
-- every table and its bounds, and the program uses none. Only a superuser (the owner of the
-- functions) can take the functions away, so this runs as the setup role: in a new database from
-- 00_settings.sql, and by scripts/pg-cluster in the databases a cluster comes with (postgres and
-- template1), which every login may connect to.
-- Nor does a session's statement fill the disk under every other session with temporary files (a
-- sort or hash that outgrows its memory), whatever its login: 5 GB leaves a sort over millions of
-- records with their texts room and stays far below a server's free disk. Only a superuser may
-- set the bound, and so lift it, in a session or for a role.
\set ON_ERROR_STOP 1
SET client_min_messages = warning;
DO $$
DECLARE
  v_fn regprocedure;
BEGIN
  IF NOT (SELECT r.rolsuper FROM pg_catalog.pg_roles r WHERE r.rolname = current_user) THEN
    RAISE EXCEPTION 'Die Funktionen für große Objekte (lo_create, lo_from_bytea, ...) kann nur ein Superuser sperren: '
                    'bitte richten Sie die Datenbank als Superuser ein.';
  END IF;
  FOR v_fn IN
    SELECT p.oid::regprocedure FROM pg_catalog.pg_proc p
     WHERE p.pronamespace = 'pg_catalog'::regnamespace AND (p.proname LIKE 'lo\_%' OR p.proname IN ('loread', 'lowrite'))
  LOOP
    EXECUTE format('REVOKE EXECUTE ON FUNCTION %s FROM PUBLIC', v_fn);
  END LOOP;
  EXECUTE format('ALTER DATABASE %I SET temp_file_limit = %L', pg_catalog.current_database(), '5GB');
END
$$;
