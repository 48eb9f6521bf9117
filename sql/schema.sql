-- The Relavo schema. After 00_settings.sql has prepared the new database (as the setup role),
-- this file writes every object and the fixed rows:
--   psql -v ON_ERROR_STOP=1 -f schema.sql
-- from inside this folder, on a login that is a member of relavo_admin and no superuser. Every
-- object is made as relavo_admin, which owns the schema.
\set ON_ERROR_STOP 1
SET client_min_messages = warning;
DO $$
BEGIN
  IF (SELECT rolsuper FROM pg_catalog.pg_roles WHERE rolname = session_user) THEN
    RAISE EXCEPTION 'Das Schema wird nicht von einem Superuser geschrieben, sondern von einem Zugang der Rolle relavo_admin.';
  END IF;
END
$$;
SET ROLE relavo_admin;
SET timezone = 'Europe/Berlin';
\ir 01_core.sql
\ir 03_addresses_persons_companies.sql
\ir 04_contacts.sql
\ir 05_verteiler.sql
\ir 06_ressorts_companytypes.sql
\ir 07_connections.sql
\ir 10_clippings_documents.sql
\ir 11_modelcreatemoddata.sql
\ir 51_company_tree.sql
\ir 12_detail_views.sql
\ir 14_lists_tables.sql
\ir 15_crm_lists.sql
\ir 16_module_lists.sql
\ir 52_jobs.sql
\ir 53_unsubscriber.sql
\ir 20_smtpmailservers.sql
\ir 21_signatures_unsubscribe.sql
\ir 26_users.sql
\ir 27_rights.sql
\ir 28_ressorts_links.sql
\ir 30_places.sql
\ir 31_email_owner.sql
\ir 32_places_data.sql
\ir 33_contactpartner.sql
\ir 36_persons.sql
\ir 37_persons_anonymisation.sql
\ir 38_events.sql
\ir 55_recipients.sql
\ir 40_notify.sql
\ir 41_stamp.sql
\ir 54_contact_lists.sql
\ir 47_query_editor.sql
\ir 57_verteiler_entries.sql
\ir 58_person_window.sql
\ir 42_secrets.sql
\ir 56_pickers.sql
\ir 59_module_pages.sql
\ir 60_list_tree.sql
\ir 61_crm_list_ops.sql
\ir 63_company_media.sql
\ir 64_private_list_subtrees.sql
\ir 65_import.sql
\ir 66_mailing_contacts.sql
\ir 67_clippings.sql
\ir 72_statistics.sql
\ir 68_company_projects.sql
\ir 73_tracking.sql
\ir 50_grants.sql
\ir 90_seed.sql
\ir 91_parallel_plans.sql
