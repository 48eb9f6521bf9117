-- Importing contacts: a vCard (f_import, one card a call) and the rows of an import grid
-- (f_import_arrays_with_result, all rows in one call; f_import is one such row). Both run with the
-- caller's rights, so the row rules and grants of every table they write hold; the jobs and units
-- they add are checked as one set and written by f_import_insert_jobs and f_import_insert_units.
-- A person is found again only when, besides its first and last name (letter case ignored), what
-- tells persons apart agrees (f_import_find_persons); a company is found by its name. Two imports
-- never run their look-ups and inserts at the same time (f_import_lock), so that two clients
-- importing the same rows make each person and company once.

-- The look-ups by name.
CREATE INDEX personen_import_names_idx ON personen (lower(coalesce(nachname, '')), lower(coalesce(vorname, '')));
CREATE INDEX companies_lower_name_idx ON companies (lower(name));
-- The private addresses of anonymised persons, which vw_hausadressen_detail looks for with every
-- address it shows: few, and found in this index whatever the planner makes of the other persons
-- (most of whom point to the empty address 1).
CREATE INDEX personen_anonymised_address_idx ON personen (hausadressen_id)
  WHERE coalesce(anonymizeforeverybodyexcept, '') <> '';
-- How few they are, so that the planner takes the index above (an expression has no statistics of
-- its own: it would guess that nearly every person is anonymised).
CREATE STATISTICS personen_anonymised_stats ON (coalesce(anonymizeforeverybodyexcept, '')) FROM personen;

-- For each element of the arrays (a row: its first and last name, its private and its job e-mail
-- address and its company), by its position: the persons of those names (letter case and
-- surrounding blanks ignored) whose data is not hidden from the caller, how many they are, and the
-- one the row is. A row that gives an e-mail address or a company is the oldest of them whose own
-- e-mail address or the e-mail address of one of whose jobs is one of the row's, or who has a job
-- at the row's company; a row that gives neither is the person of its names when there is exactly
-- one. The reason says which ('E-Mail', 'Firma', 'Name'), name the person's names as stored. Runs
-- with its owner's rights so that the names can be looked up in their index (logins read names
-- only through vw_personen_masked); it answers only about persons that view shows the caller.
CREATE FUNCTION f_import_find_persons(p_vornamen text[], p_nachnamen text[], p_emails text[], p_job_emails text[],
                                      p_companies text[])
RETURNS TABLE (nummer integer, personen_id integer, grund text, namensgleiche integer, name text)
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
BEGIN
  RETURN QUERY
  WITH k AS (
    SELECT k.n::integer AS n, lower(coalesce(btrim(k.v), '')) AS v, lower(coalesce(btrim(k.nn), '')) AS nn,
           lower(nullif(btrim(k.e), '')) AS e, lower(nullif(btrim(k.je), '')) AS je,
           lower(nullif(btrim(k.c), '')) AS c
      FROM unnest(p_vornamen, p_nachnamen, p_emails, p_job_emails, p_companies) WITH ORDINALITY AS k(v, nn, e, je, c, n)),
  candidate AS (
    SELECT k.n, p.id, concat_ws(' ', p.vorname, p.nachname) AS name,
           k.e IS NOT NULL OR k.je IS NOT NULL OR k.c IS NOT NULL AS told,
           (k.e IS NOT NULL OR k.je IS NOT NULL)
             AND (lower(btrim(p.emailadresse)) IN (k.e, k.je)
                  OR EXISTS (SELECT 1 FROM public.jobs j
                              WHERE j.personen_id = p.id AND lower(btrim(j.emailadresse)) IN (k.e, k.je))) AS mail,
           k.c IS NOT NULL
             AND EXISTS (SELECT 1 FROM public.jobs j
                           JOIN public.companyunits u ON u.id = j.companyunits_id
                           JOIN public.companies c ON c.id = u.companies_id
                          WHERE j.personen_id = p.id AND lower(c.name) = k.c) AS company
      FROM k
      JOIN public.personen p ON lower(coalesce(p.nachname, '')) = k.nn AND lower(coalesce(p.vorname, '')) = k.v
     WHERE NOT public.f_personen_hidden(p.anonymizeforeverybodyexcept, p.anonymized_by)),
  counted AS (
    SELECT c.*, count(*) OVER (PARTITION BY c.n) AS namesakes FROM candidate c),
  chosen AS (
    SELECT DISTINCT ON (c.n) c.n, c.id, c.name,
           CASE WHEN c.mail THEN 'E-Mail' WHEN c.company THEN 'Firma' ELSE 'Name' END AS why
      FROM counted c
     WHERE CASE WHEN c.told THEN c.mail OR c.company ELSE c.namesakes = 1 END
     ORDER BY c.n, c.id)
  SELECT k.n, ch.id, ch.why, coalesce(m.namesakes, 0)::integer, ch.name
    FROM k
    LEFT JOIN (SELECT DISTINCT c.n, c.namesakes FROM counted c) m USING (n)
    LEFT JOIN chosen ch USING (n)
   ORDER BY k.n;
END
$$;

-- Tells the client how far an import is: a notice of its own code ("RI001"), the text in the
-- message, "step/steps" in the detail.
CREATE FUNCTION f_import_progress(p_step integer, p_steps integer, p_text text) RETURNS void
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
BEGIN
  RAISE NOTICE USING MESSAGE = p_text, DETAIL = p_step || '/' || p_steps, ERRCODE = 'RI001';
END
$$;

-- Refuses a caller that may not import: an import makes records.
CREATE FUNCTION f_import_require_create() RETURNS void
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, public, pg_temp AS $$
BEGIN
  IF NOT pg_has_role(session_user, 'relavo_admin', 'USAGE')
     AND public.f_rvusers_may('create', public.f_rights_class('create', 'personen')) <> 'all' THEN
    RAISE EXCEPTION 'Für das Anlegen von personen-Datensätzen fehlen Ihnen die nötigen Rechte. Bitte wenden Sie '
                    'sich an einen Administrator.' USING ERRCODE = 'insufficient_privilege';
  END IF;
END
$$;

