-- Addresses that unsubscribed from the mailings of a client company (NULL: the installation's
-- own mailings). The company reference takes no action and is checked at commit: the company
-- merge moves the rows to the remaining company, and a merge that forgot them fails instead of
-- losing them.
CREATE TABLE unsubscriber (
  id serial PRIMARY KEY,
  email citext NOT NULL,
  companies_id integer REFERENCES companies DEFERRABLE INITIALLY DEFERRED,
  rv_customers_id integer NOT NULL DEFAULT f_personen_get_current_rv_customers_id()
    REFERENCES rv_customers DEFERRABLE INITIALLY DEFERRED
) INHERITS (coretable);

CREATE INDEX unsubscriber_customer_company_email_idx ON unsubscriber (rv_customers_id, companies_id, email);
