// SQL of what programs of the previous version find in a database the current one upgraded:
// the five functions of schema vora they call, answered through the current record checks.
#include "ado/recordchecks.h"

namespace ado::catalogue {

// The loop compares names as regprocedure prints them, and PostgreSQL writes the schema only for
// functions the search path does not reach. Run this with vora outside search_path, or
// "vora.hold(oid,jsonb)" prints as "hold(oid,jsonb)" and nothing matches. The printed form has no
// space after the comma. Whether vora.hold exists is read once, before anything is dropped: if it
// does, the five functions are left for FormerProgramsSql to replace; if not, the remaining ones
// of the five are treated like the others. Each DROP has its own exception block, so a function
// that something still depends on gets a fixed search path instead of ending the script.
const char* const FormerSchemaSql = R"SQL(
-- The previous version (catalogue 9) kept its functions in schema vora, which a login named vora
-- takes for its own schema ("$user"), and made its views and operators there for such a login.
-- Where its hold is there (or ours in its place), its programs may still run on other stations:
-- the five functions they call are answered through the current checks, so that their records
-- and the current programs' are the same records (vora.hold holds a record as none.hold does;
-- its answer, the key's low half, is what vora.release takes back), and they find the view mark
-- of their own version, so that they never put their catalogue back. The functions their checks
-- call stay while a table still carries those checks (records they held before the upgrade are
-- still held by them), with the server's search path; each other function the library made
-- there, by name and argument types, goes, and so does schema vora once nothing else is left in
-- it. Objects of a site's own there, whatever their names, stay as they are.
DO $$
DECLARE
    former boolean := pg_catalog.to_regprocedure('vora.hold(oid, jsonb)') IS NOT NULL;
    checked boolean;
    f regprocedure;
    view_definition text;
    login_schema text;
BEGIN
    IF pg_catalog.to_regnamespace('vora') IS NULL THEN
        RETURN;
    END IF;
    checked := EXISTS (SELECT 1 FROM pg_catalog.pg_trigger r
                       WHERE r.tgfoid IN (pg_catalog.to_regprocedure('vora.row_guard()'),
                                          pg_catalog.to_regprocedure('vora.table_guard()'),
                                          pg_catalog.to_regprocedure('vora.key_moved()')));
    FOR f IN SELECT p.oid::regprocedure FROM pg_catalog.pg_proc p
             WHERE p.pronamespace = 'vora'::regnamespace
               AND p.oid::regprocedure::text IN (
                   'vora.give_checks(oid)', 'vora.guard_keys(oid,jsonb)', 'vora.guarded(oid)', 'vora.int32(bigint)',
                   'vora.key_moved()', 'vora.length(oid,integer)', 'vora.link(integer,integer)', 'vora.mine(integer)',
                   'vora.root(oid)', 'vora.row_guard()', 'vora.row_key(jsonb,jsonb)', 'vora.row_key(oid,jsonb)',
                   'vora.table_guard()', 'vora.table_key(oid)', 'vora.taken(bigint)', 'vora.taken(integer,integer)',
                   'vora.tree(oid)', 'vora.try_keep_table(regclass)', 'vora.unguarded(oid)', 'vora.xtype(oid,integer)',
                   'vora.guard(oid)', 'vora.hold(oid,jsonb)', 'vora.keep_table(regclass)', 'vora.key_columns(oid)',
                   'vora.release(integer,integer)')
    LOOP
        IF former AND f::text IN ('vora.guard(oid)', 'vora.hold(oid,jsonb)', 'vora.keep_table(regclass)',
                                  'vora.key_columns(oid)', 'vora.release(integer,integer)') THEN
            CONTINUE; -- answered below
        END IF;
        IF checked AND f::text IN ('vora.row_guard()', 'vora.table_guard()', 'vora.key_moved()', 'vora.int32(bigint)',
                                   'vora.taken(integer,integer)', 'vora.row_key(jsonb,jsonb)', 'vora.mine(integer)',
                                   'vora.link(integer,integer)') THEN
            EXECUTE format('ALTER FUNCTION %s SET search_path = pg_catalog, pg_temp', f);
            CONTINUE;
        END IF;
        BEGIN
            EXECUTE format('DROP FUNCTION %s', f);
        EXCEPTION WHEN dependent_objects_still_exist THEN
            EXECUTE format('ALTER FUNCTION %s SET search_path = pg_catalog, pg_temp', f);
        END;
    END LOOP;
    IF NOT former THEN
        -- Schema vora goes with the views and operators the library made there, once nothing else is
        -- left in it; the login roles' view (security on) goes where the other views go now.
        BEGIN
            IF pg_catalog.to_regclass('vora."x$user"') IS NOT NULL THEN
                view_definition := pg_catalog.pg_get_viewdef('vora."x$user"'::regclass);
            END IF;
            DROP VIEW IF EXISTS vora.sysindexkeys, vora.sysindexes, vora.syscolumns, vora.sysobjects,
                vora.vora_indexes, vora."x$user";
            DROP OPERATOR IF EXISTS vora.= (boolean, integer), vora.<> (boolean, integer), vora.= (integer, boolean),
                vora.<> (integer, boolean);
            DROP FUNCTION IF EXISTS vora.vora_bool_eq_int(boolean, integer), vora.vora_bool_ne_int(boolean, integer),
                vora.vora_int_eq_bool(integer, boolean), vora.vora_int_ne_bool(integer, boolean);
            DROP SCHEMA vora;
            IF view_definition IS NOT NULL THEN
                PERFORM set_config('search_path', current_setting('vora.path'), true);
                login_schema := current_schema();
                PERFORM set_config('search_path', 'pg_catalog, pg_temp', true);
                EXECUTE format('CREATE VIEW %I."x$user" AS ', login_schema) || view_definition;
            END IF;
        EXCEPTION WHEN dependent_objects_still_exist OR insufficient_privilege OR invalid_schema_name
                       OR undefined_object OR duplicate_table THEN
            NULL;
        END;
    END IF;
END
$$;
)SQL";

