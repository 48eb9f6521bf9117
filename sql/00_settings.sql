-- Extensions, database settings and the group roles. Roles are cluster-wide and several test
-- databases are built at once, so the roles are made in a way that tolerates a concurrent twin.
CREATE EXTENSION IF NOT EXISTS citext;

DO $$
BEGIN
  EXECUTE format('ALTER DATABASE %I SET timezone = %L', current_database(), 'Europe/Berlin');
END
$$;
SET timezone = 'Europe/Berlin';
