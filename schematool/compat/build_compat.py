#!/usr/bin/env python3
"""Builds a compatibility database of the schema tool from its text sources.

    build_compat.py --kind archibus|orlith --key-file FILE --out FILE.db FIELDS ROWS

FIELDS is a dictionary list (archibus.fields, orlith.fields), ROWS a row list
(archibus.rows, orlith.rows); their formats are described at their tops. The
field names of the table of fields are stored scrambled: each character XOR the
character of the key at the same position. The key is the schema tool's
setting TAVRIN_COMPAT_KEY (the first line of the key file); the tool reads the
names back with the same key.

The database is written to a temporary file and moved into place, so that a
failed build never leaves a half-made file behind.
"""
import argparse
import os
import re
import sqlite3
import sys

TYPES = {
    # type: (data_type code, string_format)
    "char": (1, 0), "text": (12, 40), "int": (4, 25), "serial": (4, 25),
    "num": (2, 25), "real": (3, 25), "date": (9, 0), "time": (10, 0),
}


class BuildError(Exception):
    pass


def fail(path, line, msg):
    raise BuildError(f"{path}:{line}: {msg}")


def type_parts(ty):
    m = re.fullmatch(r"([a-z]+)(?:\((\d+)(?:,(\d+))?\))?", ty.replace(" ", ""))
    if not m or m.group(1) not in TYPES:
        return None
    return m.group(1), m.group(2), m.group(3)


def flags_of(text):
    out = {}
    for w in text.split():
        k, _, v = w.partition("=")
        out[k] = v if _ else "1"
    return out


def title_case(name):
    return " ".join(w[:1].upper() + w[1:] for w in name.split("_") if w)


def read_fields(path):
    """Tables in file order: dicts with name, title, flags, fields, copy_of."""
    tables, by_name = [], {}
    version = None
    cur = None
    with open(path, encoding="utf-8") as f:
        for no, raw in enumerate(f, 1):
            line = raw.rstrip("\r\n")
            if re.match(r"^\s*(#|$)", line):
                continue
            if line.startswith("@"):
                parts = [p.strip() for p in line.split("|")]
                words = parts[0].split()
                if words[0] == "@version" and len(words) == 2:
                    version = words[1]
                    continue
                if words[0] in ("@table", "@alter", "@copy"):
                    name = words[1] if len(words) > 1 else ""
                    if not re.fullmatch(r"[a-z][a-z0-9_]*", name):
                        fail(path, no, "table name must be lower case: " + name)
                if words[0] == "@table" and len(words) == 2:
                    if name in by_name:
                        fail(path, no, "table declared twice: " + name)
                    cur = {"name": name, "title": parts[1] if len(parts) > 1 else "",
                           "flags": flags_of(parts[2] if len(parts) > 2 else ""),
                           "fields": [], "product": True, "copies": []}
                elif words[0] == "@copy" and len(words) == 3:
                    src = by_name.get(words[2])
                    if name in by_name or src is None or not src["product"]:
                        fail(path, no, "copy of an unknown table or of a table declared twice: " + line)
                    cur = {"name": name, "title": parts[1] if len(parts) > 1 else "", "flags": {},
                           "fields": None, "copy_of": src, "product": True, "copies": []}
                    src["copies"].append(cur)
                    tables.append(cur)
                    by_name[name] = cur
                    cur = None
                    continue
                elif words[0] == "@alter" and len(words) >= 2:
                    if name in by_name:
                        cur = by_name[name]
                        if cur["product"]:
                            fail(path, no, "@alter of a product table: " + name)
                        continue
                    cur = {"name": name, "title": "", "flags": {}, "fields": [], "product": False,
                           "copies": []}
                    for w in words[2:]:
                        if not re.fullmatch(r"\+[a-z][a-z0-9_]*", w):
                            fail(path, no, "history copy must be written +name: " + w)
                        cur["copies"].append({"name": w[1:], "title": "", "flags": {}, "fields": None,
                                              "copy_of": cur, "product": False, "copies": []})
                else:
                    fail(path, no, "unknown directive: " + line)
                tables.append(cur)
                by_name[name] = cur
                for c in cur["copies"]:
                    tables.append(c)
                    by_name[c["name"]] = c
                continue
            if cur is None:
                fail(path, no, "field outside a table")
            p = [x.strip() for x in line.split("|")]
            while len(p) < 5:
                p.append("")
            fname, ty, fl, head, enum = p[:5]
            if not re.fullmatch(r"[a-z][a-z0-9_]*", fname):
                fail(path, no, "field name must be lower case: " + fname)
            if len(fname) > 32:
                fail(path, no, "field name longer than 32 characters: " + fname)
            tp = type_parts(ty)
            if tp is None:
                fail(path, no, "unknown type " + ty)
            if any(f["name"] == fname for f in cur["fields"]):
                fail(path, no, "field declared twice: " + fname)
            cur["fields"].append({"name": fname, "type": tp, "flags": flags_of(fl),
                                  "heading": head or title_case(fname), "enum": enum, "line": no})
    if version is None:
        raise BuildError(f"{path}: no @version line")
    return tables, version


