-- The lists of the clippings, sent-history and projects pages.

-- One row per medium that carried a clipping. Its column names are what the user sees and
-- chooses; the summed columns are numbers.
CREATE VIEW vw_clippings_flat AS
SELECT cc.id, 'clippings_companies:' || cc.id AS model_id, cl.id AS clippings_id,
       m.name AS "Medium", k.name AS "Kunde", cl.headline AS "Headline", cl.thema AS "Thema", cl.notiz AS "Notiz",
       to_char(cl.erscheinungsdatum, 'DD.MM.YYYY') AS "Erscheinungsdatum", cl.erscheinungsdatum AS erscheinungsdatumasdate,
       t.name AS "Tendenz", mk.name AS "Kategorie", a.name AS "Art",
       CASE cl.medienoberkategorien_id WHEN 1 THEN cc.auflage WHEN 2 THEN cc.onlinevisits
                                       WHEN 3 THEN cc.anzahlzuschauerhoerer END AS "Auflage",
       cc.reichweite AS "Reichweite", cc.anzeigenaequivalenzwert AS "Äquivalenzwert",
       cl.brandingkunde AS "Branding Kunde", cl.brandingkonkurrenz AS "Branding Konkurrenz",
       cl.personen_create_id, cl.personen_mod_id, cl.created_on_at, cl.modified_on_at
  FROM clippings_companies cc
  JOIN clippings cl ON cl.id = cc.clippings_id
  LEFT JOIN companies m ON m.id = cc.companies_id
  LEFT JOIN companies k ON k.id = cl.companies_id
  LEFT JOIN clippingtendenzen t ON t.id = cl.clippingtendenz_id
  LEFT JOIN medienoberkategorien mk ON mk.id = cl.medienoberkategorien_id
  LEFT JOIN clippingarten a ON a.id = cl.clippingarten_id;

-- The mailings as the top level of the sent-history tree, newest first. Mails that may have
-- arrived and drafts handed to the mail program count apart from the mails sent, each record as
-- the server knows it (vw_contacts_masked, 54_contact_lists.sql). The filter is matched as
-- plain text (no pattern) in subject and sender; the period takes the sending day, or the day the
-- mailing was made while it is unsent, and a missing bound leaves that side open. With p_id only
-- that mailing.
CREATE FUNCTION f_emailsendings(p_filter text, p_from date, p_to date, p_id integer DEFAULT NULL)
RETURNS TABLE ("Betreff" text, "Sender/Empfänger" text, "erstellt am" text, "Anzahl Empfänger" integer,
               "für Kunde" text, "Status" text, "track data" text, hassubs boolean, opensubs boolean,
               level integer, parent_model_id text, model_id text, id integer)
LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN QUERY
  SELECT t.subject, t.senderadresse, to_char(s.created_on_at, 'DD.MM.YYYY HH24:MI'), d.total::integer,
         coalesce(k.name, (SELECT c.name FROM f_personen_get_current_rv_customers_name() c)),
         CASE WHEN d.total > 0 AND d.sent = d.total THEN 'versendet'
              WHEN d.sent = 0 AND d.uncertain = 0 AND d.handed = 0 THEN 'noch nicht versendet'
              ELSE concat_ws(', ', CASE WHEN d.sent > 0 THEN d.sent || ' von ' || d.total || ' versendet' END,
                             CASE WHEN d.uncertain > 0 THEN d.uncertain || ' Zustellung ungewiss' END,
                             CASE WHEN d.handed > 0 THEN d.handed || ' an das Mailprogramm übergeben' END) END,
         ''::text, d.total > 0, false, 1, NULL::text, 'emailsendings:' || s.id, s.id
    FROM emailsendings s
    JOIN emailtemplates t ON t.id = s.emailtemplate_id
    LEFT JOIN companies k ON k.id = s.customers_id
    CROSS JOIN LATERAL (SELECT count(*) AS total, count(c.datetimesentonat) AS sent,
                               count(c.deliveryuncertainat) FILTER (WHERE c.datetimesentonat IS NULL) AS uncertain,
                               count(c.handedovertoclientat)
                                 FILTER (WHERE c.datetimesentonat IS NULL AND c.deliveryuncertainat IS NULL) AS handed
                          FROM vw_contacts_masked c WHERE c.emailsendings_id = s.id) d
   WHERE (p_id IS NULL OR s.id = p_id)
     AND (p_filter IS NULL
          OR strpos(lower(coalesce(t.subject, '')), lower(p_filter)) > 0
          OR strpos(lower(coalesce(t.senderadresse, '')), lower(p_filter)) > 0)
     AND (p_from IS NULL OR coalesce(s.sentonat, s.created_on_at)::date >= p_from)
     AND (p_to IS NULL OR coalesce(s.sentonat, s.created_on_at)::date <= p_to)
   ORDER BY s.created_on_at DESC NULLS LAST, s.id DESC;
