-- Distribution lists and their entries. Rows 1 to 3 are the fixed roots (90_seed.sql).

CREATE TABLE verteiler (
  id serial PRIMARY KEY,
  bezeichnung text,
  parent_id integer REFERENCES verteiler ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED,
  verteilertyp_id integer NOT NULL DEFAULT 1 CHECK (verteilertyp_id IN (0, 1, 2)),
  uniquesubs boolean NOT NULL DEFAULT false,
  notiz text,
  personenquery text,
  companiesquery text,
  num_eintraege integer NOT NULL DEFAULT 0
) INHERITS (coretable);

CREATE TABLE jobs_verteiler (
  id serial PRIMARY KEY,
  jobs_id integer NOT NULL REFERENCES jobs ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED,
  verteiler_id integer NOT NULL REFERENCES verteiler ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED,
  UNIQUE (verteiler_id, jobs_id)
) INHERITS (coretable);

CREATE TABLE personen_verteiler (
  id serial PRIMARY KEY,
  personen_id integer NOT NULL REFERENCES personen ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED,
  verteiler_id integer NOT NULL REFERENCES verteiler ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED,
  UNIQUE (verteiler_id, personen_id)
) INHERITS (coretable);

CREATE TABLE companyunits_verteiler (
  id serial PRIMARY KEY,
  companyunits_id integer NOT NULL
    REFERENCES companyunits ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED,
  verteiler_id integer NOT NULL REFERENCES verteiler ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED,
  UNIQUE (verteiler_id, companyunits_id)
) INHERITS (coretable);

-- The distribution lists that hold a record, by list id: a person's, a job's and a company unit's
-- own entries, and for a company the entries of its units. Table names in any letter case.
CREATE FUNCTION f_verteiler_getidsfor_model_id(p_table text, p_id integer)
RETURNS TABLE (verteiler_id integer)
LANGUAGE sql STABLE AS $$
  SELECT DISTINCT e.verteiler_id FROM (
    SELECT pv.verteiler_id FROM personen_verteiler pv
     WHERE lower(p_table) = 'personen' AND pv.personen_id = p_id
    UNION ALL
    SELECT jv.verteiler_id FROM jobs_verteiler jv
     WHERE lower(p_table) = 'jobs' AND jv.jobs_id = p_id
    UNION ALL
    SELECT cv.verteiler_id FROM companyunits_verteiler cv
     WHERE lower(p_table) = 'companyunits' AND cv.companyunits_id = p_id
    UNION ALL
    SELECT cv.verteiler_id FROM companyunits_verteiler cv JOIN companyunits cu ON cu.id = cv.companyunits_id
     WHERE lower(p_table) = 'companies' AND cu.companies_id = p_id
  ) e
  ORDER BY 1;
$$;
