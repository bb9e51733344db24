#!/usr/bin/env python3
"""Builds assets/data/who_eml.txt, the WHO essential-medicines table of the drug card.

Sources (each folder has its SOURCE.md):
- who-eml-2023-full: the 23rd Model List (EML 2023) and the 9th Model List for Children
  (EMLc 2023), extracted from WHO's PDFs: one row per medicine, one row per listing of a medicine
  in a section of either list;
- who-eeml-export-2026-04: WHO's eEML export of 2026-04-13 joined to those medicines by exact
  name, for their ATC codes;
- who-aware-2023: the AWaRe 2023 workbook, for the ATC codes of listed antibiotics the export
  does not name (colistin, fosfomycin, polymyxin B).

    python3 tools/make_who_eml.py DATA assets/data/who_eml.txt

where DATA holds the folders who-eml-2023-full, who-eeml-export-2026-04 and who-aware-2023.

Output, one row per ATC code (two where the lists tell the routes apart), "|"-separated:
    ATC code | substance | section | AWaRe group [| route]
- substance: the medicine as the lists' index writes it ("paracetamol (acetaminophen)");
- section: every section of the EML the medicine is listed in, as printed (number and title),
  each followed by the lists and parts it is on there, e.g.
  "18.5.2 Oral hypoglycaemic agents (EML core + complementary, EMLc complementary)";
  sections are joined with "; ";
- AWaRe group: for a medicine listed under 6.2.1/6.2.2/6.2.3 the group that section names
  (cross-checked with the workbook), empty otherwise.
- route, only where the lists give one code different entries by route: "parenteral" for a
  medicine the export lists for injection only ("fosfomycin (injection)"), and, where the AWaRe
  workbook files another route of the same code under another group (Fosfomycin_oral: Watch),
  a second row for that route with an empty section: it is classified, not listed.
A medicine without a 7-character ATC code (devices, some combinations, insulin types) gets one
row with an empty code: the drug card finds it only by its English name.
Therapeutic alternatives printed under a listed medicine are not listed medicines and get no row.
Rows with a code come first, sorted by code; the others follow by name.
"""
import csv
import re
import sys
import unicodedata
from collections import defaultdict
from pathlib import Path

AWARE_SECTIONS = {"6.2.1": "Access", "6.2.2": "Watch", "6.2.3": "Reserve"}
# Two medicines the EMLc indexes under another wording than the EML (named in the extraction's
# SOURCE.md); punctuation-only differences are joined by the fold below.
EMLC_NAMES = {
    "anti-rabies monoclonal antibodies": "anti-rabies virus monoclonal antibodies",
    "sodium lactate, compound solution": "sodium lactate",
}


def clean(cell):
    return cell.replace("\u00a0", " ").strip()


def fold(text):
    """The program's substance key for English names: lower case, accents dropped, every run of
    anything but a-z and 0-9 one blank."""
    text = unicodedata.normalize("NFKD", text.lower())
    text = "".join(c for c in text if not unicodedata.combining(c))
    return re.sub(r"[^a-z0-9]+", " ", text).strip()


def read(path):
    with open(path, encoding="utf-8", newline="") as f:
        return list(csv.DictReader(f, delimiter="\t", quoting=csv.QUOTE_NONE))


def is_atc7(code):
    return len(code) == 7 and code.isalnum()


def listing_marks(full, medicines):
    """medicine -> section number -> {"EML": {core, complementary}, "EMLc": {...}}, and the
    section titles as the EML prints them."""
    by_fold = {fold(m): m for m in medicines}
    marks = defaultdict(lambda: defaultdict(lambda: defaultdict(set)))
    titles = {}
    for label, file in (("EML", "eml23_2023_listings.tsv"), ("EMLc", "emlc9_2023_listings.tsv")):
        for r in read(full / file):
            name = EMLC_NAMES.get(r["medicine"], r["medicine"]) if label == "EMLc" else r["medicine"]
            medicine = by_fold.get(fold(name))
            assert medicine, (label, r["medicine"])
            marks[medicine][r["section"]][label].add(r["list"])
            if label == "EML":
                titles[r["section"]] = r["section_title"]
    return marks, titles


def part(kinds):
    assert kinds and kinds <= {"core", "complementary"}, kinds
    return " + ".join(k for k in ("core", "complementary") if k in kinds)


def section_text(medicine, sections, marks, titles):
    shown = []
    for number in sections:
        lists = marks[medicine][number]
        assert "EML" in lists, (medicine, number)  # every EMLc listing is an EML one too
        on = ", ".join(f"{label} {part(lists[label])}" for label in ("EML", "EMLc") if label in lists)
        shown.append(f"{number} {titles[number]} ({on})")
    return "; ".join(shown)


