-- The countries of the pick list, the regions of the German-speaking countries and the central
-- postcodes of their larger cities.

INSERT INTO countries (name) VALUES
  ('Deutschland'), ('Österreich'), ('Schweiz'), ('Liechtenstein'), ('Luxemburg'), ('Belgien'),
  ('Niederlande'), ('Frankreich'), ('Italien'), ('Spanien'), ('Portugal'), ('Dänemark'), ('Schweden'),
  ('Norwegen'), ('Finnland'), ('Polen'), ('Tschechien'), ('Slowakei'), ('Ungarn'), ('Slowenien'),
  ('Kroatien'), ('Griechenland'), ('Irland'), ('Vereinigtes Königreich'), ('Vereinigte Staaten'),
  ('Kanada'), ('Türkei'), ('Rumänien'), ('Bulgarien'), ('Estland'), ('Lettland'), ('Litauen');

INSERT INTO regionen (bezeichnung, land_id)
SELECT r, (SELECT id FROM countries WHERE name = 'Deutschland')
  FROM unnest(ARRAY['Baden-Württemberg', 'Bayern', 'Berlin', 'Brandenburg', 'Bremen', 'Hamburg', 'Hessen',
                    'Mecklenburg-Vorpommern', 'Niedersachsen', 'Nordrhein-Westfalen', 'Rheinland-Pfalz',
                    'Saarland', 'Sachsen', 'Sachsen-Anhalt', 'Schleswig-Holstein', 'Thüringen']) AS r;

INSERT INTO regionen (bezeichnung, land_id)
SELECT r, (SELECT id FROM countries WHERE name = 'Österreich')
  FROM unnest(ARRAY['Burgenland', 'Kärnten', 'Niederösterreich', 'Oberösterreich', 'Salzburg', 'Steiermark',
                    'Tirol', 'Vorarlberg', 'Wien']) AS r;

INSERT INTO regionen (bezeichnung, land_id)
SELECT r, (SELECT id FROM countries WHERE name = 'Schweiz')
  FROM unnest(ARRAY['Aargau', 'Appenzell Ausserrhoden', 'Appenzell Innerrhoden', 'Basel-Landschaft',
                    'Basel-Stadt', 'Bern', 'Freiburg', 'Genf', 'Glarus', 'Graubünden', 'Jura', 'Luzern',
                    'Neuenburg', 'Nidwalden', 'Obwalden', 'Schaffhausen', 'Schwyz', 'Solothurn', 'St. Gallen',
                    'Tessin', 'Thurgau', 'Uri', 'Waadt', 'Wallis', 'Zug', 'Zürich']) AS r;

INSERT INTO cities (name, plz, regionen_id, countries_id)
SELECT v.city, v.plz, r.id, c.id
  FROM (VALUES
    ('Deutschland', '10115', 'Berlin', 'Berlin'),
    ('Deutschland', '20095', 'Hamburg', 'Hamburg'),
    ('Deutschland', '80331', 'München', 'Bayern'),
    ('Deutschland', '50667', 'Köln', 'Nordrhein-Westfalen'),
    ('Deutschland', '40213', 'Düsseldorf', 'Nordrhein-Westfalen'),
    ('Deutschland', '60311', 'Frankfurt am Main', 'Hessen'),
    ('Deutschland', '70173', 'Stuttgart', 'Baden-Württemberg'),
    ('Deutschland', '01067', 'Dresden', 'Sachsen'),
    ('Deutschland', '04109', 'Leipzig', 'Sachsen'),
    ('Deutschland', '28195', 'Bremen', 'Bremen'),
    ('Deutschland', '30159', 'Hannover', 'Niedersachsen'),
    ('Deutschland', '99084', 'Erfurt', 'Thüringen'),
    ('Deutschland', '39104', 'Magdeburg', 'Sachsen-Anhalt'),
    ('Deutschland', '19053', 'Schwerin', 'Mecklenburg-Vorpommern'),
    ('Deutschland', '14467', 'Potsdam', 'Brandenburg'),
    ('Deutschland', '55116', 'Mainz', 'Rheinland-Pfalz'),
    ('Deutschland', '66111', 'Saarbrücken', 'Saarland'),
    ('Deutschland', '24103', 'Kiel', 'Schleswig-Holstein'),
    ('Österreich', '1010', 'Wien', 'Wien'),
    ('Österreich', '5020', 'Salzburg', 'Salzburg'),
    ('Österreich', '6020', 'Innsbruck', 'Tirol'),
    ('Österreich', '8010', 'Graz', 'Steiermark'),
    ('Schweiz', '8001', 'Zürich', 'Zürich'),
    ('Schweiz', '3011', 'Bern', 'Bern'),
    ('Schweiz', '4051', 'Basel', 'Basel-Stadt'),
    ('Schweiz', '1204', 'Genf', 'Genf')
  ) AS v(country, plz, city, region)
  JOIN countries c ON c.name = v.country
  JOIN regionen r ON r.land_id = c.id AND r.bezeichnung = v.region
 ORDER BY c.id, v.plz;
