-- Secrets that no user may select: the grants leave their columns out, and each is handed out
-- only by a function that checks who asks.

-- The caller's own SMTP password, as the client stored it; NULL when the caller is no user.
CREATE FUNCTION f_rvusers_get_current_smtppassword() RETURNS text
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
  SELECT u.smtppassword FROM public.rvusers u WHERE u.name = session_user;
$$;

-- The password of the picture-upload account, for the logins that may upload (members of
-- relavo_upload).
CREATE FUNCTION f_system_get_ftp_password() RETURNS text
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = pg_catalog, public, pg_temp AS $$
BEGIN
  IF NOT pg_has_role(session_user, 'relavo_upload', 'MEMBER') THEN
    RAISE EXCEPTION 'Sie dürfen keine Bilder hochladen.' USING ERRCODE = 'insufficient_privilege';
  END IF;
  RETURN (SELECT s.fp FROM public.system s WHERE s.id = 1);
END
$$;
