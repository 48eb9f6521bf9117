-- What one login may take of what every session of the cluster shares, whatever its rights. Only
-- a superuser (the owner of the functions and databases) can take these away, so this runs as the
-- setup role: in a new database from 00_settings.sql, and by scripts/pg-cluster in the databases a
-- cluster comes with (postgres and template1), which every login may connect to.
-- - No large objects: PostgreSQL lets every role make them, of any size and outside every table
--   and its bounds, and the program uses none.
-- - No advisory locks: they live in the server's one lock table, and a session keeps those it
--   took until it ends, also after an error and while idle, so that one login without any right
--   that takes a few hundred thousand fills the table, and no other session connects or locks
--   anything until that session ends. The program takes none; releasing stays everybody's (a
--   trial run of a statement, f_sql_check, releases what the statement took).
-- - No temporary tables: they lie outside temp_file_limit, and in a function that forgets its
--   schema one could stand in for a real table.
-- - A session's temporary files (a sort or hash that outgrows its memory) stop at 5 GB: that
--   leaves a sort over millions of records with their texts room and stays far below a server's
--   free disk. Only a superuser may set the bound, and so lift it, in a session or for a role.
\set ON_ERROR_STOP 1
SET client_min_messages = warning;
DO $$
DECLARE
  v_fn regprocedure;
BEGIN
  IF NOT (SELECT r.rolsuper FROM pg_catalog.pg_roles r WHERE r.rolname = current_user) THEN
    RAISE EXCEPTION 'Die Funktionen für große Objekte (lo_create, lo_from_bytea, ...) und für Sperren '
                    '(pg_advisory_lock, ...) kann nur ein Superuser sperren: bitte richten Sie die Datenbank als '
                    'Superuser ein.';
  END IF;
  FOR v_fn IN
    SELECT p.oid::regprocedure FROM pg_catalog.pg_proc p
     WHERE p.pronamespace = 'pg_catalog'::regnamespace
       AND (p.proname LIKE 'lo\_%' OR p.proname IN ('loread', 'lowrite')
            OR p.proname ~ '^pg_(try_)?advisory_(xact_)?lock(_shared)?$')
  LOOP
    EXECUTE format('REVOKE EXECUTE ON FUNCTION %s FROM PUBLIC', v_fn);
  END LOOP;
  EXECUTE format('REVOKE TEMPORARY ON DATABASE %I FROM PUBLIC', pg_catalog.current_database());
  EXECUTE format('ALTER DATABASE %I SET temp_file_limit = %L', pg_catalog.current_database(), '5GB');
END
$$;
