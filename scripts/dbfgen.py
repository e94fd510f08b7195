#!/usr/bin/env python3
"""Writes xBASE tables for demos, tests, benchmarks and fuzzing.

  dbfgen.py demo DIR                 sound and damaged tables of every dialect
                                     the program knows, and MANIFEST.TXT saying
                                     which verdict each one should get
  dbfgen.py big FILE [--megabytes N] one large sound dBASE III table of mixed
                                     C, N, D and L fields (default 100 MB)
  dbfgen.py many DIR --tables N      N small sound tables of 10 records each
                                     (T00001.DBF, ...) in one folder

Standard library only; the bytes are written by hand so that the damage is
exactly the damage named, and the output is the same on every run.
"""

import argparse
import os
import random
import struct
import sys

EOF_MARK = b"\x1a"
STAMP = (124, 5, 17)  # year - 1900, month, day of the last update


class Field:
    def __init__(self, name, kind, width, decimals=0):
        self.name, self.kind, self.width, self.decimals = name, kind, width, decimals

    def cell(self, value):
        """The bytes of one value: numbers right-aligned, the rest left-aligned."""
        text = value if isinstance(value, bytes) else str(value).encode("latin-1")
        if len(text) > self.width:
            raise ValueError(f"{self.name}: {text!r} is wider than {self.width}")
        return text.rjust(self.width) if self.kind in "NF" else text.ljust(self.width)


def record(fields, values, flag=b" "):
    return flag + b"".join(f.cell(v) for f, v in zip(fields, values))


def record_length(fields):
    return 1 + sum(f.width for f in fields)


def descriptor(f):
    return struct.pack("<11sc4xBB14x", f.name.encode("ascii"), f.kind.encode("ascii"), f.width, f.decimals)


def dbf(fields, records, version=0x03, two_byte_end=False, eof=True, stamp=STAMP):
    """A dBASE III style table (also dBASE IV, FoxPro and Clipper)."""
    end = b"\r\x00" if two_byte_end else b"\r"
    header_length = 32 + 32 * len(fields) + len(end)
    head = struct.pack("<BBBBIHH20x", version, *stamp, len(records), header_length, record_length(fields))
    return head + b"".join(descriptor(f) for f in fields) + end + b"".join(records) + (EOF_MARK if eof else b"")


def dbase2(fields, records):
    """The dBASE II layout: 8-byte header, 16-byte descriptors, records at 521."""
    year, month, day = STAMP
    head = struct.pack("<BHBBBH", 0x02, len(records), month, day, year % 100, record_length(fields))
    descriptors = b"".join(
        struct.pack("<11scB2xB", f.name.encode("ascii"), f.kind.encode("ascii"), f.width, f.decimals)
        for f in fields)
    body = head + descriptors + b"\r"
    return body + bytes(521 - len(body)) + b"".join(records) + EOF_MARK


# Memo files. Each writer takes the memo texts and returns (file bytes, the
# block number of each memo), so the table can point at them.

