-- Contacts: the contact history and the delivery records of mass e-mails.

CREATE TABLE contacttypes (
  id serial PRIMARY KEY,
  name text NOT NULL
);

-- The keys to documents and emailsendings are added with those tables.
CREATE TABLE contacts (
  id serial PRIMARY KEY,
  inbound boolean NOT NULL DEFAULT false,
  contacttype_id integer REFERENCES contacttypes DEFERRABLE INITIALLY DEFERRED,
  emailsourcedocument_id integer,
  datetimesentonat timestamp,
  -- When a delivery record's mail was handed to the desktop's mail program as a draft: nothing was
  -- sent then, so the sent time stays as it is.
  handedovertoclientat timestamp,
  -- Since when it is uncertain whether the record's mail arrived, and why (the question before the
  -- next send tells it): 'unanswered', it went out whole but no answer said the server took it;
  -- 'unrecorded', its draft went to the mail program but the hand-over could not be recorded;
  -- 'cutoff', the send that held the record ended without telling what it did (a client killed, a
  -- connection lost). Such a recipient is not mailed again unless the user asks for it; the sent
  -- time clears both.
  deliveryuncertainat timestamp,
  deliveryuncertainreason text CHECK (deliveryuncertainreason IN ('unanswered', 'unrecorded', 'cutoff')),
  name text,
  notiz text,
  anrede_brief text,
  to_table text CHECK (to_table IN ('personen', 'jobs', 'companyunits')),
  personen_id integer REFERENCES personen ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED,
  jobs_id integer REFERENCES jobs ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED,
  companyunits_id integer REFERENCES companyunits ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED,
  customers_id integer REFERENCES companies DEFERRABLE INITIALLY DEFERRED,
  emailsendings_id integer,
  CHECK (num_nonnulls(personen_id, jobs_id, companyunits_id) =
         CASE WHEN to_table IS NULL THEN 0 ELSE 1 END),
  CHECK (to_table IS NULL
         OR (to_table = 'personen' AND personen_id IS NOT NULL)
         OR (to_table = 'jobs' AND jobs_id IS NOT NULL)
         OR (to_table = 'companyunits' AND companyunits_id IS NOT NULL))
) INHERITS (coretable);

CREATE INDEX contacts_emailsendings_id_idx ON contacts (emailsendings_id);
CREATE INDEX contacts_personen_id_idx ON contacts (personen_id);
CREATE INDEX contacts_jobs_id_idx ON contacts (jobs_id);
CREATE INDEX contacts_companyunits_id_idx ON contacts (companyunits_id);

-- Each recipient of a mailing gets its mail from one send at a time. Before a send mails a
-- recipient it claims the delivery record here, for its run (a random id of the client's send)
-- and its database session; another send, of this client or of another one, skips a record
-- claimed by a live session and says so. A send claims a record only as its mail is about to go
-- (a few ahead when it sends many a second), and tells with each claim what became of the records
-- it held before (sent, with their times; not sent; sent without an answer): what a send held
-- when it died is what it had in hand. The claim of a record not sent ends there; a sent one keeps
-- the time the mail server took it (sent_at), a small write where the delivery record's own would
-- cost a send at many mails a second every claim's time again, and the times reach the delivery
-- records beside the send (f_emailsendings_claims_stamp), ending those claims. A claim ends with
-- its run: the run names what it did not send, a record with its sent time gets it, and one it
-- claimed but neither sent nor named becomes uncertain (its mail went out without an answer).
-- A run whose session has ended (a client killed, a connection lost) is taken back whole by the
-- next send that asks for one of its records, and since that send cannot know what the claimant
-- did, its records become uncertain rather than unsent, but for those whose mail it had recorded
-- as taken: they get their sent times. Until then every reader is told so (vw_contacts_masked).
-- Written only through the functions of 66_mailing_contacts.sql, which bind a claim to the
-- caller's own session. The run is the client's to know: users read the claims without it
-- (50_grants.sql), so that nobody but the send itself can name its run to take it over or end it.
--
-- A send at many mails a second writes thousands of claims a minute, each gone a moment later, so
-- the table holds mostly rows that have ended until it is vacuumed, and a plan made while it was
-- small reads all of them. Every call of a send therefore reaches its claims through their key's
-- unique index alone (INSERT ... ON CONFLICT, whatever plan is kept), and the statements that look
-- claims up otherwise are planned at each call, with the table as it is then. Half of each page is
-- left free, so that a sent time written onto a claim stays on the claim's page (no index entry).
CREATE TABLE contacts_sendclaims (
  contacts_id integer PRIMARY KEY,
  run uuid NOT NULL,
  usename name NOT NULL,
  pid integer NOT NULL,
  backend_start timestamptz NOT NULL,
  claimed_at timestamp NOT NULL DEFAULT localtimestamp,
  -- When the mail server took the record's mail, as the run told it; NULL while its fate is not
  -- known.
  sent_at timestamp
) WITH (fillfactor = 50);
CREATE INDEX contacts_sendclaims_run_idx ON contacts_sendclaims (run);

-- Whether the session that made a claim has ended, so that every reader of a delivery record is
-- told what the server knows of it (vw_contacts_masked). With the owner's rights: the sessions of
-- other logins are shown only to those who may read every session's state (00_settings.sql).
CREATE FUNCTION f_sendclaims_ended(p_pid integer, p_backend_start timestamptz) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS $$
  SELECT NOT EXISTS (SELECT 1 FROM pg_stat_get_activity(p_pid) a WHERE a.backend_start = p_backend_start);
$$;
