-- The person of the logged-in role, and the stamp trigger on every table that inherits coretable
-- (run after all record tables exist).

-- The person id of the logged-in role: the person of its user row, or the person of its job;
-- NULL when the role is no user. The job is looked up only for a user without a person of its
-- own: every inserted row's stamp asks, and a plan made while jobs was empty would read the
-- whole table for each of thousands of jobs an import inserts.
-- Every row's stamp asks, so its plan is kept for the session (PL/pgSQL) and it sets no search
-- path of its own (each call would set and restore it): every name in it is qualified.
CREATE FUNCTION f_personen_get_current_user_id() RETURNS integer
LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN (SELECT coalesce(u.personen_id, (SELECT j.personen_id FROM public.jobs j
                                           WHERE j.id OPERATOR(pg_catalog.=) u.jobs_id))
            FROM public.rvusers u
           WHERE u.name OPERATOR(pg_catalog.=) session_user::pg_catalog.text);
END
$$;

-- Whether the logged-in role may see a record that can be private (contacts, distribution lists):
-- it is not private, or it is private to the role's person. Takes any row of a table that
-- inherits coretable.
CREATE OR REPLACE FUNCTION f_record_visible_to_currentuser(p_record coretable) RETURNS boolean
LANGUAGE sql STABLE SET search_path = pg_catalog, public, pg_temp AS $$
  SELECT p_record.visible_only_to_person_id IS NULL
      OR p_record.visible_only_to_person_id = public.f_personen_get_current_user_id();
$$;

DO $$
DECLARE
  v_child regclass;
BEGIN
  FOR v_child IN
    SELECT i.inhrelid::regclass FROM pg_inherits i
     WHERE i.inhparent = 'coretable'::regclass AND i.inhrelid <> 'contacts'::regclass
  LOOP
    EXECUTE format('CREATE TRIGGER trg_coretable_stamp BEFORE INSERT OR UPDATE ON %s '
                   'FOR EACH ROW EXECUTE FUNCTION f_trg_coretable_stamp()', v_child);
  END LOOP;
END
$$;

-- A send's functions stamp many delivery records a statement (66_mailing_contacts.sql): they
-- write the modifier stamp into the rows themselves, once for the statement, and the trigger is
-- not called for a row that carries this transaction's stamp of this login already, which is what
-- it would write. Only for the schema's own functions: a login's own statement is always stamped
-- here, whatever it writes into the stamp's columns.
CREATE TRIGGER trg_coretable_stamp BEFORE INSERT ON contacts
  FOR EACH ROW EXECUTE FUNCTION f_trg_coretable_stamp();
CREATE TRIGGER trg_coretable_stamp_update BEFORE UPDATE ON contacts
  FOR EACH ROW WHEN (current_user <> 'relavo_admin' OR NEW.mod_user IS DISTINCT FROM session_user::text
                     OR NEW.modified_on_at IS DISTINCT FROM localtimestamp
                     OR (NEW.create_user, NEW.created_on_at, NEW.personen_create_id)
                        IS DISTINCT FROM (OLD.create_user, OLD.created_on_at, OLD.personen_create_id))
  EXECUTE FUNCTION f_trg_coretable_stamp();
