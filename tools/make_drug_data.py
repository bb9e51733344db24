#!/usr/bin/env python3
"""Builds the drug records of the shipped data pack from the agency's and SGK's published lists.

Inputs, in the data folder given as the first argument (each list in its own folder with its
SOURCE.md; copies of those notes are kept beside the output in tools/drug-data/):
  TİTCK SKRS e-prescription list, active and passive products  (skrs_aktif_urunler.tsv, skrs_pasif_urunler.tsv)
  TİTCK licensed human medicinal products list                 (ruhsatli_urunler.tsv)
  SGK EK-4/A, mechanical extract                                (sgk_ek4a.json)

Every product is keyed on its barcode: trimmed, a 12-digit UPC-A code gets a leading 0, and the
result must be a 13-digit EAN with a valid GS1 check digit; other rows are skipped and counted.
Within one list a barcode that occurs twice keeps its newest row (the list's own date, then the
later row); the licensed list, which holds a few barcodes under two different products, keeps
every row, and where SKRS or EK-4/A names the product under a barcode only a licensed row that
describes the same product (same first word and strength, the closest name first) is used: with
none, the licensed fields are set aside and counted. The SKRS lists come first (name, ATC code and name, firm, prescription colour,
e-prescription state); the licensed list adds the active substance (and the ATC code and licence
holder where SKRS has none) and brings in the products SKRS does not carry; EK-4/A gives the
public number, the equivalent group and the list entry date, and `inEk4a` is written for every
product: true for listed barcodes only. Products only on EK-4/A come in with the name it prints. A firm
SKRS writes as "NULL" is no firm.

A medicine the licensed list gives no substance gets one from its 7-character ATC code (outside
group V): for a code that names one substance, the substance every other product of that code
carries when they all write it alike, else the code's WHO name; for a combination code, its WHO
name when that names every part (no "combinations", "diuretics" or other class word), else the
substance the other products of the code carry when they all name the same parts, else its WHO
name when that names the first substance and only the kind of the rest ("valsartan and
diuretics", "ibuprofen, combinations"). The rest stays empty; the run prints how many were filled and how many stay empty.
Nothing else is filled in: discount tiers, SGK codes, old barcodes, therapeutic reference groups,
activation dates and prices are in none of these lists.

Output: gzip-compressed JSON lines in the data-pack line format, one {"k":"d"} line per product
in barcode order and one {"k":"dm"} meta line naming the lists and their dates, and beside it a
small JSON file of the counts this run saw (per source, joined, skipped, duplicates).

    python3 tools/make_drug_data.py DATA 2026-12-15 tools/drug-data/drugs.ndjson.gz

where DATA holds the folders titck-urun-listeleri-2025-06 and sgk-ek4a-2026-06.

The gzip header carries no time stamp, so the same input gives the same bytes.
"""
import csv
import gzip
import io
import json
import re
import sys
from pathlib import Path

ATC = re.compile(r"[A-Z](\d\d([A-Z]([A-Z](\d\d)?)?)?)?")
PRESCRIPTION_TYPES = {"normal": "Normal", "kırmızı": "Kırmızı", "mor": "Mor", "turuncu": "Turuncu",
                      "yeşil": "Yeşil"}

SOURCES = [
    {"name": "SKRS E-Reçete Listesi, 09.06.2025",
     "info": "TİTCK SKRS e-reçete ilaç ve diğer farmasötik ürünler listesi (aktif ve pasif ürünler): "
             "ürün adı, ATC, firma, reçete türü, e-reçete durumu"},
    {"name": "TİTCK Ruhsatlı Beşeri Tıbbi Ürünler Listesi, 05.06.2025",
     "info": "Etkin madde, ruhsat sahibi; SKRS'de olmayan ruhsatlı ürünler"},
    {"name": "SGK EK-4/A, 24.06.2026",
     "info": "Bedeli Ödenecek İlaçlar Listesi: kamu no, eşdeğer grubu, listeye giriş tarihi"},
]


def barcode_of(text):
    """The 13-digit key of a barcode cell, or None when it is no valid EAN-13/UPC-A."""
    code = (text or "").strip()
    if len(code) == 12 and code.isdigit():
        code = "0" + code
    if len(code) != 13 or not code.isdigit() or not code.isascii():
        return None
    total = sum(int(d) * (1 if i % 2 == 0 else 3) for i, d in enumerate(code[:12]))
    return code if (10 - total % 10) % 10 == int(code[12]) else None


