-- The tables of mailings, unsubscribers and projects as far as companies reach them: the
-- company merge moves their rows to the remaining company. References to companies are
-- deferred and take no action, so a merge that forgot a row fails instead of losing it.

CREATE TABLE emailtemplates (
  id serial PRIMARY KEY,
  senderadresse text,
  subject text,
  body text,
  bodyashtml text,
  link_data text,
  bodyasrtf text,
  bodyasxml text
) INHERITS (coretable);

-- A mailing sent from a template, on behalf of a client company (customers_id).
CREATE TABLE emailsendings (
  id serial PRIMARY KEY,
  emailtemplate_id integer NOT NULL REFERENCES emailtemplates DEFERRABLE INITIALLY DEFERRED,
  tracked boolean NOT NULL DEFAULT false,
  customers_id integer REFERENCES companies DEFERRABLE INITIALLY DEFERRED,
  sentonat date
) INHERITS (coretable);

ALTER TABLE contacts
  ADD FOREIGN KEY (emailsendings_id) REFERENCES emailsendings ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED;

-- Addresses that unsubscribed from the mailings of a client company (NULL: the installation's
-- own mailings).
CREATE TABLE unsubscriber (
  id serial PRIMARY KEY,
  email citext NOT NULL,
  companies_id integer REFERENCES companies DEFERRABLE INITIALLY DEFERRED,
  rv_customers_id integer NOT NULL DEFAULT f_personen_get_current_rv_customers_id()
    REFERENCES rv_customers DEFERRABLE INITIALLY DEFERRED
) INHERITS (coretable);

CREATE INDEX unsubscriber_customer_company_email_idx ON unsubscriber (rv_customers_id, companies_id, email);

-- Projects for client companies; row 1 is the root of the project tree.
CREATE TABLE projects (
  id serial PRIMARY KEY,
  name text,
  parent_id integer REFERENCES projects ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED,
  companies_id integer REFERENCES companies DEFERRABLE INITIALLY DEFERRED,
  status text NOT NULL DEFAULT 'läuft' CHECK (status IN ('läuft', 'abgeschlossen', 'ruht'))
) INHERITS (coretable);

INSERT INTO projects (id, name) VALUES (1, 'Projekte');

DO $$ BEGIN PERFORM setval('projects_id_seq', 1000); END $$;