def field_rows(tables, version, orlith):
    """One dictionary row per field of every table (history copies repeat
    their live table's fields, the generated key as a plain key)."""
    rows = []
    for t in tables:
        src = t.get("copy_of")
        fields = src["fields"] if src else t["fields"]
        pos = 0
        for f in fields:
            base, size, dec = f["type"]
            fl = f["flags"]
            pk = 0
            if "pk" in fl:
                pos += 1
                pk = pos
            code, fmt = TYPES[base]
            if "dt" in fl:
                # A host's column registered with the host's own type code.
                codes = {c for c, _ in TYPES.values()}
                if not fl["dt"].isdigit() or int(fl["dt"]) not in codes:
                    raise BuildError(f"{t['name']}.{f['name']}: dt= must be one of the type codes {sorted(codes)}")
                code = int(fl["dt"])
            dflt = fl.get("def", "")
            if len(dflt) >= 2 and dflt[0] == "'" and dflt[-1] == "'":
                dflt = dflt[1:-1].replace("''", "'")
            if base == "serial":
                if src is None:
                    dflt = "AUTOINCREMENT"
                if pk == 0:
                    raise BuildError(f"{t['name']}.{f['name']}: a serial field must be a key field")
            nn = "nn" in fl or pk > 0
            if base in ("char", "text", "num"):
                afm_size = int(size or 0)
            elif base == "date":
                afm_size = 10
            elif base == "time":
                afm_size = 8
            else:
                afm_size = 9
            decimals = int(dec or 0) if base == "num" else (2 if base == "real" else 0)
            heads = f["heading"].split("^")
            sql = ""
            if "idx" in fl:
                sql = (f"CREATE INDEX IF NOT EXISTS {t['name']}_{f['name']}_idx "
                       f"ON {t['name']} ({f['name']})")
            row = {
                "TABLE_NAME": t["name"], "FIELD_NAME": f["name"],
                "ALLOW_NULL": 0 if nn else 1, "COMMENTS": None, "DATA_TYPE": code,
                "DECIMALS": decimals, "DEP_COLS": fl.get("dep") or None, "DFLT_VAL": dflt or None,
                "ENUM_LIST": f["enum"] or None, "ML_HEADING": "\r\n".join(heads),
                "NUM_FORMAT": 1 if base == "num" else 0, "PRIMARY_KEY": pk,
                "SL_HEADING": " ".join(heads), "STRING_FORMAT": fmt,
                "REF_TABLE": (fl.get("ref") or None) if src is None else None,
                "TVN_MIN_VERSION": fl.get("since", version), "TVN_MAX_VERSION": None,
                "SQL_STRINGS": (sql or None) if src is None else None,
            }
            if orlith:
                row.update({"TVN_TYPE": 2050, "TVN_SIZE": afm_size})
            else:
                row.update({"AFM_TYPE": 0, "IS_ATXT": 0, "AFM_MODULE": 0, "AFM_SIZE": afm_size,
                            "EDIT_GROUP": fl.get("eg") or None})
            rows.append(row)
    return rows


def table_rows(tables, orlith):
    rows = []
    for t in tables:
        if not t["product"]:
            continue   # ARCHIBUS tables keep their own table-of-tables rows
        row = {"TABLE_NAME": t["name"], "TITLE": t["title"] or None, "COMMENTS": None,
               "CLEARABLE": 1 if "clear" in t["flags"] else 0,
               "TABLE_TO_POP_WITH": t["flags"].get("pop") or None}
        if orlith:
            row["IS_SQL_VIEW"] = 0
        else:
            row["AFM_MODULE"] = 0
        rows.append(row)
    return rows


