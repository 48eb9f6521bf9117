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
