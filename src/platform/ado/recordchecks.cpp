// SQL of the record checks, installed per database by catalogue::ensure.
//   Lock forms: a record is an advisory lock of the one-key form (a bigint: its key); the
// table's hold key (folded oid of the partition tree's root, 0), the writers' gate (root, 1)
// and the links of a held row to the keys its holder's own statements gave it are of the
// two-key form, so that no record key ever meets them.
#include "ado/recordchecks.h"

namespace ado::catalogue {

// Holds one SQL script that lets a session keep table rows to itself through advisory locks, and
// gives the tables triggers that refuse other sessions' changes to them. none.guard installs the
// triggers and has to run before none.hold, which otherwise raises VR001. none.hold turns a row
// into a 64-bit key, locks it and answers a text that none.release takes back. On the writing
// side, the row trigger's condition tries the table's hold key first and looks at single records
// only when that fails. The block at the end renews triggers that an older catalogue left.
const char* const RecordChecksSql = R"SQL(
-- Functions of the previous catalogue whose parameters or answer changed (no trigger names them).
DROP FUNCTION IF EXISTS none.hold(oid, jsonb), none.row_key(jsonb, jsonb), none.row_key(oid, jsonb),
    none.table_key(oid), none.mine(integer), none.link(integer, integer), none.release(integer, integer),
    none.guard_keys(oid, jsonb), none.guarded(oid), none.tree(oid), none.try_keep_table(regclass);

CREATE OR REPLACE FUNCTION none.int32(v bigint) RETURNS integer LANGUAGE sql IMMUTABLE
RETURN ((v & 4294967295) - CASE WHEN (v & 4294967295) > 2147483647 THEN 4294967296 ELSE 0 END)::integer;

-- The table whose oid keys the records of t: the root of t's partition tree, else t. A record
-- held through a partition or through any of its parents is one and the same. (A table that
-- inherits from another without being its partition keeps records of its own, by its own key.)
CREATE OR REPLACE FUNCTION none.root(t oid) RETURNS oid LANGUAGE sql STABLE
RETURN COALESCE(pg_catalog.pg_partition_root(t)::oid, t);

-- The index whose columns name a row of the table whatever moves it: its primary key, else its
-- first unique index by name; its column numbers (the first `keyed` of them are the key).
-- (The primary key is looked for first, alone: a hold asks for the key each time.)
CREATE OR REPLACE FUNCTION none.key_index(t oid) RETURNS TABLE (attnums smallint[], keyed smallint) LANGUAGE sql STABLE
BEGIN ATOMIC
    (SELECT x.indkey::smallint[], x.indnkeyatts FROM pg_catalog.pg_index x
     WHERE x.indrelid = t AND x.indisprimary AND x.indisunique AND x.indisvalid AND x.indpred IS NULL
       AND x.indexprs IS NULL)
    UNION ALL
    (SELECT x.indkey::smallint[], x.indnkeyatts
     FROM pg_catalog.pg_index x JOIN pg_catalog.pg_class c ON c.oid = x.indexrelid
     WHERE x.indrelid = t AND NOT x.indisprimary AND x.indisunique AND x.indisvalid AND x.indpred IS NULL
       AND x.indexprs IS NULL
     ORDER BY c.relname LIMIT 1)
    LIMIT 1;
END;

-- Those columns; null for a table without one.
CREATE OR REPLACE FUNCTION none.key_columns(t oid) RETURNS smallint[] LANGUAGE sql STABLE
RETURN (SELECT (SELECT array_agg(k.attnum ORDER BY k.n)
                FROM unnest(x.attnums) WITH ORDINALITY AS k(attnum, n) WHERE k.n <= x.keyed)
        FROM none.key_index(t) AS x);

-- Their names, a JSON array (empty without a key).
CREATE OR REPLACE FUNCTION none.key_names(t oid) RETURNS jsonb LANGUAGE sql STABLE
RETURN (SELECT COALESCE(jsonb_agg(a.attname::text ORDER BY k.n), '[]')
        FROM none.key_index(t) AS x, unnest(x.attnums) WITH ORDINALITY AS k(attnum, n)
        JOIN pg_catalog.pg_attribute a ON a.attrelid = t AND a.attnum = k.attnum
        WHERE k.n <= x.keyed);

-- The type a domain typ stands over (through domains over domains); typ itself otherwise.
CREATE OR REPLACE FUNCTION none.base_type(typ oid) RETURNS oid LANGUAGE sql STABLE
RETURN (WITH RECURSIVE base(t, depth) AS (
            SELECT typ, 0
            UNION ALL
            SELECT y.typbasetype, b.depth + 1
            FROM base b JOIN pg_catalog.pg_type y ON y.oid = b.t WHERE y.typtype = 'd')
        SELECT t FROM base ORDER BY depth DESC LIMIT 1);

-- The 64-bit hash (with a seed) that type typ's default hash operator class gives its values: it
-- agrees with the type's equality (1.0 = 1.00, -0 = 0, one instant in every time zone) and reads
-- no session setting. The function, schema-qualified, where it takes a typ as it is; 'record'
-- where it is declared for another type (a value hashed as a one-column row then, which finds
-- the same function without changing the value); null for a type without one.
CREATE OR REPLACE FUNCTION none.hash_function(typ oid) RETURNS text LANGUAGE sql STABLE
RETURN (SELECT CASE WHEN p.proargtypes[0] = b.t
                         OR p.proargtypes[0] IN ('anyarray'::regtype, 'anyenum'::regtype, 'anyrange'::regtype,
                                                 'anymultirange'::regtype, 'record'::regtype)
                         OR EXISTS (SELECT 1 FROM pg_catalog.pg_cast k
                                    WHERE k.castsource = b.t AND k.casttarget = p.proargtypes[0] AND k.castmethod = 'b')
                    THEN format('%I.%I', n.nspname, p.proname) ELSE 'record' END
        FROM (SELECT none.base_type(typ) AS t) AS b
        JOIN pg_catalog.pg_type y ON y.oid = b.t
        JOIN pg_catalog.pg_opclass c ON c.opcdefault
             AND c.opcmethod = (SELECT a.oid FROM pg_catalog.pg_am a WHERE a.amname = 'hash')
             AND (c.opcintype = b.t
                  OR (c.opcintype = 'anyarray'::regtype AND y.typcategory = 'A')
                  OR (c.opcintype = 'anyenum'::regtype AND y.typtype = 'e')
                  OR (c.opcintype = 'anyrange'::regtype AND y.typtype = 'r')
                  OR (c.opcintype = 'anymultirange'::regtype AND y.typtype = 'm')
                  OR (c.opcintype = 'record'::regtype AND y.typtype = 'c')
                  OR EXISTS (SELECT 1 FROM pg_catalog.pg_cast k
                             WHERE k.castsource = b.t AND k.casttarget = c.opcintype AND k.castmethod = 'b'))
        JOIN pg_catalog.pg_type i ON i.oid = c.opcintype
        JOIN pg_catalog.pg_amproc m ON m.amprocfamily = c.opcfamily AND m.amprocnum = 2
             AND m.amproclefttype = c.opcintype AND m.amprocrighttype = c.opcintype
        JOIN pg_catalog.pg_proc p ON p.oid = m.amproc
        JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace
        ORDER BY c.opcintype = b.t DESC, i.typispreferred DESC, c.oid LIMIT 1);

-- Whether the columns named key table t's records exactly: one smallint or integer column that is
-- never null.
CREATE OR REPLACE FUNCTION none.exact_key(t oid, columns jsonb) RETURNS boolean LANGUAGE sql STABLE
RETURN (SELECT jsonb_array_length(columns) = 1
               AND EXISTS (SELECT 1 FROM pg_catalog.pg_attribute a
                           WHERE a.attrelid = t AND a.attname = columns ->> 0 AND NOT a.attisdropped AND a.attnotnull
                             AND a.atttypid IN ('smallint'::regtype, 'integer'::regtype)));

-- The expression (%1$s standing for the row) of the record key of a row of table t, keyed by the
-- columns named: a bigint, the same for every session whatever its settings, and for every two
-- keys the table's unique index finds equal. A one-column smallint or integer key that is never
-- null is its value beside the table's oid, exact; any other key is its values through their
-- types' own hashes seeded by the table's oid and the column's place, 64 bits. The rows of a
-- table without a key share one key. Null when a column named is gone.
CREATE OR REPLACE FUNCTION none.key_template(t oid, columns jsonb) RETURNS text LANGUAGE plpgsql STABLE
SET search_path = pg_catalog, pg_temp AS
$$
DECLARE
    base bigint := t::bigint << 32;
    parts text[] := '{}';
    c record;
    hash text;
    value text;
BEGIN
    IF none.exact_key(t, columns) THEN
        RETURN format('(%L::bigint | (%s::bigint & 4294967295))', base,
                      '%1$s.' || replace(quote_ident(columns ->> 0), '%', '%%'));
    END IF;
    FOR c IN SELECT k.name, k.n, a.atttypid
             FROM jsonb_array_elements_text(columns) WITH ORDINALITY AS k(name, n)
             LEFT JOIN pg_catalog.pg_attribute a ON a.attrelid = t AND a.attname = k.name AND NOT a.attisdropped
             ORDER BY k.n
    LOOP
        IF c.atttypid IS NULL THEN
            RETURN NULL;
        END IF;
        value := '%1$s.' || replace(quote_ident(c.name), '%', '%%');
        hash := none.hash_function(c.atttypid);
        IF hash = 'record' AND none.base_type(c.atttypid) = 'timestamptz'::regtype THEN
            -- Its instant at offset zero, whatever the session's zone: the hash the row's would
            -- give (the same key), for a fraction of its cost.
            parts := parts || format('COALESCE(pg_catalog.timestamp_hash_extended(%s::timestamptz AT TIME ZONE '
                                     '%L::interval, %L::bigint), 0)', value, '00:00', base + c.n);
            CONTINUE;
        END IF;
        IF hash = 'record' THEN
            parts := parts || format('pg_catalog.hash_record_extended(ROW(%s), %L::bigint)', value, base + c.n);
            CONTINUE;
        END IF;
        IF hash IS NULL THEN
            -- A type without a hash of its own: its text, which may follow the session's settings.
            hash := 'pg_catalog.hashtextextended';
            value := value || '::text';
        END IF;
        parts := parts || format('COALESCE(%s(%s, %L::bigint), %s)', hash, value, base + c.n, c.n);
    END LOOP;
    IF cardinality(parts) = 0 THEN
        RETURN format('%L::bigint', base);
    END IF;
    RETURN '(' || array_to_string(parts, ' # ') || ')';
END
$$;

-- The record key of row r, by the expression key_template made.
CREATE OR REPLACE FUNCTION none.key_of(template text, r anyelement) RETURNS bigint LANGUAGE plpgsql STABLE
SET search_path = pg_catalog, pg_temp AS
$$
DECLARE
    k bigint;
BEGIN
    EXECUTE 'SELECT ' || format(template, '$1') INTO k USING r;
    RETURN k;
END
$$;

-- The argument n (from 0) of a trigger whose arguments are args; null past the last.
CREATE OR REPLACE FUNCTION none.trigger_arg(args bytea, n integer) RETURNS text LANGUAGE plpgsql IMMUTABLE
SET search_path = pg_catalog, pg_temp AS
$$
DECLARE
    rest bytea := args;
    place integer;
BEGIN
    FOR i IN 0 .. n LOOP
        place := position('\x00'::bytea IN rest);
        IF place = 0 THEN
            RETURN NULL;
        END IF;
        IF i = n THEN
            RETURN convert_from(substring(rest FROM 1 FOR place - 1), pg_catalog.getdatabaseencoding());
        END IF;
        rest := substring(rest FROM place + 1);
    END LOOP;
    RETURN NULL;
END
$$;

-- The condition of the checks of two older catalogues: whether another session holds a record of
-- table k1 (k2 0); else the table's hold key is taken alone for the transaction, as the current
-- conditions take it.
CREATE OR REPLACE FUNCTION none.taken(k1 integer, k2 integer) RETURNS boolean LANGUAGE sql VOLATILE
RETURN NOT pg_catalog.pg_try_advisory_xact_lock(k1, k2);

-- Whether another session holds record key k: tried in a subtransaction that is then undone, so
-- that nothing stays held afterwards, even when the statement is cancelled.
CREATE OR REPLACE FUNCTION none.taken(k bigint) RETURNS boolean LANGUAGE plpgsql VOLATILE
SET search_path = pg_catalog, pg_temp AS
$$
DECLARE
    free boolean;
BEGIN
    BEGIN
        free := pg_try_advisory_xact_lock_shared(k);
        RAISE SQLSTATE 'VR000';
    EXCEPTION WHEN SQLSTATE 'VR000' THEN
        NULL;
    END;
    RETURN NOT free;
END
$$;

-- What the row check of table t (folded oid) knows of the records other sessions hold, asked by
-- its condition at a row of key k while the transaction knows nothing yet and another session
-- holds a record of the table (while none does, the condition takes the table's hold key alone,
-- so that none is held before the transaction ends, and keeps the mask of no key, '0').
--   While nobody else holds one any more: the same.
--   Otherwise, for the transaction's first few rows of the table: whether that row's record is
-- held ('held'), or not ('free': its lock is then taken shared for the transaction, so that
-- nobody holds it before the change is committed or undone).
--   From the next row on: takes the writers' gate (shared), which a hold tries alone, so that no
-- record of the table is held before the transaction ends either, then reads the keys every
-- session that holds a record of the table holds (a superset of the table's held records, which
-- can only be let go meanwhile), once: the transaction keeps them (setting vora.h<oid>) and a
-- mask of their low six bits (vora.m<oid>, which rules out most rows at once), answered. A
-- rollback to a savepoint undoes what the transaction keeps together with the locks.
CREATE OR REPLACE FUNCTION none.held(t integer, k bigint) RETURNS text LANGUAGE plpgsql VOLATILE
SET search_path = pg_catalog, pg_temp AS
$$
DECLARE
    keys bigint[];
    mask bigint := 0;
    key bigint;
    suffix text := (t::bigint & 4294967295)::text;
    rows integer := COALESCE(NULLIF(pg_catalog.current_setting('vora.n' || suffix, true), '')::integer, 0);
BEGIN
    IF NOT pg_catalog.pg_try_advisory_xact_lock(t, 0) THEN
        IF rows < 8 THEN
            PERFORM pg_catalog.set_config('vora.n' || suffix, (rows + 1)::text, true);
            IF pg_catalog.pg_try_advisory_xact_lock_shared(k) THEN
                RETURN 'free';
            END IF;
            RETURN 'held';
        END IF;
        PERFORM pg_catalog.pg_advisory_xact_lock_shared(t, 1);
        -- One look at the server's locks (each look gathers them all).
        WITH advisory AS MATERIALIZED (
            SELECT l.pid, l.classid, l.objid, l.objsubid, l.mode FROM pg_catalog.pg_locks l
            WHERE l.locktype = 'advisory' AND l.granted AND l.pid <> pg_catalog.pg_backend_pid()
              AND l.database = (SELECT d.oid FROM pg_catalog.pg_database d
                                WHERE d.datname = pg_catalog.current_database()))
        SELECT array_agg(DISTINCT (a.classid::bigint << 32) | a.objid::bigint) INTO keys
        FROM advisory a
        WHERE a.objsubid = 1 AND a.mode = 'ExclusiveLock'
          AND a.pid IN (SELECT h.pid FROM advisory h WHERE h.objsubid = 2 AND h.classid = suffix::oid AND h.objid = 0
                                                     AND h.mode = 'ShareLock');
        FOREACH key IN ARRAY COALESCE(keys, '{}') LOOP
            mask := mask | (1::bigint << (key & 63)::integer);
        END LOOP;
    END IF;
    PERFORM pg_catalog.set_config('vora.h' || suffix, COALESCE(keys, '{}')::text, true),
            pg_catalog.set_config('vora.m' || suffix, mask::text, true);
    RETURN mask::text;
END
$$;

-- The same as one mask that the row check's condition tests the row's key against: no key ('0')
-- for a row found free, every key ('-1') for a row found held (the keys are not read then: the
-- condition tries the row's lock itself). The conditions of older catalogues call none.held and
-- none.mask, whose answers stay theirs; the current one calls this, which tells them apart.
CREATE OR REPLACE FUNCTION none.row_mask(t integer, k bigint) RETURNS text LANGUAGE plpgsql VOLATILE
SET search_path = pg_catalog, pg_temp AS
$$
DECLARE
    answer text := none.held(t, k);
BEGIN
    RETURN CASE answer WHEN 'free' THEN '0' WHEN 'held' THEN '-1' ELSE answer END;
END
$$;

CREATE OR REPLACE FUNCTION none.mask(t integer, k bigint) RETURNS text LANGUAGE sql VOLATILE
RETURN none.row_mask(t, k);

-- Fired after a row's change whose record another session holds, as the current check's condition
-- finds: refuses, undoing the statement. The condition runs for each row changed; once the
-- transaction knows what none.row_mask answered, with no call of a function: the row's key against
-- the mask, read once, then the keys, then the record's lock itself, tried shared for the
-- transaction (kept: the holder cannot take it again before the change is committed or undone).
-- Its arguments: the key columns, the folded oid of the partition tree's root, the key's
-- expression. The check of an older catalogue fires for every row while another session holds a
-- record of the table, or before every row's change: the row's record is looked at here.
CREATE OR REPLACE FUNCTION none.row_guard() RETURNS trigger LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp AS
$$
DECLARE
    t integer;
    template text;
BEGIN
    IF TG_NARGS < 3 THEN
        t := COALESCE(TG_ARGV[1]::integer, none.int32(TG_RELID::bigint));
        template := NULLIF(pg_catalog.current_setting('vora.t' || (t::bigint & 4294967295), true), '');
        IF template IS NULL THEN
            template := none.key_template((t::bigint & 4294967295)::oid,
                                          COALESCE(TG_ARGV[0]::jsonb, none.key_names((t::bigint & 4294967295)::oid)));
            PERFORM pg_catalog.set_config('vora.t' || (t::bigint & 4294967295), COALESCE(template, ''), true);
        END IF;
        IF template IS NULL OR NOT none.taken(none.key_of(template, OLD)) THEN
            IF TG_OP = 'DELETE' THEN
                RETURN OLD;
            END IF;
            RETURN NEW;
        END IF;
    END IF;
    RAISE EXCEPTION 'The record is locked by another user' USING ERRCODE = '55P03';
END
$$;

-- Fired before a statement, only while another session holds a record of the partition tree
-- (the trigger's condition: the tree's hold key taken alone, which then stays with the
-- transaction). A TRUNCATE fires no row check: it is refused. An UPDATE or a DELETE through a
-- partition has its rows checked by the row check the tree gave the partition, which a partition
-- detached since has lost: such a table is refused whole while a record of the tree it was part
-- of is held, until it has checks of its own. Its argument is the root's folded oid.
CREATE OR REPLACE FUNCTION none.table_guard() RETURNS trigger LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp AS
$$
DECLARE
    t integer := COALESCE(TG_ARGV[0]::integer, none.int32(TG_RELID::bigint));
BEGIN
    IF TG_OP = 'TRUNCATE' THEN
        -- (Held for the transaction, as the condition holds it: the table is the TRUNCATE's alone.)
        IF pg_catalog.pg_try_advisory_xact_lock(t, 0) THEN
            RETURN NULL;
        END IF;
    ELSIF EXISTS (SELECT 1 FROM pg_catalog.pg_trigger r
                  WHERE r.tgrelid = TG_RELID AND r.tgname = 'vora_row_guard' AND r.tgenabled <> 'D'
                    AND r.tgfoid = 'none.row_guard()'::regprocedure) THEN
        RETURN NULL;
    END IF;
    RAISE EXCEPTION 'The record is locked by another user' USING ERRCODE = '55P03';
END
$$;

-- The keys of the records this session holds (exclusive locks of the one-key form).
CREATE OR REPLACE FUNCTION none.mine() RETURNS SETOF bigint LANGUAGE sql STABLE
BEGIN ATOMIC
    SELECT (l.classid::bigint << 32) | l.objid::bigint FROM pg_catalog.pg_locks l
    WHERE l.locktype = 'advisory' AND l.pid = pg_catalog.pg_backend_pid() AND l.objsubid = 1
      AND l.mode = 'ExclusiveLock';
END;

-- The links this session keeps from a record it holds to the keys its own statements gave the
-- record's row since (exclusive locks of the two-key form, read as one bigint). The link from
-- key was to key becomes is becomes # spread(was): the keys linked from was are found again.
CREATE OR REPLACE FUNCTION none.links() RETURNS SETOF bigint LANGUAGE sql STABLE
BEGIN ATOMIC
    SELECT (l.classid::bigint << 32) | l.objid::bigint FROM pg_catalog.pg_locks l
    WHERE l.locktype = 'advisory' AND l.pid = pg_catalog.pg_backend_pid() AND l.objsubid = 2
      AND l.mode = 'ExclusiveLock';
END;
CREATE OR REPLACE FUNCTION none.spread(k bigint) RETURNS bigint LANGUAGE sql IMMUTABLE
RETURN pg_catalog.hashint8extended(k, 1987011373);

-- When this session holds the record at key was of table t (folded oid), the row it changed
-- to key becomes stays held under that key too, linked to the former, so that the holder lets
-- both go together (none.release). Session locks are not undone with the statement: a change
-- rolled back leaves the new key held, and linked, until then.
CREATE OR REPLACE FUNCTION none.follow(t integer, was bigint, becomes bigint) RETURNS void LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp AS
$$
DECLARE
    link bigint := becomes # none.spread(was);
BEGIN
    IF was = becomes OR NOT was IN (SELECT none.mine()) OR link IN (SELECT none.links()) THEN
        RETURN;
    END IF;
    IF NOT pg_catalog.pg_try_advisory_lock(becomes) THEN
        RAISE EXCEPTION 'The record is locked by another user' USING ERRCODE = '55P03';
    END IF;
    IF NOT pg_catalog.pg_try_advisory_lock(none.int32(link >> 32), none.int32(link)) THEN
        PERFORM pg_catalog.pg_advisory_unlock(becomes);
        RAISE EXCEPTION 'The record is locked by another user' USING ERRCODE = '55P03';
    END IF;
    PERFORM pg_catalog.pg_advisory_lock_shared(t, 0);
    -- Whatever the statement that moved it (a block, a function), the session's releases now
    -- follow the links; a change undone undoes this too, so the holder also follows them after
    -- a rollback or a refused change (recordset.cpp).
    PERFORM pg_catalog.set_config('vora.moved', 'on', false);
END
$$;

-- Fired in a session that held records (vora.hold marks it) where an update changes a row's key
-- within its partition. Arguments as the row check's; an older catalogue's have no key expression.
CREATE OR REPLACE FUNCTION none.key_moved() RETURNS trigger LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp AS
$$
DECLARE
    t integer := COALESCE(TG_ARGV[1]::integer, none.int32(TG_RELID::bigint));
    template text := TG_ARGV[2];
BEGIN
    IF template IS NULL THEN
        template := none.key_template((t::bigint & 4294967295)::oid,
                                      COALESCE(TG_ARGV[0]::jsonb, none.key_names((t::bigint & 4294967295)::oid)));
    END IF;
    IF template IS NOT NULL AND TG_OP = 'UPDATE' THEN
        PERFORM none.follow(t, none.key_of(template, OLD), none.key_of(template, NEW));
    END IF;
    RETURN NULL;
END
$$;

-- An update that moves a row to another partition is run by the server as the row leaving its
-- partition (a delete) then arriving in the other (an insert), one row after the other, and fires
-- no update trigger. The conditions of two row triggers follow a held row there, as the rows are
-- changed (a trigger's function would run only once the statement is over): a row of key k of
-- table t (folded oid) that leaves while this session holds its record is noted for the
-- statement (in the transaction's setting vora.leaving), and the row that arrives next in the
-- same statement is followed from it (none.follow). Both answer false: no trigger is queued.
CREATE OR REPLACE FUNCTION none.statement_mark() RETURNS text LANGUAGE sql STABLE
RETURN (extract(epoch FROM pg_catalog.statement_timestamp()) * 1000000)::bigint::text;
CREATE OR REPLACE FUNCTION none.leaving(t integer, k bigint) RETURNS boolean LANGUAGE plpgsql VOLATILE
SET search_path = pg_catalog, pg_temp AS
$$
DECLARE
    noted text := NULLIF(pg_catalog.current_setting('vora.leaving', true), '');
    statement text := none.statement_mark();
BEGIN
    IF k IN (SELECT none.mine()) THEN
        noted := CASE WHEN split_part(noted, ':', 1) = statement THEN noted || ',' ELSE statement || ':' END;
        PERFORM pg_catalog.set_config('vora.leaving', noted || t || ' ' || k, true);
    END IF;
    RETURN false;
END
$$;
CREATE OR REPLACE FUNCTION none.arriving(t integer, k bigint) RETURNS boolean LANGUAGE plpgsql VOLATILE
SET search_path = pg_catalog, pg_temp AS
$$
DECLARE
    noted text := NULLIF(pg_catalog.current_setting('vora.leaving', true), '');
    statement text := none.statement_mark();
    first text;
BEGIN
    IF split_part(noted, ':', 1) IS DISTINCT FROM statement THEN
        PERFORM pg_catalog.set_config('vora.leaving', '', true);
        RETURN false;
    END IF;
    noted := split_part(noted, ':', 2);
    first := split_part(noted, ',', 1);
    PERFORM pg_catalog.set_config('vora.leaving',
                                  CASE WHEN strpos(noted, ',') = 0 THEN ''
                                       ELSE statement || ':' || substr(noted, strpos(noted, ',') + 1) END, true);
    IF split_part(first, ' ', 1)::integer = t THEN
        PERFORM none.follow(t, split_part(first, ' ', 2)::bigint, k);
    END IF;
    RETURN false;
END
$$;

-- Lets go of the record held at key k of table t (folded oid), with the table's hold key it took,
-- and of the keys its row was given since by the session's own changes. While another hold of
-- the session still keeps the record (two recordsets on one row), its new keys stay with that one.
CREATE OR REPLACE FUNCTION none.release(t integer, k bigint) RETURNS void LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp AS
$$
DECLARE
    link bigint;
BEGIN
    PERFORM pg_catalog.pg_advisory_unlock(k), pg_catalog.pg_advisory_unlock_shared(t, 0);
    IF k IN (SELECT none.mine()) THEN
        RETURN;
    END IF;
    LOOP
        SELECT l INTO link FROM none.links() AS l WHERE (l # none.spread(k)) IN (SELECT none.mine()) LIMIT 1;
        EXIT WHEN NOT FOUND;
        PERFORM pg_catalog.pg_advisory_unlock(none.int32(link >> 32), none.int32(link));
        PERFORM none.release(t, link # none.spread(k));
    END LOOP;
END
$$;
-- The same for a hold as none.hold answered it.
CREATE OR REPLACE FUNCTION none.release(hold text) RETURNS void LANGUAGE sql
BEGIN ATOMIC
    SELECT none.release(split_part(hold, ' ', 1)::integer, split_part(hold, ' ', 2)::bigint);
END;

-- Gives table t (the root of its partition tree) the checks that keep a held row held when its
-- key changes (the key columns named, none for a table without a key).
CREATE OR REPLACE FUNCTION none.guard_keys(t oid, columns jsonb, template text) RETURNS void LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp AS
$$
DECLARE
    names text;
    olds text;
    news text;
    root integer := none.int32(t::bigint);
BEGIN
    SELECT string_agg(format('%I', c), ', '), string_agg(format('OLD.%I', c), ', '),
           string_agg(format('NEW.%I', c), ', ')
    INTO names, olds, news FROM jsonb_array_elements_text(columns) AS c;
    IF names IS NULL THEN
        RETURN;
    END IF;
    EXECUTE format('CREATE OR REPLACE TRIGGER vora_key_guard AFTER UPDATE OF %s ON %s FOR EACH ROW '
                   'WHEN ((%s) IS DISTINCT FROM (%s) AND pg_catalog.current_setting(''vora.holds'', true) = ''on'') '
                   'EXECUTE FUNCTION none.key_moved(%L, %L, %L)', names, t::regclass, olds, news, columns::text, root,
                   template);
    IF (SELECT c.relkind FROM pg_catalog.pg_class c WHERE c.oid = t) = 'p' THEN
        EXECUTE format('CREATE OR REPLACE TRIGGER vora_key_leaves AFTER DELETE ON %s FOR EACH ROW '
                       'WHEN (pg_catalog.current_setting(''vora.holds'', true) = ''on'' AND none.leaving(%s, %s)) '
                       'EXECUTE FUNCTION none.key_moved(%L, %L, %L)', t::regclass, root, format(template, 'OLD'),
                       columns::text, root, template);
        EXECUTE format('CREATE OR REPLACE TRIGGER vora_key_arrives AFTER INSERT ON %s FOR EACH ROW '
                       'WHEN (pg_catalog.current_setting(''vora.leaving'', true) <> '''' AND none.arriving(%s, %s)) '
                       'EXECUTE FUNCTION none.key_moved(%L, %L, %L)', t::regclass, root, format(template, 'NEW'),
                       columns::text, root, template);
    END IF;
END
$$;

-- The key expression of t's records when t carries its checks, enabled, as the root of its
-- partition tree gave them (t itself when not partitioned), naming the root's key as it is now;
-- else null; and t's row type. A partition attached later has the server's clone of the root's
-- row check, not the statement check: a TRUNCATE reaches the rows of each partition it empties
-- through that partition's check. The checks of an older catalogue count (their key expression
-- is made from the columns they name), on a table outside any partition tree, or on a tree they
-- keyed by its root.
CREATE OR REPLACE FUNCTION none.checks(t oid, OUT template text, OUT row_type oid) LANGUAGE plpgsql STABLE
SET search_path = pg_catalog, pg_temp AS
$$
DECLARE
    root oid := none.root(t);
    g record;
    first bytea;
    rest bytea;
BEGIN
    -- One query of the function's own, of look-ups by index, planned once a session: a hold, a
    -- statement of its own, asks it each time.
    SELECT r.tgnargs, r.tgargs, r.tgenabled, c.reltype, c.relkind, c.relispartition, h.tgenabled AS statement_enabled,
           h.tgfoid = 'none.table_guard()'::regprocedure
           AND (h.tgargs = convert_to(none.int32(root::bigint)::text, 'UTF8') || '\x00'::bytea
                OR (r.tgnargs <= 1 AND h.tgnargs = 0))
           AND (r.tgnargs < 3 OR h.tgtype & 56 = CASE WHEN t = root THEN 32 ELSE 56 END) AS statement_checked,
           (SELECT COALESCE(jsonb_agg(a.attname::text ORDER BY k.n), '[]')
            FROM none.key_index(root) AS x, unnest(x.attnums) WITH ORDINALITY AS k(attnum, n)
            JOIN pg_catalog.pg_attribute a ON a.attrelid = root AND a.attnum = k.attnum
            WHERE k.n <= x.keyed) AS key
    INTO g
    FROM pg_catalog.pg_trigger r
    JOIN pg_catalog.pg_class c ON c.oid = t
    LEFT JOIN pg_catalog.pg_trigger h ON h.tgrelid = t AND h.tgname = 'vora_table_guard'
    WHERE r.tgrelid = root AND r.tgname = 'vora_row_guard' AND r.tgfoid = 'none.row_guard()'::regprocedure;
    IF NOT FOUND OR g.statement_enabled IS NULL OR g.statement_enabled = 'D' OR NOT g.statement_checked
       OR NOT (g.tgnargs IN (2, 3) OR (g.tgnargs <= 1 AND root = t AND g.relkind <> 'p' AND NOT g.relispartition)) THEN
        RETURN;
    END IF;
    IF root = t THEN
        IF g.tgenabled = 'D' THEN
            RETURN;
        END IF;
    ELSIF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_trigger p
                      WHERE p.tgrelid = t AND p.tgname = 'vora_row_guard' AND p.tgenabled <> 'D'
                        AND p.tgfoid = 'none.row_guard()'::regprocedure AND p.tgargs = g.tgargs) THEN
        RETURN;
    END IF;
    row_type := g.reltype;
    IF g.tgnargs < 3 THEN
        template := none.key_template(root, COALESCE(none.trigger_arg(g.tgargs, 0)::jsonb, g.key));
        RETURN;
    END IF;
    -- Its first argument names the key as it is now (else the key changed or was renamed since,
    -- and the checks are given again); its last is the key's expression.
    first := convert_to(g.key::text, 'UTF8') || '\x00'::bytea;
    IF substring(g.tgargs FOR length(first)) = first THEN
        rest := substring(g.tgargs FROM length(first) + 1);
        rest := substring(rest FROM position('\x00'::bytea IN rest) + 1);
        template := convert_from(substring(rest FOR length(rest) - 1), 'UTF8');
    END IF;
END
$$;
CREATE OR REPLACE FUNCTION none.checked(t oid) RETURNS text LANGUAGE sql STABLE
RETURN (none.checks(t)).template;

-- The tables of root's partition tree (root and every partition below it) that lack their checks.
CREATE OR REPLACE FUNCTION none.unguarded(root oid) RETURNS SETOF regclass LANGUAGE sql STABLE
BEGIN ATOMIC
    SELECT m.relid FROM (SELECT root::regclass UNION SELECT relid FROM pg_catalog.pg_partition_tree(root)) AS m(relid)
    WHERE none.checked(m.relid) IS NULL;
END;

-- The programs that hold records of root's partition tree as the catalogue of the previous
-- version held them (two-key locks: the root's folded oid, the row's key), which only that
-- catalogue's checks keep: one text each (process, login, address, program, since); null for none.
CREATE OR REPLACE FUNCTION none.former_holders(root oid) RETURNS text LANGUAGE sql STABLE
BEGIN ATOMIC
    SELECT string_agg(DISTINCT concat('process ', l.pid, ' (login ', a.usename,
                                      ', ' || host(a.client_addr), ', ' || NULLIF(a.application_name, ''),
                                      ', since ' || to_char(a.backend_start, 'YYYY-MM-DD HH24:MI'), ')'), '; ')
    FROM pg_catalog.pg_locks l LEFT JOIN pg_catalog.pg_stat_activity a ON a.pid = l.pid
    WHERE l.locktype = 'advisory' AND l.objsubid = 2 AND l.mode = 'ExclusiveLock' AND l.granted
      AND l.classid = root AND l.objid NOT IN (0, 1) AND l.pid <> pg_catalog.pg_backend_pid()
      AND l.database = (SELECT d.oid FROM pg_catalog.pg_database d WHERE d.datname = pg_catalog.current_database());
END;

-- Gives root's partition tree its checks, enabled, naming the key columns now, whatever it
-- carries (an older catalogue's checks are replaced); a login that may not (its owner may) is
-- refused, so that no record is ever held unguarded. The row checks go on the root, keyed by
-- it: the server clones them onto every partition, now and attached later. The statement check
-- goes on each table of the tree: the TRUNCATE check, and on a partition the check of an UPDATE
-- or DELETE through it, which a detached partition keeps. Refused (55P03, as a table kept) while
-- programs of the previous version hold records of the tree, which only its checks keep.
CREATE OR REPLACE FUNCTION none.give_checks(root oid) RETURNS void LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp AS
$$
DECLARE
    columns jsonb := none.key_names(root);
    template text := none.key_template(root, columns);
    t integer := none.int32(root::bigint);
    suffix text := root::bigint::text;
    k text := format(template, 'OLD');
    mask_setting text := 'vora.m' || suffix;
    keys_setting text := 'vora.h' || suffix;
    -- The transaction's mask of the keys others hold, once known, else asked.
    mask text := format('COALESCE(NULLIF(pg_catalog.current_setting(%L, true), %L), CASE WHEN '
                        'pg_catalog.pg_try_advisory_xact_lock(%s, 0) THEN pg_catalog.set_config(%L, %L, true) '
                        'ELSE none.row_mask(%s, %s) END)', mask_setting, '', t, mask_setting, '0', t, k);
    -- Past the row's bit in the mask: the keys (not read yet for the first rows), then the lock.
    rest text := format('(NULLIF(pg_catalog.current_setting(%L, true), %L) IS NULL '
                        'OR %s = ANY (pg_catalog.current_setting(%L)::bigint[])) '
                        'AND NOT pg_catalog.pg_try_advisory_xact_lock_shared(%s)', keys_setting, '', k, keys_setting,
                        k);
    -- The mask is read once a row and the key computed whatever the mask: a second read, to skip
    -- the key while nothing is held, would cost a held table's rows more than the key does.
    condition text := format('(%s::bigint >> (%s & 63)::integer) & 1 = 1 AND %s', mask, k, rest);
    member regclass;
    is_partition boolean;
    former text := none.former_holders(root);
BEGIN
    IF former IS NOT NULL THEN
        RAISE EXCEPTION 'Records of table % are held by programs of the previous version: %', root::regclass, former
            USING ERRCODE = '55P03', HINT = 'The table gets the current checks once they let them go.';
    END IF;
    BEGIN
        EXECUTE format('CREATE OR REPLACE TRIGGER vora_row_guard AFTER UPDATE OR DELETE ON %s FOR EACH ROW WHEN (%s) '
                       'EXECUTE FUNCTION none.row_guard(%L, %L, %L)', root::regclass, condition, columns::text, t,
                       template);
        PERFORM none.guard_keys(root, columns, template);
        FOR member, is_partition IN
            SELECT m.relid, c.relispartition
            FROM (SELECT root::regclass UNION SELECT relid FROM pg_catalog.pg_partition_tree(root)) AS m(relid)
            JOIN pg_catalog.pg_class c ON c.oid = m.relid
        LOOP
            EXECUTE format('CREATE OR REPLACE TRIGGER vora_table_guard BEFORE %s ON %s FOR EACH STATEMENT '
                           'WHEN (NOT pg_catalog.pg_try_advisory_xact_lock(%s, 0)) EXECUTE FUNCTION none.table_guard(%L)',
                           CASE WHEN is_partition THEN 'UPDATE OR DELETE OR TRUNCATE' ELSE 'TRUNCATE' END, member, t, t);
        END LOOP;
        FOR member IN SELECT * FROM none.unguarded(root) LOOP
            EXECUTE format('ALTER TABLE %s ENABLE TRIGGER vora_row_guard, ENABLE TRIGGER vora_table_guard', member);
        END LOOP;
    EXCEPTION WHEN insufficient_privilege THEN
        RAISE EXCEPTION 'Records of table % cannot be locked: this login may not give it the check that keeps them',
            root::regclass USING ERRCODE = '42501';
    END;
END
$$;

-- Gives t and the tables that inherit from it (their records are their own, each by its own key;
-- a read of t lands on their rows too) their checks where a table lacks them: for a partition
-- tree, the whole tree. Not from a statement that reads the table: the server changes no table a
-- statement of the session is using.
CREATE OR REPLACE FUNCTION none.guard(t oid) RETURNS void LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp AS
$$
DECLARE
    root oid;
BEGIN
    FOR root IN
        WITH RECURSIVE family(relid) AS (
            SELECT t
            UNION
            SELECT i.inhrelid FROM pg_catalog.pg_inherits i JOIN family f ON i.inhparent = f.relid)
        SELECT DISTINCT none.root(relid) FROM family
    LOOP
        IF EXISTS (SELECT 1 FROM none.unguarded(root)) THEN
            PERFORM none.give_checks(root);
        END IF;
    END LOOP;
END
$$;

-- Holds the record of row r of table t (r as read, with the columns of t or of the table read;
-- place its address in t): answers the hold ("<folded oid of the root> <key>", for
-- none.release), or null when another session holds the record. Refused (SQLSTATE VR001) while
-- the table lacks its checks, and (VR002) while another session's open transaction changes the
-- table unchecked, changed it while a record was held, or a rewrite keeps it: no record of it
-- can be held until that transaction ends, though none is held by anyone.
CREATE OR REPLACE FUNCTION none.hold(t oid, place tid, r anyelement) RETURNS text LANGUAGE plpgsql VOLATILE
SET search_path = pg_catalog, pg_temp AS
$$
DECLARE
    checks record := none.checks(t);
    root oid := none.root(t);
    exact text[];
    k bigint;
    f integer;
BEGIN
    IF checks.template IS NULL THEN
        RAISE EXCEPTION 'Table % lacks the record checks', t::regclass USING ERRCODE = 'VR001';
    END IF;
    exact := regexp_match(checks.template, '^\(''(-?\d+)''::bigint \| \(%1\$s\.("(?:[^"]|"")+"|[a-z_][a-z0-9_$]*)'
                                           '::bigint & 4294967295\)\)$');
    IF exact IS NOT NULL AND (root <> t OR pg_catalog.pg_typeof(r) = checks.row_type) THEN
        -- A one-column integer key: its value read from the row as it is, no statement made.
        k := exact[1]::bigint
             | ((to_jsonb(r) ->> CASE WHEN left(exact[2], 1) = '"'
                                      THEN replace(replace(substr(exact[2], 2, length(exact[2]) - 2), '%%', '%'),
                                                   '""', '"')
                                      ELSE exact[2] END)::bigint & 4294967295);
    ELSIF root <> t OR pg_catalog.pg_typeof(r) = checks.row_type THEN
        EXECUTE 'SELECT ' || format(checks.template, '$1') INTO k USING r;
    ELSE
        -- A row of a table that inherits from the one read: its key may name columns of its own.
        EXECUTE format('SELECT %s FROM ONLY %s x WHERE x.ctid = $1', format(checks.template, 'x'), t::regclass)
            INTO k USING place;
        IF k IS NULL THEN
            RAISE EXCEPTION 'Records of table % cannot be held while another session changes it', t::regclass
                USING ERRCODE = 'VR002';
        END IF;
    END IF;
    IF NOT pg_catalog.pg_try_advisory_lock(k) THEN
        RETURN NULL;
    END IF;
    f := none.int32(root::bigint);
    IF NOT pg_catalog.pg_try_advisory_lock_shared(f, 0) THEN
        PERFORM pg_catalog.pg_advisory_unlock(k);
        RAISE EXCEPTION 'Records of table % cannot be held while another session changes it', root::regclass
            USING ERRCODE = 'VR002';
    END IF;
    -- The writers' gate: no other session's transaction read the held records to check its changes.
    IF NOT pg_catalog.pg_try_advisory_lock(f, 1) THEN
        PERFORM pg_catalog.pg_advisory_unlock(k), pg_catalog.pg_advisory_unlock_shared(f, 0);
        RAISE EXCEPTION 'Records of table % cannot be held while another session changes it', root::regclass
            USING ERRCODE = 'VR002';
    END IF;
    PERFORM pg_catalog.pg_advisory_unlock(f, 1);
    PERFORM pg_catalog.set_config('vora.holds', 'on', false);
    RETURN f || ' ' || k;
END
$$;

-- For a session that rewrites the table, inside its transaction: waits, as for the table's own
-- lock (lock_timeout, then SQLSTATE 55P03), while another session holds a record of it; then
-- no record of it can be held until the transaction ends (nor while it waits).
CREATE OR REPLACE FUNCTION none.keep_table(t regclass) RETURNS void LANGUAGE sql VOLATILE
BEGIN ATOMIC
    SELECT pg_advisory_xact_lock(none.int32(none.root(t::oid)::bigint), 0);
END;

-- Tables (and partition trees) that an older catalogue checked: given the current checks where
-- the table is free at once, no program of the previous version holds records of it and this
-- login may; the others keep the older checks, which still refuse what they refused. An older
-- catalogue's checks are told by their function, when they fire, their arguments and the
-- function their condition does not call; a key whose expression is written otherwise now (the
-- same keys, cheaper), by its expression. Checks whose conditions call a function or an operator
-- of another schema (made while a login's own shadowed the server's) are given again too.
DO $$
DECLARE
    g record;
BEGIN
    FOR g IN SELECT r.tgrelid, r.tgtype, r.tgnargs, r.tgargs,
                    r.tgfoid <> 'none.row_guard()'::regprocedure
                    OR NOT EXISTS (SELECT 1 FROM pg_catalog.pg_depend d
                                   WHERE d.classid = 'pg_catalog.pg_trigger'::regclass AND d.objid = r.oid
                                     AND d.refclassid = 'pg_catalog.pg_proc'::regclass
                                     AND d.refobjid = 'none.row_mask(integer, bigint)'::regprocedure)
                    OR EXISTS (SELECT 1 FROM pg_catalog.pg_trigger o
                               JOIN pg_catalog.pg_depend d ON d.classid = 'pg_catalog.pg_trigger'::regclass
                                    AND d.objid = o.oid
                               LEFT JOIN pg_catalog.pg_proc p ON d.refclassid = 'pg_catalog.pg_proc'::regclass
                                    AND p.oid = d.refobjid
                               LEFT JOIN pg_catalog.pg_operator x ON d.refclassid = 'pg_catalog.pg_operator'::regclass
                                    AND x.oid = d.refobjid
                               WHERE o.tgrelid = r.tgrelid AND o.tgname LIKE 'vora\_%'
                                 AND COALESCE(p.pronamespace, x.oprnamespace)
                                     NOT IN ('pg_catalog'::regnamespace, 'none'::regnamespace)) AS older
             FROM pg_catalog.pg_trigger r JOIN pg_catalog.pg_class c ON c.oid = r.tgrelid
             WHERE r.tgname = 'vora_row_guard' AND r.tgenabled <> 'D'
               AND r.tgfoid IN ('none.row_guard()'::regprocedure, pg_catalog.to_regprocedure('vora.row_guard()'))
               AND c.relkind IN ('r', 'p') AND NOT c.relispartition
    LOOP
        -- Here, not in the query: the arguments are read as ours only once the trigger is known
        -- to be ours and current in form (the server may test a query's conditions in any order).
        IF NOT (g.tgtype & 2 <> 0 OR g.tgnargs <> 3 OR g.older
                OR none.trigger_arg(g.tgargs, 2)
                   IS DISTINCT FROM none.key_template(g.tgrelid, none.trigger_arg(g.tgargs, 0)::jsonb)) THEN
            CONTINUE;
        END IF;
        BEGIN
            EXECUTE format('LOCK TABLE %s IN SHARE ROW EXCLUSIVE MODE NOWAIT', g.tgrelid::regclass);
            PERFORM none.give_checks(g.tgrelid);
        EXCEPTION WHEN lock_not_available OR insufficient_privilege THEN
            NULL;
        WHEN out_of_memory THEN
            EXIT; -- the server's lock table is full: the rest keep the older checks
        END;
    END LOOP;
END
$$;
)SQL";

} // namespace ado::catalogue
