#!/usr/bin/env python3
"""Builds assets/data/who_eml.txt, the WHO essential-medicines table of the drug card.

Source: the tab-separated extractions of the WHO AWaRe 2023 workbook (Web Annex C,
WHO/MHP/HPS/EML/2023.04, CC BY-NC-SA 3.0 IGO): the sheet "AWaRe classification 2023" for each
antibiotic's group and the sheets "23rd EML 2023" and "9th EMLc 2023" for membership of the
23rd Model List and the 9th children's list.

    python3 tools/make_who_eml.py /work/shared/data/who-aware-2023 assets/data/who_eml.txt

Output: one row per antibiotic on the EML or the EMLc, "|"-separated:
    ATC code | substance | section | AWaRe group
The substance is the workbook's name without its route suffix ("_IV", "_oral"); the section is
the Model List's heading for the group ("Access group antibiotics") followed by the lists the
antibiotic is on. Rows are sorted by ATC code. Only antibiotics: the workbook holds no other
part of the Model List.
"""
import csv
import sys
from pathlib import Path

GROUPS = {"Access", "Watch", "Reserve"}


def clean(cell):
    return cell.replace("\u00a0", " ").strip()


def read(path):
    with open(path, encoding="utf-8", newline="") as f:
        rows = list(csv.reader(f, delimiter="\t"))
    return rows[0], rows[1:]


def members(path):
    """(name, ATC code) of the rows of a list sheet whose last column starts with "Yes". The name
    matters: the oral and the intravenous form of one antibiotic may share a code and differ in
    group and listing (fosfomycin)."""
    _, rows = read(path)
    return {(clean(r[0]), clean(r[2])) for r in rows if clean(r[-1]).startswith("Yes")}


def main(source, out):
    source = Path(source)
    header, rows = read(source / "aware_classification_2023.tsv")
    assert [clean(h) for h in header[:4]] == ["Antibiotic", "Class", "ATC code", "Category"], header
    eml = members(source / "eml23_2023_antibiotics.tsv")
    emlc = members(source / "emlc9_2023_antibiotics.tsv")

    table = {}
    listed = set()
    for r in rows:
        name, atc, group = clean(r[0]), clean(r[2]), clean(r[3])
        assert group in GROUPS, (name, group)
        if not (len(atc) == 7 and atc.isalnum()):
            continue  # "to be assigned": no ATC code, nothing to look up by
        lists = [label for label, keys in (("EML 2023", eml), ("EMLc 2023", emlc)) if (name, atc) in keys]
        if not lists:
            continue
        listed.add((name, atc))
        for suffix in ("_IV", "_oral"):
            if name.endswith(suffix):
                name = name[: -len(suffix)]
        assert atc not in table, atc
        section = f"{group} group antibiotics ({', '.join(lists)})"
        table[atc] = f"{atc}|{name}|{section}|{group}"

    # Every listed antibiotic of the two sheets must have been found in the classification.
    assert eml | emlc <= listed, sorted((eml | emlc) - listed)
    Path(out).write_text("".join(table[k] + "\n" for k in sorted(table)), encoding="utf-8")
    counts = {g: sum(1 for v in table.values() if v.endswith("|" + g)) for g in sorted(GROUPS)}
    print(f"{len(table)} rows", counts)


if __name__ == "__main__":
    main(*sys.argv[1:3])
