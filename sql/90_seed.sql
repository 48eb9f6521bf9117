-- Fixed rows the program relies on, and the sequences set past them.

INSERT INTO adressenprefmodes (id, name) VALUES
  (1, 'automatisch'), (2, 'Hausanschrift'), (3, 'manuelle Anschrift');

INSERT INTO jobstatus (id, name) VALUES (2, 'Teilzeit'), (6, 'Vollzeit'), (8, 'ausgeschieden');

-- The null house address and the null P.O. box.
INSERT INTO hausadressen (id) VALUES (1);
INSERT INTO postfachadressen (id) VALUES (1);

INSERT INTO companyunits (id, name) VALUES (1, 'ROOT');

INSERT INTO contacttypes (id, name) VALUES
  (1, 'Kontakt'), (3, 'E-Mail'), (6, 'Serien-E-Mail'), (7, 'Serienbrief');

INSERT INTO medienoberkategorien (id, name) VALUES (1, 'Print'), (2, 'Online'), (3, 'Rundfunk');

INSERT INTO verteiler (id, bezeichnung, parent_id, verteilertyp_id) VALUES
  (1, 'Verteiler', NULL, 0), (2, 'Such-Verteiler', 1, 2), (3, 'Verteiler', 1, 1);

INSERT INTO ressorts (id, name, parent_id) VALUES (1, 'Ressorts', NULL);

INSERT INTO companytypes (id, name, parent_id) VALUES (1, 'Firmentypen', NULL), (51, 'Medien', 1);

DO $$
DECLARE
  v_table text;
BEGIN
  FOREACH v_table IN ARRAY ARRAY['jobstatus', 'hausadressen', 'postfachadressen', 'companyunits',
                                 'contacttypes', 'medienoberkategorien', 'verteiler', 'ressorts',
                                 'companytypes']
  LOOP
    PERFORM setval(pg_get_serial_sequence(v_table, 'id'), 1000);
  END LOOP;
END
$$;
