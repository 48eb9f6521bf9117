-- Ownership and privileges. relavo_admin owns every object, so that its members (the
-- administrators) can change the schema; relavo_users gets what every user needs. No client
-- logs in as a superuser. Runs after every file that makes tables, views or functions.
DO $$
DECLARE
  v_obj record;
BEGIN
  FOR v_obj IN
    SELECT c.oid::regclass AS name, c.relkind
      FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
     WHERE n.nspname = 'public' AND c.relkind IN ('r', 'v', 'm', 'S', 'p')
       -- sequences of serial columns follow their table
       AND NOT EXISTS (SELECT 1 FROM pg_depend d
                        WHERE d.classid = 'pg_class'::regclass AND d.objid = c.oid AND d.deptype IN ('a', 'i'))
  LOOP
    EXECUTE format('ALTER %s %s OWNER TO relavo_admin',
                   CASE v_obj.relkind WHEN 'S' THEN 'SEQUENCE' WHEN 'v' THEN 'VIEW'
                                      WHEN 'm' THEN 'MATERIALIZED VIEW' ELSE 'TABLE' END,
                   v_obj.name);
  END LOOP;
  FOR v_obj IN
    SELECT p.oid::regprocedure AS name
      FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
     WHERE n.nspname = 'public'
       AND NOT EXISTS (SELECT 1 FROM pg_depend d WHERE d.objid = p.oid AND d.deptype = 'e')
  LOOP
    EXECUTE format('ALTER FUNCTION %s OWNER TO relavo_admin', v_obj.name);
  END LOOP;
END
$$;

GRANT USAGE, CREATE ON SCHEMA public TO relavo_admin;
GRANT USAGE ON SCHEMA public TO relavo_users;
GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO relavo_users;
GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA public TO relavo_users;

-- Installation-wide data and the user table are written only by administrators (schema updates,
-- user management); users read them.
REVOKE INSERT, UPDATE, DELETE ON system, rv_customers, rvusers FROM relavo_users;
REVOKE UPDATE, DELETE ON rv_log FROM relavo_users;

-- Functions that run with their owner's rights are for users only.
DO $$
DECLARE
  v_fn regprocedure;
BEGIN
  FOR v_fn IN
    SELECT p.oid::regprocedure
      FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace
     WHERE n.nspname = 'public' AND p.prosecdef
  LOOP
    EXECUTE format('REVOKE EXECUTE ON FUNCTION %s FROM PUBLIC', v_fn);
    EXECUTE format('GRANT EXECUTE ON FUNCTION %s TO relavo_users, relavo_admin', v_fn);
  END LOOP;
END
$$;

-- The clients and sessions of the one-login rule are written only through their functions.
REVOKE ALL ON rv_clients, rv_sessions FROM relavo_users;
