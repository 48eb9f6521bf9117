-- No table of the program is read by a parallel plan. The hash tables of a parallel plan lie in
-- shared memory, outside the bound of a server process's own memory, and grow with work_mem, which
-- any login may set. The server is the guard (scripts/pg-cluster: no parallel worker starts, and
-- what a process maps in all is bounded), as a login may still have a parallel plan made over the
-- catalogs or without any table; this keeps the program's own statements, which are short and
-- gain nothing from workers, out of such plans. Runs after every file that makes tables.
DO $$
DECLARE
  v_rel regclass;
BEGIN
  FOR v_rel IN
    SELECT c.oid::regclass
      FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace
     WHERE n.nspname IN ('public', 'tracking') AND c.relkind = 'r'
  LOOP
    EXECUTE format('ALTER TABLE %s SET (parallel_workers = 0)', v_rel);
  END LOOP;
END
$$;
