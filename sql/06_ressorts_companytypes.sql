-- Departments with their link tables, and company types. Row 1 of each tree is the root; a
-- top-level node has parent 1. Deleting a node deletes its sub-nodes and their links.

CREATE TABLE ressorts (
  id serial PRIMARY KEY,
  name text,
  parent_id integer REFERENCES ressorts ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED
) INHERITS (coretable);
CREATE INDEX ressorts_parent_id_idx ON ressorts (parent_id);

-- One row per link of a record to a department; a pair stands at most once. The creator and the
-- time of a link are the stamp trigger's (41_stamp.sql).
CREATE TABLE personen_ressorts (
  id serial PRIMARY KEY,
  ressorts_id integer NOT NULL REFERENCES ressorts ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED,
  personen_id integer NOT NULL REFERENCES personen ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED,
  UNIQUE (ressorts_id, personen_id)
) INHERITS (coretable);
CREATE INDEX personen_ressorts_personen_id_idx ON personen_ressorts (personen_id);

CREATE TABLE jobs_ressorts (
  id serial PRIMARY KEY,
  ressorts_id integer NOT NULL REFERENCES ressorts ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED,
  jobs_id integer NOT NULL REFERENCES jobs ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED,
  UNIQUE (ressorts_id, jobs_id)
) INHERITS (coretable);
CREATE INDEX jobs_ressorts_jobs_id_idx ON jobs_ressorts (jobs_id);

CREATE TABLE companyunits_ressorts (
  id serial PRIMARY KEY,
  ressorts_id integer NOT NULL REFERENCES ressorts ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED,
  companyunits_id integer NOT NULL
    REFERENCES companyunits ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED,
  UNIQUE (ressorts_id, companyunits_id)
) INHERITS (coretable);
CREATE INDEX companyunits_ressorts_companyunits_id_idx ON companyunits_ressorts (companyunits_id);

CREATE TABLE companies_ressorts (
  id serial PRIMARY KEY,
  ressorts_id integer NOT NULL REFERENCES ressorts ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED,
  companies_id integer NOT NULL REFERENCES companies ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED,
  UNIQUE (ressorts_id, companies_id)
) INHERITS (coretable);
CREATE INDEX companies_ressorts_companies_id_idx ON companies_ressorts (companies_id);

CREATE TABLE companytypes (
  id serial PRIMARY KEY,
  name text,
  parent_id integer REFERENCES companytypes ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED
) INHERITS (coretable);
CREATE INDEX companytypes_parent_id_idx ON companytypes (parent_id);

ALTER TABLE companies
  ADD FOREIGN KEY (companytypes_id) REFERENCES companytypes
    ON DELETE SET NULL DEFERRABLE INITIALLY DEFERRED;

-- Assigning a record to a department it is linked to already changes nothing: the program's
-- statements insert without asking first, and the undo of an assignment removes only the links
-- it made. The member column is the trigger's argument.
CREATE FUNCTION f_trg_ressorts_link_skip_duplicate() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_exists boolean;
BEGIN
  EXECUTE format('SELECT EXISTS (SELECT 1 FROM %s WHERE ressorts_id = $1 AND %I = $2)', TG_RELID::regclass,
                 TG_ARGV[0])
    INTO v_exists USING NEW.ressorts_id, (to_jsonb(NEW) ->> TG_ARGV[0])::integer;
  RETURN CASE WHEN v_exists THEN NULL ELSE NEW END;
END
$$;

CREATE TRIGGER trg_skip_duplicate BEFORE INSERT ON personen_ressorts
  FOR EACH ROW EXECUTE FUNCTION f_trg_ressorts_link_skip_duplicate('personen_id');
CREATE TRIGGER trg_skip_duplicate BEFORE INSERT ON jobs_ressorts
  FOR EACH ROW EXECUTE FUNCTION f_trg_ressorts_link_skip_duplicate('jobs_id');
CREATE TRIGGER trg_skip_duplicate BEFORE INSERT ON companyunits_ressorts
  FOR EACH ROW EXECUTE FUNCTION f_trg_ressorts_link_skip_duplicate('companyunits_id');
CREATE TRIGGER trg_skip_duplicate BEFORE INSERT ON companies_ressorts
  FOR EACH ROW EXECUTE FUNCTION f_trg_ressorts_link_skip_duplicate('companies_id');