def read_rows(path, only=None):
    """Tables of a row list: name -> (columns [(name, type)], key columns, rows)."""
    out = {}
    order = []
    cur = None
    with open(path, encoding="utf-8") as f:
        lines = list(enumerate(f, 1))
    i = 0
    while i < len(lines):
        no, raw = lines[i]
        i += 1
        line = raw.rstrip("\r\n")
        if re.match(r"^\s*(#|$)", line):
            continue
        if line.startswith("@include"):
            w = line.split()
            sub = read_rows(os.path.join(os.path.dirname(path), w[1]), set(w[2:]) or None)
            for name in sub["order"]:
                out[name] = sub["tables"][name]
                order.append(name)
            cur = None
            continue
        if line.startswith("@table"):
            parts = [p.strip() for p in line.split("|")]
            name = parts[0].split()[1]
            key = []
            if len(parts) > 1:
                kw = parts[1].split()
                if len(kw) != 2 or kw[0] != "key":
                    fail(path, no, "expected: | key COL[,COL]")
                key = kw[1].split(",")
            # the column line follows
            while i < len(lines) and re.match(r"^\s*(#|$)", lines[i][1]):
                i += 1
            if i >= len(lines):
                fail(path, no, "table without columns")
            cols = []
            for c in lines[i][1].rstrip("\r\n").split("|"):
                w = c.split()
                if len(w) != 2 or w[1] not in ("text", "int", "real"):
                    fail(path, lines[i][0], "column must be written NAME TYPE: " + c.strip())
                cols.append((w[0], w[1]))
            i += 1
            for k in key:
                if k not in [c[0] for c in cols]:
                    fail(path, no, "key column not among the columns: " + k)
            cur = (cols, key, [])
            if only is None or name in only:
                out[name] = cur
                order.append(name)
            continue
        if cur is None:
            fail(path, no, "row outside a table")
        vals = [v.strip() for v in line.split("|")]
        if len(vals) != len(cur[0]):
            fail(path, no, f"{len(vals)} values for {len(cur[0])} columns")
        row = []
        for v, (_, ty) in zip(vals, cur[0]):
            if v == "{NULL}":
                row.append(None)
                continue
            v = v.replace("{CRLF}", "\r\n").replace("{BAR}", "|")
            if ty == "int":
                row.append(int(v))
            elif ty == "real":
                row.append(float(v))
            else:
                row.append(v)
        cur[2].append(row)
    return {"tables": out, "order": order}


def scramble(name, key):
    if len(name) > len(key):
        raise BuildError(f"field name {name!r} is longer than the key ({len(key)} characters)")
    out = "".join(chr(ord(c) ^ ord(k)) for c, k in zip(name, key))
    # NUL cannot be stored in a text column, and blanks and line breaks may be
    # trimmed away on the way back.
    if any(c in "\0\t\n\v\f\r \x7f" for c in out):
        raise BuildError(f"the key scrambles {name!r} into a NUL, blank or control character; choose another key")
    return out


def create(db, name, columns, key):
    """columns: [(name, sqlite type)]"""
    cols = ", ".join(f'"{c}" {t}' for c, t in columns)
    if key:
        cols += ", PRIMARY KEY (" + ", ".join(f'"{k}"' for k in key) + ")"
    db.execute(f'CREATE TABLE "{name}" ({cols})')


def insert(db, name, columns, rows):
    marks = ", ".join("?" for _ in columns)
    names = ", ".join(f'"{c}"' for c in columns)
    db.executemany(f'INSERT INTO "{name}" ({names}) VALUES ({marks})', rows)


