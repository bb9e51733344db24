#!/usr/bin/env python3
"""Builds assets/data/davo_icd11_uri.tsv.gz, the ICD-11 code -> WHO entity id table.

Source: WHO's simple tabulation of the ICD-11 MMS, release 2024-01
(SimpleTabulation-ICD-11-MMS-en.txt inside simple-tab-icd11-mms.zip; CC BY-ND 3.0 IGO).

    python3 tools/make_icd11_uri.py DATA/icd11-mms-2024-01 assets/data/davo_icd11_uri.tsv.gz

Output: gzip-compressed UTF-8 text, a comment header, then one line per coded row:
    CODE <tab> entity id
Both columns are copied as WHO writes them, nothing is translated or reworded. The entity id is
the last path element of the "Foundation URI" column. Residual categories ("other specified",
"unspecified") have no Foundation URI; for them the id is the part of the "Linearization URI"
after "/mms/" (e.g. "344162786/unspecified"), which is also what WHO's own browser link of the
row names. Rows without a code (chapters, blocks) are left out. The gzip header carries no time
stamp, so the same input gives the same bytes.
"""
import csv
import gzip
import io
import sys
import zipfile
from pathlib import Path

MEMBER = "SimpleTabulation-ICD-11-MMS-en.txt"
ENTITY = "http://id.who.int/icd/entity/"
MMS = "/icd/release/11/mms/"


def rows(source_dir):
    with zipfile.ZipFile(Path(source_dir) / "simple-tab-icd11-mms.zip") as z:
        text = z.read(MEMBER).decode("utf-8-sig")
    reader = csv.reader(io.StringIO(text, newline=""), delimiter="\t")
    header = next(reader)
    col = {name: i for i, name in enumerate(header)}
    for r in reader:
        if len(r) < len(header) - 1:
            continue
        yield r[col["Code"]], r[col["Foundation URI"]], r[col["Linearization URI"]]


def entity_id(foundation, linearization):
    if foundation.startswith(ENTITY):
        return foundation[len(ENTITY):]
    at = linearization.find(MMS)
    return linearization[at + len(MMS):] if at >= 0 else ""


def main(source_dir, out_path):
    lines = [
        "# ICD-11 MMS 2024-01: code <tab> WHO entity id",
        "# ICD-11, World Health Organization (WHO) 2019 - CC BY-ND 3.0 IGO",
    ]
    count = 0
    seen = set()
    for code, foundation, linearization in rows(source_dir):
        code = code.strip()
        if not code:
            continue
        ident = entity_id(foundation.strip(), linearization.strip())
        if not ident:
            raise SystemExit(f"no entity id for {code}")
        if code in seen:
            raise SystemExit(f"code twice: {code}")
        seen.add(code)
        lines.append(f"{code}\t{ident}")
        count += 1
    data = ("\n".join(lines) + "\n").encode("utf-8")
    with open(out_path, "wb") as f:
        with gzip.GzipFile(filename="", mode="wb", fileobj=f, mtime=0, compresslevel=9) as g:
            g.write(data)
    print(f"{count} codes written to {out_path}")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    main(sys.argv[1], sys.argv[2])
