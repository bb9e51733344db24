#!/usr/bin/env python3
"""Builds assets/data/davo_kub.json.gz, the KÜB/KT index shipped with the program.

Today it is a project sample ("örnek veri"): tools/sample-kub/kub_index.tsv ties the sample
barcodes to made-up rows of the agency's document list, one per match kind, without document
addresses or dates. The output is one gzip-compressed UTF-8 JSON object:

    {"ilac": {barcode: [row index, kind?]}, "kub": [[name, null, extra, kub date, kt date,
     kub url, kt url]], "kaynak": text, "kaynakTarihi": date, "inceleme": null,
     "eslesen": number, "ilacSayisi": number}

    python3 tools/make_kub_sample.py tools/sample-kub/kub_index.tsv 6 2026-12-14 assets/data/davo_kub.json.gz

(6: the number of sample products the index was made for, one of them without an entry.)

The gzip header carries no time stamp, so the same input gives the same bytes.
"""
import csv
import gzip
import io
import json
import sys
from pathlib import Path

KINDS = {"ad", "olcu_etken", "marka", "olcu", "-"}


def rows_of(path):
    lines = [l for l in Path(path).read_text(encoding="utf-8").splitlines() if not l.startswith("#")]
    return list(csv.DictReader(lines, delimiter="\t"))


def restricted(barcode):
    """A barcode of GS1's restricted range (20-29), which no real product carries."""
    return len(barcode) == 13 and barcode.isdigit() and barcode[:2] in {str(n) for n in range(20, 30)}


def main(index_source, products, built_at, out):
    products = int(products)
    ilac, kub = {}, []
    for row in rows_of(index_source):
        barcode = row["barcode"].strip()
        assert restricted(barcode), f"{barcode}: not a sample barcode"
        kind = row["kind"].strip()
        assert kind in KINDS, kind
        extra = (row.get("extra") or "").strip() or None
        kub.append([row["name"].strip(), None, extra, None, None, None, None])
        ilac[barcode] = [len(kub) - 1] if kind == "-" else [len(kub) - 1, kind]
    index = {
        "ilac": ilac,
        "kub": kub,
        "kaynak": "örnek veri",
        "kaynakTarihi": built_at,
        "inceleme": None,
        "eslesen": len(ilac),
        "ilacSayisi": products,
    }
    buffer = io.BytesIO()
    with gzip.GzipFile(filename="", mode="wb", fileobj=buffer, mtime=0) as gz:
        gz.write(json.dumps(index, ensure_ascii=False, separators=(",", ":")).encode("utf-8"))
    Path(out).write_bytes(buffer.getvalue())
    print(f"{len(ilac)} of {products} products matched")


if __name__ == "__main__":
    main(*sys.argv[1:5])