def main(data, out):
    data = Path(data)
    full = data / "who-eml-2023-full"
    eeml = data / "who-eeml-export-2026-04"
    aware_dir = data / "who-aware-2023"

    medicines = read(full / "who_model_lists_2023_medicines.tsv")
    names = [m["medicine"] for m in medicines]
    assert len(names) == len(set(names)) == 502, len(names)
    assert sum(1 for m in medicines if m["emlc_2023"]) == 361
    assert len({fold(n) for n in names}) == 502, "two medicines fold to one key"
    marks, titles = listing_marks(full, names)

    # Sections in the order the medicines table gives them; the listings must agree with it.
    sections = {}
    for m in medicines:
        numbers = [s.split(" ", 1)[0] for s in m["eml_sections"].split("; ") if s]
        assert numbers and set(numbers) == set(marks[m["medicine"]]), m["medicine"]
        for label, column in (("EML", "eml_2023"), ("EMLc", "emlc_2023")):
            kinds = set().union(*(marks[m["medicine"]][n].get(label, set()) for n in numbers))
            assert "+".join(k for k in ("core", "complementary") if k in kinds) == m[column], (m, label)
        sections[m["medicine"]] = numbers

    group = {}
    for name, numbers in sections.items():
        groups = {AWARE_SECTIONS[n] for n in numbers if n in AWARE_SECTIONS}
        assert len(groups) <= 1, (name, groups)
        if groups:
            group[name] = groups.pop()

    # ATC codes of the eEML export, joined by name. A code joined to several medicines (a
    # combination row carrying its parts' codes, a code filed under a neighbour) goes to the
    # medicine with the most export rows for it, then the one with fewer parts, then the shorter
    # name.
    joined = {r["medicine"]: r for r in read(eeml / "who_eml_2023_with_atc.tsv")}
    assert set(joined) == set(names)
    export = read(eeml / "eeml_export_rows.tsv")
    support = defaultdict(int)
    for r in export:
        for code in (c.strip() for c in r["atc_codes"].split(",")):
            support[(r["medicine"].lower(), code)] += 1
    claims = defaultdict(list)
    for name in names:
        for code in (c.strip() for c in joined[name]["atc_codes"].split(",")):
            if is_atc7(code):
                claims[code].append(name)
    owner = {}
    for code, claimants in claims.items():
        ranked = sorted(
            claimants, key=lambda n: (-support[(n.lower(), code)], n.count(" + "), len(n), n)
        )
        owner[code] = ranked[0]
        if len(claimants) > 1:
            print(f"{code}: {ranked[0]} (also named under {', '.join(ranked[1:])})")

    # Listed antibiotics of the AWaRe workbook: their codes, and their group as a cross-check.
    # Only plain "Yes" rows: "Yes (therapeutic alternative to …)" rows are not listed medicines.
    by_fold = {fold(n): n for n in names}
    for sheet in ("eml23_2023_antibiotics.tsv", "emlc9_2023_antibiotics.tsv"):
        for r in read(aware_dir / sheet):
            values = [clean(v) for v in r.values()]
            if values[-1] != "Yes":
                continue
            name, code, category = values[0], values[2], values[3]
            for suffix in ("_IV", "_oral"):
                if name.endswith(suffix):
                    name = name[: -len(suffix)]
            medicine = by_fold.get(fold(name))
            assert medicine, name
            assert group.get(medicine) == category, (medicine, category, group.get(medicine))
            if is_atc7(code):
                assert owner.setdefault(code, medicine) == medicine, (code, medicine, owner[code])

    # No code may reach a medicine only named as a therapeutic alternative.
    alternatives = set()
    for file in ("eml23_2023_listings.tsv", "emlc9_2023_listings.tsv"):
        for r in read(full / file):
            for item in re.split(r"[;,]", re.sub(r"\([^)]*\)", "", r["therapeutic_alternatives"])):
                item = fold(item.replace("*", ""))
                if item and item not in by_fold:
                    alternatives.add(item)
    for r in export:
        if fold(r["medicine"]) in alternatives:
            for code in (c.strip() for c in r["atc_codes"].split(",")):
                assert code not in owner or fold(owner[code]) != fold(r["medicine"]), (code, r["medicine"])

    # Routes. A code every export row names as an injection is listed for that route only.
    injection_only = {}
    for r in export:
        for code in (c.strip() for c in r["atc_codes"].split(",")):
            if code in owner:
                injection_only[code] = injection_only.get(code, True) and r["medicine"].endswith("(injection)")
    route = {code: "parenteral" for code, only in injection_only.items() if only}
    # The AWaRe workbook's routes of one code: the listed route must be the one the export gives;
    # an unlisted route in another group gets its own row.
    other_routes = {}
    routes_of = defaultdict(list)
    for r in read(aware_dir / "aware_classification_2023.tsv"):
        values = [clean(v) for v in r.values()]
        routes_of[values[2]].append((values[0], values[3], values[4]))
    for code, entries in routes_of.items():
        if code not in owner or len({category for _, category, _ in entries}) < 2:
            continue
        for name, category, listed in entries:
            way = "oral" if name.endswith("_oral") else "parenteral" if name.endswith("_IV") else None
            assert way, (code, name)
            if listed == "Yes":
                assert route.get(code) == way and group.get(owner[code]) == category, (code, name)
            else:
                other_routes[code] = (way, category)
        print(f"{code}: {owner[code]} listed for {route[code]} use, {other_routes[code][0]} use filed as "
              f"{other_routes[code][1]}")

    rows = []
    coded = set(owner.values())
    for code in sorted(owner):
        name = owner[code]
        row = f"{code}|{name}|{section_text(name, sections[name], marks, titles)}|{group.get(name, '')}"
        rows.append(row + (f"|{route[code]}" if code in route else ""))
        if code in other_routes:
            way, category = other_routes[code]
            rows.append(f"{code}|{name} ({way})||{category}|{way}")
    for name in sorted(set(names) - coded, key=str.lower):
        rows.append(f"|{name}|{section_text(name, sections[name], marks, titles)}|{group.get(name, '')}")
    for row in rows:
        assert row.count("|") in (3, 4) and "\n" not in row, row

    Path(out).write_text("".join(r + "\n" for r in rows), encoding="utf-8")
    counts = {g: sum(1 for n in group.values() if n == g) for g in ("Access", "Watch", "Reserve")}
    print(
        f"{len(rows)} rows, {len(owner)} ATC codes, {len(coded)} medicines with a code, "
        f"{len(names) - len(coded)} by name only; AWaRe medicines {counts}"
    )


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: make_who_eml.py <data folder> <output table>")
    main(sys.argv[1], sys.argv[2])
