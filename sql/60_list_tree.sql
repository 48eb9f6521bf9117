-- The tree of lists beside the CRM list: distribution lists, departments and company types one
-- tree after another, read through one of two views, and the rows each user keeps open.

-- One row per open tree entry and user. The client sends its insert on every expansion, also for
-- a pair stored already (the same entry opened in a second window), with ON CONFLICT DO NOTHING
-- on the pair. A login reads and writes only its own rows.
CREATE TABLE verteiler_expanded (
  verteiler_id integer NOT NULL REFERENCES verteiler ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED,
  rvusers_id integer NOT NULL REFERENCES rvusers ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED,
  PRIMARY KEY (verteiler_id, rvusers_id)
);

CREATE TABLE ressorts_expanded (
  ressorts_id integer NOT NULL REFERENCES ressorts ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED,
  rvusers_id integer NOT NULL REFERENCES rvusers ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED,
  PRIMARY KEY (ressorts_id, rvusers_id)
);

CREATE TABLE companytypes_expanded (
  companytypes_id integer NOT NULL REFERENCES companytypes ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED,
  rvusers_id integer NOT NULL REFERENCES rvusers ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED,
  PRIMARY KEY (companytypes_id, rvusers_id)
);

DO $$
DECLARE
  v_table text;
BEGIN
  FOREACH v_table IN ARRAY ARRAY['verteiler_expanded', 'ressorts_expanded', 'companytypes_expanded']
  LOOP
    EXECUTE format('ALTER TABLE %I ENABLE ROW LEVEL SECURITY', v_table);
    EXECUTE format('CREATE POLICY %I ON %I USING (rvusers_id = f_rvusers_get_current_id()) '
                   'WITH CHECK (rvusers_id = f_rvusers_get_current_id())', v_table || '_own', v_table);
  END LOOP;
END
$$;

-- Closes the caller's entry p_id of the tree p_table ('verteiler', 'ressorts' or 'companytypes').
-- The only way to remove such a row: a login that could delete from these tables could lock them,
-- and every user's tree reads them (50_grants.sql).
CREATE FUNCTION f_tree_collapse(p_table text, p_id integer) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
BEGIN
  IF p_table NOT IN ('verteiler', 'ressorts', 'companytypes') THEN
    RAISE EXCEPTION 'Die Tabelle "%" hat keinen Baum.', p_table USING ERRCODE = 'invalid_parameter_value';
  END IF;
  EXECUTE format('DELETE FROM public.%I e WHERE e.%I = $1 AND e.rvusers_id = public.f_rvusers_get_current_id()',
                 p_table || '_expanded', p_table || '_id')
    USING p_id;
END
$$;

-- Every node of the three trees as the caller may see it, with its own count, its ancestors, its
-- place in tree order and whether the caller shows it (all its ancestors open). The fixed top
-- rows (lists 3 and 2, department 1, company type 1) are always open. Private lists of others
-- and everything below them stay out, since the walk starts at the top rows and the row rules of
-- verteiler hide them.
CREATE VIEW vw_list_tree_nodes WITH (security_invoker = true) AS
WITH RECURSIVE
me (id) AS (SELECT f_rvusers_get_current_id()),
ressort_links (ressorts_id, n) AS (
  SELECT l.ressorts_id, count(*) FROM (
    SELECT ressorts_id FROM personen_ressorts
    UNION ALL SELECT ressorts_id FROM jobs_ressorts
    UNION ALL SELECT ressorts_id FROM companyunits_ressorts
    UNION ALL SELECT ressorts_id FROM companies_ressorts) l
  GROUP BY l.ressorts_id
),
type_companies (companytypes_id, n) AS (
  SELECT c.companytypes_id, count(*) FROM companies c WHERE c.companytypes_id IS NOT NULL GROUP BY 1
),
lists (id, level, parent_ids, sortkey, shown, open) AS (
  SELECT v.id, 1, ARRAY[coalesce(v.parent_id, 1)], ARRAY[CASE v.id WHEN 3 THEN '1' ELSE '2' END], true, true
    FROM verteiler v WHERE v.id IN (2, 3)
  UNION ALL
  SELECT v.id, t.level + 1, t.parent_ids || v.parent_id,
         t.sortkey || (f_getorderbyfriendlyversion(coalesce(v.bezeichnung, '')) || chr(1) || v.id::text),
         t.shown AND t.open,
         EXISTS (SELECT 1 FROM verteiler_expanded e, me WHERE e.verteiler_id = v.id AND e.rvusers_id = me.id)
    FROM verteiler v JOIN lists t ON v.parent_id = t.id
   WHERE t.level < 1000
),
departments (id, level, parent_ids, sortkey, shown, open) AS (
  SELECT r.id, 1, ARRAY[]::integer[], ARRAY['1'], true, true FROM ressorts r WHERE r.id = 1
  UNION ALL
  SELECT r.id, t.level + 1, t.parent_ids || r.parent_id,
         t.sortkey || (f_getorderbyfriendlyversion(coalesce(r.name, '')) || chr(1) || r.id::text),
         t.shown AND t.open,
         EXISTS (SELECT 1 FROM ressorts_expanded e, me WHERE e.ressorts_id = r.id AND e.rvusers_id = me.id)
    FROM ressorts r JOIN departments t ON r.parent_id = t.id
   WHERE t.level < 1000 AND r.id <> 1
),
types (id, level, parent_ids, sortkey, shown, open) AS (
  SELECT c.id, 1, ARRAY[]::integer[], ARRAY['1'], true, true FROM companytypes c WHERE c.id = 1
  UNION ALL
  SELECT c.id, t.level + 1, t.parent_ids || c.parent_id,
         t.sortkey || (f_getorderbyfriendlyversion(coalesce(c.name, '')) || chr(1) || c.id::text),
         t.shown AND t.open,
         EXISTS (SELECT 1 FROM companytypes_expanded e, me WHERE e.companytypes_id = c.id AND e.rvusers_id = me.id)
    FROM companytypes c JOIN types t ON c.parent_id = t.id
   WHERE t.level < 1000 AND c.id <> 1
)
SELECT 1 AS tree, t.id, v.bezeichnung AS name, v.num_eintraege::bigint AS own_count,
       EXISTS (SELECT 1 FROM verteiler s WHERE s.parent_id = v.id) AS hassubs,
       CASE WHEN v.suchabfrage ? 'personen' THEN (v.suchabfrage -> 'personen')::text
            ELSE nullif(v.personenquery, '') END AS personenquery,
       CASE WHEN v.suchabfrage ? 'companyunits' THEN (v.suchabfrage -> 'companyunits')::text
            ELSE nullif(v.companiesquery, '') END AS companiesquery,
       'verteiler:' || t.id AS model_id, 'verteiler'::text AS "table", t.level, t.open AS opensubs,
       CASE WHEN t.level > 1 THEN 'verteiler:' || v.parent_id END AS parent_model_id, t.parent_ids,
       v.verteilertyp_id AS typ_id, v.parent_id, t.sortkey, t.shown
  FROM lists t JOIN verteiler v ON v.id = t.id
