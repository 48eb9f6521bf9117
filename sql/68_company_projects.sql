-- The projects page of a customer's company window: the company's projects, one row each, with
-- the booked time and the creator's name as the projects list shows them. Their work units come
-- when a project is opened, from vw_hllist_projects (level 3, shifted one level up).
CREATE FUNCTION f_companies_get_projectsandworkunits(p_company integer)
RETURNS TABLE ("Name" text, "angelegt von" text, "Zeit" text, "Status" text, hassubs boolean, opensubs boolean,
               level integer, model_id text, "parent_model_Id" text, parent_id integer, companies_id integer,
               projects_id integer)
LANGUAGE sql STABLE AS $$
  SELECT p.name, coalesce(nullif(trim(concat_ws(' ', cp.vorname, cp.nachname)), ''), p.create_user),
         (coalesce(m.minutes, 0) / 60) || ':' || lpad((coalesce(m.minutes, 0) % 60)::text, 2, '0'),
         p.status, EXISTS (SELECT 1 FROM workunits u WHERE u.projects_id = p.id), false, 1,
         'projects:' || p.id, 'companies:' || p.companies_id, p.companies_id, p.companies_id, p.id
    FROM projects p
    LEFT JOIN vw_personen_masked cp ON cp.id = p.personen_create_id
    LEFT JOIN LATERAL (SELECT sum(u.num_minutes) AS minutes FROM workunits u WHERE u.projects_id = p.id) m ON true
   WHERE p.companies_id = p_company AND p.id <> 1
   ORDER BY lower(p.name), p.id;
$$;