def clean(text):
    text = (text or "").replace("\u00a0", " ").strip()
    return text or None


def substances_of(text):
    """An active-substance cell; a list that ends in a separator ("kafein, parasetamol,") loses it."""
    substances = clean(text)
    return clean(substances.rstrip(",; ")) if substances else None


def firm_of(text):
    """A firm cell; SKRS writes "NULL" where it has none."""
    firm = clean(text)
    return None if firm is None or firm.upper() == "NULL" else firm


def atc_of(text):
    code = clean(text)
    return code if code and ATC.fullmatch(code) else None


def read_tsv(path):
    with open(path, encoding="utf-8", newline="") as f:
        return list(csv.DictReader(f, delimiter="\t", quoting=csv.QUOTE_NONE))


class Source:
    """One list keyed on the barcode: the newest row of each barcode, with its counts; every row
    of a barcode is kept too, for a list that may hold two products under one barcode."""

    def __init__(self, name):
        self.name = name
        self.rows = 0
        self.invalid = 0
        self.duplicates = 0
        self.by_barcode = {}
        self.all_rows = {}

    def add(self, raw_barcode, row, date, order):
        self.rows += 1
        code = barcode_of(raw_barcode)
        if code is None:
            self.invalid += 1
            return
        key = (date or "", order)
        self.all_rows.setdefault(code, []).append((key, row))
        old = self.by_barcode.get(code)
        if old is not None:
            self.duplicates += 1
            if old[0] > key:
                return
        self.by_barcode[code] = (key, row)

    def get(self, code):
        entry = self.by_barcode.get(code)
        return entry[1] if entry else None

    def rows_of(self, code):
        """Every row of the barcode, newest first."""
        return [row for _, row in sorted(self.all_rows.get(code, []), key=lambda e: e[0], reverse=True)]

    def counts(self):
        return {"rows": self.rows, "invalidBarcodes": self.invalid, "duplicates": self.duplicates,
                "products": len(self.by_barcode)}


FOLD = str.maketrans("çğıöşüâîû", "cgiosuaiu")


def name_tokens(name):
    """A product name's words, numbers and "/" signs, Turkish letters folded to ASCII ("2,5" ->
    "2.5", "3.000.000" -> "3000000")."""
    text = (name or "").replace("İ", "i").replace("I", "ı").lower().translate(FOLD)
    text = re.sub(r"(?<=\d)\.(?=\d{3}\b)", "", text)
    return [t.replace(",", ".") for t in re.findall(r"[a-z]+|\d+(?:[.,]\d+)?|/", text)]


UNITS = {"mg": 1.0, "g": 1000.0, "gr": 1000.0, "gram": 1000.0, "mcg": 0.001, "mikrogram": 0.001,
         "iu": 1.0, "ui": 1.0}


def strengths(tokens):
    """The amounts a name states, in mg: a number followed by a mass or IU unit, not a
    concentration ("50 MG/ML", "100 MG/5 ML")."""
    out = set()
    for i, t in enumerate(tokens):
        if not t[0].isdigit():
            continue
        value = float(t)
        unit = tokens[i + 1] if i + 1 < len(tokens) else ""
        per_volume = i + 2 < len(tokens) and tokens[i + 2] == "/" and "ml" in tokens[i + 3 : i + 5]
        if unit in UNITS and not per_volume:
            out.add(("mg", round(value * UNITS[unit], 6)))
    return out


def first_word(tokens):
    return next((t for t in tokens if t[0].isalpha() and len(t) > 2), "")


def words(tokens):
    return [t for t in tokens if t != "/"]


def same_product(reference, candidate):
    """Whether two names describe one product: the same first word (one spelling may extend the
    other, and a short prefix such as "PF" may precede it) and no strength of one that the other
    contradicts."""
    ta, tb = name_tokens(reference), name_tokens(candidate)
    wa, wb = first_word(ta), first_word(tb)
    a, b = words(ta), words(tb)
    if not (wa.startswith(wb) or wb.startswith(wa) or wa in b[:3] or wb in a[:3]):
        return False
    sa, sb = strengths(ta), strengths(tb)
    percent = lambda raw: {float(t) for t in re.findall(r"%\s*(\d+(?:\.\d+)?)", raw.replace(",", "."))}
    pa, pb = percent(reference), percent(candidate)
    if pa and pb and not pa & pb:
        return False
    return not (sa and sb and not sa & sb)


