-- The contact history of a partner as jobs, company units and companies count and list it.
-- Newest first, contacts not yet sent last.

-- personen_id is the person of the partner (for a contact with a job, the job's person), so that
-- a person's history holds the contacts of its jobs too.
CREATE VIEW vw_contacts_list AS
SELECT c.id, c.datetimesentonat, c.name, c.notiz, c.emailsourcedocument_id, c.anrede_brief, c.contacttype_id,
       c.emailsendings_id, c.inbound, c.to_table,
       c.to_table || ':' || coalesce(c.personen_id, c.jobs_id, c.companyunits_id) AS contactpartner_modelid,
       c.customers_id, coalesce(c.personen_id, j.personen_id) AS personen_id, c.jobs_id, c.companyunits_id,
       c.create_user, c.created_on_at, c.mod_user, c.modified_on_at,
       c.personen_create_id, c.personen_mod_id, c.visible_only_to_person_id
  FROM contacts c
  LEFT JOIN jobs j ON j.id = c.jobs_id
 ORDER BY c.datetimesentonat DESC NULLS LAST, c.id DESC;

-- companyunits_id is the unit of the partner: the unit itself, or the unit of the job.
CREATE VIEW vw_contacts_list_company AS
SELECT c.id, c.datetimesentonat, c.name, c.notiz, c.emailsourcedocument_id, c.anrede_brief, c.contacttype_id,
       c.emailsendings_id, c.inbound, c.to_table,
       c.to_table || ':' || coalesce(c.personen_id, c.jobs_id, c.companyunits_id) AS contactpartner_modelid,
       c.customers_id, coalesce(c.personen_id, j.personen_id) AS personen_id, c.jobs_id,
       coalesce(c.companyunits_id, j.companyunits_id) AS companyunits_id,
       c.create_user, c.created_on_at, c.mod_user, c.modified_on_at,
       c.personen_create_id, c.personen_mod_id, c.visible_only_to_person_id
  FROM contacts c
  LEFT JOIN jobs j ON j.id = c.jobs_id
 ORDER BY c.datetimesentonat DESC NULLS LAST, c.id DESC;

-- The contacts of every unit of the company and of the jobs in them.
CREATE FUNCTION f_company_get_contacts(p_company integer)
RETURNS SETOF vw_contacts_list_company
LANGUAGE sql STABLE AS $$
  SELECT v.* FROM vw_contacts_list_company v
    JOIN companyunits u ON u.id = v.companyunits_id
   WHERE u.companies_id = p_company
   ORDER BY v.datetimesentonat DESC NULLS LAST, v.id DESC;
$$;
