-- The query editor: the server functions its conditions call, and the search of a search-based
-- distribution list in structured form.

-- The persons with an address whose city, postcode, region or country begins with the text (letter
-- case ignored): the person's private address, a job's own address and the address of a job's
-- unit. The text is a plain prefix: "%" and "_" are letters. Addresses are read as the caller may
-- see them, so a masked private city finds nothing.
CREATE FUNCTION f_personen_ids_for_address_prefix(p_column text, p_text text) RETURNS SETOF integer
LANGUAGE sql STABLE AS $$
  WITH a AS (
    SELECT h.id,
           f_lowerutf8(CASE p_column WHEN 'city' THEN h.city WHEN 'plz' THEN h.plz
                                     WHEN 'region' THEN h.region WHEN 'country' THEN h.country END) AS v
      FROM vw_hausadressen_detail h
  ), hit AS (
    SELECT a.id FROM a WHERE starts_with(a.v, f_lowerutf8(coalesce(p_text, '')))
  )
  SELECT p.id FROM vw_personen_masked p WHERE p.hausadressen_id IN (SELECT id FROM hit)
  UNION
  SELECT j.personen_id FROM jobs j WHERE j.hausadressen_id IN (SELECT id FROM hit)
  UNION
  SELECT j.personen_id FROM jobs j JOIN companyunits cu ON cu.id = j.companyunits_id
   WHERE cu.hausadressen_id IN (SELECT id FROM hit)
$$;

CREATE FUNCTION f_personen_getIds_for_beginningOrt(p_text text) RETURNS SETOF integer
LANGUAGE sql STABLE AS $$ SELECT f_personen_ids_for_address_prefix('city', p_text) $$;

CREATE FUNCTION f_personen_getids_for_beginning_plz(p_text text) RETURNS SETOF integer
LANGUAGE sql STABLE AS $$ SELECT f_personen_ids_for_address_prefix('plz', p_text) $$;

CREATE FUNCTION f_personen_getIds_for_beginningRegion(p_text text) RETURNS SETOF integer
LANGUAGE sql STABLE AS $$ SELECT f_personen_ids_for_address_prefix('region', p_text) $$;

CREATE FUNCTION f_personen_getIds_for_beginningCountry(p_text text) RETURNS SETOF integer
LANGUAGE sql STABLE AS $$ SELECT f_personen_ids_for_address_prefix('country', p_text) $$;

-- The latest contact of a person (its own and its jobs') or of a company unit (its own and its
-- jobs'), as the caller may see contacts: the day it was sent, else made, and its name.
CREATE FUNCTION f_contacts_latest(p_table text, p_id integer) RETURNS vw_contacts_masked
LANGUAGE sql STABLE AS $$
  SELECT c.* FROM vw_contacts_masked c
   WHERE (p_table = 'personen'
          AND (c.personen_id = p_id OR c.jobs_id IN (SELECT j.id FROM jobs j WHERE j.personen_id = p_id)))
      OR (p_table = 'companyunits'
          AND (c.companyunits_id = p_id OR c.jobs_id IN (SELECT j.id FROM jobs j WHERE j.companyunits_id = p_id)))
   ORDER BY coalesce(c.datetimesentonat, c.created_on_at) DESC NULLS LAST, c.id DESC
   LIMIT 1
$$;

CREATE FUNCTION f_personen_get_date_of_last_contact(p_id integer) RETURNS date
LANGUAGE sql STABLE AS $$
  SELECT coalesce(c.datetimesentonat, c.created_on_at)::date FROM f_contacts_latest('personen', p_id) c
$$;

CREATE FUNCTION f_companyunits_get_date_of_last_contact(p_id integer) RETURNS date
LANGUAGE sql STABLE AS $$
  SELECT coalesce(c.datetimesentonat, c.created_on_at)::date FROM f_contacts_latest('companyunits', p_id) c
$$;

CREATE FUNCTION f_personen_get_name_of_last_contact(p_id integer) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT c.name FROM f_contacts_latest('personen', p_id) c $$;

CREATE FUNCTION f_companyunits_get_name_of_last_contact(p_id integer) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT c.name FROM f_contacts_latest('companyunits', p_id) c $$;

-- The search of a search-based list as the program's own conditions (field, comparator, value,
-- "und"/"oder", picked ids per part), from which the program builds its statement with bound
-- values. The SQL texts of older lists in personenquery/companiesquery are no longer run.
ALTER TABLE verteiler ADD COLUMN suchabfrage jsonb
  CHECK (suchabfrage IS NULL OR (jsonb_typeof(suchabfrage) = 'object' AND suchabfrage ? 'version'));