def licensed_row(rows, reference):
    """The licensed row that describes the product SKRS or EK-4/A names under the barcode: of the
    rows with the same first word and strength, the one sharing most words with the name, then
    the newest; None when no row does. Without a naming list the newest row stands."""
    if not rows or reference is None:
        return rows[0] if rows else None
    words = set(name_tokens(reference))
    matching = [r for r in rows if same_product(reference, r["urun_adi"])]
    if not matching:
        return None
    return max(matching, key=lambda r: len(words & set(name_tokens(r["urun_adi"]))))


def load(root):
    titck = Path(root) / "titck-urun-listeleri-2025-06"
    skrs = Source("skrs")
    order = 0
    for file, status, date_key in (("skrs_aktif_urunler.tsv", "Aktif", "aktif_listeye_alindigi_tarih"),
                                   ("skrs_pasif_urunler.tsv", "Pasif", "pasif_listeye_alindigi_tarih")):
        for row in read_tsv(titck / file):
            order += 1
            row["_status"] = status
            skrs.add(row["barkod"], row, clean(row.get(date_key)), order)
    licensed = Source("ruhsat")
    for row in read_tsv(titck / "ruhsatli_urunler.tsv"):
        date = clean(row["degisiklik_tarihi"]) or clean(row["ruhsat_tarihi"])
        # Licence dates typed as text (10.06.2020) do not sort with ISO dates; only ISO ones count.
        date = date if date and re.fullmatch(r"\d{4}-\d\d-\d\d", date) else None
        licensed.add(row["barkod"], row, date, int(row["sira_no"] or 0))
    ek4a = Source("ek4a")
    data = json.loads((Path(root) / "sgk-ek4a-2026-06" / "sgk_ek4a.json").read_text(encoding="utf-8"))
    for n, row in enumerate(data["drugs"]):
        ek4a.add(row.get("barcode"), row, row.get("entry_date"), n)
    return skrs, licensed, ek4a


def product(code, s, l, e):
    """The drug record of one barcode from its rows in the three lists (each may be None)."""
    d = {"inEk4a": e is not None}
    if e is not None:
        if clean(e.get("kamu_no")):
            d["publicNo"] = clean(e["kamu_no"])
    d["barcode"] = code
    d["name"] = clean(s and s["ilac_adi"]) or clean(l and l["urun_adi"]) or clean(e and e["name"])
    if e is not None:
        if clean(e.get("equivalent_group")):
            d["equivalentGroup"] = clean(e["equivalent_group"])
        if clean(e.get("entry_date")):
            d["listedOn"] = clean(e["entry_date"])
    if l is not None and substances_of(l["etkin_madde"]):
        d["activeSubstance"] = substances_of(l["etkin_madde"])
    atc = atc_of(s and s["atc_kodu"]) or atc_of(l and l["atc_kodu"])
    if atc:
        d["atc"] = atc
    if s is not None and clean(s["atc_adi"]):
        d["atcName"] = clean(s["atc_adi"])
    company = firm_of(s and s["firma_adi"]) or firm_of(l and l["ruhsat_sahibi"])
    if company:
        d["company"] = company
    if s is not None:
        rx = clean(s["recete_turu"])
        if rx:
            d["prescriptionType"] = PRESCRIPTION_TYPES.get(rx.replace("İ", "i").lower(), rx)
        d["eRxStatus"] = s["_status"]
    return d


COMBINATION = re.compile(r"\b(and|combinations?|various|with)\b")
# Words of a combination code's WHO name that name a class or a kind, not a substance.
CLASS_WORDS = re.compile(
    r"\b(combinations?|various|diuretics|thiazides|inhibitors?|antiinfectives|antiseptics|antibiotics|"
    r"analgesics|estrogens?|progestogens?|psycholeptics|mydriatics|corticosteroids|agents|preparations|"
    r"electrolytes|carbohydrates|salts?|derivatives|minerals|multivitamins|elements|toxoids|laxatives|"
    r"antiflatulents|sulfonamides|other|excl|incl|sequential|iud|ring)\b")
# A combination named by its first substance and a class of partners ("valsartan and diuretics",
# "ibuprofen, combinations"): the name states that substance and what kind the rest is.
NAMED_FIRST = re.compile(r"^[^,]+?(,| and) (combinations?( (excl|with)\.? psycholeptics)?|diuretics|thiazides)$")
PARTS = re.compile(r"[+,;/]|\s(?:ve|and)\s")


