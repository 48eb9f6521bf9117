-- The contact history as the records read it: the partner of a contact, its name and address,
-- the detail row of one contact, the lists of a person, job, unit and company, and the detail
-- row of a mailing. Runs after the person functions and the current user's id exist.

-- The id of the partner in the table that to_table names.
CREATE FUNCTION f_contacts_get_toid(c contacts) RETURNS integer
LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE c.to_table WHEN 'personen' THEN c.personen_id WHEN 'jobs' THEN c.jobs_id
                         WHEN 'companyunits' THEN c.companyunits_id END;
$$;

-- Every column of contacts as the caller may see it: the salutation used for a person anonymised
-- for the caller (directly or through one of its jobs) as the mask. Users select contacts here,
-- not from the table, whose salutation column is not theirs to select (50_grants.sql). It runs
-- with its owner's rights, which pass by the row rule of contacts, so it keeps to that rule
-- itself: a contact private to another person is left out, except for administrators.
-- A delivery record is read as the server knows it, also while a send's claim holds what its
-- record does not say yet: the time the mail server took its mail, once the send told it; and
-- when the send's session has ended without telling what became of it, uncertain since its
-- claim, as the next send that takes the claim back writes it (f_sendclaims_take_back).
CREATE VIEW vw_contacts_masked AS
SELECT c.id, c.inbound, c.contacttype_id, c.emailsourcedocument_id,
       coalesce(c.datetimesentonat, k.sent_at) AS datetimesentonat, c.handedovertoclientat,
       c.name, c.notiz,
       f_personen_masked(coalesce(f_personen_hidden(p.anonymizeforeverybodyexcept, p.anonymized_by), false),
                         c.anrede_brief) AS anrede_brief,
       c.to_table, c.personen_id, c.jobs_id, c.companyunits_id, c.customers_id, c.emailsendings_id,
       c.create_user, c.created_on_at, c.mod_user, c.modified_on_at, c.personen_create_id, c.personen_mod_id,
       c.visible_only_to_person_id,
       CASE WHEN cut.off THEN k.claimed_at ELSE c.deliveryuncertainat END AS deliveryuncertainat,
       CASE WHEN cut.off THEN 'cutoff' ELSE c.deliveryuncertainreason END AS deliveryuncertainreason
  FROM contacts c
  LEFT JOIN contacts_sendclaims k ON k.contacts_id = c.id
  CROSS JOIN LATERAL (SELECT k.contacts_id IS NOT NULL AND k.sent_at IS NULL AND c.datetimesentonat IS NULL
                             AND c.deliveryuncertainat IS NULL AND c.handedovertoclientat IS NULL
                             AND f_sendclaims_ended(k.pid, k.backend_start) AS off) cut
  LEFT JOIN jobs j ON j.id = c.jobs_id AND c.to_table = 'jobs'
  LEFT JOIN personen p ON p.id = CASE c.to_table WHEN 'personen' THEN c.personen_id WHEN 'jobs' THEN j.personen_id END
 WHERE c.visible_only_to_person_id IS NULL
    OR c.visible_only_to_person_id = (SELECT f_personen_get_current_user_id())
    OR (SELECT pg_has_role(session_user, 'relavo_admin', 'USAGE'));