-- One import at a time: the turn "import" (01_core.sql), held until the importing transaction
-- ends. A second import waits for the first however long it takes (polling, so that the
-- installation's lock time-out does not end it; a cancel of the statement ends the wait) and says
-- that it waits. Runs with its owner's rights, to take the turn; only for a caller that may import.
CREATE FUNCTION f_import_lock() RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
BEGIN
  PERFORM public.f_import_require_create();
  IF public.f_turn_take('import', false) THEN
    RETURN;
  END IF;
  PERFORM public.f_import_progress(0, 0, 'Ein anderer Import läuft gerade. Dieser beginnt, sobald jener fertig ist …');
  LOOP
    PERFORM pg_sleep(0.05);
    EXIT WHEN public.f_turn_take('import', false);
  END LOOP;
END
$$;

-- Of the records p_ids of p_table, those the caller may not change for a row that belongs to them:
-- the rule of f_rights_may_change for all of them at once, with one look at the rights and one at
-- the records (a record made in this transaction is the caller's to fill). A missing record counts
-- as refused.
CREATE FUNCTION f_import_may_not_change(p_table regclass, p_ids integer[]) RETURNS integer[]
LANGUAGE plpgsql STABLE SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_may text;
  v_refused integer[];
BEGIN
  IF pg_has_role(session_user, 'relavo_admin', 'USAGE') THEN
    RETURN '{}';
  END IF;
  v_may := public.f_rvusers_may('update', public.f_rights_class('update', (SELECT c.relname FROM pg_catalog.pg_class c
                                                                             WHERE c.oid = p_table)));
  IF v_may = 'all' THEN
    RETURN '{}';
  END IF;
  EXECUTE format('SELECT array_agg(k.id) FROM (SELECT DISTINCT x.id FROM unnest($1) x(id) WHERE x.id IS NOT NULL) k '
                 'LEFT JOIN %s r ON r.id = k.id '
                 'WHERE NOT coalesce(r.personen_create_id = $2 AND ($3 = ''own'' OR r.created_on_at = localtimestamp), false)',
                 p_table)
    INTO v_refused USING p_ids, public.f_personen_get_current_user_id(), v_may;
  RETURN coalesce(v_refused, '{}');
END
$$;

-- Before and after an insert of rows checked as a set: the caller's right to import asked, the
-- records the rows would belong to (p_parent, p_ids) checked, and the marker of
-- rights_checked_inserts (27_rights.sql) written for p_table until the end is called. Answers the
-- records refused. Only the schema's owner may write the marker, so that these are for
-- f_import_insert_jobs and f_import_insert_units alone.
CREATE FUNCTION f_import_checked_begin(p_table text, p_parent regclass, p_ids integer[]) RETURNS integer[]
LANGUAGE plpgsql SET search_path = pg_catalog, public, pg_temp AS $$
BEGIN
  PERFORM public.f_import_require_create();
  INSERT INTO public.rights_checked_inserts (xid, tbl) VALUES (pg_current_xact_id(), p_table);
  RETURN public.f_import_may_not_change(p_parent, p_ids);
END
$$;

CREATE FUNCTION f_import_checked_end(p_table text) RETURNS void
LANGUAGE sql SET search_path = pg_catalog, public, pg_temp AS $$
  DELETE FROM public.rights_checked_inserts c WHERE c.xid = pg_current_xact_id() AND c.tbl = p_table;
$$;

-- Adds the jobs of an import, each to its person, except those of persons the caller may not
-- change; answers those persons. The rights are asked here for all rows at once, so that the
-- check per row at the commit (f_trg_rights_belongs) is not even queued for them. Runs with its
-- owner's rights for that alone (the row rules of jobs ask no more than f_import_require_create).
CREATE FUNCTION f_import_insert_jobs(p_ids integer[], p_persons integer[], p_units integer[], p_email text[],
                                     p_telefon text[], p_telefon_mobil text[], p_fax text[], p_funktion text[],
                                     p_title integer[], p_skype text[] DEFAULT NULL)
RETURNS integer[]
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_refused integer[] := public.f_import_checked_begin('jobs', 'public.personen', p_persons);
BEGIN
  INSERT INTO public.jobs (id, personen_id, companyunits_id, emailadresse, telefon, telefon_mobil, fax, funktion,
                           ruvidivo_id, skype)
  SELECT x.id, x.pid, x.unit, x.email, x.telefon, x.mobil, x.fax, x.funktion, coalesce(x.title, 0), x.skype
    FROM unnest(p_ids, p_persons, p_units, p_email, p_telefon, p_telefon_mobil, p_fax, p_funktion, p_title, p_skype)
           AS x(id, pid, unit, email, telefon, mobil, fax, funktion, title, skype)
   WHERE NOT EXISTS (SELECT 1 FROM unnest(v_refused) r(id) WHERE r.id = x.pid);
  PERFORM public.f_import_checked_end('jobs');
  RETURN v_refused;
END
$$;

-- The same for the units of an import (head offices and departments), each to its company.
CREATE FUNCTION f_import_insert_units(p_ids integer[], p_names text[], p_types text[], p_companies integer[],
                                      p_parents integer[], p_addresses integer[], p_boxes integer[], p_url text[],
                                      p_email text[], p_fax text[], p_telefon text[])
RETURNS integer[]
LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_refused integer[] := public.f_import_checked_begin('companyunits', 'public.companies', p_companies);
BEGIN
  INSERT INTO public.companyunits (id, name, type, companies_id, parent_id, hausadressen_id, postfachadresse_id, url,
                                   emailadresse, fax, telefon)
  SELECT x.id, x.name, x.type, x.company, x.parent, coalesce(x.address, 1), x.box, x.url, x.email, x.fax, x.telefon
    FROM unnest(p_ids, p_names, p_types, p_companies, p_parents, p_addresses, p_boxes, p_url, p_email, p_fax, p_telefon)
           AS x(id, name, type, company, parent, address, box, url, email, fax, telefon)
   WHERE NOT EXISTS (SELECT 1 FROM unnest(v_refused) r(id) WHERE r.id = x.company);
  PERFORM public.f_import_checked_end('companyunits');
  RETURN v_refused;
END
$$;

-- The company type a text names: a number (a vCard's) as the type of that id, a name (an import
-- grid's) as the oldest type of that name, letter case ignored; NULL for a text that names none.
CREATE FUNCTION f_import_companytype(p_text text) RETURNS integer
LANGUAGE sql STABLE SET search_path = pg_catalog, public, pg_temp AS $$
  SELECT CASE WHEN btrim(p_text) ~ '^[0-9]{1,9}$'
              THEN (SELECT t.id FROM public.companytypes t WHERE t.id = btrim(p_text)::integer)
              ELSE (SELECT t.id FROM public.companytypes t WHERE lower(t.name) = lower(btrim(p_text))
                     ORDER BY t.id LIMIT 1) END
$$;

-- The names of a comma list, each trimmed, empty ones left out. A name in double quotes keeps
-- its commas ("" inside it stands for one quote), so that a list named "Presse, Köln" can be given.
CREATE FUNCTION f_import_split_names(p_list text) RETURNS text[]
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  v_names text[] := '{}';
  v_current text := '';
  v_quoted boolean := false;
  v_len integer := coalesce(length(p_list), 0);
  v_i integer := 1;
  v_c text;
BEGIN
  IF strpos(coalesce(p_list, ''), '"') = 0 THEN
    RETURN array_remove(ARRAY(SELECT btrim(n) FROM unnest(string_to_array(coalesce(p_list, ''), ',')) n), '');
  END IF;
  WHILE v_i <= v_len LOOP
    v_c := substr(p_list, v_i, 1);
    IF v_quoted THEN
      IF v_c <> '"' THEN
        v_current := v_current || v_c;
      ELSIF substr(p_list, v_i + 1, 1) = '"' THEN
        v_current := v_current || '"';
        v_i := v_i + 1;
      ELSE
        v_quoted := false;
      END IF;
    ELSIF v_c = '"' AND btrim(v_current) = '' THEN
      v_quoted := true;
      v_current := '';
    ELSIF v_c = ',' THEN
      v_names := v_names || btrim(v_current);
      v_current := '';
    ELSE
      v_current := v_current || v_c;
    END IF;
    v_i := v_i + 1;
  END LOOP;
  v_names := v_names || btrim(v_current);
  RETURN array_remove(v_names, '');
END
$$;

-- Each imported row's names of a comma list (its departments or its lists), for the rows that
-- have a person: each list split once however many rows give it.
CREATE FUNCTION f_import_row_names(p_rows integer[], p_lists text[], p_persons integer[])
RETURNS TABLE (i integer, name text)
LANGUAGE sql IMMUTABLE AS $$
  WITH split AS (
    SELECT l.list, n.name
      FROM (SELECT DISTINCT r.list FROM unnest(p_lists) AS r(list) WHERE r.list IS NOT NULL) l
      CROSS JOIN LATERAL unnest(public.f_import_split_names(l.list)) AS n(name))
  SELECT r.i, s.name
    FROM unnest(p_rows, p_lists) AS r(i, list)
    JOIN unnest(p_persons) WITH ORDINALITY AS p(pid, i) ON p.i = r.i AND p.pid IS NOT NULL
    JOIN split s ON s.list = r.list
$$;

-- A value as a note quotes it: dates the German way.
CREATE FUNCTION f_import_shown(p_value text, p_type text) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT '„' || CASE WHEN p_type = 'date' THEN to_char(p_value::date, 'DD.MM.YYYY') ELSE p_value END || '“'
$$;

-- What an import writes into records that are there already, once it has compared all rows: a
-- column of a record (read through view, zero counting as empty in the columns of zero), or an
-- address (owner_table.owner_column) with the fields it gets. Each with what the row's note says
-- if it cannot be written after all: the grid row (zeile), the label, the column's type, whether
-- it is a guess that goes untold (quiet), what the record is (what); and hint, the place of its
-- "… ergänzt" among the import's hints, where it has one.
CREATE TYPE import_write AS (tbl text, view text, zero text[], rec integer, col text, val text, zeile integer,
                             label text, type text, quiet boolean, what text, hint integer);
CREATE TYPE import_address_write AS (owner_table text, owner_column text, tbl text, view text, owner integer,
                                     address jsonb, at integer, fill jsonb, zeile integer, label text, what text,
                                     hint integer);

-- What the rows of an import bring to records that are there already (found again, or made by an
-- earlier row): each column the record leaves empty (NULL, '' or, for the columns of p_zero, 0)
-- takes the value of the first row that brings one; guessed values (p_quiet) fill as well, after
-- the given ones, but are never told (they come from the names, which agree). The rest is told per
-- row: a value that differs from the one stored (letter case ignored), or one for a record the
-- caller may not change, which is then left alone. What a row's value fills in a record of p_tell
-- (those found again, which had before the import what they have) is to be told too, as a hint,
-- once it is written. The candidates are parallel arrays: record, grid row, column, its label, the
-- value as text. Nothing is written here: the notes come back without a record, the values to
-- write with it, their row and label, and the hint they earn.
CREATE FUNCTION f_import_fill(p_table text, p_view text, p_what text, p_zero text[], p_rec integer[],
                              p_row integer[], p_col text[], p_label text[], p_val text[], p_quiet boolean[],
                              p_tell integer[])
RETURNS TABLE (zeile integer, meldung text, hinweis text, rec integer, col text, val text, label text, type text,
               quiet boolean)
LANGUAGE plpgsql SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_ids integer[];
  v_data jsonb[];
  v_allowed boolean[];
  v_types jsonb;
BEGIN
  IF coalesce(cardinality(p_rec), 0) = 0 THEN
    RETURN;
  END IF;
  SELECT jsonb_object_agg(a.attname, format_type(a.atttypid, a.atttypmod)) INTO v_types
    FROM pg_catalog.pg_attribute a
   WHERE a.attrelid = ('public.' || quote_ident(p_table))::regclass AND a.attnum > 0 AND NOT a.attisdropped;
  EXECUTE format('SELECT array_agg(v.id), array_agg(to_jsonb(v)), '
                 'array_agg(public.f_rights_allow(''update'', %L, v.personen_create_id)) FROM %s v WHERE v.id = ANY ($1)',
                 p_table, p_view)
    USING ARRAY(SELECT DISTINCT r FROM unnest(p_rec) r) INTO v_ids, v_data, v_allowed;

  -- Rows that bring the same value to a record are compared once (a company named by thousands
  -- of rows), and spread out again only where a note is due.
  RETURN QUERY
  WITH c AS (
    SELECT c.rec, c.i, c.col, c.label, c.val, c.quiet, lower(btrim(c.val)) AS norm
      FROM unnest(p_rec, p_row, p_col, p_label, p_val, p_quiet) AS c(rec, i, col, label, val, quiet)
     WHERE nullif(btrim(c.val), '') IS NOT NULL),
  g AS (
    SELECT c.rec, c.col, c.norm, c.quiet, min(c.i) AS first, (array_agg(c.val ORDER BY c.i))[1] AS val,
           (array_agg(c.label ORDER BY c.i))[1] AS label
      FROM c GROUP BY c.rec, c.col, c.norm, c.quiet),
  gs AS (
    SELECT g.*, s.allowed, v_types ->> g.col AS type,
           CASE WHEN nullif(s.data ->> g.col, '') IS NULL OR (g.col = ANY (p_zero) AND s.data ->> g.col = '0') THEN NULL
                ELSE s.data ->> g.col END AS stored
      FROM g JOIN unnest(v_ids, v_data, v_allowed) AS s(rec, data, allowed) USING (rec)),
  pick AS (
    SELECT DISTINCT ON (gs.rec, gs.col) gs.rec, gs.col, gs.val, gs.norm, gs.allowed, gs.first, gs.label, gs.type,
           gs.quiet
      FROM gs WHERE gs.stored IS NULL
     ORDER BY gs.rec, gs.col, gs.quiet, gs.first),
  bad AS (
    SELECT gs.rec, gs.col, gs.norm, gs.type, gs.stored, p.allowed, p.val AS picked
      FROM gs LEFT JOIN pick p USING (rec, col)
     WHERE NOT gs.quiet
       AND (gs.stored IS NOT NULL AND gs.norm <> lower(btrim(gs.stored))
            OR gs.stored IS NULL AND NOT p.allowed
            OR gs.stored IS NULL AND gs.norm <> p.norm)),
  told AS (
    SELECT c.i,
           CASE WHEN b.stored IS NOT NULL
                THEN format('%s %s nicht übernommen (gespeichert ist %s)', c.label, f_import_shown(c.val, b.type),
                            f_import_shown(b.stored, b.type))
                WHEN NOT b.allowed
                THEN format('%s %s nicht übernommen: Sie dürfen %s nicht ändern', c.label,
                            f_import_shown(c.val, b.type), p_what)
                ELSE format('%s %s nicht übernommen (übernommen ist %s)', c.label, f_import_shown(c.val, b.type),
                            f_import_shown(b.picked, b.type)) END AS note
      FROM c JOIN bad b USING (rec, col, norm)
     WHERE NOT c.quiet)
  SELECT t.i, t.note, NULL::text, NULL::integer, NULL::text, NULL::text, NULL::text, NULL::text, NULL::boolean
    FROM told t
  UNION ALL
  SELECT p.first, NULL::text,
         CASE WHEN t.rec IS NOT NULL AND NOT p.quiet
              THEN format('%s %s ergänzt', p.label, f_import_shown(p.val, p.type)) END,
         p.rec, p.col, p.val, p.label, p.type, p.quiet
    FROM pick p LEFT JOIN (SELECT DISTINCT x.rec FROM unnest(p_tell) x(rec)) t ON t.rec = p.rec
   WHERE p.allowed;
END
$$;

-- f_import_fill's answer added to what the import collects: its notes to the rows', its values to
-- the writes done at the end, and their hints to the rows' hints, which the write takes back where
-- a value could not be written after all.
CREATE FUNCTION f_import_fill_into(p_table text, p_view text, p_what text, p_zero text[], p_rec integer[],
                                   p_row integer[], p_col text[], p_label text[], p_val text[], p_quiet boolean[],
                                   p_tell integer[], INOUT p_note_row integer[], INOUT p_note text[],
                                   INOUT p_hint_row integer[], INOUT p_hint text[],
                                   INOUT p_writes public.import_write[])
LANGUAGE sql AS $$
  WITH n AS (
    SELECT * FROM public.f_import_fill(p_table, p_view, p_what, p_zero, p_rec, p_row, p_col, p_label, p_val, p_quiet,
                                       p_tell)),
  h AS (
    SELECT n.rec, n.col, n.zeile, n.hinweis, row_number() OVER (ORDER BY n.rec, n.col)::integer AS k
      FROM n WHERE n.hinweis IS NOT NULL)
  SELECT p_note_row || coalesce((SELECT array_agg(n.zeile) FROM n WHERE n.meldung IS NOT NULL), '{}'),
         p_note || coalesce((SELECT array_agg(n.meldung) FROM n WHERE n.meldung IS NOT NULL), '{}'),
         p_hint_row || coalesce((SELECT array_agg(h.zeile ORDER BY h.k) FROM h), '{}'),
         p_hint || coalesce((SELECT array_agg(h.hinweis ORDER BY h.k) FROM h), '{}'),
         p_writes || coalesce((SELECT array_agg(ROW(p_table, p_view, p_zero, n.rec, n.col, n.val, n.zeile, n.label,
                                                    n.type, n.quiet, p_what,
                                                    cardinality(p_hint) + h.k)::public.import_write)
                                 FROM n LEFT JOIN h USING (rec, col) WHERE n.rec IS NOT NULL), '{}')
$$;

-- An address as a note quotes it.
CREATE FUNCTION f_import_address_text(p_address jsonb) RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT '„' || concat_ws(', ', 'Postfach ' || (p_address ->> 'postfach'), p_address ->> 'street', p_address ->> 'street2',
                          nullif(concat_ws(' ', p_address ->> 'plz', p_address ->> 'city'), ''), p_address ->> 'region',
                          p_address ->> 'country') || '“'
$$;

-- The same for the address a record points to (p_owner_column of p_owner_table): the fields of an
-- address belong together, so the address of a row counts only where it agrees with the stored
-- one (each field it gives is the stored field, letter case ignored, or fills one the stored
-- address leaves empty); a row whose address does not agree is told as a whole. A record without
-- an address (none, or the empty one, id 1) takes the first row's. p_address holds each row's
-- fields by column name. What fills the address of a record of p_tell is to be told as a hint, as
-- in f_import_fill. Nothing is written here: besides the notes come the records that get an
-- address (owner, address) and the addresses that get fields (at, fill), each with its row and
-- the hint it earns.
CREATE FUNCTION f_import_fill_address(p_owner_table text, p_owner_column text, p_table text, p_view text,
                                      p_label text, p_what text, p_owner integer[], p_row integer[],
                                      p_address jsonb[], p_tell integer[])
RETURNS TABLE (zeile integer, meldung text, hinweis text, owner integer, address jsonb, at integer, fill jsonb)
LANGUAGE plpgsql SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_owners integer[];
  v_at integer[];
  v_owner_allowed boolean[];
  v_addresses integer[];
  v_stored jsonb[];
  v_address_allowed boolean[];
BEGIN
  IF coalesce(cardinality(p_owner), 0) = 0 THEN
    RETURN;
  END IF;
  EXECUTE format('SELECT array_agg(t.id), array_agg(t.%I), '
                 'array_agg(public.f_rights_allow(''update'', %L, t.personen_create_id)) FROM public.%I t '
                 'WHERE t.id = ANY ($1)', p_owner_column, p_owner_table, p_owner_table)
    USING ARRAY(SELECT DISTINCT o FROM unnest(p_owner) o) INTO v_owners, v_at, v_owner_allowed;
  EXECUTE format('SELECT array_agg(a.id), array_agg(to_jsonb(a)), '
                 'array_agg(public.f_rights_allow(''update'', %L, a.personen_create_id)) FROM %s a '
                 'WHERE a.id = ANY ($1) AND a.id <> 1', p_table, p_view)
    USING v_at INTO v_addresses, v_stored, v_address_allowed;

  -- As for the columns: rows that bring the same address are compared once.
  RETURN QUERY
  WITH r AS (
    SELECT x.owner, x.i, x.address FROM unnest(p_owner, p_row, p_address) AS x(owner, i, address)
     WHERE x.address <> '{}'),
  c AS (
    SELECT g.owner, g.i, g.address, o.at, s.data, o.owner_ok, coalesce(s.address_ok, false) AS address_ok
      FROM (SELECT r.owner, r.address, min(r.i) AS i FROM r GROUP BY r.owner, r.address) g
      JOIN unnest(v_owners, v_at, v_owner_allowed) AS o(owner, at, owner_ok) USING (owner)
      LEFT JOIN unnest(v_addresses, v_stored, v_address_allowed) AS s(at, data, address_ok) USING (at)),
  -- What each record starts from: its stored address, else the first row's.
  base AS (
    SELECT DISTINCT ON (c.owner) c.owner, c.i AS first, c.at, c.data IS NOT NULL AS stored,
           coalesce(c.data, c.address) AS base, c.owner_ok, c.address_ok
      FROM c ORDER BY c.owner, c.i),
  agrees AS (
    SELECT c.owner, c.i, c.address, b.base
      FROM c JOIN base b USING (owner)
     WHERE NOT EXISTS (SELECT 1 FROM jsonb_each_text(c.address) e
                        WHERE nullif(b.base ->> e.key, '') IS NOT NULL
                          AND lower(btrim(b.base ->> e.key)) <> lower(btrim(e.value)))),
  added AS (
    SELECT a.owner, jsonb_object_agg(a.key, a.value) AS added, min(a.i) AS by_row
      FROM (SELECT DISTINCT ON (g.owner, e.key) g.owner, e.key, e.value, g.i
              FROM agrees g CROSS JOIN LATERAL jsonb_each_text(g.address) e
             WHERE nullif(g.base ->> e.key, '') IS NULL
             ORDER BY g.owner, e.key, g.i) a
     GROUP BY a.owner),
  -- Where nothing may be written, the record keeps what it has.
  result AS (
    SELECT b.owner, b.first, b.at, b.stored, b.owner_ok, b.address_ok, d.added, d.by_row,
           CASE WHEN NOT b.stored AND NOT b.owner_ok THEN NULL
                WHEN b.stored AND NOT b.address_ok THEN b.base
                ELSE b.base || coalesce(d.added, '{}') END AS final
      FROM base b LEFT JOIN added d USING (owner)),
  told AS (
    SELECT c.owner, c.address,
           CASE WHEN f.final IS NULL OR f.stored AND NOT f.address_ok AND EXISTS (
                       SELECT 1 FROM jsonb_each_text(c.address) e WHERE nullif(f.final ->> e.key, '') IS NULL)
                THEN format('%s %s nicht übernommen: Sie dürfen %s nicht ändern', p_label,
                            public.f_import_address_text(c.address),
                            CASE WHEN f.final IS NULL THEN p_what ELSE 'die gespeicherte Anschrift' END)
                ELSE format('%s %s nicht übernommen (gespeichert ist %s)', p_label, public.f_import_address_text(c.address),
                            public.f_import_address_text(f.final)) END AS note
      FROM c JOIN result f USING (owner)
     WHERE f.final IS NULL
        OR EXISTS (SELECT 1 FROM jsonb_each_text(c.address) e
                    WHERE nullif(f.final ->> e.key, '') IS NULL OR lower(btrim(f.final ->> e.key)) <> lower(btrim(e.value)))),
  -- The records whose fills are told, by a join rather than a search of the list for each record:
  -- an import may find thousands.
  tell AS (
    SELECT DISTINCT x.owner FROM unnest(p_tell) x(owner))
  SELECT r.i, t.note, NULL::text, NULL::integer, NULL::jsonb, NULL::integer, NULL::jsonb
    FROM told t JOIN r USING (owner, address)
  UNION ALL
  SELECT f.first, NULL::text,
         CASE WHEN k.owner IS NOT NULL
              THEN format('%s %s ergänzt', p_label, public.f_import_address_text(f.final)) END,
         f.owner, f.final, NULL::integer, NULL::jsonb
    FROM result f LEFT JOIN tell k ON k.owner = f.owner
   WHERE NOT f.stored AND f.final IS NOT NULL
  UNION ALL
  SELECT f.by_row, NULL::text,
         CASE WHEN k.owner IS NOT NULL
              THEN format('%s %s ergänzt', p_label, public.f_import_address_text(f.added)) END,
         NULL::integer, NULL::jsonb, f.at, f.added
    FROM result f LEFT JOIN tell k ON k.owner = f.owner
   WHERE f.stored AND f.address_ok AND f.added IS NOT NULL;
END
$$;

-- f_import_fill_address's answer added to what the import collects, as f_import_fill_into does.
CREATE FUNCTION f_import_fill_address_into(p_owner_table text, p_owner_column text, p_table text, p_view text,
                                           p_label text, p_what text, p_owner integer[], p_row integer[],
                                           p_address jsonb[], p_tell integer[], INOUT p_note_row integer[],
                                           INOUT p_note text[], INOUT p_hint_row integer[], INOUT p_hint text[],
                                           INOUT p_writes public.import_address_write[])
LANGUAGE sql AS $$
  WITH n AS (
    SELECT a.*, row_number() OVER () AS w
      FROM public.f_import_fill_address(p_owner_table, p_owner_column, p_table, p_view, p_label, p_what, p_owner, p_row,
                                        p_address, p_tell) a),
  h AS (
    SELECT n.w, n.zeile, n.hinweis, row_number() OVER (ORDER BY n.zeile, n.w)::integer AS k
      FROM n WHERE n.hinweis IS NOT NULL)
  SELECT p_note_row || coalesce((SELECT array_agg(n.zeile) FROM n WHERE n.meldung IS NOT NULL), '{}'),
         p_note || coalesce((SELECT array_agg(n.meldung) FROM n WHERE n.meldung IS NOT NULL), '{}'),
         p_hint_row || coalesce((SELECT array_agg(h.zeile ORDER BY h.k) FROM h), '{}'),
         p_hint || coalesce((SELECT array_agg(h.hinweis ORDER BY h.k) FROM h), '{}'),
         p_writes || coalesce((SELECT array_agg(ROW(p_owner_table, p_owner_column, p_table, p_view, n.owner, n.address,
                                                    n.at, n.fill, n.zeile, p_label, p_what,
                                                    cardinality(p_hint) + h.k)::public.import_address_write)
                                 FROM n LEFT JOIN h USING (w) WHERE n.owner IS NOT NULL OR n.at IS NOT NULL), '{}')
$$;

-- Of the records, those the caller may change, locked until the transaction ends, in id order.
CREATE FUNCTION f_import_lock_records(p_table text, p_ids integer[]) RETURNS integer[]
LANGUAGE plpgsql SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_ids integer[];
BEGIN
  EXECUTE format('SELECT array_agg(x.id) FROM (SELECT t.id FROM public.%I t WHERE t.id = ANY ($1) '
                 'AND public.f_rights_allow(''update'', %L, t.personen_create_id) ORDER BY t.id FOR NO KEY UPDATE) x',
                 p_table, p_table)
    USING p_ids INTO v_ids;
  RETURN coalesce(v_ids, '{}');
END
$$;

-- The note of a value that was not written after all (both texts quoted already): its record is
-- gone, or another client stored p_now first.
CREATE FUNCTION f_import_not_written(p_label text, p_value text, p_what text, p_gone boolean, p_now text)
RETURNS text
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN p_gone THEN format('%s %s nicht übernommen: %s gibt es nicht mehr', p_label, p_value, p_what)
              ELSE format('%s %s nicht übernommen (inzwischen gespeichert ist %s)', p_label, p_value, p_now) END
$$;

-- Writes what the comparisons chose, the last step of an import, so that the rows of records
-- others may change are locked for a moment only: each record locked first, each column and each
-- address field written only where it is still empty, an address made only for a record that
-- still has none (somebody may have written them since they were compared). Answers what the rows
-- are to say instead of what was planned, as only what was written is named: the hint at place
-- hint gives way to hinweis (NULL: none), and a note (zeile, meldung) tells each value that
-- another client stored first, unless it is the same, or whose record is gone.
CREATE FUNCTION f_import_write(p_writes import_write[], p_addresses import_address_write[])
RETURNS TABLE (hint integer, hinweis text, zeile integer, meldung text)
LANGUAGE plpgsql SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_target record;
  v_col text;
  v_type text;
  v_owners integer[];
  v_new jsonb[];
  v_ids integer[];
  v_columns text;
  v_values text;
  v_filled integer[];
  v_filled_at integer[];
  v_filled_key text[];
BEGIN
  FOR v_target IN SELECT DISTINCT w.tbl, w.view, w.zero FROM unnest(p_writes) w LOOP
    PERFORM public.f_import_lock_records(v_target.tbl, ARRAY(SELECT DISTINCT w.rec FROM unnest(p_writes) w
                                                              WHERE w.tbl = v_target.tbl));
    FOR v_col IN SELECT DISTINCT w.col FROM unnest(p_writes) w WHERE w.tbl = v_target.tbl LOOP
      SELECT format_type(a.atttypid, a.atttypmod) INTO v_type FROM pg_catalog.pg_attribute a
       WHERE a.attrelid = ('public.' || quote_ident(v_target.tbl))::regclass AND a.attname = v_col;
      -- The values not written, beside what their records hold now (locked: nobody writes them
      -- between the update and this look).
      RETURN QUERY EXECUTE format(
        'WITH done AS (UPDATE public.%1$I t SET %2$I = f.val::%3$s FROM unnest($1) AS f JOIN %4$s v ON v.id = f.rec '
        'WHERE f.tbl = $2 AND f.col = $3 AND t.id = f.rec AND (nullif(to_jsonb(v) ->> $3, '''') IS NULL '
        'OR ($3 = ANY ($4) AND to_jsonb(v) ->> $3 = ''0'')) RETURNING t.id) '
        'SELECT f.hint, NULL::text, f.zeile, '
        'CASE WHEN NOT f.quiet AND (v.id IS NULL OR lower(btrim(to_jsonb(v) ->> $3)) IS DISTINCT FROM lower(btrim(f.val))) '
        'THEN public.f_import_not_written(f.label, public.f_import_shown(f.val, f.type), f.what, v.id IS NULL, '
        'public.f_import_shown(to_jsonb(v) ->> $3, f.type)) END '
        'FROM unnest($1) AS f LEFT JOIN %4$s v ON v.id = f.rec '
        'WHERE f.tbl = $2 AND f.col = $3 AND f.rec NOT IN (SELECT d.id FROM done d)',
        v_target.tbl, v_col, v_type, v_target.view)
        USING p_writes, v_target.tbl, v_col, v_target.zero;
    END LOOP;
  END LOOP;

  FOR v_target IN SELECT DISTINCT a.owner_table, a.owner_column, a.tbl, a.view FROM unnest(p_addresses) a LOOP
    -- Records that get an address, and still have none.
    SELECT array_agg(a.owner ORDER BY a.owner), array_agg(a.address ORDER BY a.owner) INTO v_owners, v_new
      FROM unnest(p_addresses) a
     WHERE a.owner_table = v_target.owner_table AND a.owner_column = v_target.owner_column AND a.owner IS NOT NULL;
    IF v_owners IS NOT NULL THEN
      v_ids := public.f_import_lock_records(v_target.owner_table, v_owners);
      EXECUTE format('SELECT array_agg(t.id ORDER BY t.id) FROM public.%I t WHERE t.id = ANY ($1) AND coalesce(t.%I, 1) = 1',
                     v_target.owner_table, v_target.owner_column)
        USING v_ids INTO v_ids;
      v_ids := coalesce(v_ids, '{}');
      -- The others got one meanwhile, which they keep, or are gone.
      RETURN QUERY EXECUTE format(
        'SELECT a.hint, NULL::text, a.zeile, '
        'CASE WHEN t.id IS NULL OR EXISTS (SELECT 1 FROM jsonb_each_text(a.address) e '
        'WHERE lower(btrim(to_jsonb(s) ->> e.key)) IS DISTINCT FROM lower(btrim(e.value))) '
        'THEN public.f_import_not_written(a.label, public.f_import_address_text(a.address), a.what, t.id IS NULL, '
        'public.f_import_address_text(to_jsonb(s))) END '
        'FROM unnest($1) AS a LEFT JOIN public.%1$I t ON t.id = a.owner LEFT JOIN %3$s s ON s.id = t.%2$I '
        'WHERE a.owner_table = $2 AND a.owner_column = $3 AND a.owner IS NOT NULL AND a.owner <> ALL ($4)',
        v_target.owner_table, v_target.owner_column, v_target.view)
        USING p_addresses, v_target.owner_table, v_target.owner_column, v_ids;
      SELECT array_agg(x.owner ORDER BY x.owner), array_agg(x.address ORDER BY x.owner) INTO v_owners, v_new
        FROM unnest(v_owners, v_new) AS x(owner, address) WHERE x.owner = ANY (v_ids);
    END IF;
    IF v_owners IS NOT NULL THEN
      v_ids := public.f_import_new_ids(array_fill(NULL::integer, ARRAY[cardinality(v_owners)]),
                                       pg_get_serial_sequence('public.' || quote_ident(v_target.tbl), 'id')::regclass);
      SELECT string_agg(quote_ident(k.key), ', ' ORDER BY k.key), string_agg(format('x.a ->> %L', k.key), ', ' ORDER BY k.key)
        INTO v_columns, v_values
        FROM (SELECT DISTINCT jsonb_object_keys(a) AS key FROM unnest(v_new) a) k;
      EXECUTE format('INSERT INTO public.%I (id, %s) SELECT x.id, %s FROM unnest($1, $2) AS x(id, a)', v_target.tbl,
                     v_columns, v_values)
        USING v_ids, v_new;
      EXECUTE format('UPDATE public.%I t SET %I = x.id FROM unnest($1, $2) AS x(owner, id) WHERE t.id = x.owner',
                     v_target.owner_table, v_target.owner_column)
        USING v_owners, v_ids;
    END IF;
    -- Addresses that get fields.
    PERFORM public.f_import_lock_records(v_target.tbl, ARRAY(
      SELECT DISTINCT a.at FROM unnest(p_addresses) a
       WHERE a.owner_table = v_target.owner_table AND a.owner_column = v_target.owner_column AND a.at IS NOT NULL));
    v_filled_at := '{}';
    v_filled_key := '{}';
    FOR v_col IN SELECT DISTINCT e.key FROM unnest(p_addresses) a CROSS JOIN LATERAL jsonb_object_keys(a.fill) e(key)
                  WHERE a.owner_table = v_target.owner_table AND a.owner_column = v_target.owner_column LOOP
      EXECUTE format('WITH done AS (UPDATE public.%I t SET %I = f.fill ->> $3 FROM unnest($1) AS f JOIN %s v ON v.id = f.at '
                     'WHERE f.owner_table = $2 AND f.owner_column = $4 AND t.id = f.at AND f.fill ? $3 '
                     'AND nullif(to_jsonb(v) ->> $3, '''') IS NULL RETURNING t.id) SELECT array_agg(d.id) FROM done d',
                     v_target.tbl, v_col, v_target.view)
        USING p_addresses, v_target.owner_table, v_col, v_target.owner_column INTO v_filled;
      v_filled_at := v_filled_at || coalesce(v_filled, '{}');
      v_filled_key := v_filled_key || array_fill(v_col, ARRAY[coalesce(cardinality(v_filled), 0)]);
    END LOOP;
    -- An address some of whose fields another client filled first: the hint names the fields
    -- written, the note the others.
    RETURN QUERY EXECUTE format(
      'SELECT a.hint, CASE WHEN w.done IS NOT NULL '
      'THEN format(''%%s %%s ergänzt'', a.label, public.f_import_address_text(w.done)) END, a.zeile, '
      'CASE WHEN s.id IS NULL OR EXISTS (SELECT 1 FROM jsonb_each_text(w.rest) e '
      'WHERE lower(btrim(to_jsonb(s) ->> e.key)) IS DISTINCT FROM lower(btrim(e.value))) '
      'THEN public.f_import_not_written(a.label, public.f_import_address_text(w.rest), a.what, s.id IS NULL, '
      'public.f_import_address_text(to_jsonb(s))) END '
      'FROM unnest($1) AS a '
      'CROSS JOIN LATERAL (SELECT jsonb_object_agg(e.key, e.value) FILTER (WHERE d.at IS NOT NULL) AS done, '
      'jsonb_object_agg(e.key, e.value) FILTER (WHERE d.at IS NULL) AS rest FROM jsonb_each_text(a.fill) e '
      'LEFT JOIN unnest($4, $5) AS d(at, key) ON d.at = a.at AND d.key = e.key) w '
      'LEFT JOIN %s s ON s.id = a.at '
      'WHERE a.owner_table = $2 AND a.owner_column = $3 AND a.at IS NOT NULL AND w.rest IS NOT NULL',
      v_target.view)
      USING p_addresses, v_target.owner_table, v_target.owner_column, v_filled_at, v_filled_key;
  END LOOP;
END
$$;

-- Of the ids found, which are missing, and the missing ones drawn from the sequence, in order.
CREATE FUNCTION f_import_missing(p_ids integer[]) RETURNS boolean[]
LANGUAGE sql IMMUTABLE AS $$
  SELECT array_agg(x.id IS NULL ORDER BY x.n) FROM unnest(p_ids) WITH ORDINALITY AS x(id, n)
$$;

CREATE FUNCTION f_import_new_ids(p_ids integer[], p_sequence regclass) RETURNS integer[]
LANGUAGE sql VOLATILE AS $$
  SELECT array_agg(coalesce(x.id, nextval(p_sequence)::integer) ORDER BY x.n)
    FROM (SELECT f.id, f.n FROM unnest(p_ids) WITH ORDINALITY AS f(id, n) ORDER BY f.n) x
$$;

-- One grid row of an import, its texts trimmed and empty ones NULL, with the keys it is found by
-- and the salutations guessed for it.
CREATE TYPE import_row AS (
  i integer,
  vorname text, nachname text, person_key text,
  anrede_brief text, anrede_adresse text,
  street text, street2 text, plz text, city text, region text, country text,
  postfach text, email text, telefon text, telefon_mobil text, fax text, funktion text, notiz text,
  company text, company_key text, companytype text, department text,
  job_street text, job_street2 text, job_plz text, job_city text, job_region text, job_country text,
  job_email text, job_telefon text, job_telefon_mobil text, job_fax text, job_funktion text, url text,
  ressorts text, company_sprache text, verteiler text, auflage integer, reichweite integer,
  company_email text, company_fax text, company_telefon text, sprache text, verlag text,
  external_person integer, external_title integer, postfach_plz text, company_anrede_brief text, birthdate date,
  url_privat text, skype text, job_skype text, facebook_url text, xing_url text, linkedin_url text, twitter_url text,
  blogger_url text, youtube_url text,
  guessed_anrede_adresse text, guessed_anrede_brief text, companytype_id integer
);

-- Importing a grid: one element per grid row in each of the 47 arrays (arguments 1-32 as for
-- f_import, then departments and lists as comma lists, company language, circulation and reach,
-- the head office's e-mail, fax and phone, the private language, publisher, an external person
-- and title id, the P.O. box postcode, the company's letter salutation and the birth date), and
-- nine more that a grid has no columns for but a vCard may bring: the person's web page and Skype
-- name, the job's Skype name and the person's addresses at Facebook, Xing, LinkedIn, Twitter,
-- Blogger and YouTube. The 42 text arrays of the grid give the row count and must be equally long;
-- the integer and date arrays and the nine are read by index, NULL beyond their end.
--
-- Set-based, so that its time grows with the rows: persons are found (f_import_find_persons and
-- the rule at "Persons" below) or made, with their private address and a salutation guessed from
-- the first name as the person window guesses it, where the row gives none; companies by name (or
-- made, with a head office), the department below the head office, the person's job there; then
-- the departments and lists the rows name. What a row brings to a record that is there already
-- (found, or made by an earlier row) fills only what the record leaves empty; every value not
-- taken is told in the row's note, also where the caller may not change the record, which is then
-- left as it is. A unit or job that would belong to a record the caller may not change is not
-- made, and the note says so. Records of others are changed last, just before the transaction
-- ends, so that their row locks are held for a moment only.
--
-- One result row per grid row: the person, job and company made or found, whether the person and
-- the company are new, what of the row was not taken (meldung), and the person it found again with
-- what that person's records took from the row, or why a namesake there already was not taken
-- (hinweis). The whole import is one statement: a refused write fails it, and nothing stays. It
-- says how far it is with f_import_progress.
CREATE FUNCTION f_import_arrays_with_result(
  p_vorname text[], p_nachname text[], p_anrede_brief text[], p_anrede_adresse text[],
  p_street text[], p_street2 text[], p_plz text[], p_city text[], p_region text[], p_country text[],
  p_postfach text[], p_email text[], p_telefon text[], p_telefon_mobil text[], p_fax text[],
  p_funktion text[], p_notiz text[], p_company text[], p_companytype text[], p_department text[],
  p_job_street text[], p_job_street2 text[], p_job_plz text[], p_job_city text[], p_job_region text[],
  p_job_country text[], p_job_email text[], p_job_telefon text[], p_job_telefon_mobil text[],
  p_job_fax text[], p_job_funktion text[], p_url text[],
  p_ressorts text[], p_company_sprache text[], p_verteiler text[], p_auflage integer[], p_reichweite integer[],
  p_company_email text[], p_company_fax text[], p_company_telefon text[], p_sprache text[], p_verlag text[],
  p_external_person integer[], p_external_title integer[], p_postfach_plz text[], p_company_anrede_brief text[],
  p_birthdate date[], p_url_privat text[] DEFAULT NULL, p_skype text[] DEFAULT NULL, p_job_skype text[] DEFAULT NULL,
  p_facebook_url text[] DEFAULT NULL, p_xing_url text[] DEFAULT NULL, p_linkedin_url text[] DEFAULT NULL,
  p_twitter_url text[] DEFAULT NULL, p_blogger_url text[] DEFAULT NULL, p_youtube_url text[] DEFAULT NULL)
RETURNS TABLE (zeile integer, personen_id integer, jobs_id integer, companies_id integer, person_neu boolean,
               firma_neu boolean, meldung text, hinweis text)
LANGUAGE plpgsql SET search_path = pg_catalog, public, pg_temp SET jit = off SET work_mem = '64MB' AS $$
DECLARE
  c_steps CONSTANT integer := 8;
  v_rows integer := coalesce(cardinality(p_vorname), 0);
  v_r public.import_row[];
  -- Per grid row, row i at index i: its person, whether the row made it, whether it is new; its
  -- company, whether that is new and made by the row; the head office, whether the row made it;
  -- the unit the job is in; the job and whether the row made it.
  v_pid integer[];
  v_pmade boolean[];
  v_pnew boolean[];
  v_cid integer[];
  v_cnew boolean[];
  v_cmade boolean[];
  v_head integer[];
  v_hmade boolean[];
  v_unit integer[];
  v_job integer[];
  v_jmade boolean[];
  -- Per key (a pair of names, a company, a department, a person's job in a unit).
  v_keys text[];
  v_key_first integer[];
  v_key_id integer[];
  v_key_new boolean[];
  v_key_head integer[];
  v_key_head_new boolean[];
  v_key_a integer[];
  v_key_b integer[];
  v_key_addressed integer[];
  v_note_row integer[] := '{}';
  v_note text[] := '{}';
  v_hint_row integer[] := '{}';
  v_hint text[] := '{}';
  -- The rows with a name, and what the persons there already say of each (f_import_find_persons).
  v_named integer[];
  v_found_pid integer[];
  v_found_why text[];
  v_found_namesakes integer[];
  v_found_name text[];
  -- Rows of one name that share an e-mail address or a company, each with its group; the label of
  -- each such row, the first row it is linked to.
  v_edge_row integer[];
  v_edge_group text[];
  v_linked_row integer[];
  v_linked integer[];
  v_changed boolean;
  -- Each row with a name and the group of rows whose person it is.
  v_group_row integer[];
  v_group text[];
  -- Persons, jobs, companies and head offices there before the import, whose filled fields the
  -- hints name.
  v_found_persons integer[];
  v_found_jobs integer[];
  v_found_companies integer[];
  v_found_heads integer[];
  v_found_units integer[];
  v_company_writes public.import_write[];
  -- The rows whose address a new department or site was made with, its own.
  v_address_made integer[];
  v_refused integer[];
  -- What the comparisons chose to write, written at the end.
  v_writes public.import_write[] := '{}';
  v_address_writes public.import_address_write[] := '{}';
  v_retold_at integer[];
  v_retold text[];
  -- Candidates for f_import_fill and f_import_fill_address.
  v_rec integer[];
  v_row integer[];
  v_col text[];
  v_label text[];
  v_val text[];
  v_quiet boolean[];
  v_address jsonb[];
  v_unit_rec integer[];
  v_unit_row integer[];
  v_unit_address jsonb[];
  -- Departments and lists named by the rows.
  v_link_row integer[];
  v_link_name text[];
  v_link_id integer[];
  v_link_ok boolean[];
  v_list integer;
  v_list_name text;
  v_may_list boolean;
  v_seq_personen regclass := pg_get_serial_sequence('public.personen', 'id');
  v_seq_hausadressen regclass := pg_get_serial_sequence('public.hausadressen', 'id');
  v_seq_postfachadressen regclass := pg_get_serial_sequence('public.postfachadressen', 'id');
  v_seq_companies regclass := pg_get_serial_sequence('public.companies', 'id');
  v_seq_companyunits regclass := pg_get_serial_sequence('public.companyunits', 'id');
  v_seq_jobs regclass := pg_get_serial_sequence('public.jobs', 'id');
BEGIN
  IF EXISTS (SELECT 1 FROM unnest(ARRAY[
       cardinality(p_nachname), cardinality(p_anrede_brief), cardinality(p_anrede_adresse), cardinality(p_street),
       cardinality(p_street2), cardinality(p_plz), cardinality(p_city), cardinality(p_region), cardinality(p_country),
       cardinality(p_postfach), cardinality(p_email), cardinality(p_telefon), cardinality(p_telefon_mobil),
       cardinality(p_fax), cardinality(p_funktion), cardinality(p_notiz), cardinality(p_company),
       cardinality(p_companytype), cardinality(p_department), cardinality(p_job_street), cardinality(p_job_street2),
       cardinality(p_job_plz), cardinality(p_job_city), cardinality(p_job_region), cardinality(p_job_country),
       cardinality(p_job_email), cardinality(p_job_telefon), cardinality(p_job_telefon_mobil), cardinality(p_job_fax),
       cardinality(p_job_funktion), cardinality(p_url), cardinality(p_ressorts), cardinality(p_company_sprache),
       cardinality(p_verteiler), cardinality(p_company_email), cardinality(p_company_fax),
       cardinality(p_company_telefon), cardinality(p_sprache), cardinality(p_verlag), cardinality(p_postfach_plz),
       cardinality(p_company_anrede_brief)]) n WHERE coalesce(n, 0) <> v_rows) THEN
    RAISE EXCEPTION 'Die Spalten des Imports sind nicht gleich lang.' USING ERRCODE = 'invalid_parameter_value';
  END IF;
  IF v_rows = 0 THEN
    RETURN;
  END IF;
  -- Asked once, before anything is written: an import makes persons.
  PERFORM public.f_import_require_create();

  PERFORM public.f_import_progress(1, c_steps, 'Die Zeilen werden gelesen …');
  WITH u AS (
    SELECT x.i::integer AS i, nullif(btrim(x.vorname), '') AS vorname, nullif(btrim(x.nachname), '') AS nachname,
           nullif(btrim(x.anrede_brief), '') AS anrede_brief, nullif(btrim(x.anrede_adresse), '') AS anrede_adresse,
           nullif(btrim(x.street), '') AS street, nullif(btrim(x.street2), '') AS street2,
           nullif(btrim(x.plz), '') AS plz, nullif(btrim(x.city), '') AS city, nullif(btrim(x.region), '') AS region,
           nullif(btrim(x.country), '') AS country, nullif(btrim(x.postfach), '') AS postfach,
           nullif(btrim(x.email), '') AS email, nullif(btrim(x.telefon), '') AS telefon,
           nullif(btrim(x.telefon_mobil), '') AS telefon_mobil, nullif(btrim(x.fax), '') AS fax,
           nullif(btrim(x.funktion), '') AS funktion, nullif(btrim(x.notiz), '') AS notiz,
           nullif(btrim(x.company), '') AS company, nullif(btrim(x.companytype), '') AS companytype,
           nullif(btrim(x.department), '') AS department, nullif(btrim(x.job_street), '') AS job_street,
           nullif(btrim(x.job_street2), '') AS job_street2, nullif(btrim(x.job_plz), '') AS job_plz,
           nullif(btrim(x.job_city), '') AS job_city, nullif(btrim(x.job_region), '') AS job_region,
           nullif(btrim(x.job_country), '') AS job_country, nullif(btrim(x.job_email), '') AS job_email,
           nullif(btrim(x.job_telefon), '') AS job_telefon, nullif(btrim(x.job_telefon_mobil), '') AS job_telefon_mobil,
           nullif(btrim(x.job_fax), '') AS job_fax, nullif(btrim(x.job_funktion), '') AS job_funktion,
           nullif(btrim(x.url), '') AS url, nullif(btrim(x.ressorts), '') AS ressorts,
           nullif(btrim(x.company_sprache), '') AS company_sprache, nullif(btrim(x.verteiler), '') AS verteiler,
           nullif(x.auflage, 0) AS auflage, nullif(x.reichweite, 0) AS reichweite,
           nullif(btrim(x.company_email), '') AS company_email, nullif(btrim(x.company_fax), '') AS company_fax,
           nullif(btrim(x.company_telefon), '') AS company_telefon, nullif(btrim(x.sprache), '') AS sprache,
           nullif(btrim(x.verlag), '') AS verlag, nullif(x.external_person, 0) AS external_person,
           nullif(x.external_title, 0) AS external_title, nullif(btrim(x.postfach_plz), '') AS postfach_plz,
           nullif(btrim(x.company_anrede_brief), '') AS company_anrede_brief, x.birthdate,
           nullif(btrim(x.url_privat), '') AS url_privat, nullif(btrim(x.skype), '') AS skype,
           nullif(btrim(x.job_skype), '') AS job_skype, nullif(btrim(x.facebook_url), '') AS facebook_url,
           nullif(btrim(x.xing_url), '') AS xing_url, nullif(btrim(x.linkedin_url), '') AS linkedin_url,
           nullif(btrim(x.twitter_url), '') AS twitter_url, nullif(btrim(x.blogger_url), '') AS blogger_url,
           nullif(btrim(x.youtube_url), '') AS youtube_url
      FROM unnest(p_vorname, p_nachname, p_anrede_brief, p_anrede_adresse, p_street, p_street2, p_plz, p_city,
                  p_region, p_country, p_postfach, p_email, p_telefon, p_telefon_mobil, p_fax, p_funktion, p_notiz,
                  p_company, p_companytype, p_department, p_job_street, p_job_street2, p_job_plz, p_job_city,
                  p_job_region, p_job_country, p_job_email, p_job_telefon, p_job_telefon_mobil, p_job_fax,
                  p_job_funktion, p_url, p_ressorts, p_company_sprache, p_verteiler, p_auflage, p_reichweite,
                  p_company_email, p_company_fax, p_company_telefon, p_sprache, p_verlag, p_external_person,
                  p_external_title, p_postfach_plz, p_company_anrede_brief, p_birthdate, p_url_privat, p_skype,
                  p_job_skype, p_facebook_url, p_xing_url, p_linkedin_url, p_twitter_url, p_blogger_url, p_youtube_url)
           WITH ORDINALITY AS x(vorname, nachname, anrede_brief, anrede_adresse, street, street2, plz, city, region,
                                country, postfach, email, telefon, telefon_mobil, fax, funktion, notiz, company,
                                companytype, department, job_street, job_street2, job_plz, job_city, job_region,
                                job_country, job_email, job_telefon, job_telefon_mobil, job_fax, job_funktion, url,
                                ressorts, company_sprache, verteiler, auflage, reichweite, company_email, company_fax,
                                company_telefon, sprache, verlag, external_person, external_title, postfach_plz,
                                company_anrede_brief, birthdate, url_privat, skype, job_skype, facebook_url,
                                xing_url, linkedin_url, twitter_url, blogger_url, youtube_url, i)
     WHERE x.i <= v_rows),
  -- The salutations as the person window guesses them: the address salutation from a first name
  -- of more than two letters, the letter salutation from the address salutation; once per name.
  guess AS (
    SELECT g.vorname, nullif(g.anrede_adresse, '') AS adresse
      FROM public.f_personen_guess_anrede_adresse_by_vornamen(
             ARRAY(SELECT DISTINCT u.vorname FROM u WHERE u.anrede_adresse IS NULL AND length(u.vorname) > 2)) g),
  brief AS (
    SELECT n.adresse,
           nullif((SELECT b.anrede_brief FROM public.f_personen_guess_anrede_brief_by_anrede_adresse(n.adresse) b), '')
             AS brief
      FROM (SELECT DISTINCT coalesce(u.anrede_adresse, g.adresse) AS adresse
              FROM u LEFT JOIN guess g ON g.vorname = u.vorname AND u.anrede_adresse IS NULL
             WHERE u.anrede_brief IS NULL AND coalesce(u.anrede_adresse, g.adresse) IS NOT NULL) n),
  types AS (
    SELECT n.name, public.f_import_companytype(n.name) AS id
      FROM (SELECT DISTINCT u.companytype AS name FROM u WHERE u.companytype IS NOT NULL) n)
  SELECT array_agg(ROW(u.i, u.vorname, u.nachname,
                       lower(coalesce(u.vorname, '')) || E'\n' || lower(coalesce(u.nachname, '')),
                       u.anrede_brief, u.anrede_adresse, u.street, u.street2, u.plz, u.city, u.region, u.country,
                       u.postfach, u.email, u.telefon, u.telefon_mobil, u.fax, u.funktion, u.notiz, u.company,
                       lower(u.company), u.companytype, u.department, u.job_street, u.job_street2, u.job_plz,
                       u.job_city, u.job_region, u.job_country, u.job_email, u.job_telefon, u.job_telefon_mobil,
                       u.job_fax, u.job_funktion, u.url, u.ressorts, u.company_sprache, u.verteiler, u.auflage,
                       u.reichweite, u.company_email, u.company_fax, u.company_telefon, u.sprache, u.verlag,
                       u.external_person, u.external_title, u.postfach_plz, u.company_anrede_brief, u.birthdate,
                       u.url_privat, u.skype, u.job_skype, u.facebook_url, u.xing_url, u.linkedin_url, u.twitter_url,
                       u.blogger_url, u.youtube_url,
                       g.adresse, CASE WHEN u.anrede_brief IS NULL THEN b.brief END, t.id)::public.import_row ORDER BY u.i)
    INTO v_r
    FROM u
    LEFT JOIN guess g ON g.vorname = u.vorname AND u.anrede_adresse IS NULL
    LEFT JOIN brief b ON b.adresse = coalesce(u.anrede_adresse, g.adresse)
    LEFT JOIN types t ON t.name = u.companytype;

  SELECT v_note_row || coalesce(array_agg(r.i), '{}'),
         v_note || coalesce(array_agg('Ohne Vor- und Nachnamen: nicht importiert'::text), '{}')
    INTO v_note_row, v_note
    FROM unnest(v_r) r WHERE r.vorname IS NULL AND r.nachname IS NULL;

  PERFORM public.f_import_lock();

  -- Persons. A row is a person there already only when, besides the names, what tells persons
  -- apart agrees (f_import_find_persons): a namesake with other data is never taken for the row's
  -- person. Rows of one name that share an e-mail address or a company, also through other such
  -- rows, are one person: the oldest one of them found, else a new one; a row that finds one
  -- itself keeps it, so rows that find different persons stay theirs. A row that gives neither
  -- is the one person of its name, where there is exactly one, there already or new by the other
  -- rows; where there are none or several, the rows of that name that give neither are one new
  -- person, and where there were several, its note says so. Every row of a person found again
  -- names that person in its hints, and so does a new person's first row that was not taken for
  -- a namesake there already.
  PERFORM public.f_import_progress(2, c_steps, 'Die Personen werden gesucht und angelegt …');
  WITH n AS (
    SELECT array_agg(r.i ORDER BY r.i) AS i, array_agg(r.vorname ORDER BY r.i) AS v,
           array_agg(r.nachname ORDER BY r.i) AS nn, array_agg(r.email ORDER BY r.i) AS e,
           array_agg(r.job_email ORDER BY r.i) AS je, array_agg(r.company ORDER BY r.i) AS c
      FROM unnest(v_r) r WHERE r.vorname IS NOT NULL OR r.nachname IS NOT NULL)
  SELECT array_agg(x.i ORDER BY f.nummer), array_agg(f.personen_id ORDER BY f.nummer),
         array_agg(f.grund ORDER BY f.nummer), array_agg(f.namensgleiche ORDER BY f.nummer),
         array_agg(f.name ORDER BY f.nummer)
    INTO v_named, v_found_pid, v_found_why, v_found_namesakes, v_found_name
    FROM n
    CROSS JOIN LATERAL public.f_import_find_persons(n.v, n.nn, n.e, n.je, n.c) f
    JOIN unnest(n.i) WITH ORDINALITY AS x(i, nummer) ON x.nummer = f.nummer;

  -- The rows one person by the data they share: each row's label becomes the first row it is
  -- linked to, a step at a time (most names have one row, and most links are direct).
  SELECT array_agg(x.i), array_agg(x.key || E'\n' || x.d) INTO v_edge_row, v_edge_group
    FROM (SELECT r.i, r.person_key AS key, d.d, min(r.i) OVER (PARTITION BY r.person_key) AS first,
                 max(r.i) OVER (PARTITION BY r.person_key) AS last
            FROM unnest(v_r) r
            CROSS JOIN LATERAL (VALUES ('@' || lower(r.email)), ('@' || lower(r.job_email)), ('#' || r.company_key)) d(d)
           WHERE (r.vorname IS NOT NULL OR r.nachname IS NOT NULL) AND d.d IS NOT NULL) x
   WHERE x.first <> x.last;
  SELECT array_agg(DISTINCT e.i) INTO v_linked_row FROM unnest(v_edge_row) e(i);
  v_linked := v_linked_row;
  LOOP
    WITH e AS (
      SELECT e.i, e.g, l.label FROM unnest(v_edge_row, v_edge_group) e(i, g) JOIN unnest(v_linked_row, v_linked) l(i, label) USING (i)),
    g AS (SELECT e.g, min(e.label) AS label FROM e GROUP BY e.g),
    m AS (SELECT e.i, min(g.label) AS label FROM e JOIN g USING (g) GROUP BY e.i)
    SELECT array_agg(m.i ORDER BY m.i), array_agg(m.label ORDER BY m.i), coalesce(bool_or(m.label < l.label), false)
      INTO v_linked_row, v_linked, v_changed
      FROM m JOIN unnest(v_linked_row, v_linked) l(i, label) USING (i);
    EXIT WHEN NOT v_changed;
  END LOOP;

  -- Each row's person: one there already ('p' and its id), or a new one, by the group that makes it.
  WITH rw AS (
    SELECT r.i, r.person_key AS key, num_nonnulls(r.email, r.job_email, r.company) > 0 AS told,
           r.email IS NOT NULL OR r.job_email IS NOT NULL AS mail, r.company IS NOT NULL AS company,
           f.pid, f.why, f.namesakes, f.name, coalesce(l.label, r.i) AS comp
      FROM unnest(v_r) r
      JOIN unnest(v_named, v_found_pid, v_found_why, v_found_namesakes, v_found_name) AS f(i, pid, why, namesakes, name)
        USING (i)
      LEFT JOIN unnest(v_linked_row, v_linked) AS l(i, label) USING (i)),
  comp AS (
    SELECT DISTINCT ON (rw.comp) rw.comp, rw.key, rw.pid, rw.why, rw.name
      FROM rw WHERE rw.told ORDER BY rw.comp, rw.pid NULLS LAST, rw.i),
  names AS (
    SELECT c.key, count(*) AS new, min(c.comp) AS comp FROM comp c WHERE c.pid IS NULL GROUP BY c.key),
  res AS (
    SELECT rw.*, rw.namesakes + coalesce(k.new, 0) AS persons, c.pid AS comp_pid, c.why AS comp_why,
           c.name AS comp_name,
           CASE WHEN rw.told AND coalesce(rw.pid, c.pid) IS NOT NULL THEN 'p' || coalesce(rw.pid, c.pid)
                WHEN rw.told THEN 'c' || rw.comp
                WHEN rw.namesakes + coalesce(k.new, 0) = 1 AND rw.pid IS NOT NULL THEN 'p' || rw.pid
                WHEN rw.namesakes + coalesce(k.new, 0) = 1 THEN 'c' || k.comp
                ELSE 'n' || rw.key END AS grp
      FROM rw
      LEFT JOIN comp c ON c.comp = rw.comp AND rw.told
      LEFT JOIN names k ON k.key = rw.key),
  grouped AS (
    SELECT res.*, min(res.i) OVER (PARTITION BY res.grp) AS first FROM res),
  hints AS (
    SELECT g.i,
           CASE WHEN g.grp LIKE 'p%'
                THEN format('Vorhandene Person „%s“ gefunden (%s)', coalesce(g.name, g.comp_name),
                            CASE coalesce(CASE WHEN g.pid IS NOT NULL THEN g.why END, g.comp_why)
                              WHEN 'E-Mail' THEN 'gleiche E-Mail-Adresse'
                              WHEN 'Firma' THEN 'Job bei derselben Firma'
                              ELSE 'einzige Person dieses Namens' END)
                WHEN g.i <> g.first THEN NULL
                WHEN g.told AND g.namesakes = 1
                THEN 'Als neue Person angelegt: Die vorhandene Person gleichen Namens hat '
                     || CASE WHEN g.mail AND g.company THEN 'weder diese E-Mail-Adresse noch einen Job bei dieser Firma'
                             WHEN g.mail THEN 'diese E-Mail-Adresse nicht'
                             ELSE 'keinen Job bei dieser Firma' END
                WHEN g.told AND g.namesakes > 1
                THEN format('Als neue Person angelegt: Keine der %s vorhandenen Personen gleichen Namens hat ', g.namesakes)
                     || CASE WHEN g.mail AND g.company THEN 'diese E-Mail-Adresse oder einen Job bei dieser Firma'
                             WHEN g.mail THEN 'diese E-Mail-Adresse'
                             ELSE 'einen Job bei dieser Firma' END
                WHEN NOT g.told AND g.persons > 1
                THEN format('Als neue Person angelegt: %s andere Personen tragen denselben Namen, und ohne '
                            'E-Mail-Adresse oder Firma ist keine davon zu erkennen', g.persons)
           END AS hint
      FROM grouped g),
  keys AS (
    SELECT g.grp, g.first, CASE WHEN g.grp LIKE 'p%' THEN substr(g.grp, 2)::integer END AS id
      FROM grouped g WHERE g.i = g.first)
  SELECT array_agg(k.grp ORDER BY k.first), array_agg(k.first ORDER BY k.first), array_agg(k.id ORDER BY k.first),
         v_hint_row || coalesce((SELECT array_agg(h.i ORDER BY h.i) FROM hints h WHERE h.hint IS NOT NULL), '{}'),
         v_hint || coalesce((SELECT array_agg(h.hint ORDER BY h.i) FROM hints h WHERE h.hint IS NOT NULL), '{}'),
         (SELECT array_agg(g.i ORDER BY g.i) FROM grouped g), (SELECT array_agg(g.grp ORDER BY g.i) FROM grouped g)
    INTO v_keys, v_key_first, v_key_id, v_hint_row, v_hint, v_group_row, v_group
    FROM keys k;
  v_key_new := public.f_import_missing(v_key_id);
  v_key_id := public.f_import_new_ids(v_key_id, v_seq_personen);
  SELECT array_agg(k.id ORDER BY r.i), array_agg(coalesce(k.new AND k.first = r.i, false) ORDER BY r.i),
         array_agg(k.new ORDER BY r.i)
    INTO v_pid, v_pmade, v_pnew
    FROM unnest(v_r) r
    LEFT JOIN unnest(v_group_row, v_group) AS g(i, grp) USING (i)
    LEFT JOIN unnest(v_keys, v_key_first, v_key_id, v_key_new) AS k(grp, first, id, new) USING (grp);
  v_found_persons := ARRAY(SELECT DISTINCT k.id FROM unnest(v_key_id, v_key_new) AS k(id, new) WHERE NOT k.new);
  WITH m AS (
    SELECT p.pid, r.vorname, r.nachname, r.anrede_brief, r.guessed_anrede_brief, r.anrede_adresse,
           r.guessed_anrede_adresse, r.email, r.telefon, r.telefon_mobil, r.fax, r.funktion, r.notiz, r.sprache,
           r.birthdate, r.external_person, r.url_privat, r.skype, r.facebook_url, r.xing_url, r.linkedin_url,
           r.twitter_url, r.blogger_url, r.youtube_url, r.street, r.street2, r.plz, r.city, r.region, r.country,
           CASE WHEN num_nonnulls(r.street, r.street2, r.plz, r.city, r.region, r.country) > 0
                THEN nextval(v_seq_hausadressen) END AS address
      FROM unnest(v_r) r JOIN unnest(v_pid, v_pmade) WITH ORDINALITY AS p(pid, made, i) ON p.i = r.i
     WHERE p.made),
  a AS (
    INSERT INTO public.hausadressen (id, street, street2, plz, city, region, country)
    SELECT m.address, m.street, m.street2, m.plz, m.city, m.region, m.country FROM m WHERE m.address IS NOT NULL)
  INSERT INTO public.personen (id, vorname, nachname, anrede_brief, anrede_adresse, emailadresse, telefon,
                               telefon_mobil, fax, funktion, notiz, sprache, birthdate, ruvidivo_id, url, skype,
                               facebook_url, xing_url, linkedin_url, twitter_url, blogger_url, youtube_url,
                               hausadressen_id)
  SELECT m.pid, m.vorname, m.nachname, coalesce(m.anrede_brief, m.guessed_anrede_brief),
         coalesce(m.anrede_adresse, m.guessed_anrede_adresse), m.email, m.telefon, m.telefon_mobil, m.fax, m.funktion,
         m.notiz, m.sprache, m.birthdate, m.external_person, m.url_privat, m.skype, m.facebook_url, m.xing_url,
         m.linkedin_url, m.twitter_url, m.blogger_url, m.youtube_url, coalesce(m.address, 1)
    FROM m;

  -- Companies, each with a head office, and the departments below it. A row without a person makes
  -- nothing.
  PERFORM public.f_import_progress(3, c_steps, 'Die Firmen werden gesucht und angelegt …');
  SELECT v_note_row || coalesce(array_agg(x.i), '{}'), v_note || coalesce(array_agg(x.note), '{}')
    INTO v_note_row, v_note
    FROM (SELECT r.i, 'Ohne Name (Firma) nicht übernommen: ' || string_agg(v.label || ' ' || f_import_shown(v.val, NULL), ', '
                                                                    ORDER BY v.n) AS note
            FROM unnest(v_r) r
            JOIN unnest(v_pid) WITH ORDINALITY AS p(pid, i) ON p.i = r.i AND p.pid IS NOT NULL
            CROSS JOIN LATERAL (VALUES (1, 'Firmentyp', r.companytype), (2, 'Name d. Abteilung/Standorts', r.department),
                                       (3, 'Straße (Firma)', r.job_street), (4, 'Straße2 (Firma)', r.job_street2),
                                       (5, 'Plz (Firma)', r.job_plz), (6, 'Ort (Firma)', r.job_city),
                                       (7, 'Bundesland/Region (Firma)', r.job_region), (8, 'Land (Firma)', r.job_country),
                                       (9, 'E-mail 2 (Job)', r.job_email), (10, 'Telefon (Job)', r.job_telefon),
                                       (11, 'Telefon-mobil (Job)', r.job_telefon_mobil), (12, 'Fax (Job)', r.job_fax),
                                       (13, 'Funktion (Job)', r.job_funktion), (14, 'Webseite', r.url),
                                       (15, 'Sprache (Firma)', r.company_sprache),
                                       (16, 'Auflage (Firma)', r.auflage::text),
                                       (17, 'Reichweite (Firma)', r.reichweite::text),
                                       (18, 'E-Mail (Firma)', r.company_email), (19, 'Fax (Firma)', r.company_fax),
                                       (20, 'Telefon (Firma)', r.company_telefon), (21, 'Verlag (Firma)', r.verlag),
                                       (22, 'Titel-ID (Vovadi)', r.external_title::text),
                                       (23, 'Postfach (Firma)', r.postfach), (24, 'PLZ d. Postfachs', r.postfach_plz),
                                       (25, 'Anrede_brief (Firma)', r.company_anrede_brief),
                                       (26, 'Skype (Job)', r.job_skype)) v(n, label, val)
           WHERE r.company IS NULL AND v.val IS NOT NULL
             AND num_nonnulls(r.companytype, r.department, r.job_street, r.job_street2, r.job_plz, r.job_city,
                              r.job_region, r.job_country, r.job_email, r.job_telefon, r.job_telefon_mobil, r.job_fax,
                              r.job_funktion, r.url, r.company_sprache, r.auflage, r.reichweite, r.company_email,
                              r.company_fax, r.company_telefon, r.verlag, r.external_title, r.postfach, r.postfach_plz,
                              r.company_anrede_brief, r.job_skype) > 0
           GROUP BY r.i) x;
  -- A head office made here has its company's first row, but the address of the first row whose
  -- job is there (not in a department or site) where one gives an address.
  SELECT array_agg(k.key ORDER BY k.first), array_agg(k.first ORDER BY k.first),
         array_agg(k.addressed ORDER BY k.first)
    INTO v_keys, v_key_first, v_key_addressed
    FROM (SELECT r.company_key AS key, min(r.i) AS first,
                 min(r.i) FILTER (WHERE r.department IS NULL AND num_nonnulls(r.job_street, r.job_street2, r.job_plz,
                                                                            r.job_city, r.job_region,
                                                                            r.job_country) > 0) AS addressed
            FROM unnest(v_r) r JOIN unnest(v_pid) WITH ORDINALITY AS p(pid, i) ON p.i = r.i
           WHERE r.company_key IS NOT NULL AND p.pid IS NOT NULL GROUP BY r.company_key) k;
  SELECT array_agg(f.id ORDER BY k.n) INTO v_key_id
    FROM unnest(v_keys) WITH ORDINALITY AS k(key, n)
    LEFT JOIN (SELECT DISTINCT ON (lower(c.name)) lower(c.name) AS key, c.id FROM public.companies c
                WHERE lower(c.name) = ANY (v_keys) ORDER BY lower(c.name), c.id) f USING (key);
  v_key_new := public.f_import_missing(v_key_id);
  v_found_companies := ARRAY(SELECT c.id FROM unnest(v_key_id) c(id) WHERE c.id IS NOT NULL);
  v_key_id := public.f_import_new_ids(v_key_id, v_seq_companies);
  INSERT INTO public.companies (id, name, companytypes_id, sprache, verlag, anrede_brief, auflage, reichweite)
  SELECT k.id, r.company, r.companytype_id, r.company_sprache, r.verlag,
         r.company_anrede_brief, coalesce(r.auflage, 0), coalesce(r.reichweite, 0)
    FROM unnest(v_key_first, v_key_id, v_key_new) AS k(first, id, new) JOIN unnest(v_r) r ON r.i = k.first
   WHERE k.new;
  -- The head office: the unit directly below the company of type "Hauptstandort", else the oldest
  -- unit there; a company without one gets its "Zentrale" from its first row, unless it is a
  -- company the caller may not change: a unit belongs to its company.
  SELECT array_agg(h.id ORDER BY k.n) INTO v_key_head
    FROM unnest(v_key_id) WITH ORDINALITY AS k(cid, n)
    LEFT JOIN (SELECT DISTINCT ON (u.companies_id) u.companies_id AS cid, u.id FROM public.companyunits u
                WHERE u.companies_id = ANY (v_key_id) AND u.parent_id = 1
                ORDER BY u.companies_id, lower(coalesce(u.type, '')) <> 'hauptstandort', u.id) h USING (cid);
  v_key_head_new := public.f_import_missing(v_key_head);
  v_found_heads := ARRAY(SELECT h.id FROM unnest(v_key_head) h(id) WHERE h.id IS NOT NULL);
  v_refused := public.f_import_may_not_change('public.companies', ARRAY(
    SELECT k.cid FROM unnest(v_key_id, v_key_head_new) AS k(cid, new) WHERE k.new));
  v_key_head := public.f_import_new_ids(v_key_head, v_seq_companyunits);
  SELECT array_agg(CASE WHEN k.new AND k.cid = ANY (v_refused) THEN NULL ELSE k.head END ORDER BY k.n),
         array_agg(k.new AND k.cid <> ALL (v_refused) ORDER BY k.n)
    INTO v_key_head, v_key_head_new
    FROM unnest(v_key_id, v_key_head, v_key_head_new) WITH ORDINALITY AS k(cid, head, new, n);
  WITH m AS (
    SELECT k.cid, k.head, a.job_street, a.job_street2, a.job_plz, a.job_city, a.job_region, a.job_country, r.postfach,
           r.postfach_plz, r.url, r.company_email, r.company_fax, r.company_telefon,
           CASE WHEN num_nonnulls(a.job_street, a.job_street2, a.job_plz, a.job_city, a.job_region, a.job_country) > 0
                THEN nextval(v_seq_hausadressen) END AS address,
           CASE WHEN num_nonnulls(r.postfach, r.postfach_plz) > 0
                THEN nextval(v_seq_postfachadressen) END AS box
      FROM unnest(v_key_first, v_key_addressed, v_key_id, v_key_head, v_key_head_new)
             AS k(first, addressed, cid, head, new)
      JOIN unnest(v_r) r ON r.i = k.first
      JOIN unnest(v_r) a ON a.i = coalesce(k.addressed, k.first)
     WHERE k.new),
  a AS (
    INSERT INTO public.hausadressen (id, street, street2, plz, city, region, country)
    SELECT m.address, m.job_street, m.job_street2, m.job_plz, m.job_city, m.job_region, m.job_country
      FROM m WHERE m.address IS NOT NULL),
  b AS (
    INSERT INTO public.postfachadressen (id, postfach, plz, city)
    SELECT m.box, m.postfach, m.postfach_plz, m.job_city FROM m WHERE m.box IS NOT NULL)
  SELECT public.f_import_insert_units(array_agg(m.head), array_agg('Zentrale'::text), array_agg('Hauptstandort'::text),
                                      array_agg(m.cid), array_agg(1), array_agg(m.address::integer),
                                      array_agg(m.box::integer), array_agg(m.url), array_agg(m.company_email),
                                      array_agg(m.company_fax), array_agg(m.company_telefon))
    INTO v_refused
    FROM m;
  SELECT array_agg(k.cid ORDER BY r.i), array_agg(k.new ORDER BY r.i),
         array_agg(coalesce(k.new AND k.first = r.i, false) ORDER BY r.i), array_agg(k.head ORDER BY r.i),
         array_agg(coalesce(k.head_new AND k.first = r.i, false) ORDER BY r.i)
    INTO v_cid, v_cnew, v_cmade, v_head, v_hmade
    FROM unnest(v_r) r
    JOIN unnest(v_pid) WITH ORDINALITY AS p(pid, i) ON p.i = r.i
    LEFT JOIN unnest(v_keys, v_key_first, v_key_id, v_key_new, v_key_head, v_key_head_new)
           AS k(key, first, cid, new, head, head_new) ON k.key = r.company_key AND p.pid IS NOT NULL;
  -- What of the row needed the head office that was not made.
  SELECT v_note_row || coalesce(array_agg(x.i), '{}'), v_note || coalesce(array_agg(x.note), '{}')
    INTO v_note_row, v_note
    FROM (SELECT r.i, format('Job bei „%s“ nicht angelegt: Die Firma hat keinen Hauptstandort, und Sie dürfen diese '
                             'Firma nicht ändern', r.company)
                        || coalesce('; nicht übernommen: ' || string_agg(v.label || ' ' || f_import_shown(v.val, NULL), ', '
                                                                          ORDER BY v.n), '') AS note
            FROM unnest(v_r) r
            JOIN unnest(v_cid, v_head) WITH ORDINALITY AS c(cid, head, i) ON c.i = r.i
            LEFT JOIN LATERAL (VALUES (1, 'Straße (Firma)', r.job_street), (2, 'Straße2 (Firma)', r.job_street2),
                                      (3, 'Plz (Firma)', r.job_plz), (4, 'Ort (Firma)', r.job_city),
                                      (5, 'Bundesland/Region (Firma)', r.job_region), (6, 'Land (Firma)', r.job_country),
                                      (7, 'Postfach (Firma)', r.postfach), (8, 'PLZ d. Postfachs', r.postfach_plz),
                                      (9, 'Webseite', r.url), (10, 'E-Mail (Firma)', r.company_email),
                                      (11, 'Fax (Firma)', r.company_fax), (12, 'Telefon (Firma)', r.company_telefon),
                                      (13, 'Name d. Abteilung/Standorts', r.department))
                   v(n, label, val) ON v.val IS NOT NULL
           WHERE c.cid IS NOT NULL AND c.head IS NULL
           GROUP BY r.i, r.company) x;

  -- Departments and sites below the head office; one the caller may not add to the company is left
  -- out, and the job is at the head office. A new one takes the address of its first row that
  -- gives one, so that its jobs have the rows' address to write to: the head office's own (with
  -- its post box), as a unit made in the company window does, where the row's agrees with it and
  -- adds nothing, or where no row gives one; else an address of its own.
  SELECT array_agg(k.key ORDER BY k.first), array_agg(k.first ORDER BY k.first), array_agg(k.cid ORDER BY k.first),
         array_agg(k.head ORDER BY k.first), array_agg(k.addressed ORDER BY k.first)
    INTO v_keys, v_key_first, v_key_a, v_key_b, v_key_addressed
    FROM (SELECT lower(r.department) AS key, c.cid, c.head, min(r.i) AS first,
                 min(r.i) FILTER (WHERE num_nonnulls(r.job_street, r.job_street2, r.job_plz, r.job_city, r.job_region,
                                                     r.job_country) > 0) AS addressed
            FROM unnest(v_r) r JOIN unnest(v_cid, v_head) WITH ORDINALITY AS c(cid, head, i) ON c.i = r.i
           WHERE c.cid IS NOT NULL AND c.head IS NOT NULL AND r.department IS NOT NULL
           GROUP BY lower(r.department), c.cid, c.head) k;
  SELECT array_agg(d.id ORDER BY k.n) INTO v_key_id
    FROM unnest(v_keys, v_key_a, v_key_b) WITH ORDINALITY AS k(key, cid, head, n)
    LEFT JOIN (SELECT DISTINCT ON (u.parent_id, lower(u.name)) u.parent_id AS head, lower(u.name) AS key, u.id
                 FROM public.companyunits u
                WHERE u.companies_id = ANY (v_key_a) AND u.parent_id = ANY (v_key_b)
                ORDER BY u.parent_id, lower(u.name), u.id) d USING (head, key);
  v_key_new := public.f_import_missing(v_key_id);
  v_found_units := ARRAY(SELECT k.id FROM unnest(v_key_id) k(id) WHERE k.id IS NOT NULL);
  v_refused := public.f_import_may_not_change('public.companies', ARRAY(
    SELECT k.cid FROM unnest(v_key_a, v_key_new) AS k(cid, new) WHERE k.new));
  v_key_id := public.f_import_new_ids(v_key_id, v_seq_companyunits);
  SELECT array_agg(CASE WHEN k.new AND k.cid = ANY (v_refused) THEN NULL ELSE k.id END ORDER BY k.n),
         array_agg(k.new AND k.cid <> ALL (v_refused) ORDER BY k.n)
    INTO v_key_id, v_key_new
    FROM unnest(v_key_a, v_key_id, v_key_new) WITH ORDINALITY AS k(cid, id, new, n);
  WITH m AS (
    SELECT k.id, k.cid, k.head, r.department, a.i AS addressed, a.job_street, a.job_street2, a.job_plz, a.job_city,
           a.job_region, a.job_country, h.hausadressen_id AS head_address, h.postfachadresse_id AS head_box,
           CASE WHEN a.i IS NOT NULL AND NOT coalesce(s.agrees, false) THEN nextval(v_seq_hausadressen) END AS address
      FROM unnest(v_key_first, v_key_addressed, v_key_a, v_key_b, v_key_id, v_key_new)
             AS k(first, addressed, cid, head, id, new)
      JOIN unnest(v_r) r ON r.i = k.first
      LEFT JOIN unnest(v_r) a ON a.i = k.addressed
      JOIN public.companyunits h ON h.id = k.head
      LEFT JOIN LATERAL (
        SELECT NOT EXISTS (SELECT 1 FROM jsonb_each_text(jsonb_strip_nulls(jsonb_build_object(
                                           'street', a.job_street, 'street2', a.job_street2, 'plz', a.job_plz,
                                           'city', a.job_city, 'region', a.job_region, 'country', a.job_country))) e
                            WHERE lower(btrim(coalesce(to_jsonb(x) ->> e.key, ''))) <> lower(btrim(e.value))) AS agrees
          FROM public.vw_hausadressen_detail x
         WHERE x.id = h.hausadressen_id AND x.id <> 1) s ON true
     WHERE k.new),
  a AS (
    INSERT INTO public.hausadressen (id, street, street2, plz, city, region, country)
    SELECT m.address, m.job_street, m.job_street2, m.job_plz, m.job_city, m.job_region, m.job_country
      FROM m WHERE m.address IS NOT NULL)
  SELECT v_refused || public.f_import_insert_units(array_agg(m.id), array_agg(m.department), array_agg('Abteilung'::text),
                                                   array_agg(m.cid), array_agg(m.head),
                                                   array_agg(coalesce(m.address::integer, m.head_address)),
                                                   array_agg(CASE WHEN m.address IS NULL THEN m.head_box END),
                                                   array_agg(NULL::text), array_agg(NULL::text), array_agg(NULL::text),
                                                   array_agg(NULL::text)),
         coalesce(array_agg(m.addressed) FILTER (WHERE m.address IS NOT NULL), '{}')
    INTO v_refused, v_address_made
    FROM m;
  SELECT array_agg(CASE WHEN k.new AND k.cid = ANY (v_refused) THEN NULL ELSE k.id END ORDER BY k.n)
    INTO v_key_id
    FROM unnest(v_key_a, v_key_id, v_key_new) WITH ORDINALITY AS k(cid, id, new, n);
  SELECT array_agg(coalesce(k.id, c.head) ORDER BY c.i),
         v_note_row || coalesce(array_agg(c.i) FILTER (WHERE k.key IS NOT NULL AND k.id IS NULL), '{}'),
         v_note || coalesce(array_agg(format('Name d. Abteilung/Standorts „%s“ nicht angelegt: Sie dürfen diese Firma '
                                             'nicht ändern', r.department))
                              FILTER (WHERE k.key IS NOT NULL AND k.id IS NULL), '{}')
    INTO v_unit, v_note_row, v_note
    FROM unnest(v_cid, v_head) WITH ORDINALITY AS c(cid, head, i)
    JOIN unnest(v_r) r ON r.i = c.i
    LEFT JOIN unnest(v_keys, v_key_a, v_key_id) AS k(key, cid, id) ON k.key = lower(r.department) AND k.cid = c.cid;

  -- Jobs: one per person and unit. A job is a row of its person: none is added to a found person
  -- the caller may not change.
  PERFORM public.f_import_progress(4, c_steps, 'Die Jobs werden angelegt …');
  SELECT array_agg(k.pid ORDER BY k.first), array_agg(k.unit ORDER BY k.first), array_agg(k.first ORDER BY k.first)
    INTO v_key_a, v_key_b, v_key_first
    FROM (SELECT p.pid, p.unit, min(p.i) AS first
            FROM unnest(v_pid, v_unit) WITH ORDINALITY AS p(pid, unit, i)
           WHERE p.pid IS NOT NULL AND p.unit IS NOT NULL
           GROUP BY p.pid, p.unit) k;
  SELECT array_agg(j.id ORDER BY k.n) INTO v_key_id
    FROM unnest(v_key_a, v_key_b) WITH ORDINALITY AS k(pid, unit, n)
    LEFT JOIN (SELECT DISTINCT ON (j.personen_id, j.companyunits_id) j.personen_id AS pid, j.companyunits_id AS unit, j.id
                 FROM public.jobs j
                WHERE j.personen_id = ANY (v_found_persons)
                ORDER BY j.personen_id, j.companyunits_id, j.id) j USING (pid, unit);
  v_key_new := public.f_import_missing(v_key_id);
  v_found_jobs := ARRAY(SELECT j.id FROM unnest(v_key_id) j(id) WHERE j.id IS NOT NULL);
  v_key_id := public.f_import_new_ids(v_key_id, v_seq_jobs);
  SELECT public.f_import_insert_jobs(array_agg(k.id), array_agg(k.pid), array_agg(k.unit), array_agg(r.job_email),
                                     array_agg(r.job_telefon), array_agg(r.job_telefon_mobil), array_agg(r.job_fax),
                                     array_agg(r.job_funktion), array_agg(r.external_title), array_agg(r.job_skype))
    INTO v_refused
    FROM unnest(v_key_first, v_key_a, v_key_b, v_key_id, v_key_new) AS k(first, pid, unit, id, new)
    JOIN unnest(v_r) r ON r.i = k.first
   WHERE k.new;
  SELECT array_agg(k.id ORDER BY p.i), array_agg(coalesce(k.new AND k.first = p.i, false) ORDER BY p.i)
    INTO v_job, v_jmade
    FROM unnest(v_pid, v_unit) WITH ORDINALITY AS p(pid, unit, i)
    LEFT JOIN (SELECT k.pid, k.unit, k.first, CASE WHEN NOT k.refused THEN k.id END AS id, k.new AND NOT k.refused AS new
                 FROM (SELECT k.*, k.new AND r.id IS NOT NULL AS refused
                         FROM unnest(v_key_a, v_key_b, v_key_first, v_key_id, v_key_new) AS k(pid, unit, first, id, new)
                         LEFT JOIN (SELECT DISTINCT r.id FROM unnest(v_refused) r(id)) r ON r.id = k.pid) k) k
      ON k.pid = p.pid AND k.unit = p.unit;
  SELECT v_note_row || coalesce(array_agg(p.i), '{}'),
         v_note || coalesce(array_agg(format('Job bei „%s“ nicht angelegt: Sie dürfen diese Person nicht ändern',
                                             r.company)), '{}')
    INTO v_note_row, v_note
    FROM unnest(v_pid, v_unit, v_job) WITH ORDINALITY AS p(pid, unit, job, i)
    JOIN unnest(v_r) r ON r.i = p.i
   WHERE p.pid IS NOT NULL AND p.unit IS NOT NULL AND p.job IS NULL;
  -- A job a person there already gets is named, as what the row fills in that person is.
  SELECT v_hint_row || coalesce(array_agg(p.i ORDER BY p.i), '{}'),
         v_hint || coalesce(array_agg(format('Job bei „%s“%s angelegt', co.name,
                                             CASE WHEN u.id <> p.head THEN format(' (%s)', u.name) ELSE '' END)
                                      ORDER BY p.i), '{}')
    INTO v_hint_row, v_hint
    FROM unnest(v_pnew, v_jmade, v_unit, v_head, v_cid) WITH ORDINALITY AS p(pnew, jmade, unit, head, cid, i)
    JOIN public.companyunits u ON u.id = p.unit
    JOIN public.companies co ON co.id = p.cid
   WHERE p.jmade AND NOT p.pnew;

  -- Departments: linked to the job, or to the person without one.
  PERFORM public.f_import_progress(5, c_steps, 'Die Ressorts werden zugeordnet …');
  WITH named AS (
    SELECT n.i, n.name
      FROM public.f_import_row_names(ARRAY(SELECT r.i FROM unnest(v_r) r ORDER BY r.i),
                                     ARRAY(SELECT r.ressorts FROM unnest(v_r) r ORDER BY r.i), v_pid) n),
  found AS (
    SELECT x.name, t.id, CASE WHEN t.id IS NOT NULL THEN public.f_ressorts_may_link(t.id) END AS ok
      FROM (SELECT DISTINCT lower(named.name) AS name FROM named) x
      LEFT JOIN LATERAL (SELECT t.id FROM public.ressorts t WHERE lower(t.name) = x.name ORDER BY t.id LIMIT 1) t ON true)
  SELECT array_agg(n.i), array_agg(n.name), array_agg(f.id), array_agg(f.ok)
    INTO v_link_row, v_link_name, v_link_id, v_link_ok
    FROM named n JOIN found f ON f.name = lower(n.name);
  SELECT v_note_row || coalesce(array_agg(l.i), '{}'),
         v_note || coalesce(array_agg(CASE WHEN l.id IS NULL THEN format('Ressort „%s“ nicht gefunden', l.name)
                                           ELSE format('Ressort „%s“ nicht zugeordnet: Sie dürfen es nicht ändern', l.name)
                                      END), '{}')
    INTO v_note_row, v_note
    FROM unnest(v_link_row, v_link_name, v_link_id, v_link_ok) AS l(i, name, id, ok)
   WHERE l.id IS NULL OR NOT l.ok;
  INSERT INTO public.jobs_ressorts (ressorts_id, jobs_id)
  SELECT DISTINCT l.id, j.job
    FROM unnest(v_link_row, v_link_id, v_link_ok) AS l(i, id, ok)
    JOIN unnest(v_job) WITH ORDINALITY AS j(job, i) USING (i)
   WHERE l.ok AND j.job IS NOT NULL
  ON CONFLICT DO NOTHING;
  INSERT INTO public.personen_ressorts (ressorts_id, personen_id)
  SELECT DISTINCT l.id, p.pid
    FROM unnest(v_link_row, v_link_id, v_link_ok) AS l(i, id, ok)
    JOIN unnest(v_pid, v_job) WITH ORDINALITY AS p(pid, job, i) USING (i)
   WHERE l.ok AND p.job IS NULL
  ON CONFLICT DO NOTHING;

  -- The checks of the keys and of the unit trees, which would run at the commit, run now: after
  -- them only the changes of records that are there already lock rows others may want to change.
  PERFORM public.f_import_progress(6, c_steps, 'Die Verweise werden geprüft …');
  SET CONSTRAINTS ALL IMMEDIATE;

  PERFORM public.f_import_progress(7, c_steps, 'Vorhandene Datensätze werden ergänzt …');
  -- The person: its own columns and its private address.
  SELECT array_agg(p.pid), array_agg(r.i), array_agg(v.col), array_agg(v.label), array_agg(v.val), array_agg(v.quiet)
    INTO v_rec, v_row, v_col, v_label, v_val, v_quiet
    FROM unnest(v_r) r
    JOIN unnest(v_pid, v_pmade) WITH ORDINALITY AS p(pid, made, i) ON p.i = r.i
    CROSS JOIN LATERAL (VALUES ('anrede_brief', 'Anrede_brief (privat)', r.anrede_brief, false),
                               ('anrede_brief', 'Anrede_brief (privat)', r.guessed_anrede_brief, true),
                               ('anrede_adresse', 'Anrede_adresse', r.anrede_adresse, false),
                               ('anrede_adresse', 'Anrede_adresse', r.guessed_anrede_adresse, true),
                               ('emailadresse', 'E-Mail (privat)', r.email, false),
                               ('telefon', 'Telefon (privat)', r.telefon, false),
                               ('telefon_mobil', 'Telefon-mobil (privat)', r.telefon_mobil, false),
                               ('fax', 'Fax (privat)', r.fax, false),
                               ('funktion', 'Funktion (privat)', r.funktion, false),
                               ('notiz', 'Notiz (privat)', r.notiz, false),
                               ('sprache', 'Sprache (privat)', r.sprache, false),
                               ('birthdate', 'Geburtsdatum', to_char(r.birthdate, 'YYYY-MM-DD'), false),
                               ('url', 'Webseite (privat)', r.url_privat, false),
                               ('skype', 'Skype (privat)', r.skype, false),
                               ('facebook_url', 'Webprofil (Facebook)', r.facebook_url, false),
                               ('xing_url', 'Webprofil (Xing)', r.xing_url, false),
                               ('linkedin_url', 'Webprofil (LinkedIn)', r.linkedin_url, false),
                               ('twitter_url', 'Webprofil (Twitter)', r.twitter_url, false),
                               ('blogger_url', 'Webprofil (Blogger)', r.blogger_url, false),
                               ('youtube_url', 'Webprofil (YouTube)', r.youtube_url, false),
                               ('ruvidivo_id', 'Person-ID (Vovadi)', r.external_person::text, false)) AS v(col, label, val, quiet)
   WHERE p.pid IS NOT NULL AND NOT p.made AND v.val IS NOT NULL;
  SELECT f.p_note_row, f.p_note, f.p_hint_row, f.p_hint, f.p_writes
    INTO v_note_row, v_note, v_hint_row, v_hint, v_writes
    FROM public.f_import_fill_into('personen', 'public.vw_personen_masked', 'diese Person', '{}', v_rec, v_row, v_col, v_label, v_val,
                                   v_quiet, v_found_persons, v_note_row, v_note, v_hint_row, v_hint, v_writes) f;
  SELECT array_agg(p.pid), array_agg(r.i),
         array_agg(jsonb_strip_nulls(jsonb_build_object('street', r.street, 'street2', r.street2, 'plz', r.plz,
                                                        'city', r.city, 'region', r.region, 'country', r.country)))
    INTO v_rec, v_row, v_address
    FROM unnest(v_r) r
    JOIN unnest(v_pid, v_pmade) WITH ORDINALITY AS p(pid, made, i) ON p.i = r.i
   WHERE p.pid IS NOT NULL AND NOT p.made AND num_nonnulls(r.street, r.street2, r.plz, r.city, r.region, r.country) > 0;
  SELECT f.p_note_row, f.p_note, f.p_hint_row, f.p_hint, f.p_writes
    INTO v_note_row, v_note, v_hint_row, v_hint, v_address_writes
    FROM public.f_import_fill_address_into('personen', 'hausadressen_id', 'hausadressen', 'public.vw_hausadressen_detail', 'Anschrift (privat)',
                                           'diese Person', v_rec, v_row, v_address, v_found_persons,
                                           v_note_row, v_note, v_hint_row, v_hint, v_address_writes) f;

  -- The company and its head office.
  SELECT array_agg(c.cid), array_agg(r.i), array_agg(v.col), array_agg(v.label), array_agg(v.val), array_agg(v.quiet)
    INTO v_rec, v_row, v_col, v_label, v_val, v_quiet
    FROM unnest(v_r) r
    JOIN unnest(v_cid, v_cmade) WITH ORDINALITY AS c(cid, made, i) ON c.i = r.i
    CROSS JOIN LATERAL (VALUES ('companytypes_id', 'Firmentyp', r.companytype_id::text, true),
                               ('sprache', 'Sprache (Firma)', r.company_sprache, false),
                               ('verlag', 'Verlag (Firma)', r.verlag, false),
                               ('anrede_brief', 'Anrede_brief (Firma)', r.company_anrede_brief, false),
                               ('auflage', 'Auflage (Firma)', r.auflage::text, false),
                               ('reichweite', 'Reichweite (Firma)', r.reichweite::text, false)) AS v(col, label, val, quiet)
   WHERE c.cid IS NOT NULL AND NOT c.made AND v.val IS NOT NULL;
  SELECT f.p_note_row, f.p_note, f.p_hint_row, f.p_hint, f.p_writes
    INTO v_note_row, v_note, v_hint_row, v_hint, v_company_writes
    FROM public.f_import_fill_into('companies', 'public.companies', 'diese Firma', '{auflage,reichweite}', v_rec, v_row, v_col, v_label, v_val,
                                   v_quiet, v_found_companies, v_note_row, v_note, v_hint_row, v_hint, '{}') f;
  -- The type is compared by its name, not by the id the fill writes: what it fills in a found
  -- company is named here, as the fill names the other fields (in the companies' writes alone,
  -- which are few beside the persons').
  WITH w AS (
    SELECT w.*, t.name AS type_name, count(t.name) OVER (ORDER BY w.k)::integer AS m
      FROM unnest(v_company_writes) WITH ORDINALITY AS w(tbl, view, zero, rec, col, val, zeile, label, type, quiet, what,
                                                         hint, k)
      LEFT JOIN (SELECT DISTINCT f.id FROM unnest(v_found_companies) f(id)) f
        ON f.id = w.rec AND w.tbl = 'companies' AND w.col = 'companytypes_id'
      LEFT JOIN public.companytypes t ON f.id IS NOT NULL AND t.id::text = w.val)
  SELECT coalesce(array_agg(ROW(w.tbl, w.view, w.zero, w.rec, w.col, w.val, w.zeile, w.label, w.type, w.quiet, w.what,
                                CASE WHEN w.type_name IS NOT NULL THEN cardinality(v_hint) + w.m ELSE w.hint END
                            )::public.import_write ORDER BY w.k), '{}'),
         v_hint_row || coalesce(array_agg(w.zeile ORDER BY w.k) FILTER (WHERE w.type_name IS NOT NULL), '{}'),
         v_hint || coalesce(array_agg(format('Firmentyp „%s“ ergänzt', w.type_name) ORDER BY w.k)
                              FILTER (WHERE w.type_name IS NOT NULL), '{}')
    INTO v_company_writes, v_hint_row, v_hint
    FROM w;
  v_writes := v_writes || v_company_writes;
  -- A type that names none, or another than the company has or takes from an earlier row.
  SELECT v_note_row || coalesce(array_agg(x.i), '{}'), v_note || coalesce(array_agg(x.note), '{}')
    INTO v_note_row, v_note
    FROM (SELECT r.i,
                 CASE WHEN r.companytype_id IS NULL THEN format('Firmentyp „%s“ nicht gefunden', r.companytype)
                      WHEN t.id IS NOT NULL
                      THEN format('Firmentyp „%s“ nicht übernommen (gespeichert ist „%s“)', r.companytype, t.name)
                      WHEN w.val IS NOT NULL
                      THEN format('Firmentyp „%s“ nicht übernommen (übernommen ist „%s“)', r.companytype, wt.name)
                      ELSE format('Firmentyp „%s“ nicht übernommen: Sie dürfen diese Firma nicht ändern', r.companytype)
                 END AS note
            FROM unnest(v_r) r
            JOIN unnest(v_cid) WITH ORDINALITY AS c(cid, i) ON c.i = r.i
            JOIN public.companies co ON co.id = c.cid
            LEFT JOIN public.companytypes t ON t.id = co.companytypes_id
            -- The type an empty one takes (none where the company may not be changed).
            LEFT JOIN unnest(v_company_writes) w ON co.companytypes_id IS NULL AND w.tbl = 'companies'
                                        AND w.col = 'companytypes_id' AND w.rec = co.id
            LEFT JOIN public.companytypes wt ON wt.id::text = w.val
           WHERE r.companytype IS NOT NULL
             AND (r.companytype_id IS NULL
                  OR r.companytype_id::text IS DISTINCT FROM coalesce(co.companytypes_id::text, w.val))) x;
  SELECT array_agg(c.head), array_agg(r.i), array_agg(v.col), array_agg(v.label), array_agg(v.val), array_agg(false)
    INTO v_rec, v_row, v_col, v_label, v_val, v_quiet
    FROM unnest(v_r) r
    JOIN unnest(v_head, v_hmade) WITH ORDINALITY AS c(head, made, i) ON c.i = r.i
    CROSS JOIN LATERAL (VALUES ('emailadresse', 'E-Mail (Firma)', r.company_email),
                               ('fax', 'Fax (Firma)', r.company_fax),
                               ('telefon', 'Telefon (Firma)', r.company_telefon),
                               ('url', 'Webseite', r.url)) AS v(col, label, val)
   WHERE c.head IS NOT NULL AND NOT c.made AND v.val IS NOT NULL;
  SELECT f.p_note_row, f.p_note, f.p_hint_row, f.p_hint, f.p_writes
    INTO v_note_row, v_note, v_hint_row, v_hint, v_writes
    FROM public.f_import_fill_into('companyunits', 'public.companyunits', 'den Hauptstandort der Firma', '{}', v_rec, v_row, v_col, v_label, v_val,
                                   v_quiet, v_found_heads, v_note_row, v_note, v_hint_row, v_hint, v_writes) f;
  -- A row's address is that of the unit its job is in: the head office's, or that of a department
  -- or site whose address is not the head office's (one that shares it is the head office's here).
  -- The row a unit was made with is not compared with it again.
  SELECT array_agg(x.owner) FILTER (WHERE x.owner = x.head AND NOT x.head_made),
         array_agg(x.i) FILTER (WHERE x.owner = x.head AND NOT x.head_made),
         array_agg(x.address) FILTER (WHERE x.owner = x.head AND NOT x.head_made),
         array_agg(x.owner) FILTER (WHERE x.owner <> x.head AND NOT x.unit_made),
         array_agg(x.i) FILTER (WHERE x.owner <> x.head AND NOT x.unit_made),
         array_agg(x.address) FILTER (WHERE x.owner <> x.head AND NOT x.unit_made)
    INTO v_rec, v_row, v_address, v_unit_rec, v_unit_row, v_unit_address
    FROM (SELECT r.i, c.head, c.made AS head_made, m.i IS NOT NULL AS unit_made,
                 CASE WHEN c.unit = c.head OR u.hausadressen_id <> 1 AND u.hausadressen_id = h.hausadressen_id
                      THEN c.head ELSE c.unit END AS owner,
                 jsonb_strip_nulls(jsonb_build_object('street', r.job_street, 'street2', r.job_street2,
                                                      'plz', r.job_plz, 'city', r.job_city, 'region', r.job_region,
                                                      'country', r.job_country)) AS address
            FROM unnest(v_r) r
            JOIN unnest(v_head, v_hmade, v_unit) WITH ORDINALITY AS c(head, made, unit, i) ON c.i = r.i
            JOIN public.companyunits h ON h.id = c.head
            JOIN public.companyunits u ON u.id = c.unit
            LEFT JOIN unnest(v_address_made) m(i) ON m.i = r.i
           WHERE num_nonnulls(r.job_street, r.job_street2, r.job_plz, r.job_city, r.job_region, r.job_country) > 0) x;
  SELECT f.p_note_row, f.p_note, f.p_hint_row, f.p_hint, f.p_writes
    INTO v_note_row, v_note, v_hint_row, v_hint, v_address_writes
    FROM public.f_import_fill_address_into('companyunits', 'hausadressen_id', 'hausadressen', 'public.vw_hausadressen_detail', 'Anschrift (Firma)',
                                           'den Hauptstandort der Firma', v_rec, v_row, v_address, v_found_heads,
                                           v_note_row, v_note, v_hint_row, v_hint, v_address_writes) f;
  SELECT f.p_note_row, f.p_note, f.p_hint_row, f.p_hint, f.p_writes
    INTO v_note_row, v_note, v_hint_row, v_hint, v_address_writes
    FROM public.f_import_fill_address_into('companyunits', 'hausadressen_id', 'hausadressen', 'public.vw_hausadressen_detail',
                                           'Anschrift (Abteilung/Standort)', 'diese Abteilung', v_unit_rec, v_unit_row,
                                           v_unit_address, v_found_units, v_note_row, v_note, v_hint_row, v_hint,
                                           v_address_writes) f;
  SELECT array_agg(c.head), array_agg(r.i),
         array_agg(jsonb_strip_nulls(jsonb_build_object('postfach', r.postfach, 'plz', r.postfach_plz, 'city', r.job_city)))
    INTO v_rec, v_row, v_address
    FROM unnest(v_r) r
    JOIN unnest(v_head, v_hmade) WITH ORDINALITY AS c(head, made, i) ON c.i = r.i
   WHERE c.head IS NOT NULL AND NOT c.made AND num_nonnulls(r.postfach, r.postfach_plz) > 0;
  SELECT f.p_note_row, f.p_note, f.p_hint_row, f.p_hint, f.p_writes
    INTO v_note_row, v_note, v_hint_row, v_hint, v_address_writes
    FROM public.f_import_fill_address_into('companyunits', 'postfachadresse_id', 'postfachadressen', 'public.postfachadressen', 'Postfach (Firma)',
                                           'den Hauptstandort der Firma', v_rec, v_row, v_address, v_found_heads,
                                           v_note_row, v_note, v_hint_row, v_hint, v_address_writes) f;

  -- The job.
  SELECT array_agg(j.job), array_agg(r.i), array_agg(v.col), array_agg(v.label), array_agg(v.val), array_agg(false)
    INTO v_rec, v_row, v_col, v_label, v_val, v_quiet
    FROM unnest(v_r) r
    JOIN unnest(v_job, v_jmade) WITH ORDINALITY AS j(job, made, i) ON j.i = r.i
    CROSS JOIN LATERAL (VALUES ('emailadresse', 'E-mail 2 (Job)', r.job_email),
                               ('telefon', 'Telefon (Job)', r.job_telefon),
                               ('telefon_mobil', 'Telefon-mobil (Job)', r.job_telefon_mobil),
                               ('fax', 'Fax (Job)', r.job_fax),
                               ('funktion', 'Funktion (Job)', r.job_funktion),
                               ('ruvidivo_id', 'Titel-ID (Vovadi)', r.external_title::text),
                               ('skype', 'Skype (Job)', r.job_skype)) AS v(col, label, val)
   WHERE j.job IS NOT NULL AND NOT j.made AND v.val IS NOT NULL;
  SELECT f.p_note_row, f.p_note, f.p_hint_row, f.p_hint, f.p_writes
    INTO v_note_row, v_note, v_hint_row, v_hint, v_writes
    FROM public.f_import_fill_into('jobs', 'public.vw_jobs_masked', 'diesen Job', '{ruvidivo_id}', v_rec, v_row, v_col, v_label, v_val,
                                   v_quiet, v_found_jobs, v_note_row, v_note, v_hint_row, v_hint, v_writes) f;

  -- Lists: only plain lists the caller sees take entries (a hidden list is as good as absent),
  -- each list in one step; a list that refuses the entries refuses them for its rows alone.
  PERFORM public.f_import_progress(8, c_steps, 'Die Verteiler werden ergänzt …');
  v_may_list := pg_has_role(session_user, 'relavo_admin', 'USAGE') OR public.f_rvusers_may('create', 'list') = 'all';
  WITH named AS (
    SELECT n.i, n.name
      FROM public.f_import_row_names(ARRAY(SELECT r.i FROM unnest(v_r) r ORDER BY r.i),
                                     ARRAY(SELECT r.verteiler FROM unnest(v_r) r ORDER BY r.i), v_pid) n),
  found AS (
    SELECT x.name, v.id
      FROM (SELECT DISTINCT lower(named.name) AS name FROM named) x
      LEFT JOIN LATERAL (SELECT v.id FROM public.verteiler v
                          WHERE lower(v.bezeichnung) = x.name AND v.verteilertyp_id = 1
                            AND NOT public.f_verteiler_hidden_from_caller(v.id)
                          ORDER BY v.id LIMIT 1) v ON true)
  SELECT array_agg(n.i), array_agg(n.name), array_agg(f.id),
         array_agg(v_may_list)
    INTO v_link_row, v_link_name, v_link_id, v_link_ok
    FROM named n JOIN found f ON f.name = lower(n.name);
  SELECT v_note_row || coalesce(array_agg(l.i), '{}'),
         v_note || coalesce(array_agg(CASE WHEN l.id IS NULL THEN format('Verteiler „%s“ nicht gefunden', l.name)
                                           ELSE format('Verteiler „%s“ nicht ergänzt: Für das Anlegen von '
                                                       'Verteilereinträgen fehlen Ihnen die nötigen Rechte', l.name)
                                      END), '{}')
    INTO v_note_row, v_note
    FROM unnest(v_link_row, v_link_name, v_link_id, v_link_ok) AS l(i, name, id, ok)
   WHERE l.id IS NULL OR NOT l.ok;
  FOR v_list, v_list_name IN
    SELECT l.id, min(l.name) FROM unnest(v_link_name, v_link_id, v_link_ok) AS l(name, id, ok)
     WHERE l.ok AND l.id IS NOT NULL GROUP BY l.id ORDER BY l.id
  LOOP
    BEGIN
      PERFORM public.f_verteiler_insert_entries(
        v_list,
        ARRAY(SELECT DISTINCT j.job FROM unnest(v_link_row, v_link_id) AS l(i, id)
                JOIN unnest(v_job) WITH ORDINALITY AS j(job, i) USING (i) WHERE l.id = v_list AND j.job IS NOT NULL),
        ARRAY(SELECT DISTINCT p.pid FROM unnest(v_link_row, v_link_id) AS l(i, id)
                JOIN unnest(v_pid, v_job) WITH ORDINALITY AS p(pid, job, i) USING (i)
               WHERE l.id = v_list AND p.job IS NULL),
        NULL);
    EXCEPTION WHEN unique_violation OR insufficient_privilege OR check_violation OR no_data_found THEN
      SELECT v_note_row || coalesce(array_agg(l.i), '{}'),
             v_note || coalesce(array_agg(format('Verteiler „%s“ nicht ergänzt: %s', v_list_name, SQLERRM)), '{}')
        INTO v_note_row, v_note
        FROM unnest(v_link_row, v_link_id) AS l(i, id) WHERE l.id = v_list;
    END;
  END LOOP;
  -- Last, the records that were there already: their rows stay locked only until the commit.
  -- What another client stored first is not named as filled, and the row says so.
  SELECT coalesce(array_agg(w.hint) FILTER (WHERE w.hint IS NOT NULL), '{}'),
         coalesce(array_agg(w.hinweis) FILTER (WHERE w.hint IS NOT NULL), '{}'),
         v_note_row || coalesce(array_agg(w.zeile) FILTER (WHERE w.meldung IS NOT NULL), '{}'),
         v_note || coalesce(array_agg(w.meldung) FILTER (WHERE w.meldung IS NOT NULL), '{}')
    INTO v_retold_at, v_retold, v_note_row, v_note
    FROM public.f_import_write(v_writes, v_address_writes) w;
  IF cardinality(v_retold_at) > 0 THEN
    v_hint := ARRAY(SELECT CASE WHEN t.k IS NULL THEN h.hint ELSE t.hint END
                      FROM unnest(v_hint) WITH ORDINALITY AS h(hint, k)
                      LEFT JOIN unnest(v_retold_at, v_retold) AS t(k, hint) ON t.k = h.k
                     ORDER BY h.k);
  END IF;
  -- A person the import made and left without a salutation, given or guessed (by any of its rows),
  -- is greeted by letters and mails as nobody in particular: the row that made it says so.
  SELECT v_hint_row || coalesce(array_agg(s.i ORDER BY s.i), '{}'),
         v_hint || coalesce(array_agg(s.hint ORDER BY s.i), '{}')
    INTO v_hint_row, v_hint
    FROM (SELECT x.i,
                 CASE WHEN a.brief THEN format('Ohne Briefanrede: Zur Anrede „%s“ ist keine bekannt', p.anrede_adresse)
                      WHEN btrim(coalesce(p.vorname, '')) = ''
                      THEN CASE WHEN a.adresse THEN 'Ohne Anrede: Ohne Vornamen ist keine zu erkennen'
                                ELSE 'Ohne Anrede und Briefanrede: Ohne Vornamen ist keine Anrede zu erkennen' END
                      WHEN a.adresse THEN format('Ohne Anrede: Zum Vornamen „%s“ ist keine bekannt', p.vorname)
                      ELSE format('Ohne Anrede und Briefanrede: Zum Vornamen „%s“ ist keine Anrede bekannt', p.vorname)
                 END AS hint
            FROM unnest(v_pid, v_pmade) WITH ORDINALITY AS x(pid, made, i)
            JOIN public.vw_personen_masked p ON p.id = x.pid AND x.made
            CROSS JOIN LATERAL (SELECT btrim(coalesce(p.anrede_adresse, '')) = ''
                                         AND btrim(coalesce(p.anrede_brief, '')) <> '' AS adresse,
                                       btrim(coalesce(p.anrede_adresse, '')) <> ''
                                         AND btrim(coalesce(p.anrede_brief, '')) = '' AS brief) a
           WHERE btrim(coalesce(p.anrede_adresse, '')) = '' OR btrim(coalesce(p.anrede_brief, '')) = '') s;
  SET CONSTRAINTS ALL DEFERRED;

  RETURN QUERY
  SELECT x.i::integer, x.pid, x.job, x.cid, x.pnew, CASE WHEN x.cid IS NOT NULL THEN x.cnew END, n.notes || '.',
         h.hints || '.'
    FROM unnest(v_pid, v_job, v_pnew, v_cid, v_cnew) WITH ORDINALITY AS x(pid, job, pnew, cid, cnew, i)
    LEFT JOIN (SELECT t.i, string_agg(t.note, '; ' ORDER BY t.n) AS notes
                 FROM unnest(v_note_row, v_note) WITH ORDINALITY AS t(i, note, n) GROUP BY t.i) n ON n.i = x.i
    LEFT JOIN (SELECT t.i, string_agg(t.hint, '; ' ORDER BY t.n) AS hints
                 FROM unnest(v_hint_row, v_hint) WITH ORDINALITY AS t(i, hint, n) GROUP BY t.i) h ON h.i = x.i
   ORDER BY x.i;
END
$$;

-- Arguments by position: 1 Vorname, 2 Nachname, 3 Anrede_brief, 4 Anrede_adresse, 5 private
-- street, 6 street 2, 7 postcode, 8 city, 9 region, 10 country, 11 P.O. box, 12 private e-mail,
-- 13 phone, 14 mobile, 15 fax, 16 Funktion, 17 Notiz, 18 company, 19 company type, 20 department,
-- 21 business street, 22 street 2, 23 postcode, 24 city, 25 region, 26 country, 27 job e-mail,
-- 28 job phone, 29 job mobile, 30 job fax, 31 job Funktion, 32 web address, 33 birth date, 34 the
-- photo as the person window stores one (Base64 of a PNG), 35 the person's language, 36 its web
-- page, 37 its Skype name, 38 the job's Skype name, 39-44 its addresses at Facebook, Xing,
-- LinkedIn, Twitter, Blogger and YouTube.
-- One grid row of f_import_arrays_with_result, so that a card is taken as a row of the grid is:
-- the same person found or made, the same values filled, the same notes of what was not taken. The
-- photo, which no grid row has, fills the person's as a row's value fills an empty field: a new
-- person's at once, a found one's where it has none (named among what it took), and it is told
-- where the person has another or the caller may not change the person.
CREATE FUNCTION f_import(
  p_vorname text, p_nachname text, p_anrede_brief text, p_anrede_adresse text,
  p_street text, p_street2 text, p_plz text, p_city text, p_region text, p_country text,
  p_postfach text, p_email text, p_telefon text, p_telefon_mobil text, p_fax text,
  p_funktion text, p_notiz text, p_company text, p_companytype text, p_department text,
  p_job_street text, p_job_street2 text, p_job_plz text, p_job_city text, p_job_region text,
  p_job_country text, p_job_email text, p_job_telefon text, p_job_telefon_mobil text,
  p_job_fax text, p_job_funktion text, p_url text, p_birthdate date DEFAULT NULL, p_picture text DEFAULT NULL,
  p_sprache text DEFAULT NULL, p_url_privat text DEFAULT NULL, p_skype text DEFAULT NULL, p_job_skype text DEFAULT NULL,
  p_facebook_url text DEFAULT NULL, p_xing_url text DEFAULT NULL, p_linkedin_url text DEFAULT NULL,
  p_twitter_url text DEFAULT NULL, p_blogger_url text DEFAULT NULL, p_youtube_url text DEFAULT NULL)
RETURNS TABLE (personen_id integer, jobs_id integer, person_neu boolean, meldung text, hinweis text)
LANGUAGE plpgsql SET search_path = pg_catalog, public, pg_temp AS $$
DECLARE
  v_stored text;
  v_note text;
BEGIN
  SELECT r.personen_id, r.jobs_id, r.person_neu, r.meldung, r.hinweis
    INTO personen_id, jobs_id, person_neu, meldung, hinweis
    FROM public.f_import_arrays_with_result(
           ARRAY[p_vorname], ARRAY[p_nachname], ARRAY[p_anrede_brief], ARRAY[p_anrede_adresse], ARRAY[p_street],
           ARRAY[p_street2], ARRAY[p_plz], ARRAY[p_city], ARRAY[p_region], ARRAY[p_country], ARRAY[p_postfach],
           ARRAY[p_email], ARRAY[p_telefon], ARRAY[p_telefon_mobil], ARRAY[p_fax], ARRAY[p_funktion], ARRAY[p_notiz],
           ARRAY[p_company], ARRAY[p_companytype], ARRAY[p_department], ARRAY[p_job_street], ARRAY[p_job_street2],
           ARRAY[p_job_plz], ARRAY[p_job_city], ARRAY[p_job_region], ARRAY[p_job_country], ARRAY[p_job_email],
           ARRAY[p_job_telefon], ARRAY[p_job_telefon_mobil], ARRAY[p_job_fax], ARRAY[p_job_funktion], ARRAY[p_url],
           ARRAY[NULL::text], ARRAY[NULL::text], ARRAY[NULL::text], '{}', '{}', ARRAY[NULL::text], ARRAY[NULL::text],
           ARRAY[NULL::text], ARRAY[p_sprache], ARRAY[NULL::text], '{}', '{}', ARRAY[NULL::text], ARRAY[NULL::text],
           ARRAY[p_birthdate], ARRAY[p_url_privat], ARRAY[p_skype], ARRAY[p_job_skype], ARRAY[p_facebook_url],
           ARRAY[p_xing_url], ARRAY[p_linkedin_url], ARRAY[p_twitter_url], ARRAY[p_blogger_url],
           ARRAY[p_youtube_url]) r;
  IF nullif(p_picture, '') IS NOT NULL AND personen_id IS NOT NULL THEN
    -- Locked, so that no other client stores a photo between the look and the write.
    IF personen_id <> ALL (public.f_import_lock_records('personen', ARRAY[personen_id])) THEN
      v_note := 'Foto nicht übernommen: Sie dürfen diese Person nicht ändern';
    ELSE
      SELECT p.picture INTO v_stored FROM public.vw_personen_masked p WHERE p.id = personen_id;
      IF coalesce(v_stored, '') = '' THEN
        UPDATE public.personen SET picture = p_picture WHERE id = personen_id;
        IF NOT person_neu THEN
          hinweis := coalesce(left(hinweis, -1) || '; ', '') || 'Foto ergänzt.';
        END IF;
      ELSIF v_stored <> p_picture THEN
        v_note := 'Foto nicht übernommen (gespeichert ist ein anderes)';
      END IF;
    END IF;
    IF v_note IS NOT NULL THEN
      meldung := coalesce(left(meldung, -1) || '; ', '') || v_note || '.';
    END IF;
  END IF;
  RETURN NEXT;
END
$$;
