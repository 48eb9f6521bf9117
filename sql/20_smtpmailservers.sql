-- The installation's SMTP servers, shared by all users, edited in the preferences window and
-- picked for sending. A server's password is needed only by the client that sends with it, so no
-- user can select the column (see 50_grants.sql): the list view tells only whether one is
-- stored, and f_smtpmailservers_password hands it to an active user of the installation.

CREATE TABLE smtpmailservers (
  id serial PRIMARY KEY,
  -- nullable: a new server is stored before its address is typed
  address text,
  username text,
  password text,
  port integer NOT NULL DEFAULT 25 CHECK (port BETWEEN 0 AND 65535),
  usessl boolean NOT NULL DEFAULT false
) INHERITS (coretable);

CREATE VIEW vw_smtpmailservers AS
  SELECT s.id, s.address, s.username, s.port, s.usessl, (s.password IS NOT NULL) AS haspassword
    FROM smtpmailservers s
   ORDER BY s.address, s.id;

-- The password of one server, for sending with it: only for a login that is an active user of
-- this installation. NULL for an unknown server, a server without password or any other caller.
CREATE FUNCTION f_smtpmailservers_password(p_id integer) RETURNS text
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
  SELECT s.password
    FROM public.smtpmailservers s
   WHERE s.id = p_id
     AND EXISTS (SELECT 1 FROM public.rvusers u WHERE u.name = session_user AND u.active);
$$;