-- One contact as its record reads it, with its partner's name and address and its creator's name
-- joined in, not asked row by row. The partner is named as a contact list names it: a person by
-- name, a job by the person's name and the company, a unit by company and unit; persons are read
-- through vw_personen_masked, so one anonymised for the caller shows its mask and no address. The address is the one mails to
-- the partner go to (as f_contactpartner_getemailaddress gives it). The contacts, with their
-- salutations masked and without the private contacts of others, come from vw_contacts_masked.
CREATE VIEW vw_contacts_detail WITH (security_invoker = true) AS
SELECT c.id, c.datetimesentonat, c.name, c.notiz, c.emailsourcedocument_id, c.anrede_brief, c.contacttype_id,
       c.emailsendings_id, c.inbound, c.to_table,
       c.to_table || ':' || coalesce(c.personen_id, c.jobs_id, c.companyunits_id) AS contactpartner_modelid,
       partner.name AS externcontactpartnername,
       c.customers_id, k.name AS customersname, c.visible_only_to_person_id,
       c.create_user, btrim(coalesce(creator.vorname, '') || ' ' || coalesce(creator.nachname, ''))
         AS personen_create_name,
       partner.name AS f_contacts_get_contactpartner_name,
       partner.email AS f_contactpartner_getemailaddress,
       c.personen_create_id, c.personen_id, c.jobs_id, c.companyunits_id,
       c.created_on_at, c.mod_user, c.modified_on_at, c.personen_mod_id, c.handedovertoclientat,
       c.deliveryuncertainat
  FROM vw_contacts_masked c
  LEFT JOIN companies k ON k.id = c.customers_id
  LEFT JOIN vw_personen_masked creator ON creator.id = c.personen_create_id
  LEFT JOIN vw_personen_masked p ON p.id = c.personen_id AND c.to_table = 'personen'
  LEFT JOIN vw_jobs_masked j ON j.id = c.jobs_id AND c.to_table = 'jobs'
  LEFT JOIN vw_personen_masked jp ON jp.id = j.personen_id
  LEFT JOIN companyunits ju ON ju.id = j.companyunits_id
  LEFT JOIN companies jc ON jc.id = ju.companies_id
  LEFT JOIN companyunits u ON u.id = c.companyunits_id AND c.to_table = 'companyunits'
  LEFT JOIN companies uc ON uc.id = u.companies_id
  CROSS JOIN LATERAL (
    SELECT CASE c.to_table
             WHEN 'personen' THEN
               btrim(coalesce(p.vorname, '') || ' ' || coalesce(p.nachname, ''))
             WHEN 'jobs' THEN
               btrim(coalesce(jp.vorname, '') || ' ' || coalesce(jp.nachname, ''))
               || coalesce(' (' || nullif(concat_ws(' - ', nullif(jc.name, ''), nullif(ju.name, jc.name)), '') || ')', '')
             WHEN 'companyunits' THEN concat_ws(' - ', nullif(uc.name, ''), nullif(u.name, uc.name))
           END AS name,
           nullif(CASE c.to_table
             WHEN 'personen' THEN p.emailadresse::text
             WHEN 'jobs' THEN coalesce(nullif(j.emailadresse_manuell::text, ''), j.emailadresse::text)
             WHEN 'companyunits' THEN u.emailadresse::text
           END, '') AS email) partner;

-- The partner's display name of a stored contact, as vw_contacts_detail names it.
CREATE FUNCTION f_contacts_get_contactpartner_name(c contacts) RETURNS text
LANGUAGE sql STABLE AS $$ SELECT d.externcontactpartnername FROM vw_contacts_detail d WHERE d.id = c.id; $$;

-- The address mails to the partner go to: a person's own, a job's typed or its own (none while
-- the person is anonymised for the caller), a unit's; NULL when there is none. By table and id, with the rule of
-- vw_contacts_detail.
CREATE FUNCTION f_contactpartner_getemailaddress(p_table text, p_id integer) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT nullif(CASE p_table
    WHEN 'personen' THEN
      (SELECT p.emailadresse::text FROM vw_personen_masked p WHERE p.id = p_id)
    WHEN 'jobs' THEN
      (SELECT coalesce(nullif(j.emailadresse_manuell::text, ''), j.emailadresse::text) FROM vw_jobs_masked j WHERE j.id = p_id)
    WHEN 'companyunits' THEN
      (SELECT u.emailadresse::text FROM companyunits u WHERE u.id = p_id)
  END, '');
$$;

-- Every contact with the person and the unit of its partner: for a contact with a job, the job's
-- person and unit. One branch per partner kind, so that a filter on either reaches the indexes.
CREATE VIEW vw_contacts_with_partner_ids WITH (security_invoker = true) AS
SELECT d.*, d.personen_id AS partner_personen_id, d.companyunits_id AS partner_companyunits_id
  FROM vw_contacts_detail d
 WHERE d.to_table IS DISTINCT FROM 'jobs'
UNION ALL
SELECT d.*, j.personen_id, j.companyunits_id
  FROM vw_contacts_detail d
  JOIN jobs j ON j.id = d.jobs_id
 WHERE d.to_table = 'jobs';