def dbase3_memo(texts):
    blocks, out = [], bytearray(512)
    for text in texts:
        blocks.append(len(out) // 512)
        out += text + b"\x1a\x1a"
        out += bytes(-len(out) % 512)
    struct.pack_into("<I", out, 0, len(out) // 512)
    return bytes(out), blocks


def dbase4_memo(texts, block_size=512):
    blocks, out = [], bytearray(512)
    for text in texts:
        blocks.append(len(out) // block_size)
        out += b"\xff\xff\x08\x00" + struct.pack("<I", len(text) + 8) + text
        out += bytes(-len(out) % block_size)
    struct.pack_into("<I", out, 0, len(out) // block_size)
    struct.pack_into("<H", out, 20, block_size)
    return bytes(out), blocks


def foxpro_memo(texts, block_size=64):
    blocks, out = [], bytearray(512)
    for text in texts:
        blocks.append(len(out) // block_size)
        out += struct.pack(">II", 1, len(text)) + text
        out += bytes(-len(out) % block_size)
    struct.pack_into(">I", out, 0, len(out) // block_size)
    struct.pack_into(">H", out, 6, block_size)
    return bytes(out), blocks


# Demo content.

PEOPLE = [
    ("Ada Lovelace", "London", "1250.50", "3", "18151210", "T"),
    ("Grace Hopper", "New York", "980.00", "12", "19061209", "T"),
    ("Konrad Zuse", "Berlin", "-42.75", "7", "19100622", "F"),
    ("Edsger Dijkstra", "Rotterdam", "0.10", "0", "19300511", "Y"),
    ("Niklaus Wirth", "Winterthur", "77.00", "", "", "?"),
    ("Barbara Liskov", "Los Angeles", "3100.25", "1", "19391107", "n"),
]
MEMOS = [
    b"First memo: a short note.",
    b"Second memo.\r\nIt runs over several lines\r\nand " + b"goes on and on " * 50 + b"to the end.",
    b"Third memo.",
]


def people_fields():
    return [Field("NAME", "C", 20), Field("CITY", "C", 15), Field("AMOUNT", "N", 10, 2),
            Field("QTY", "N", 4), Field("BORN", "D", 8), Field("ACTIVE", "L", 1)]


def people_records(fields, flags=None):
    flags = flags or {}
    return [record(fields, row, flags.get(i, b" ")) for i, row in enumerate(PEOPLE)]


def memo_table(version, memo_writer, two_byte_end=False, memo_rows=(0, 1, None, 2, None, None)):
    """A table with a memo field; rows without a memo hold ten spaces."""
    fields = people_fields()[:3] + [Field("NOTES", "M", 10)]
    memo_bytes, blocks = memo_writer(MEMOS)
    records = []
    for row, memo in zip(PEOPLE, memo_rows):
        pointer = "" if memo is None else f"{blocks[memo]:10d}"
        records.append(record(fields, row[:3] + (pointer,)))
    return dbf(fields, records, version=version, two_byte_end=two_byte_end), memo_bytes


def patch(data, offset, new):
    data = bytearray(data)
    data[offset:offset + len(new)] = new
    return bytes(data)


def demo_files():
    """Yields (file name, bytes, expected verdict, what it shows).

    Verdicts: "clean"; "header" for a damaged header; "records" for damage
    found in the records or the data area. Memo files have none."""
    fields = people_fields()
    sound = dbf(fields, people_records(fields))
    hl, rl = 32 + 32 * len(fields) + 1, record_length(fields)

    yield "DB3.DBF", sound, "clean", "dBASE III table"
    yield "DELETED.DBF", dbf(fields, people_records(fields, {1: b"*", 4: b"*"})), "clean", \
        "deleted records are not damage"
    yield "EMPTY.DBF", dbf(fields, [], eof=False), "clean", "no records, no end mark"
    yield "NOEOF.DBF", dbf(fields, people_records(fields), eof=False), "clean", \
        "missing end-of-file mark (a warning)"
    clipper_fields = fields + [Field("REMARK", "C", 30)]
    clipper_rows = [record(clipper_fields, row + (f"remark {i}",)) for i, row in enumerate(PEOPLE)]
    yield "CLIPPER.DBF", dbf(clipper_fields, clipper_rows, two_byte_end=True), "clean", \
        "Clipper style: header ends 0x0D 0x00"
    d2_fields = [Field("NAME", "C", 20), Field("QTY", "N", 4), Field("PAID", "L", 1)]
    yield "DBASE2.DBF", dbase2(d2_fields, [record(d2_fields, (r[0], r[3], r[5])) for r in PEOPLE]), "clean", \
        "dBASE II layout"

    for stem, version, writer, ext in (("DB3MEMO", 0x83, dbase3_memo, ".DBT"),
                                       ("DB4MEMO", 0x8B, dbase4_memo, ".DBT"),
                                       ("FOXMEMO", 0xF5, foxpro_memo, ".FPT")):
        table, memo = memo_table(version, writer)
        yield stem + ".DBF", table, "clean", f"version 0x{version:02X} with memo file"
        yield stem + ext, memo, None, "its memo file"

    # Memo trouble is reported but does not make a table damaged.
    table, memo = memo_table(0x83, dbase3_memo)
    yield "NOMEMO.DBF", table, "clean", "memo file missing (a warning)"
    yield "MEMOHDR.DBF", table, "clean", "memo header: next free block past the end (a message)"
    yield "MEMOHDR.DBT", patch(memo, 0, struct.pack("<I", len(memo) // 512 + 40)), None, "its memo file"
    table, memo = memo_table(0xF5, foxpro_memo)
    yield "FOXBLK0.DBF", table, "clean", "FoxPro memo header with block size 0 (a message)"
    yield "FOXBLK0.FPT", patch(memo, 6, b"\x00\x00"), None, "its memo file"

    # Header damage.
    yield "BADVER.DBF", patch(sound, 0, b"\x05"), "header", "unknown version byte"
    yield "BADDATE.DBF", patch(sound, 2, b"\x0d"), "header", "month 13 in the update date"
    yield "BADTERM.DBF", patch(sound, hl - 1, b" "), "header", "header terminator overwritten"
    yield "BADRLEN.DBF", patch(sound, 10, struct.pack("<H", 0)), "header", "record length 0"
    yield "BADTYPE.DBF", patch(sound, 32 + 11, b"X"), "header", "unknown field type"
    yield "BADNAME.DBF", patch(sound, 32 + 1, b"\x01"), "header", "control byte in a field name"
    yield "MEMOFLAG.DBF", memo_table(0x03, dbase3_memo)[0], "header", "memo field but version 0x03"
    d2 = dbase2(d2_fields, [record(d2_fields, (r[0], r[3], r[5])) for r in PEOPLE])
    yield "DB2NAME.DBF", patch(d2, 8 + 1, b"9"), "header", "dBASE II field name with a digit"

    # Record and file damage.
    yield "BADFLAG.DBF", patch(sound, hl + 2 * rl, b"#"), "records", "deletion flag '#'"
    yield "EOFFLAG.DBF", patch(sound, hl + 2 * rl, EOF_MARK), "records", "0x1A as a deletion flag"
    yield "BADCHAR.DBF", patch(sound, hl + 3 * rl + 5, b"\x07"), "records", "control byte in a text field"
    yield "BADNUM.DBF", patch(sound, hl + rl + 1 + 20 + 15 + 2, b"x"), "records", "letter in a numeric field"
    yield "BADPOINT.DBF", patch(sound, hl + 1 + 20 + 15 + 7, b"\x00"), "records", "NUL at the decimal point"
    yield "BADDAY.DBF", patch(sound, hl + 1 + 20 + 15 + 10 + 4 + 3, b"/"), "records", "slash in a date"
    yield "BADLOG.DBF", patch(sound, hl + rl - 1, b"1"), "records", "digit in a logical field"
    yield "CUTDATA.DBF", sound[:hl + 4 * rl + rl // 2], "records", "data area cut short"
    yield "COUNTBIG.DBF", patch(sound, 4, struct.pack("<I", len(PEOPLE) + 5)), "records", \
        "record count larger than the file"


def write_demo(directory):
    os.makedirs(directory, exist_ok=True)
    lines = []
    for name, data, verdict, what in demo_files():
        with open(os.path.join(directory, name), "wb") as out:
            out.write(data)
        if verdict:
            lines.append(f"{name}\t{verdict}\t{what}\n")
    with open(os.path.join(directory, "MANIFEST.TXT"), "w", encoding="ascii") as out:
        out.writelines(lines)
    print(f"{len(lines)} tables written to {directory}")


# The big table: a pool of distinct records written over and over, so that
# 100 MB take about a second.

FIRST = ["Anna", "Bernd", "Clara", "Dieter", "Elif", "Farid", "Greta", "Hugo", "Ines", "Jonas",
         "Karin", "Lukas", "Mira", "Nils", "Olga", "Paul"]
LAST = ["Albrecht", "Brandt", "Castro", "Duval", "Eriksen", "Fischer", "Garcia", "Hansen",
        "Ivanova", "Jansen", "Keller", "Lindqvist", "Moreau", "Novak"]
CITIES = ["Aachen", "Bergen", "Cadiz", "Dresden", "Eindhoven", "Faro", "Graz", "Hamburg",
          "Innsbruck", "Jena", "Kiel", "Lyon"]


def big_fields():
    return [Field("ID", "N", 9), Field("NAME", "C", 30), Field("CITY", "C", 20),
            Field("AMOUNT", "N", 12, 2), Field("QTY", "N", 6), Field("BORN", "D", 8),
            Field("ACTIVE", "L", 1), Field("NOTE", "C", 40)]


def big_pool(fields, size, rng):
    pool = []
    for i in range(size):
        born = "" if i % 17 == 0 else f"{rng.randint(1930, 2010)}{rng.randint(1, 12):02d}{rng.randint(1, 28):02d}"
        amount = f"{rng.uniform(-99999, 999999):.2f}" if i % 11 else ""
        values = (i + 1, f"{rng.choice(FIRST)} {rng.choice(LAST)}", rng.choice(CITIES), amount,
                  rng.randint(0, 99999), born, rng.choice("TFYN?tf "),
                  " ".join(rng.choice(LAST).lower() for _ in range(rng.randint(0, 4))))
        pool.append(record(fields, values, b"*" if i % 97 == 0 else b" "))
    return pool


def write_big(path, megabytes):
    fields = big_fields()
    length = record_length(fields)
    header_length = 32 + 32 * len(fields) + 1
    count = max(1, (int(megabytes * (1 << 20)) - header_length - 1) // length)
    pool = big_pool(fields, 4093, random.Random(1991))
    cycle = b"".join(pool)
    with open(path, "wb") as out:
        out.write(struct.pack("<BBBBIHH20x", 0x03, *STAMP, count, header_length, length))
        out.write(b"".join(descriptor(f) for f in fields) + b"\r")
        full, rest = divmod(count, len(pool))
        chunk = cycle * max(1, (8 << 20) // len(cycle))  # about 8 MB per write
        per_chunk = len(chunk) // length
        written = 0
        while written + per_chunk <= full * len(pool):
            out.write(chunk)
            written += per_chunk
        left = count - written
        out.write((cycle * (left // len(pool) + 1))[:left * length])
        out.write(EOF_MARK)
    print(f"{path}: {count} records of {length} bytes, {os.path.getsize(path)} bytes")


def write_many(directory, tables):
    os.makedirs(directory, exist_ok=True)
    fields = big_fields()
    pool = big_pool(fields, 4093, random.Random(1991))
    for t in range(tables):
        rows = [pool[(t * 10 + i) % len(pool)] for i in range(10)]
        with open(os.path.join(directory, f"T{t + 1:05d}.DBF"), "wb") as out:
            out.write(dbf(fields, rows))
    print(f"{directory}: {tables} tables of 10 records")


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="command", required=True)
    demo = sub.add_parser("demo", help="sound and damaged tables of every dialect")
    demo.add_argument("directory")
    big = sub.add_parser("big", help="one large sound table")
    big.add_argument("file")
    big.add_argument("--megabytes", type=float, default=100)
    many = sub.add_parser("many", help="many small sound tables in one folder")
    many.add_argument("directory")
    many.add_argument("--tables", type=int, default=10000)
    args = parser.parse_args(argv)
    if args.command == "demo":
        write_demo(args.directory)
    elif args.command == "many":
        write_many(args.directory, args.tables)
    else:
        write_big(args.file, args.megabytes)


if __name__ == "__main__":
    main(sys.argv[1:])
