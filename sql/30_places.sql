-- Places: countries, their regions and the cities with their postcodes. Addresses keep country,
-- region and city as plain texts; these tables only feed the pick lists of the address fields
-- and the postcode lookup.

CREATE TABLE countries (
  id serial PRIMARY KEY,
  name text NOT NULL UNIQUE
);

-- is_on_map lives here only: the region list names it without a table.
CREATE TABLE regionen (
  id serial PRIMARY KEY,
  bezeichnung text NOT NULL,
  land_id integer NOT NULL REFERENCES countries ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED,
  is_on_map boolean NOT NULL DEFAULT true,
  UNIQUE (land_id, bezeichnung)
);

CREATE TABLE cities (
  id serial PRIMARY KEY,
  name text NOT NULL,
  plz text,
  regionen_id integer REFERENCES regionen ON DELETE SET NULL DEFERRABLE INITIALLY DEFERRED,
  countries_id integer NOT NULL REFERENCES countries ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED,
  is_on_map boolean NOT NULL DEFAULT true
);
CREATE INDEX cities_plz_idx ON cities (plz);

-- Whether a country as an address writes it names the country of that name: the name in any
-- letter case, and for Germany also the short forms that addresses use ("D", "BRD", "D-").
-- Compared as text, never as a pattern, so "%" matches no country.
CREATE FUNCTION f_country_matches(p_name text, p_country text) RETURNS boolean
LANGUAGE sql IMMUTABLE AS $$
  SELECT lower(p_name) = lower(btrim(p_country))
      OR (lower(p_name) = 'deutschland' AND lower(btrim(p_country)) IN ('d', 'brd', 'd-'))
$$;

-- The city and region of a postcode in a country, one row per place that has the postcode, the
-- first-made place first. A NULL postcode finds nothing.
CREATE FUNCTION f_getlocationforplzandcountry(p_plz text, p_country text)
  RETURNS TABLE (city text, region text)
LANGUAGE sql STABLE AS $$
  SELECT ci.name, r.bezeichnung
    FROM cities ci
    JOIN countries co ON co.id = ci.countries_id
    LEFT JOIN regionen r ON r.id = ci.regionen_id
   WHERE ci.plz = btrim(p_plz) AND f_country_matches(co.name, p_country)
   ORDER BY ci.id
$$;
