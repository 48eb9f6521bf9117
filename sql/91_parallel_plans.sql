-- No table of the program is read by a parallel plan. The hash tables of a parallel plan lie in
-- shared memory, outside the bound of a server process's own memory (scripts/pg-cluster), and grow
-- with work_mem, which any login may set: one session could fill the server's memory with them.
-- The program's statements are short and gain nothing from parallel workers. Runs after every file
-- that makes tables.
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