-- The history of a person or a job: the columns of vw_contacts_detail, with personen_id the
-- person of the partner, so that a person's history holds the contacts of its jobs too. Newest
-- first, contacts not yet sent last; among those, the ones whose mail may have arrived or whose
-- draft went to the mail program come first.
CREATE VIEW vw_contacts_list WITH (security_invoker = true) AS
SELECT d.id, d.datetimesentonat, d.name, d.notiz, d.emailsourcedocument_id, d.anrede_brief, d.contacttype_id,
       d.emailsendings_id, d.inbound, d.to_table, d.contactpartner_modelid, d.externcontactpartnername,
       d.customers_id, d.customersname, d.visible_only_to_person_id, d.create_user, d.personen_create_name,
       d.f_contacts_get_contactpartner_name, d.f_contactpartner_getemailaddress, d.personen_create_id,
       d.partner_personen_id AS personen_id, d.jobs_id, d.companyunits_id, d.created_on_at, d.mod_user,
       d.modified_on_at, d.personen_mod_id, d.handedovertoclientat, d.deliveryuncertainat
  FROM vw_contacts_with_partner_ids d
 ORDER BY d.datetimesentonat DESC NULLS LAST, coalesce(d.deliveryuncertainat, d.handedovertoclientat) DESC NULLS LAST,
          d.id DESC;

-- The history of a company unit: as vw_contacts_list, with companyunits_id the unit of the
-- partner, the unit itself or the unit of a job.
CREATE VIEW vw_contacts_list_company WITH (security_invoker = true) AS
SELECT d.id, d.datetimesentonat, d.name, d.notiz, d.emailsourcedocument_id, d.anrede_brief, d.contacttype_id,
       d.emailsendings_id, d.inbound, d.to_table, d.contactpartner_modelid, d.externcontactpartnername,
       d.customers_id, d.customersname, d.visible_only_to_person_id, d.create_user, d.personen_create_name,
       d.f_contacts_get_contactpartner_name, d.f_contactpartner_getemailaddress, d.personen_create_id,
       d.partner_personen_id AS personen_id, d.jobs_id, d.partner_companyunits_id AS companyunits_id, d.created_on_at, d.mod_user,
       d.modified_on_at, d.personen_mod_id, d.handedovertoclientat, d.deliveryuncertainat
  FROM vw_contacts_with_partner_ids d
 ORDER BY d.datetimesentonat DESC NULLS LAST, coalesce(d.deliveryuncertainat, d.handedovertoclientat) DESC NULLS LAST,
          d.id DESC;

CREATE INDEX IF NOT EXISTS jobs_personen_id_idx ON jobs (personen_id);
CREATE INDEX IF NOT EXISTS jobs_companyunits_id_idx ON jobs (companyunits_id);
CREATE INDEX IF NOT EXISTS companyunits_companies_id_idx ON companyunits (companies_id);

-- The contacts of every unit of the company and of the jobs in them.
CREATE FUNCTION f_company_get_contacts(p_company integer)
RETURNS SETOF vw_contacts_list_company
LANGUAGE sql STABLE AS $$
  SELECT v.* FROM vw_contacts_list_company v
    JOIN companyunits u ON u.id = v.companyunits_id
   WHERE u.companies_id = p_company
   ORDER BY v.datetimesentonat DESC NULLS LAST, coalesce(v.deliveryuncertainat, v.handedovertoclientat) DESC NULLS LAST,
            v.id DESC;
$$;

-- One mailing as its record reads it, with its template's subject, which names it.
CREATE VIEW vw_emailsendings_detail WITH (security_invoker = true) AS
SELECT s.id, s.emailtemplate_id, s.customers_id, s.tracked, s.sentonat, t.subject AS emailtemplate_subject,
       s.create_user, s.created_on_at, s.mod_user, s.modified_on_at, s.personen_create_id, s.personen_mod_id,
       s.visible_only_to_person_id
  FROM emailsendings s
  LEFT JOIN emailtemplates t ON t.id = s.emailtemplate_id;

-- A private contact is read, changed and deleted only by its person, and no login makes a
-- contact private to somebody else; administrators own the table and reach every contact.
-- Restrictive, for every command: it narrows what the rights policies allow.
CREATE POLICY contacts_private ON contacts AS RESTRICTIVE
  USING (visible_only_to_person_id IS NULL
         OR visible_only_to_person_id = (SELECT f_personen_get_current_user_id()))
  WITH CHECK (visible_only_to_person_id IS NULL
              OR visible_only_to_person_id = (SELECT f_personen_get_current_user_id()));