-- Both trees (and the projects', 14_lists_tables.sql) stay trees: no node below itself or below
-- one of its own descendants, whoever moves it and however (a drop, a paste, a saved record,
-- psql). Checked at commit, one mover of a tree at a time (the tree's turn), so that two crossing
-- moves cannot both pass. Runs with the owner's rights: the walk must see every node, and only the
-- owner takes a turn.
CREATE FUNCTION f_trg_tree_acyclic() RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_name text;
  v_parent integer;
  v_ancestor integer;
  v_steps integer := 0;
BEGIN
  PERFORM public.f_turn_take(TG_TABLE_NAME);
  EXECUTE format('SELECT name, parent_id FROM %s WHERE id = $1', TG_RELID::regclass)
    INTO v_name, v_parent USING NEW.id;
  IF v_parent IS NULL THEN
    RETURN NULL;
  END IF;
  v_ancestor := v_parent;
  WHILE v_ancestor IS NOT NULL LOOP
    IF v_ancestor = NEW.id OR v_steps > 10000 THEN
      RAISE EXCEPTION USING ERRCODE = 'check_violation',
        MESSAGE = format(CASE TG_TABLE_NAME
                           WHEN 'ressorts' THEN
                             'Das Ressort „%s“ kann nicht sich selbst oder einem seiner Unterressorts untergeordnet werden.'
                           WHEN 'projects' THEN
                             'Das Projekt „%s“ kann nicht sich selbst oder einem seiner Unterprojekte untergeordnet werden.'
                           ELSE
                             'Der Firmentyp „%s“ kann nicht sich selbst oder einem seiner Untertypen untergeordnet werden.'
                         END, v_name);
    END IF;
    EXECUTE format('SELECT parent_id FROM %s WHERE id = $1', TG_RELID::regclass) INTO v_ancestor USING v_ancestor;
    v_steps := v_steps + 1;
  END LOOP;
  RETURN NULL;
END
$$;

CREATE CONSTRAINT TRIGGER trg_tree_acyclic AFTER INSERT OR UPDATE OF parent_id ON ressorts
  DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION f_trg_tree_acyclic();
CREATE CONSTRAINT TRIGGER trg_tree_acyclic AFTER INSERT OR UPDATE OF parent_id ON companytypes
  DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION f_trg_tree_acyclic();

-- The department tree below the root, for the department windows: each row with its depth (1
-- below the root), its ancestors below the root and whether it has sub-departments. Folders open
-- closed (no per-user expansion yet).
CREATE VIEW vw_ressorts WITH (security_invoker = true) AS
WITH RECURSIVE tree (id, level, parent_ids) AS (
  SELECT r.id, 1, ARRAY[]::integer[] FROM ressorts r WHERE r.parent_id = 1 AND r.id <> 1
  UNION ALL
  SELECT r.id, t.level + 1, t.parent_ids || r.parent_id
    FROM ressorts r JOIN tree t ON r.parent_id = t.id
   WHERE t.level < 1000
)
SELECT r.id, r.name AS bezeichnung, t.level, 'ressorts:' || r.id AS model_id, r.parent_id,
       CASE WHEN t.level > 1 THEN 'ressorts:' || r.parent_id END AS parent_model_id,
       EXISTS (SELECT 1 FROM ressorts s WHERE s.parent_id = r.id) AS hassubs, false AS opensubs,
       t.parent_ids, 'ressorts'::text AS "table"
  FROM tree t JOIN ressorts r ON r.id = t.id;

-- The company-type tree below the root, each row after its parent, and the detail view of a
-- company type: its path ("Medien/Print") under both names that readers use.
CREATE VIEW vw_companytypes_tree WITH (security_invoker = true) AS
WITH RECURSIVE tree (id, level, parent_ids, path, sortkey) AS (
  SELECT c.id, 1, ARRAY[]::integer[], coalesce(c.name, ''), ARRAY[lower(coalesce(c.name, '')) || chr(1) || c.id]
    FROM companytypes c WHERE c.parent_id = 1 AND c.id <> 1
  UNION ALL
  SELECT c.id, t.level + 1, t.parent_ids || c.parent_id, t.path || '/' || coalesce(c.name, ''),
         t.sortkey || (lower(coalesce(c.name, '')) || chr(1) || c.id)
    FROM companytypes c JOIN tree t ON c.parent_id = t.id
   WHERE t.level < 1000
)
SELECT c.id, c.name, c.parent_id, 'companytypes:' || c.id AS model_id,
       EXISTS (SELECT 1 FROM companytypes s WHERE s.parent_id = c.id) AS hassubs, false AS opensubs, t.level,
       t.path AS fullpathname, t.path AS companytypes_fullname, t.parent_ids, 'companytypes'::text AS "table",
       CASE WHEN t.level > 1 THEN 'companytypes:' || c.parent_id END AS parent_model_id,
       c.create_user, c.created_on_at, c.mod_user, c.modified_on_at, c.personen_create_id, c.personen_mod_id,
       c.visible_only_to_person_id
  FROM tree t JOIN companytypes c ON c.id = t.id
 ORDER BY t.sortkey;