def who_name(drug):
    """The record's WHO name of its ATC code; SKRS folded some i's to dotless ones."""
    name = clean(drug.get("atcName"))
    return name.replace("ı", "i") if name else None


def part_keys(substance):
    """The parts of a substance text as a set of folded first words (salts left aside), to tell
    whether two texts name the same substances."""
    keys = set()
    for part in PARTS.split(substance.lower()):
        words = [w for w in name_tokens(part) if len(w) >= 5 and w[0].isalpha()]
        if words:
            keys.add(words[0])
    return frozenset(keys)


def fill_substances(drugs):
    """Gives a medicine without a substance the one its 7-character ATC code names (see the
    module's note); returns how many were filled and how many stay empty."""
    carried = {}
    for d in drugs:
        if d.get("activeSubstance") and d.get("atc"):
            carried.setdefault(d["atc"], []).append(d["activeSubstance"])
    filled = empty = 0
    for d in drugs:
        code = d.get("atc")
        if d.get("activeSubstance") or not code or len(code) != 7 or code.startswith("V"):
            continue
        name = who_name(d)
        others = carried.get(code, [])
        spellings = {re.sub(r"\s+", " ", o.lower()) for o in others}
        substance = None
        if name and not COMBINATION.search(name.lower()):
            substance = others[0].strip() if len(spellings) == 1 else name
        elif name and not CLASS_WORDS.search(name.lower()):
            substance = name
        elif others and len({part_keys(o) for o in others}) == 1 and len(part_keys(others[0])) > 1:
            substance = max(set(others), key=lambda o: (others.count(o), o)).strip()
        elif name and NAMED_FIRST.match(name.lower()) and not CLASS_WORDS.search(PARTS.split(name.lower())[0]):
            substance = name
        if substance:
            d["activeSubstance"] = substance
            filled += 1
        else:
            empty += 1
    return filled, empty


def main(root, built_at, out):
    skrs, licensed, ek4a = load(root)
    codes = sorted(set(skrs.by_barcode) | set(licensed.by_barcode) | set(ek4a.by_barcode))
    drugs, set_aside = [], 0
    for c in codes:
        s_row, e_row = skrs.get(c), ek4a.get(c)
        reference = clean(s_row and s_row["ilac_adi"]) or clean(e_row and e_row["name"])
        l_row = licensed_row(licensed.rows_of(c), reference)
        if l_row is None and licensed.get(c) is not None:
            set_aside += 1
        drugs.append(product(c, s_row, l_row, e_row))
    filled, still_empty = fill_substances(drugs)
    meta = {"builtAt": built_at, "discountTiers": [], "sources": SOURCES}
    text = io.StringIO()
    for d in drugs:
        text.write(json.dumps({"k": "d", "v": d}, ensure_ascii=False, separators=(",", ":")) + "\n")
    text.write(json.dumps({"k": "dm", "v": meta}, ensure_ascii=False, separators=(",", ":")) + "\n")
    with open(out, "wb") as f:
        with gzip.GzipFile(filename="", mode="wb", fileobj=f, mtime=0, compresslevel=9) as gz:
            gz.write(text.getvalue().encode("utf-8"))

    s, l, e = set(skrs.by_barcode), set(licensed.by_barcode), set(ek4a.by_barcode)
    counts = {
        "skrs": skrs.counts(), "licensed": licensed.counts(), "ek4a": ek4a.counts(),
        "skrsActive": sum(1 for c in s if skrs.get(c)["_status"] == "Aktif"),
        "skrsPassive": sum(1 for c in s if skrs.get(c)["_status"] == "Pasif"),
        "skrsAndLicensed": len(s & l), "licensedOnly": len(l - s), "ek4aInSkrsOrLicensed": len(e & (s | l)),
        "ek4aAndLicensed": len(e & l), "ek4aOnly": len(e - s - l), "products": len(drugs),
        "licensedSetAside": set_aside, "substanceFromAtc": filled, "substanceStillEmpty": still_empty,
    }
    Path(out).with_name(Path(out).name.split(".")[0] + ".counts.json").write_text(
        json.dumps(counts, indent=1, ensure_ascii=False) + "\n", encoding="utf-8")
    print(json.dumps(counts, ensure_ascii=False))
    print(f"licensed rows set aside (another product under the barcode): {set_aside}")
    print(f"substances filled from the ATC code: {filled}; still empty: {still_empty}")


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
