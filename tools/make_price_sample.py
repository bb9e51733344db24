#!/usr/bin/env python3
"""Builds assets/data/davo_prices.ndjson.gz, the price list shipped with the program.

Today it is a project sample ("örnek veri"): tools/sample-prices/prices.tsv holds made-up prices
of the sample drug products, in a form a person can read and check. The output is gzip-compressed
UTF-8 text of JSON lines: first {"k": "pm", "v": {"source", "file", "builtAt"}}, then one
{"k": "p", "v": record} per product in the short keys of the price store.

    python3 tools/make_price_sample.py tools/sample-prices/prices.tsv 2026-12-14 \\
        assets/data/davo_prices.ndjson.gz

The gzip header carries no time stamp, so the same input gives the same bytes.
"""
import csv
import gzip
import io
import json
import sys
from pathlib import Path

NUMBERS = ("f", "d", "e", "p", "a", "s")
TEXTS = ("su", "fm", "m", "pc", "rt", "r", "v")
STATUSES = {"available", "unavailable", "unknown"}


def check_digit_ok(barcode):
    digits = [int(c) for c in barcode]
    total = sum(d * (3 if i % 2 else 1) for i, d in enumerate(digits[:12]))
    return len(barcode) == 13 and (10 - total % 10) % 10 == digits[12]


def number(text):
    value = float(text)
    return int(value) if value.is_integer() else value


def record(row):
    barcode = row["barcode"].strip()
    assert check_digit_ok(barcode), barcode
    assert barcode[:2] in {str(n) for n in range(20, 30)}, f"{barcode}: not a restricted-range barcode"
    out = {"b": barcode}
    for key in NUMBERS:
        if row[key].strip():
            out[key] = number(row[key])
    assert out.get("f", 0) <= out.get("d", 0) <= out.get("e", 0) <= out.get("p", 0), barcode
    for key in TEXTS:
        if row[key].strip():
            out[key] = row[key].strip()
    if out.get("m") is not None:
        assert out["m"] in STATUSES, out["m"]
    if row["g"].strip():
        out["g"] = {"true": True, "false": False}[row["g"].strip()]
    return out


def main(source, built_at, out):
    lines = [l for l in Path(source).read_text(encoding="utf-8").splitlines() if not l.startswith("#")]
    rows = list(csv.DictReader(lines, delimiter="\t"))
    meta = {"source": "örnek veri", "file": Path(source).name, "builtAt": built_at}
    text = json.dumps({"k": "pm", "v": meta}, ensure_ascii=False) + "\n"
    for row in rows:
        text += json.dumps({"k": "p", "v": record(row)}, ensure_ascii=False) + "\n"
    buffer = io.BytesIO()
    with gzip.GzipFile(filename="", mode="wb", fileobj=buffer, mtime=0) as gz:
        gz.write(text.encode("utf-8"))
    Path(out).write_bytes(buffer.getvalue())
    print(f"{len(rows)} prices")


if __name__ == "__main__":
    main(*sys.argv[1:4])