UNION ALL
SELECT 2, t.id, r.name, coalesce(l.n, 0), EXISTS (SELECT 1 FROM ressorts s WHERE s.parent_id = r.id AND s.id <> 1),
       NULL, NULL, 'ressorts:' || t.id, 'ressorts'::text, t.level, t.open,
       CASE WHEN t.level > 1 THEN 'ressorts:' || r.parent_id END, t.parent_ids, 0, r.parent_id, t.sortkey, t.shown
  FROM departments t JOIN ressorts r ON r.id = t.id LEFT JOIN ressort_links l ON l.ressorts_id = t.id
UNION ALL
SELECT 3, t.id, c.name, coalesce(n.n, 0), EXISTS (SELECT 1 FROM companytypes s WHERE s.parent_id = c.id AND s.id <> 1),
       NULL, NULL, 'companytypes:' || t.id, 'companytypes'::text, t.level, t.open,
       CASE WHEN t.level > 1 THEN 'companytypes:' || c.parent_id END, t.parent_ids, 0, c.parent_id, t.sortkey,
       t.shown
  FROM types t JOIN companytypes c ON c.id = t.id LEFT JOIN type_companies n ON n.companytypes_id = t.id;

-- The tree as the main window reads it, in tree order, each row after its parent: the rows the
-- caller shows, the badge being the entry's own count. The client reads the columns by position
-- (after the id): name, count, has-subs as the text 'true' or 'false', the two parts of a
-- search-based list's structured search (the SQL texts of older lists only mark them as such and
-- are never run), record id, table, level, open, parent's record id, ancestors, type, parent.
CREATE VIEW vw_hllist_verteiler_companytypes_ressorts_recursive WITH (security_invoker = true) AS
SELECT n.id, n.name, n.own_count AS num_eintraege, CASE WHEN n.hassubs THEN 'true' ELSE 'false' END AS hassubs,
       n.personenquery, n.companiesquery, n.model_id, n."table", n.level, n.opensubs, n.parent_model_id,
       n.parent_ids, n.typ_id, n.parent_id
  FROM vw_list_tree_nodes n
 WHERE n.shown
 ORDER BY n.tree, n.sortkey;

-- The same rows, the badge summing the counts of the entry and of all entries below it. Each
-- entry adds its count to every entry on its way up (its ancestors, one level above it or more),
-- so the sums take one pass over the paths instead of comparing every entry with every other.
CREATE VIEW vw_hllist_verteiler_companytypes_ressorts_recursive_numofsubs WITH (security_invoker = true) AS
WITH nodes AS MATERIALIZED (SELECT * FROM vw_list_tree_nodes),
-- Each entry once for every ancestor on its way (an id the path names twice counts once). Kept
-- apart, so that the planner joins the pairs by ancestor instead of every entry with every other.
paths (tree, ancestor, level, own_count) AS MATERIALIZED (
  SELECT m.tree, a.id, m.level, m.own_count
    FROM nodes m CROSS JOIN LATERAL unnest(m.parent_ids) WITH ORDINALITY AS a (id, k)
   WHERE array_position(m.parent_ids, a.id) = a.k
),
places (tree, id, level) AS (SELECT DISTINCT n.tree, n.id, n.level FROM nodes n WHERE n.shown),
below (tree, id, level, total) AS (
  SELECT p.tree, p.id, p.level, sum(w.own_count)
    FROM paths w JOIN places p ON p.tree = w.tree AND p.id = w.ancestor AND p.level < w.level
   GROUP BY p.tree, p.id, p.level
)
SELECT n.id, n.name, n.own_count + coalesce(b.total, 0)::bigint AS num_eintraege,
       CASE WHEN n.hassubs THEN 'true' ELSE 'false' END AS hassubs,
       n.personenquery, n.companiesquery, n.model_id, n."table", n.level, n.opensubs, n.parent_model_id,
       n.parent_ids, n.typ_id, n.parent_id
  FROM nodes n
  LEFT JOIN below b ON b.tree = n.tree AND b.id = n.id AND b.level = n.level
 WHERE n.shown
 ORDER BY n.tree, n.sortkey;
