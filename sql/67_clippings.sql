-- What the clipping window reads: a clipping with its customer, journalist and document, and the
-- media that carried it. The journalist's name comes through vw_personen_masked, so an
-- anonymised person shows as the mask here too. companies_id names the customer, so that a save
-- writes back the customer the row had.

CREATE VIEW vw_clippings_detail AS
SELECT cl.id, cl.headline AS "Headline", cl.ishighlight AS highlight, cl.kennziffer AS "Kennziffer",
       cl.erscheinungsdatum AS "Erscheinungsdatum_date", cl.artikelgroesse AS "Artikelgröße",
       k.name AS "Kunde", cl.companies_id,
       CASE WHEN cl.jobs_id IS NOT NULL THEN
              nullif(trim(concat_ws(' ', jp.vorname, jp.nachname)), '') || coalesce(' (' || jc.name || ')', '')
            ELSE nullif(trim(concat_ws(' ', pp.vorname, pp.nachname)), '')
       END AS "Journalist",
       cl.brandingkunde AS "Branding Kunde", cl.brandingkonkurrenz AS "Branding Konkurrenz", cl.sprache,
       cl.textzitat, cl.notiz AS "Notiz", cl.clippingtendenz_id AS "ClippingTendenz_id",
       cl.clippingarten_id AS "ClippingArten_id", cl.initiiertbyrvuser AS "InitiiertByRVUser", cl.thema AS "Thema",
       cl.medienoberkategorien_id AS "Medienoberkategorien_id", cl.jobs_id, cl.personen_id,
       d.id IS NOT NULL AS "Dokument", d.id AS "documents.id", d.name AS "documents.name",
       d.filetype AS "documents.filetype", d.data AS "documents.data", d.size_in_bytes AS "documents.size_in_bytes",
       cl.create_user, cl.created_on_at, cl.mod_user, cl.modified_on_at, cl.personen_create_id, cl.personen_mod_id
  FROM clippings cl
  LEFT JOIN companies k ON k.id = cl.companies_id
  LEFT JOIN jobs j ON j.id = cl.jobs_id
  LEFT JOIN vw_personen_masked jp ON jp.id = j.personen_id
  LEFT JOIN companyunits ju ON ju.id = j.companyunits_id
  LEFT JOIN companies jc ON jc.id = ju.companies_id
  LEFT JOIN vw_personen_masked pp ON pp.id = cl.personen_id
  LEFT JOIN documents d ON d.id = cl.documents_id;

-- One row per medium of a clipping; "Medium" keeps its case, the clipping orders by it quoted.
CREATE VIEW vw_clippings_companies AS
SELECT cc.id, cc.companies_id, cc.clippings_id, m.name AS "Medium", cc.auflage, cc.anzahlzuschauerhoerer,
       cc.onlinevisits, cc.reichweite, cc.anzeigenaequivalenzwert,
       cc.create_user, cc.created_on_at, cc.mod_user, cc.modified_on_at, cc.personen_create_id, cc.personen_mod_id
  FROM clippings_companies cc
  LEFT JOIN companies m ON m.id = cc.companies_id;

INSERT INTO clippingarten (id, name) VALUES
  (1, 'Bericht'), (2, 'Interview'), (3, 'Meldung'), (4, 'Kommentar'), (5, 'Reportage'), (6, 'Porträt'),
  (7, 'Beitrag'), (8, 'Erwähnung');

INSERT INTO clippingtendenzen (id, name) VALUES
  (1, 'positiv'), (2, 'eher positiv'), (3, 'neutral'), (4, 'eher negativ'), (5, 'negativ');

DO $$ BEGIN
  PERFORM setval(pg_get_serial_sequence('clippingarten', 'id'), 1000);
  PERFORM setval(pg_get_serial_sequence('clippingtendenzen', 'id'), 1000);
END $$;
