// The catalogue of the previous version (catalogue 9) as its programs installed it, and the
// statements they send about held records: the upgrade's tests play such a program beside the
// current one.
#pragma once

namespace adotest::previous {

// Run in one transaction, then marked (Mark on view sysindexkeys), as those programs did when
// they found another mark there.
inline constexpr const char* CatalogueSql = R"SQL(
SET LOCAL client_min_messages = warning;
CREATE SCHEMA IF NOT EXISTS vora;
GRANT USAGE ON SCHEMA vora TO PUBLIC;

-- Checks of an older catalogue: they were given to every table and called their function
-- without a schema. Dropping the functions drops the triggers that call them, and only those.
DROP FUNCTION IF EXISTS vora_guard_tables();
DROP FUNCTION IF EXISTS vora_row_guard() CASCADE;
DROP FUNCTION IF EXISTS vora_table_guard() CASCADE;
DROP FUNCTION IF EXISTS vora_row_free(oid, tid);
DROP FUNCTION IF EXISTS vora_row_key(tid);

CREATE OR REPLACE FUNCTION vora.int32(v bigint) RETURNS integer LANGUAGE sql IMMUTABLE AS
$$ SELECT ((v & 4294967295) - CASE WHEN (v & 4294967295) > 2147483647 THEN 4294967296 ELSE 0 END)::integer $$;

-- The table whose oid keys the records of t: the root of t's partition tree, else t. A record
-- held through a partition or through any of its parents is one and the same.
CREATE OR REPLACE FUNCTION vora.root(t oid) RETURNS oid LANGUAGE sql STABLE AS
$$ SELECT COALESCE(pg_catalog.pg_partition_root(t)::oid, t) $$;

-- The columns that name a row of the table whatever moves it: its primary key, else its first
-- unique index by name; null for a table without one.
CREATE OR REPLACE FUNCTION vora.key_columns(t oid) RETURNS smallint[] LANGUAGE sql STABLE AS
$$ SELECT (SELECT array_agg(k.attnum ORDER BY k.n)
           FROM unnest(x.indkey::smallint[]) WITH ORDINALITY AS k(attnum, n) WHERE k.n <= x.indnkeyatts)
   FROM pg_catalog.pg_index x JOIN pg_catalog.pg_class c ON c.oid = x.indexrelid
   WHERE x.indrelid = t AND x.indisunique AND x.indisvalid AND x.indpred IS NULL AND x.indexprs IS NULL
   ORDER BY x.indisprimary DESC, c.relname LIMIT 1 $$;

-- A row's record-lock key, with the table's oid as the first: the values of the key columns
-- named (a JSON array of names) hashed, never 0. 0 is the table's hold key, which every holder
-- of one of its records takes shared: whoever takes it alone knows that no other session holds
-- a record of the table. Every row of a table without a key has the key 0 too: a record held
-- there holds the table's rows together.
-- (The values gathered by expressions alone, no query: the row check runs it for each row.)
CREATE OR REPLACE FUNCTION vora.row_key(columns jsonb, r jsonb) RETURNS integer LANGUAGE plpgsql IMMUTABLE AS
$$
DECLARE
    v jsonb := '[]';
    h integer;
BEGIN
    FOR i IN 0 .. COALESCE(jsonb_array_length(columns), 0) - 1 LOOP
        v := v || jsonb_build_array(r -> (columns ->> i));
    END LOOP;
    IF v = '[]' THEN
        RETURN 0;
    END IF;
    h := hashtext(v::text);
    RETURN CASE WHEN h = 0 THEN 1 ELSE h END;
END
$$;

-- Whether another session holds a lock key: tried in a subtransaction that is then undone, so
-- that nothing stays held afterwards, even when the statement is cancelled.
CREATE OR REPLACE FUNCTION vora.taken(k1 integer, k2 integer) RETURNS boolean LANGUAGE plpgsql VOLATILE AS
$$
DECLARE
    free boolean;
BEGIN
    BEGIN
        free := pg_try_advisory_xact_lock(k1, k2);
        RAISE SQLSTATE 'VR000';
    EXCEPTION WHEN SQLSTATE 'VR000' THEN
        NULL;
    END;
    RETURN NOT free;
END
$$;

-- Fired after each row's change, only while another session holds a record of the table (the
-- trigger's condition: the table's hold key taken alone, which then stays with the transaction,
-- so that no record of the table is held before it ends): refuses, undoing the statement, to
-- change a row whose record another session holds. After the change rather than before: a
-- row trigger run before makes the server fetch and lock each row changed, checked or not (a
-- table an older catalogue checked before keeps working). Its arguments name the key columns,
-- as the table's holders read them there, and the folded oid of the partition tree's root (a
-- partition's clone of the root's check fires with the partition's own TG_RELID); an older
-- catalogue's check has its table's.
CREATE OR REPLACE FUNCTION vora.row_guard() RETURNS trigger LANGUAGE plpgsql AS
$$
BEGIN
    IF vora.taken(COALESCE(TG_ARGV[1]::integer, vora.int32(TG_RELID::bigint)),
                  vora.row_key(TG_ARGV[0]::jsonb, to_jsonb(OLD))) THEN
        RAISE EXCEPTION 'The record is locked by another user' USING ERRCODE = '55P03';
    END IF;
    IF TG_OP = 'DELETE' THEN
        RETURN OLD;
    END IF;
    RETURN NEW;
END
$$;

-- A TRUNCATE fires no row trigger: it is refused while another session holds a record of the table
-- (of the partition tree: its argument is the root's folded oid).
CREATE OR REPLACE FUNCTION vora.table_guard() RETURNS trigger LANGUAGE plpgsql AS
$$
BEGIN
    IF vora.taken(COALESCE(TG_ARGV[0]::integer, vora.int32(TG_RELID::bigint)), 0) THEN
        RAISE EXCEPTION 'The record is locked by another user' USING ERRCODE = '55P03';
    END IF;
    RETURN NULL;
END
$$;

-- The second keys of the advisory locks this session holds alone under the first key k1.
CREATE OR REPLACE FUNCTION vora.mine(k1 integer) RETURNS SETOF integer LANGUAGE sql STABLE AS
$$ SELECT vora.int32(l.objid::bigint) FROM pg_catalog.pg_locks l
   WHERE l.locktype = 'advisory' AND l.pid = pg_catalog.pg_backend_pid() AND l.objsubid = 2
     AND l.mode = 'ExclusiveLock' AND l.classid = (k1::bigint & 4294967295)::oid $$;

-- The first key of the locks that link the record held at key k of table t to the keys its row
-- was given since (their second keys).
CREATE OR REPLACE FUNCTION vora.link(t integer, k integer) RETURNS integer LANGUAGE sql IMMUTABLE AS
$$ SELECT pg_catalog.hashtext('vora key ' || t || ' ' || k) $$;

-- Fired where an update changes a row's key in a session that held records (vora.hold marks
-- it): when the session holds the record of the row's former key, the row stays held under
-- its new key too, linked to the former, so that the holder lets both go together
-- (vora.release). Session locks are not undone with the statement: a change rolled back
-- leaves the new key held, and linked, until then.
CREATE OR REPLACE FUNCTION vora.key_moved() RETURNS trigger LANGUAGE plpgsql AS
$$
DECLARE
    t integer := COALESCE(TG_ARGV[1]::integer, vora.int32(TG_RELID::bigint));
    was integer := vora.row_key(TG_ARGV[0]::jsonb, to_jsonb(OLD));
    becomes integer := vora.row_key(TG_ARGV[0]::jsonb, to_jsonb(NEW));
BEGIN
    IF was = becomes OR was = 0 OR becomes = 0 OR NOT was IN (SELECT vora.mine(t))
       OR becomes IN (SELECT vora.mine(vora.link(t, was))) THEN
        RETURN NULL;
    END IF;
    IF NOT pg_catalog.pg_try_advisory_lock(t, becomes) THEN
        RAISE EXCEPTION 'The record is locked by another user' USING ERRCODE = '55P03';
    END IF;
    IF NOT pg_catalog.pg_try_advisory_lock(vora.link(t, was), becomes) THEN
        PERFORM pg_catalog.pg_advisory_unlock(t, becomes);
        RAISE EXCEPTION 'The record is locked by another user' USING ERRCODE = '55P03';
    END IF;
    PERFORM pg_catalog.pg_advisory_lock_shared(t, 0);
    -- Whatever the statement that moved it (a block, a function), the session's releases now
    -- follow the links; a change undone undoes this too, so the holder also follows them after
    -- a rollback or a refused change (recordset.cpp).
    PERFORM pg_catalog.set_config('vora.moved', 'on', false);
    RETURN NULL;
END
$$;

-- Lets go of the record held at key k of table t, with the table's hold key it took, and of
-- the keys its row was given since by the session's own changes. While another hold of the
-- session still keeps the record (two recordsets on one row), its new keys stay with that one.
CREATE OR REPLACE FUNCTION vora.release(t integer, k integer) RETURNS void LANGUAGE plpgsql AS
$$
DECLARE
    moved integer;
BEGIN
    PERFORM pg_catalog.pg_advisory_unlock(t, k), pg_catalog.pg_advisory_unlock_shared(t, 0);
    IF k IN (SELECT vora.mine(t)) THEN
        RETURN;
    END IF;
    LOOP
        SELECT m INTO moved FROM vora.mine(vora.link(t, k)) AS m LIMIT 1;
        EXIT WHEN NOT FOUND;
        PERFORM pg_catalog.pg_advisory_unlock(vora.link(t, k), moved);
        PERFORM vora.release(t, moved);
    END LOOP;
END
$$;

-- Gives table t (the root of its partition tree) the check that keeps a held row held when its
-- key changes (the key columns named, none for a table without a key).
CREATE OR REPLACE FUNCTION vora.guard_keys(t oid, columns jsonb) RETURNS void LANGUAGE plpgsql AS
$$
DECLARE
    names text;
    olds text;
    news text;
BEGIN
    SELECT string_agg(format('%I', c), ', '), string_agg(format('OLD.%I', c), ', '),
           string_agg(format('NEW.%I', c), ', ')
    INTO names, olds, news FROM jsonb_array_elements_text(columns) AS c;
    IF names IS NOT NULL THEN
        EXECUTE format('CREATE OR REPLACE TRIGGER vora_key_guard AFTER UPDATE OF %s ON %s FOR EACH ROW '
                       'WHEN ((%s) IS DISTINCT FROM (%s) AND pg_catalog.current_setting(''vora.holds'', true) = ''on'') '
                       'EXECUTE FUNCTION vora.key_moved(%L, %L)', names, t::regclass, olds, news, columns::text,
                       vora.int32(t::bigint));
    END IF;
END
$$;

-- The key columns the checks of t's records name, when t carries both, enabled, as the root
-- of its partition tree gave them (t itself when not partitioned); else null. A partition
-- attached later has the server's clone of the root's row check, not the TRUNCATE check: a
-- TRUNCATE reaches the rows of each partition it empties through that partition's check. A
-- table outside any partition tree that an older catalogue checked (keyed by its own oid) counts.
CREATE OR REPLACE FUNCTION vora.guarded(t oid) RETURNS jsonb LANGUAGE plpgsql STABLE AS
$$
DECLARE
    columns jsonb;
BEGIN
    -- A query of the function's own, planned once a session: a hold is a statement of its own.
    SELECT convert_from(substring(g.tgargs FROM 1 FOR position('\x00'::bytea IN g.tgargs) - 1), 'UTF8')::jsonb
    INTO columns
    FROM pg_catalog.pg_trigger g
    WHERE g.tgrelid = vora.root(t) AND g.tgname = 'vora_row_guard' AND g.tgfoid = 'vora.row_guard()'::regprocedure
      AND (g.tgnargs = 2 OR (g.tgnargs = 1 AND g.tgrelid = t AND NOT EXISTS (
               SELECT 1 FROM pg_catalog.pg_class c WHERE c.oid = t AND (c.relkind = 'p' OR c.relispartition))))
      AND ((g.tgrelid = t AND g.tgenabled <> 'D')
           OR EXISTS (SELECT 1 FROM pg_catalog.pg_trigger r
                      WHERE r.tgrelid = t AND r.tgname = 'vora_row_guard' AND r.tgenabled <> 'D'
                        AND r.tgfoid = g.tgfoid AND r.tgargs = g.tgargs))
      AND EXISTS (SELECT 1 FROM pg_catalog.pg_trigger h
                  WHERE h.tgrelid = t AND h.tgname = 'vora_table_guard' AND h.tgenabled <> 'D'
                    AND h.tgfoid = 'vora.table_guard()'::regprocedure
                    AND (h.tgargs = convert_to(vora.int32(g.tgrelid::bigint)::text, 'UTF8') || '\x00'::bytea
                         OR (g.tgnargs = 1 AND h.tgnargs = 0)));
    RETURN columns;
END
$$;

-- The tables of root's partition tree (root and every partition below it) that lack their checks.
CREATE OR REPLACE FUNCTION vora.unguarded(root oid) RETURNS SETOF regclass LANGUAGE sql STABLE AS
$$ SELECT m.relid FROM (SELECT root::regclass UNION SELECT relid FROM pg_catalog.pg_partition_tree(root)) AS m(relid)
   WHERE vora.guarded(m.relid) IS NULL $$;

-- Gives root's partition tree its checks, enabled, naming the key columns now, whatever it
-- carries (an older catalogue's checks are replaced); a login that may not (its owner may) is
-- refused, so that no record is ever held unguarded. The row checks go on the root, keyed by
-- it: the server clones them onto every partition, now and attached later; the TRUNCATE check
-- goes on each table of the tree.
CREATE OR REPLACE FUNCTION vora.give_checks(root oid) RETURNS void LANGUAGE plpgsql AS
$$
DECLARE
    columns jsonb;
    member regclass;
BEGIN
    SELECT COALESCE(jsonb_agg(a.attname::text ORDER BY k.n), '[]') INTO columns
    FROM unnest(vora.key_columns(root)) WITH ORDINALITY AS k(attnum, n)
    JOIN pg_catalog.pg_attribute a ON a.attrelid = root AND a.attnum = k.attnum;
    BEGIN
        EXECUTE format('CREATE OR REPLACE TRIGGER vora_row_guard AFTER UPDATE OR DELETE ON %s FOR EACH ROW '
                       'WHEN (NOT pg_catalog.pg_try_advisory_xact_lock(%s, 0)) EXECUTE FUNCTION vora.row_guard(%L, %L)',
                       root::regclass, vora.int32(root::bigint), columns::text, vora.int32(root::bigint));
        PERFORM vora.guard_keys(root, columns);
        FOR member IN SELECT root::regclass UNION SELECT relid FROM pg_catalog.pg_partition_tree(root) LOOP
            EXECUTE format('CREATE OR REPLACE TRIGGER vora_table_guard BEFORE TRUNCATE ON %s '
                           'FOR EACH STATEMENT EXECUTE FUNCTION vora.table_guard(%L)', member, vora.int32(root::bigint));
        END LOOP;
        FOR member IN SELECT * FROM vora.unguarded(root) LOOP
            EXECUTE format('ALTER TABLE %s ENABLE TRIGGER vora_row_guard, ENABLE TRIGGER vora_table_guard', member);
        END LOOP;
    EXCEPTION WHEN insufficient_privilege THEN
        RAISE EXCEPTION 'Records of table % cannot be locked: this login may not give it the check that keeps them',
            root::regclass USING ERRCODE = '42501';
    END;
END
$$;

-- Gives t's partition tree (t alone when not partitioned) its checks where a table of it lacks
-- them. Not from a statement that reads the table: the server changes no table a statement of
-- the session is using.
CREATE OR REPLACE FUNCTION vora.guard(t oid) RETURNS void LANGUAGE plpgsql AS
$$
DECLARE
    root oid := vora.root(t);
BEGIN
    IF EXISTS (SELECT 1 FROM vora.unguarded(root)) THEN
        PERFORM vora.give_checks(root);
    END IF;
END
$$;

-- Holds the record of row r (as to_jsonb gives it) of table t (any table of a partition tree:
-- the record is its root's): its key, or null when another session holds it. Refused (SQLSTATE
-- VR001) while the table lacks its checks, and (VR002) while another session's open transaction
-- changes the table unchecked or a rewrite keeps it: no record of it can be held until that
-- transaction ends, though none is held by anyone.
CREATE OR REPLACE FUNCTION vora.hold(t oid, r jsonb) RETURNS integer LANGUAGE plpgsql VOLATILE AS
$$
DECLARE
    columns jsonb;
    k integer;
BEGIN
    columns := vora.guarded(t);
    t := vora.root(t);
    IF columns IS NULL THEN
        RAISE EXCEPTION 'Table % lacks the record checks', t::regclass USING ERRCODE = 'VR001';
    END IF;
    k := vora.row_key(columns, r);
    IF NOT pg_try_advisory_lock(vora.int32(t::bigint), k) THEN
        RETURN NULL;
    END IF;
    IF NOT pg_try_advisory_lock_shared(vora.int32(t::bigint), 0) THEN
        PERFORM pg_advisory_unlock(vora.int32(t::bigint), k);
        RAISE EXCEPTION 'Records of table % cannot be held while another session changes it', t::regclass
            USING ERRCODE = 'VR002';
    END IF;
    PERFORM pg_catalog.set_config('vora.holds', 'on', false);
    RETURN k;
END
$$;

-- For a session that rewrites the table, inside its transaction: waits, as for the table's own
-- lock (lock_timeout, then SQLSTATE 55P03), while another session holds a record of it; then
-- no record of it can be held until the transaction ends (nor while it waits).
CREATE OR REPLACE FUNCTION vora.keep_table(t regclass) RETURNS void LANGUAGE sql VOLATILE AS
$$ SELECT pg_advisory_xact_lock(vora.int32(vora.root(t::oid)::bigint), 0) $$;

-- Tables outside any partition tree that an older catalogue checked, before each row's change
-- and without following a held row's key: given the current checks where the table is free at
-- once and this login may; the others keep the older checks, which still refuse what they
-- refused. (An older catalogue's checks of a partition tree never kept its records: they are
-- given again at the tree's first hold.)
DO $$
DECLARE
    g record;
BEGIN
    FOR g IN SELECT r.tgrelid FROM pg_catalog.pg_trigger r JOIN pg_catalog.pg_class c ON c.oid = r.tgrelid
             WHERE r.tgname = 'vora_row_guard' AND r.tgfoid = 'vora.row_guard()'::regprocedure AND r.tgenabled <> 'D'
               AND c.relkind = 'r' AND NOT c.relispartition
               AND (r.tgtype & 2 <> 0 OR r.tgnargs <> 2
                    OR NOT EXISTS (SELECT 1 FROM pg_catalog.pg_trigger k
                                   WHERE k.tgrelid = r.tgrelid AND k.tgname = 'vora_key_guard'))
    LOOP
        BEGIN
            EXECUTE format('LOCK TABLE %s IN SHARE ROW EXCLUSIVE MODE NOWAIT', g.tgrelid::regclass);
            PERFORM vora.give_checks(g.tgrelid);
        EXCEPTION WHEN lock_not_available OR insufficient_privilege THEN
            NULL;
        WHEN out_of_memory THEN
            EXIT; -- the server's lock table is full: the rest keep the older checks
        END;
    END LOOP;
END
$$;

CREATE OR REPLACE FUNCTION vora_bool_eq_int(a boolean, b integer) RETURNS boolean LANGUAGE sql IMMUTABLE AS
$$ SELECT a = (b <> 0) $$;
CREATE OR REPLACE FUNCTION vora_bool_ne_int(a boolean, b integer) RETURNS boolean LANGUAGE sql IMMUTABLE AS
$$ SELECT a <> (b <> 0) $$;
CREATE OR REPLACE FUNCTION vora_int_eq_bool(a integer, b boolean) RETURNS boolean LANGUAGE sql IMMUTABLE AS
$$ SELECT (a <> 0) = b $$;
CREATE OR REPLACE FUNCTION vora_int_ne_bool(a integer, b boolean) RETURNS boolean LANGUAGE sql IMMUTABLE AS
$$ SELECT (a <> 0) <> b $$;

DO $$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_operator o JOIN pg_namespace n ON n.oid = o.oprnamespace
                   WHERE o.oprname = '=' AND o.oprleft = 'boolean'::regtype AND o.oprright = 'integer'::regtype
                     AND n.nspname = current_schema()) THEN
        CREATE OPERATOR = (LEFTARG = boolean, RIGHTARG = integer, FUNCTION = vora_bool_eq_int);
        CREATE OPERATOR <> (LEFTARG = boolean, RIGHTARG = integer, FUNCTION = vora_bool_ne_int);
        CREATE OPERATOR = (LEFTARG = integer, RIGHTARG = boolean, FUNCTION = vora_int_eq_bool);
        CREATE OPERATOR <> (LEFTARG = integer, RIGHTARG = boolean, FUNCTION = vora_int_ne_bool);
    END IF;
END
$$;

CREATE OR REPLACE FUNCTION vora.xtype(t oid, m integer) RETURNS smallint LANGUAGE sql IMMUTABLE AS
$$ SELECT (CASE t
    WHEN 'integer'::regtype THEN 56 WHEN 'smallint'::regtype THEN 52 WHEN 'bigint'::regtype THEN 127
    WHEN 'character'::regtype THEN 175 WHEN 'character varying'::regtype THEN 167
    WHEN 'text'::regtype THEN 35 WHEN 'boolean'::regtype THEN 104 WHEN 'numeric'::regtype THEN 106
    WHEN 'double precision'::regtype THEN 62 WHEN 'real'::regtype THEN 59 WHEN 'bytea'::regtype THEN 34
    WHEN 'timestamp without time zone'::regtype THEN CASE WHEN m = 0 THEN 58 ELSE 61 END
    WHEN 'date'::regtype THEN 61
    ELSE 0 END)::smallint $$;

-- Storage sizes as the original engine reports them.
CREATE OR REPLACE FUNCTION vora.length(t oid, m integer) RETURNS smallint LANGUAGE sql IMMUTABLE AS
$$ SELECT (CASE
    WHEN t IN ('character'::regtype, 'character varying'::regtype) THEN CASE WHEN m >= 4 THEN m - 4 ELSE 8000 END
    WHEN t = 'numeric'::regtype THEN CASE
        WHEN m < 4 THEN 17 WHEN ((m - 4) >> 16) <= 9 THEN 5 WHEN ((m - 4) >> 16) <= 19 THEN 9
        WHEN ((m - 4) >> 16) <= 28 THEN 13 ELSE 17 END
    WHEN t = 'timestamp without time zone'::regtype THEN CASE WHEN m = 0 THEN 4 ELSE 8 END
    WHEN t IN ('text'::regtype, 'bytea'::regtype) THEN 16
    WHEN t = 'boolean'::regtype THEN 1
    ELSE GREATEST(0, (SELECT typlen FROM pg_type WHERE oid = t))
    END)::smallint $$;

CREATE OR REPLACE VIEW sysobjects AS
SELECT upper(c.relname)::varchar(128) AS name,
       vora.int32(c.oid::bigint) AS id,
       (CASE WHEN c.relname IN ('sysobjects', 'syscolumns', 'sysindexes', 'sysindexkeys') THEN 'S'
             WHEN c.relkind = 'v' THEN 'V' ELSE 'U' END)::char(2) AS xtype,
       (CASE WHEN c.relname IN ('sysobjects', 'syscolumns', 'sysindexes', 'sysindexkeys') THEN 'S'
             WHEN c.relkind = 'v' THEN 'V' ELSE 'U' END)::char(2) AS type,
       1::smallint AS uid,
       0 AS parent_obj
FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
WHERE c.relkind IN ('r', 'v', 'p') AND n.nspname NOT IN ('pg_catalog', 'information_schema')
  AND n.nspname NOT LIKE 'pg\_%';

CREATE OR REPLACE VIEW syscolumns AS
SELECT vora.int32(c.oid::bigint) AS id,
       a.attnum AS colid,
       upper(a.attname)::varchar(128) AS name,
       vora.xtype(a.atttypid, a.atttypmod) AS xtype,
       vora.length(a.atttypid, a.atttypmod) AS length,
       (CASE WHEN a.atttypid = 'numeric'::regtype AND a.atttypmod >= 4 THEN (a.atttypmod - 4) >> 16
             ELSE 0 END)::smallint AS prec,
       (CASE WHEN a.atttypid = 'numeric'::regtype AND a.atttypmod >= 4 THEN (a.atttypmod - 4) & 65535
             ELSE 0 END)::integer AS scale,
       (NOT a.attnotnull)::integer AS isnullable
FROM pg_attribute a
JOIN pg_class c ON c.oid = a.attrelid
JOIN pg_namespace n ON n.oid = c.relnamespace
WHERE a.attnum > 0 AND NOT a.attisdropped AND c.relkind IN ('r', 'v', 'p')
  AND n.nspname NOT IN ('pg_catalog', 'information_schema') AND n.nspname NOT LIKE 'pg\_%';

CREATE OR REPLACE VIEW vora_indexes AS
SELECT i.indrelid AS tableoid, i.indexrelid, i.indisunique, i.indkey, i.indnkeyatts,
       (row_number() OVER (PARTITION BY i.indrelid ORDER BY i.indexrelid))::smallint AS indid,
       upper(ic.relname)::varchar(128) AS name
FROM pg_index i
JOIN pg_class ic ON ic.oid = i.indexrelid
JOIN pg_class tc ON tc.oid = i.indrelid
JOIN pg_namespace n ON n.oid = tc.relnamespace
WHERE n.nspname NOT IN ('pg_catalog', 'information_schema') AND n.nspname NOT LIKE 'pg\_%';

CREATE OR REPLACE VIEW sysindexes AS
SELECT vora.int32(x.tableoid::bigint) AS id, x.indid, x.name,
       (CASE WHEN x.indisunique THEN 2 ELSE 0 END) AS status,
       x.indnkeyatts::smallint AS keycnt
FROM vora_indexes x;

CREATE OR REPLACE VIEW sysindexkeys AS
SELECT vora.int32(x.tableoid::bigint) AS id, x.indid, k.attnum::smallint AS colid, k.keyno::smallint AS keyno
FROM vora_indexes x,
     LATERAL unnest(x.indkey::int2[]) WITH ORDINALITY AS k(attnum, keyno)
WHERE k.keyno <= x.indnkeyatts AND k.attnum > 0;

-- The views' helpers of an older catalogue, unless something else of the database uses them.
DO $$
BEGIN
    DROP FUNCTION IF EXISTS vora_int32(bigint), vora_xtype(oid, integer), vora_length(oid, integer);
EXCEPTION WHEN dependent_objects_still_exist THEN
    NULL;
END
$$;
)SQL";

// This is the text that MarkSql's result is compared with to tell whether this catalogue is the
// one installed. MarkItSql spells the same words out again inside its own literal, so the two must
// change together: if only one were edited, a catalogue just marked would still read as a
// different one. CatalogueSql does not write the mark itself, and running it again leaves an
// existing mark in place, because CREATE OR REPLACE VIEW keeps the view's comment. The mark
// therefore says which catalogue was last marked, not which statements last ran.
inline constexpr const char* Mark = "vora catalogue 9";
// Gives one row in each case, and null when there is nothing to read: to_regclass returns null for
// an unknown name where a ::regclass cast would raise an error, and obj_description passes that
// null on. A database without the view and a view without a comment thus look the same, and both
// differ from Mark. An error here would instead abort a transaction already open. The view's name
// has no schema, here as in CatalogueSql, so it is found through the search path: the session must
// read with the path under which the views were created, or it may miss them or find another
// schema's view.
inline constexpr const char* MarkSql = "SELECT obj_description(to_regclass('sysindexkeys'), 'pg_class')";
// Must run after CatalogueSql, which creates the view: COMMENT fails on a view that does not
// exist. An object has a single comment, so this replaces whatever mark an earlier catalogue left
// there. COMMENT is transactional like the rest of the script, so in one transaction the objects
// and their mark appear together or not at all; marked on its own, a failed install could pass for
// a complete one. The text is written out rather than bound because COMMENT accepts only a string
// literal, not a parameter or an expression. The login must own the view.
inline constexpr const char* MarkItSql = "COMMENT ON VIEW sysindexkeys IS 'vora catalogue 9'";
// Holds the record of the row of table T that `where` finds (x standing for it): its key, null
// while another session holds it; VR001 while the table lacks the checks (GuardSql gives them).
inline constexpr const char* HoldSql = "SELECT vora.hold(x.tableoid, to_jsonb(x.*)) FROM %1 x WHERE %2";
// The table's name goes inside a quoted literal here, while HoldSql takes it bare; the regclass
// cast folds an unquoted name to lower case, so T finds t, and raises an error for an unknown
// table. A partition's name serves as well as its root's, since vora.guard works on the whole
// tree, and it changes nothing when each table there has its checks. It has to be a statement
// apart from HoldSql: triggers cannot be created on a table that the running query reads. After
// VR001 inside a transaction, roll back to a savepoint first, then run this and hold again. A
// login without the right gets 42501.
inline constexpr const char* GuardSql = "SELECT vora.guard('%1'::regclass::oid)";
// Lets a hold go: %1 the table's folded oid, %2 the key.
inline constexpr const char* ReleaseSql =
    "SELECT CASE WHEN pg_catalog.current_setting('vora.moved', true) = 'on' "
    "THEN vora.release(%1::integer, %2::integer)::text "
    "ELSE (pg_advisory_unlock(%1::integer, %2::integer), pg_advisory_unlock_shared(%1::integer, 0))::text END";

} // namespace adotest::previous
