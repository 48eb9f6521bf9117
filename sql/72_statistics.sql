-- Monthly statistics of the statistics window: one row per month of the period, months without
-- data included, oldest first. Both functions run with the caller's rights, so private contacts
-- and the row rules of every table count only what the caller may read.
--   start NULL: the first month with data (no row at all when there is none);
--   end NULL: the current month;
--   customer NULL: all; 0: only rows without a customer; otherwise that company.

-- "Mai 2024": German month names of their own, whatever lc_time says.
CREATE FUNCTION f_statistics_month_label(p_month date) RETURNS text
LANGUAGE sql IMMUTABLE SET search_path = pg_catalog, public, pg_temp AS $$
  SELECT (ARRAY['Januar', 'Februar', 'März', 'April', 'Mai', 'Juni', 'Juli', 'August', 'September',
                'Oktober', 'November', 'Dezember'])[extract(month FROM p_month)::integer]
         || ' ' || extract(year FROM p_month)::integer::text;
$$;

CREATE FUNCTION f_contacts_broken_down_by_month(p_start date, p_end date, p_customer integer, p_contacttype integer)
RETURNS TABLE (userfriendlydate text, year integer, month integer, count bigint)
LANGUAGE sql STABLE SET search_path = pg_catalog, public, pg_temp AS $$
  WITH picked AS (
    SELECT date_trunc('month', c.datetimesentonat)::date AS m
      FROM public.contacts c
     WHERE c.datetimesentonat IS NOT NULL
       AND (p_customer IS NULL OR (p_customer = 0 AND c.customers_id IS NULL) OR c.customers_id = p_customer)
       AND (p_contacttype IS NULL OR c.contacttype_id = p_contacttype)
       AND (p_start IS NULL OR c.datetimesentonat >= date_trunc('month', p_start))
       AND c.datetimesentonat < date_trunc('month', coalesce(p_end, current_date)) + interval '1 month'
  ), months AS (
    SELECT generate_series(coalesce(date_trunc('month', p_start)::date, (SELECT min(m) FROM picked)),
                           date_trunc('month', coalesce(p_end, current_date))::date,
                           interval '1 month')::date AS m
  )
  SELECT public.f_statistics_month_label(months.m), extract(year FROM months.m)::integer,
         extract(month FROM months.m)::integer, (SELECT count(*) FROM picked WHERE picked.m = months.m)
    FROM months
   ORDER BY months.m;
$$;

-- The advertising-equivalent value is money: summed with its cents, never rounded.
CREATE FUNCTION f_clippings_aequivalenzwert_broken_down_by_month(p_start date, p_end date, p_customer integer,
                                                                 p_category integer)
RETURNS TABLE (userfriendlydate text, year integer, month integer, sum_aequivalenzwert numeric,
               sum_anzahl bigint, sum_reichweite bigint)
LANGUAGE sql STABLE SET search_path = pg_catalog, public, pg_temp AS $$
  WITH picked AS (
    SELECT date_trunc('month', cl.erscheinungsdatum)::date AS m,
           (SELECT coalesce(sum(cc.anzeigenaequivalenzwert), 0) FROM public.clippings_companies cc
             WHERE cc.clippings_id = cl.id) AS wert,
           (SELECT coalesce(sum(cc.reichweite), 0) FROM public.clippings_companies cc
             WHERE cc.clippings_id = cl.id) AS reichweite
      FROM public.clippings cl
     WHERE cl.erscheinungsdatum IS NOT NULL
       AND (p_customer IS NULL OR (p_customer = 0 AND cl.companies_id IS NULL) OR cl.companies_id = p_customer)
       AND (p_category IS NULL OR cl.medienoberkategorien_id = p_category)
       AND (p_start IS NULL OR cl.erscheinungsdatum >= date_trunc('month', p_start))
       AND cl.erscheinungsdatum < date_trunc('month', coalesce(p_end, current_date)) + interval '1 month'
  ), months AS (
    SELECT generate_series(coalesce(date_trunc('month', p_start)::date, (SELECT min(m) FROM picked)),
                           date_trunc('month', coalesce(p_end, current_date))::date,
                           interval '1 month')::date AS m
  )
  SELECT public.f_statistics_month_label(months.m), extract(year FROM months.m)::integer,
         extract(month FROM months.m)::integer,
         coalesce((SELECT sum(picked.wert) FROM picked WHERE picked.m = months.m), 0),
         (SELECT count(*) FROM picked WHERE picked.m = months.m),
         coalesce((SELECT sum(picked.reichweite) FROM picked WHERE picked.m = months.m), 0)::bigint
    FROM months
   ORDER BY months.m;
$$;