END
$$;

-- Customers with their projects and work units as a tree: level 1 a customer, level 2 each of its
-- projects (sub-projects named with their path below the root), level 3 a work unit. Project and
-- customer rows sum the time below them and span its first start and last end.
CREATE VIEW vw_hllist_projects AS
WITH RECURSIVE project (id, companies_id, path) AS (
  SELECT p.id, p.companies_id, p.name FROM projects p WHERE p.parent_id = 1
  UNION ALL
  SELECT p.id, p.companies_id, s.path || '/' || p.name FROM projects p JOIN project s ON p.parent_id = s.id
),
unit AS (
  SELECT w.*, pr.companies_id, coalesce(w.personen_create_name, w.create_user) AS creator
    FROM workunits w JOIN project pr ON pr.id = w.projects_id
),
row_ (level, kunde, projekt, name, taetigkeit, von, bis, creator, minutes, status, hassubs,
      model_id, parent_model_id, parent_id, companies_id, projects_id) AS (
  SELECT 1, c.name, NULL::text, c.name, NULL::text,
         (SELECT min(u.start_ts) FROM unit u WHERE u.companies_id = c.id),
         (SELECT max(u.end_ts) FROM unit u WHERE u.companies_id = c.id),
         coalesce(nullif(trim(concat_ws(' ', cp.vorname, cp.nachname)), ''), c.create_user),
         (SELECT sum(u.num_minutes) FROM unit u WHERE u.companies_id = c.id), NULL::text, true,
         'companies:' || c.id, NULL::text, NULL::integer, c.id, NULL::integer
    FROM companies c
    LEFT JOIN vw_personen_masked cp ON cp.id = c.personen_create_id
   WHERE EXISTS (SELECT 1 FROM project pr WHERE pr.companies_id = c.id)
  UNION ALL
  SELECT 2, c.name, pr.path, pr.path, NULL::text,
         (SELECT min(u.start_ts) FROM unit u WHERE u.projects_id = pr.id),
         (SELECT max(u.end_ts) FROM unit u WHERE u.projects_id = pr.id),
         coalesce(nullif(trim(concat_ws(' ', cp.vorname, cp.nachname)), ''), p.create_user),
         (SELECT sum(u.num_minutes) FROM unit u WHERE u.projects_id = pr.id), p.status,
         EXISTS (SELECT 1 FROM workunits u WHERE u.projects_id = pr.id),
         'projects:' || pr.id, 'companies:' || pr.companies_id, pr.companies_id, pr.companies_id, pr.id
    FROM project pr
    JOIN projects p ON p.id = pr.id
    JOIN companies c ON c.id = pr.companies_id
    LEFT JOIN vw_personen_masked cp ON cp.id = p.personen_create_id
  UNION ALL
  SELECT 3, c.name, pr.path, u.description, u.description, u.start_ts, u.end_ts, u.creator, u.num_minutes,
         p.status, false, 'workunits:' || u.id, 'projects:' || u.projects_id, u.projects_id, u.companies_id,
         u.projects_id
    FROM unit u
    JOIN project pr ON pr.id = u.projects_id
    JOIN projects p ON p.id = u.projects_id
    JOIN companies c ON c.id = u.companies_id
)
SELECT r.kunde AS "Kunde", r.projekt AS "Projekt", r.name AS "Name", r.taetigkeit AS "Tätigkeit",
       to_char(r.von, 'DD.MM.YYYY HH24:MI') AS "von", to_char(r.bis, 'DD.MM.YYYY HH24:MI') AS "bis",
       r.creator AS "angelegt von",
       (coalesce(r.minutes, 0) / 60) || ':' || lpad((coalesce(r.minutes, 0) % 60)::text, 2, '0') AS "Zeit",
       r.status AS "Status", r.creator AS personen_create_name, r.status,
       r.hassubs, false AS opensubs, r.level, r.model_id, r.parent_model_id, r.parent_id, r.companies_id,
       r.projects_id
  FROM row_ r;
