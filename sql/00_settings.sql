-- Extensions, database settings and the group roles. Roles are cluster-wide and several test
-- databases are built at once, so the roles are made in a way that tolerates a concurrent twin.
CREATE EXTENSION IF NOT EXISTS citext;

DO $$
BEGIN
  EXECUTE format('ALTER DATABASE %I SET timezone = %L', current_database(), 'Europe/Berlin');
END
$$;
SET timezone = 'Europe/Berlin';

-- Group roles. relavo_users holds what every user may do; relavo_admin owns the schema objects,
-- and membership of it is the administrator right. Test programs build databases in parallel,
-- so a twin that creates the same role at the same moment is tolerated.
DO $$
DECLARE
  v_role text;
BEGIN
  FOREACH v_role IN ARRAY ARRAY['relavo_users', 'relavo_admin'] LOOP
    BEGIN
      EXECUTE format('CREATE ROLE %I NOLOGIN', v_role);
    EXCEPTION WHEN duplicate_object OR unique_violation THEN
      NULL;
    END;
  END LOOP;
  -- Administrators may end sessions (never a superuser's).
  BEGIN
    GRANT pg_signal_backend TO relavo_admin;
  EXCEPTION WHEN duplicate_object OR unique_violation THEN
    NULL;
  END;
END
$$;
