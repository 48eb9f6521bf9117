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
