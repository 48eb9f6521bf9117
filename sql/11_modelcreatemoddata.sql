-- Who created and who last changed a record, and when: always one row, NULLs when the record or
-- a value is missing. Runs with the caller's rights, so it shows only what the caller may read.
CREATE FUNCTION f_modelcreatemoddata(p_table regclass, p_id integer)
RETURNS TABLE (create_user text, created_on_at timestamp, mod_user text, modified_on_at timestamp)
LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN QUERY EXECUTE format(
    'SELECT r.create_user, r.created_on_at, r.mod_user, r.modified_on_at '
    'FROM (SELECT 1) one LEFT JOIN %s r ON r.id = $1', p_table)
    USING p_id;
END
$$;