TBL_COLS = {
    "archibus": [("TABLE_NAME", "TEXT"), ("TITLE", "TEXT"), ("COMMENTS", "TEXT"), ("AFM_MODULE", "INTEGER"),
                 ("CLEARABLE", "INTEGER"), ("TABLE_TO_POP_WITH", "TEXT")],
    "orlith": [("TABLE_NAME", "TEXT"), ("COMMENTS", "TEXT"), ("TITLE", "TEXT"), ("IS_SQL_VIEW", "INTEGER"),
               ("CLEARABLE", "INTEGER"), ("TABLE_TO_POP_WITH", "TEXT")],
}
FLD_COLS = {
    "archibus": ["TABLE_NAME", "FIELD_NAME", "AFM_TYPE", "ALLOW_NULL", "COMMENTS", "DATA_TYPE", "DECIMALS",
                 "DEP_COLS", "DFLT_VAL", "ENUM_LIST", "IS_ATXT", "ML_HEADING", "AFM_MODULE", "NUM_FORMAT",
                 "PRIMARY_KEY", "AFM_SIZE", "SL_HEADING", "STRING_FORMAT", "REF_TABLE", "EDIT_GROUP",
                 "TVN_MIN_VERSION", "TVN_MAX_VERSION", "SQL_STRINGS"],
    "orlith": ["TABLE_NAME", "FIELD_NAME", "TVN_TYPE", "ALLOW_NULL", "COMMENTS", "DATA_TYPE", "DECIMALS",
               "DEP_COLS", "DFLT_VAL", "ENUM_LIST", "ML_HEADING", "NUM_FORMAT", "PRIMARY_KEY", "TVN_SIZE",
               "SL_HEADING", "STRING_FORMAT", "REF_TABLE", "TVN_MIN_VERSION", "TVN_MAX_VERSION",
               "SQL_STRINGS"],
}
INT_COLS = {"AFM_TYPE", "ALLOW_NULL", "DATA_TYPE", "DECIMALS", "IS_ATXT", "AFM_MODULE", "NUM_FORMAT",
            "PRIMARY_KEY", "AFM_SIZE", "STRING_FORMAT", "TVN_TYPE", "TVN_SIZE"}


def build(kind, key, out, fields_path, rows_path):
    tables, version = read_fields(fields_path)
    rowlist = read_rows(rows_path)
    orlith = kind == "orlith"
    tname, fname = ("TVN_TABLES", "TVN_FIELDS") if orlith else ("AFM_TBLS", "AFM_FLDS")
    trows = table_rows(tables, orlith)
    frows = field_rows(tables, version, orlith)
    for t in trows:
        pop = t["TABLE_TO_POP_WITH"]
        if pop and pop not in rowlist["tables"]:
            raise BuildError(f"{t['TABLE_NAME']}: no default-row table {pop} in {rows_path}")
    tmp = out + ".tmp"
    if os.path.exists(tmp):
        os.remove(tmp)
    db = sqlite3.connect(tmp)
    try:
        create(db, tname, TBL_COLS[kind], ["TABLE_NAME"])
        insert(db, tname, [c for c, _ in TBL_COLS[kind]], [[r[c] for c, _ in TBL_COLS[kind]] for r in trows])
        fcols = [(c, "INTEGER" if c in INT_COLS else "TEXT") for c in FLD_COLS[kind]]
        create(db, fname, fcols, ["TABLE_NAME", "FIELD_NAME"])
        for r in frows:
            r["FIELD_NAME"] = scramble(r["FIELD_NAME"], key)
        insert(db, fname, FLD_COLS[kind], [[r[c] for c in FLD_COLS[kind]] for r in frows])
        for name in rowlist["order"]:
            cols, k, rows = rowlist["tables"][name]
            create(db, name, [(c, {"text": "TEXT", "int": "INTEGER", "real": "REAL"}[t]) for c, t in cols], k)
            insert(db, name, [c for c, _ in cols], rows)
        db.commit()
    finally:
        db.close()
    os.replace(tmp, out)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--kind", choices=["archibus", "orlith"], required=True)
    ap.add_argument("--key-file", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("fields")
    ap.add_argument("rows")
    a = ap.parse_args()
    with open(a.key_file, encoding="utf-8") as f:
        key = f.readline().rstrip("\r\n")
    try:
        if not key or any(not (0x20 < ord(c) < 0x7F) for c in key):
            raise BuildError("the key must be visible ASCII characters")
        build(a.kind, key, a.out, a.fields, a.rows)
    except (BuildError, OSError, sqlite3.Error, ValueError) as e:
        print("build_compat.py: " + str(e), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