// Run this after FormerSchemaSql, which keeps vora.hold only where it already was, and after the
// functions of schema none exist: guard, key_columns and keep_table have RETURN bodies, which
// PostgreSQL resolves when they are created. They therefore need no search path of their own, but
// the server refuses to drop the none functions they use while they stand. The plpgsql bodies of
// hold and release are resolved only when they run. CREATE OR REPLACE keeps each function's oid
// and makes a second run harmless, but it cannot change a return type, so the signatures must stay
// those that the older programs call.
const char* const FormerProgramsSql = R"SQL(
-- The five functions, where programs of the previous version may run.
DO $$
BEGIN
    IF pg_catalog.to_regprocedure('vora.hold(oid, jsonb)') IS NULL THEN
        RETURN;
    END IF;

    -- Holds the record of row r (as to_jsonb gives it) of table t, as none.hold does: the key's low
    -- half (vora.release takes it back), or null when another session holds the record. Refused
    -- (VR001) while the table lacks the current checks, which vora.guard gives, and (VR002) while
    -- the row's image lacks a key column (a row of a table that inherits from the one read) or the
    -- record cannot be held now. Its program lets records go through vora.release, which then
    -- follows them wherever the program's own statements moved them.
    CREATE OR REPLACE FUNCTION vora.hold(t oid, r jsonb) RETURNS integer LANGUAGE plpgsql VOLATILE
    SET search_path = pg_catalog, pg_temp AS
    $hold$
    DECLARE
        taken text;
    BEGIN
        IF EXISTS (SELECT 1 FROM jsonb_array_elements_text(none.key_names(none.root(t))) AS c(name)
                   WHERE NOT r ? c.name) THEN
            RAISE EXCEPTION 'Records of table % cannot be held from this row', t::regclass USING ERRCODE = 'VR002';
        END IF;
        EXECUTE format('SELECT none.hold($1, NULL::tid, jsonb_populate_record(NULL::%s, $2))', t::regclass)
            INTO taken USING t, r;
        IF taken IS NULL THEN
            RETURN NULL;
        END IF;
        PERFORM set_config('vora.moved', 'on', false);
        RETURN none.int32(split_part(taken, ' ', 2)::bigint);
    END
    $hold$;

    -- Lets go of a record vora.hold held (t the root's folded oid, k its answer), or of one the
    -- previous version's own function held before the upgrade (a two-key lock), with the keys
    -- the program's own statements gave its row since.
    CREATE OR REPLACE FUNCTION vora.release(t integer, k integer) RETURNS void LANGUAGE plpgsql
    SET search_path = pg_catalog, pg_temp AS
    $release$
    DECLARE
        root bigint := t::bigint & 4294967295;
        key bigint;
        moved integer;
    BEGIN
        IF EXISTS (SELECT 1 FROM pg_locks l
                   WHERE l.locktype = 'advisory' AND l.pid = pg_backend_pid() AND l.objsubid = 2
                     AND l.mode = 'ExclusiveLock' AND l.classid = root::oid AND l.objid = (k::bigint & 4294967295)::oid)
        THEN
            PERFORM pg_advisory_unlock(t, k), pg_advisory_unlock_shared(t, 0);
            -- (Another hold of the program's keeps the record and its moves.)
            IF EXISTS (SELECT 1 FROM pg_locks l
                       WHERE l.locktype = 'advisory' AND l.pid = pg_backend_pid() AND l.objsubid = 2
                         AND l.mode = 'ExclusiveLock' AND l.classid = root::oid
                         AND l.objid = (k::bigint & 4294967295)::oid) THEN
                RETURN;
            END IF;
            LOOP
                SELECT none.int32(l.objid::bigint) INTO moved FROM pg_locks l
                WHERE l.locktype = 'advisory' AND l.pid = pg_backend_pid() AND l.objsubid = 2
                  AND l.mode = 'ExclusiveLock' AND l.classid::bigint = hashtext('vora key ' || t || ' ' || k)::bigint
                                                                       & 4294967295
                LIMIT 1;
                EXIT WHEN NOT FOUND;
                PERFORM pg_advisory_unlock(hashtext('vora key ' || t || ' ' || k), moved);
                PERFORM vora.release(t, moved);
            END LOOP;
            RETURN;
        END IF;
        -- The key whose low half k is: the exact key of a row of the root, else a hash's.
        SELECT m INTO key FROM none.mine() AS m WHERE none.int32(m) = k ORDER BY (m >> 32) = root DESC LIMIT 1;
        IF FOUND THEN
            PERFORM none.release(t, key);
        END IF;
    END
    $release$;

    CREATE OR REPLACE FUNCTION vora.guard(t oid) RETURNS void LANGUAGE sql RETURN none.guard(t);
    CREATE OR REPLACE FUNCTION vora.key_columns(t oid) RETURNS smallint[] LANGUAGE sql STABLE RETURN none.key_columns(t);
    CREATE OR REPLACE FUNCTION vora.keep_table(t regclass) RETURNS void LANGUAGE sql VOLATILE RETURN none.keep_table(t);
    COMMENT ON FUNCTION vora.hold(oid, jsonb) IS 'VORA: for programs of catalogue 9';
END
$$;
)SQL";

} // namespace ado::catalogue
