-- Departments with their link tables, and company types. Row 1 of each is the root.

CREATE TABLE ressorts (
  id serial PRIMARY KEY,
  name text,
  parent_id integer REFERENCES ressorts ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED
) INHERITS (coretable);

CREATE TABLE personen_ressorts (
  id serial PRIMARY KEY,
  ressorts_id integer NOT NULL REFERENCES ressorts ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED,
  personen_id integer NOT NULL REFERENCES personen ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED
) INHERITS (coretable);

CREATE TABLE jobs_ressorts (
  id serial PRIMARY KEY,
  ressorts_id integer NOT NULL REFERENCES ressorts ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED,
  jobs_id integer NOT NULL REFERENCES jobs ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED
) INHERITS (coretable);

CREATE TABLE companyunits_ressorts (
  id serial PRIMARY KEY,
  ressorts_id integer NOT NULL REFERENCES ressorts ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED,
  companyunits_id integer NOT NULL
    REFERENCES companyunits ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED
) INHERITS (coretable);

CREATE TABLE companies_ressorts (
  id serial PRIMARY KEY,
  ressorts_id integer NOT NULL REFERENCES ressorts ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED,
  companies_id integer NOT NULL REFERENCES companies ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED
) INHERITS (coretable);

CREATE TABLE companytypes (
  id serial PRIMARY KEY,
  name text,
  parent_id integer REFERENCES companytypes ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED
) INHERITS (coretable);

ALTER TABLE companies
  ADD FOREIGN KEY (companytypes_id) REFERENCES companytypes
    ON DELETE SET NULL DEFERRABLE INITIALLY DEFERRED;
