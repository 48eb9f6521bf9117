-- The Relavo schema. Tests and the local database load this file with
--   psql -v ON_ERROR_STOP=1 -f schema.sql
-- from inside this folder, as the cluster's setup role, into an empty UTF8 database.
\set ON_ERROR_STOP 1
SET client_min_messages = warning;
\ir 00_settings.sql
\ir 01_core.sql
\ir 03_addresses_persons_companies.sql
\ir 04_contacts.sql
\ir 05_verteiler.sql
\ir 06_ressorts_companytypes.sql
\ir 10_clippings_documents.sql
\ir 30_places.sql
\ir 31_email_owner.sql
\ir 32_places_data.sql
\ir 33_contactpartner.sql
\ir 40_notify.sql
\ir 41_stamp.sql
\ir 50_grants.sql
\ir 90_seed.sql
