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
every row. The SKRS lists come first (name, ATC code and name, firm, prescription colour,
e-prescription state); the licensed list adds the active substance (and the ATC code and licence
holder where SKRS has none) and brings in the products SKRS does not carry; EK-4/A gives the
public number, the equivalent group and the list entry date, and `inEk4a` is written for every
product: true for listed barcodes only. Products only on EK-4/A come in with the name it prints. A
firm SKRS writes as "NULL" is no firm.

Same product, one record. Where SKRS or EK-4/A names the product under a barcode, a licensed row
under it is the same product when the names agree (same first word and strength), or when it is
written another way: the substance agrees (the same 7-character ATC code as SKRS, or as the
other members of the EK-4/A equivalent group carry, or the WHO name in the licensed substance)
or the brand does (a slip of a letter or two, a brand the lists rename elsewhere), and the
strength agrees read by its digits (a combination's parts or their sum, "0,375" or "0.375", MG
for MCG, a dropped zero; a pack after the last comma is no strength). A row of the same substance
in another strength yields to the brand's licensed row of the named strength (the list swaps the
two APIXELIS strengths). Such a merged record keeps the naming list's name; a row that is none of
these is another product, set aside and listed by the run. Every licensed row left out under a
barcode for another product is named on the record's card line (`note`), so that product is
found by its name; a renamed brand's card line gives the licensed name.

Substances, from the product's own evidence, never a class. A WHO class wording in the licensed
list ("valsartan and diuretics", "combinations", "amoxicillin and enzyme inhibitor") is no
substance, and neither is a salt, an ion, a qualifier or a firm's word standing alone ("sodyum",
"İnsan", "roche"). A product takes its parts, in this order, from: its own licensed row; the
licensed rows of the very same product under another barcode (every word before the first
strength and every stated strength the same: "ROSUCOR 10 MG" is not "ROSUCOR PLUS 10/10 MG",
"CAFERGOT 1 MG" is not "CAFERGOT 1 MG/100 MG"); the WHO name of its own ATC code (the one most of
the code's SKRS rows give) where that names its substances, in the lists' Turkish spelling; the
substance a class wording names ("parasetamol" of "paracetamol, combinations excl.
psycholeptics"), the other parts then not being in the lists. Never from another brand, a prefix,
a one-letter variant or the other products of the same code. Whatever the source, a code that
names all its parts ("rosuvastatin", "ramipril and felodipine") rules out a part that another
code's products write and that neither its WHO name nor its own products do: such a part is not
written, and a text of which the code rules out every part is not copied (the run lists it). A
name with two strengths whose evidence names one part keeps that part (the record stays
partial), unless its own licensed text names both, which the name bears out. With no evidence the
substance stays empty, and the checker keys on the ATC class. Nothing else is filled in: discount
tiers, SGK codes, old barcodes, therapeutic reference groups, activation dates and prices are in
none of these lists.

The run prints its counts: licensed rows merged and set aside (with the list of the latter), the
barcodes noted as given to more than one product, the products per source of their substances,
the products left empty and partial, the licensed texts a product's own code contradicts, and
every product whose parts came from another barcode (with those barcodes). It refuses to write
the data when a substance is a lone salt, ion, qualifier or firm word, or a WHO class wording.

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
import itertools
import json
import os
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


def folded(text):
    """Lower case with Turkish letters folded to ASCII ("İ" -> "i", "I" -> "ı" -> "i")."""
    return (text or "").replace("İ", "i").replace("I", "ı").lower().translate(FOLD)


def name_tokens(name):
    """A product name's words, numbers and "/" signs, Turkish letters folded to ASCII ("2,5" ->
    "2.5", "3.000.000" -> "3000000")."""
    text = re.sub(r"(?<=\d)\.(?=\d{3}\b)", "", folded(name))
    text = re.sub(r"(\d+)e\+(\d+)", lambda m: str(int(m[1]) * 10 ** int(m[2])), text)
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


def amounts(name):
    """Every amount a name states, in mg, concentrations included; numbers joined by "/" share the
    unit after the last ("200/28,5 MG" is 200 mg and 28.5 mg). The pack after the name's last
    comma ("…MERHEMİ, 14.2 G") is no strength."""
    parts = re.split(r",(?!\d)", name or "")
    tokens = name_tokens(",".join(parts[:-1]) if len(parts) > 1 else name)
    out, group = [], []
    for i, t in enumerate(tokens):
        if t[0].isdigit():
            group.append(float(t))
        elif t == "/" and group and i + 1 < len(tokens) and tokens[i + 1][0].isdigit():
            continue
        else:
            if group and t in UNITS:
                out += [v * UNITS[t] for v in group]
            group = []
    return out


def digits(value):
    """The significant digits of an amount: 1000 and 1 give "1", 0.375 gives "375". Reading
    strengths by their digits forgives the lists' slips of a unit (MG for MCG, IU for a million
    IU) and of a dropped or extra zero, and never joins 10 with 20."""
    return f"{value:.6f}".replace(".", "").strip("0")


def strengths_agree(a, b, strict=False):
    """Whether two names state one strength: the same amounts, or one names a combination's parts
    and the other their sum ("1000 MG" and "875 MG/125 MG"). A name without amounts agrees. Under
    one barcode one shared amount is enough ("200 MG" and "200/100 MG"); between two barcodes
    (strict) the amounts must be the same."""
    xa, xb = amounts(a), amounts(b)
    if xa and xb:
        da, db = {digits(v) for v in xa}, {digits(v) for v in xb}
        sa, sb = {digits(sum(xa))}, {digits(sum(xb))}
        same = da == db or sa == db or da == sb if strict else da & db or sa & db or sb & da
        if not same:
            return False
    percent = lambda raw: {digits(float(t)) for t in re.findall(r"%\s*(\d+(?:\.\d+)?)", raw.replace(",", "."))}
    pa, pb = percent(a), percent(b)
    # "%1 25" beside "%1.25" and "%1" beside "%1,16" (the salt's share) are one product.
    return not (pa and pb and not any(x.startswith(y) or y.startswith(x) for x in pa for y in pb))


def first_word(tokens):
    return next((t for t in tokens if t[0].isalpha() and len(t) > 2), "")


def words(tokens):
    return [t for t in tokens if t != "/"]


def edits(a, b):
    """Levenshtein distance of two short words."""
    row = list(range(len(b) + 1))
    for i, x in enumerate(a, 1):
        prev, row[0] = row[0], i
        for j, y in enumerate(b, 1):
            prev, row[j] = row[j], min(row[j] + 1, row[j - 1] + 1, prev + (x != y))
    return row[-1]


def same_brand(reference, candidate):
    """Whether two names carry one brand: the same first word (one spelling may extend the other,
    and a short prefix such as "PF" may precede it), a slip of one or two letters in it, or the
    same letters before the first number ("HB-VAX PRO" and "HBVAXPRO")."""
    ta, tb = name_tokens(reference), name_tokens(candidate)
    wa, wb = first_word(ta), first_word(tb)
    a, b = words(ta), words(tb)
    if wa.startswith(wb) or wb.startswith(wa) or wa in b[:3] or wb in a:
        return True
    if min(len(wa), len(wb)) >= 5 and edits(wa, wb) <= 2:
        return True
    lead = lambda t: "".join(itertools.takewhile(lambda w: w[0].isalpha(), words(t)))
    la, lb = lead(ta), lead(tb)
    return len(os.path.commonprefix([la, lb])) >= 5


def same_product(reference, candidate):
    """Whether two names describe one product as the lists print it: the same first word (one
    spelling may extend the other, and a short prefix such as "PF" may precede it) and no strength
    of one that the other contradicts."""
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


def closest(rows, reference):
    names = set(name_tokens(reference))
    return max(rows, key=lambda r: len(names & set(name_tokens(r["urun_adi"]))))


def spelled(text):
    """English and Turkish spellings of a substance brought together (acetylsalicylic and
    asetilsalisilik, warfarin and varfarin)."""
    text = folded(text)
    for a, b in (("ph", "f"), ("th", "t"), ("ch", "k"), ("qu", "k"), ("x", "ks"), ("y", "i"), ("w", "v"), ("z", "s")):
        text = text.replace(a, b)
    return re.sub(r"c(?=[eiy])", "s", text).replace("c", "k")


def brand_of(name):
    return first_word(name_tokens(name))


def atc7(text):
    code = atc_of(text)
    return code if code and len(code) == 7 else None


class Matcher:
    """Decides which licensed row, if any, describes the product SKRS or EK-4/A names under a
    barcode. The lists write one product in many ways ("AMOKLAVIN BID 1000 MG" and "875 MG/125
    MG", a renamed brand, a typo in the unit), so a row is the same product when its substance
    and strength agree with the naming list's; a different substance or strength makes it another
    product."""

    def __init__(self, skrs, licensed, ek4a):
        self.skrs, self.licensed, self.ek4a = skrs, licensed, ek4a
        # The substance of an EK-4/A equivalent group is the ATC code its members carry.
        self.group = {}
        for c, (_, e) in ek4a.by_barcode.items():
            g = clean(e.get("equivalent_group"))
            s, l = skrs.get(c), licensed.get(c)
            code = atc7(s and s["atc_kodu"]) or atc7(l and l["atc_kodu"])
            if g and code:
                self.group.setdefault(g, []).append((c, code))
        self.by_brand = {}
        for rows in licensed.all_rows.values():
            for _, row in rows:
                self.by_brand.setdefault(brand_of(row["urun_adi"]), []).append(row)
        self.pairs = set()

    def reference(self, code):
        """The naming list's name, 7-character ATC code (SKRS's, else the one the other members
        of the EK-4/A group carry) and WHO name of a barcode."""
        s, e = self.skrs.get(code), self.ek4a.get(code)
        name = clean(s and s["ilac_adi"]) or clean(e and e["name"])
        atc = atc7(s and s["atc_kodu"])
        if atc is None and e is not None:
            others = {a for b, a in self.group.get(clean(e.get("equivalent_group")), []) if b != code}
            atc = next(iter(others)) if len(others) == 1 else None
        return name, atc, clean(s and s["atc_adi"])

    @staticmethod
    def same_substance(atc, who, row):
        """Whether the row names the substance of the product: True for the same 7-character ATC
        code or the WHO name found in the row's substance (two codes may name one substance:
        pregabalin under N02BF02 and its older N03AX16), False for two codes that differ
        otherwise, None when a side has no code to tell."""
        row_atc = atc7(row["atc_kodu"])
        if atc is not None and atc == row_atc:
            return True
        head = spelled(who).split()[:1]
        named = bool(head and len(head[0]) >= 5 and head[0][:5] in spelled(row["etkin_madde"]))
        if atc is None or row_atc is None:
            return True if named else None
        return named

    def fits(self, name, atc, who, row):
        """Whether the row is the named product written another way."""
        same = self.same_substance(atc, who, row)
        if same is False or not strengths_agree(name, row["urun_adi"]):
            return False
        return bool(same or same_brand(name, row["urun_adi"]) or (brand_of(name), brand_of(row["urun_adi"])) in self.pairs)

    def learn_brands(self, codes):
        """Brands the lists rename (LUNGZYME and Aralast NP): pairs whose substance and strength
        agree under one barcode, so the brand's other packs join too."""
        for c in codes:
            name, atc, who = self.reference(c)
            for row in self.licensed.rows_of(c) if name else []:
                if self.same_substance(atc, who, row) and strengths_agree(name, row["urun_adi"]):
                    self.pairs.add((brand_of(name), brand_of(row["urun_adi"])))

    def match(self, code):
        """(row, how): how is "name" for a row the names agree on, "merged" for the same product
        written another way, "other" when no row is the named product; None without a naming
        list (the newest row stands) or without licensed rows."""
        rows = self.licensed.rows_of(code)
        name, atc, who = self.reference(code)
        if not rows or name is None:
            return (rows[0] if rows else None), None
        plain = [r for r in rows if same_product(name, r["urun_adi"])]
        if plain:
            return closest(plain, name), "name"
        fitting = [r for r in rows if self.fits(name, atc, who, r)]
        if fitting:
            return closest(fitting, name), "merged"
        # The same substance in another strength: the licensed list may hold the product's own
        # row under another barcode (the two APIXELIS strengths are swapped there).
        kin = [r for r in rows if self.same_substance(atc, who, r) or
               (self.same_substance(atc, who, r) is None and same_brand(name, r["urun_adi"]))]
        own = [r for r in self.by_brand.get(brand_of(name), []) if kin
               and amounts(name) and amounts(r["urun_adi"])
               and strengths_agree(name, r["urun_adi"], strict=True)
               and atc7(r["atc_kodu"]) in {atc7(k["atc_kodu"]) for k in kin}]
        if own:
            return closest(own, name), "merged"
        return None, "other"

    def other_products(self, name, row, code):
        """The names of the barcode's licensed rows, other than the one the record took, that
        describe another product than the record."""
        _, atc, who = self.reference(code)
        out = []
        for r in self.licensed.rows_of(code):
            other = clean(r["urun_adi"])
            if r is row or other in out or same_product(name, other) or self.fits(name, atc, who, r):
                continue
            out.append(other)
        return out


def two_products_note(name, others):
    """The card's line for a barcode the lists give to more than one product."""
    names = [name] + others
    count = "iki" if len(names) == 2 else str(len(names))
    return f"Kamu listeleri bu barkodu {count} ürüne veriyor: {', '.join(names[:-1])} ve {names[-1]}."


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


def product(code, s, l, e, merged=False):
    """The drug record of one barcode from its rows in the three lists (each may be None). A
    licensed row that writes the product another way (merged) gives no name."""
    d = {"inEk4a": e is not None}
    if e is not None:
        if clean(e.get("kamu_no")):
            d["publicNo"] = clean(e["kamu_no"])
    d["barcode"] = code
    named = [s and s["ilac_adi"], e and e["name"], l and l["urun_adi"]] if merged else \
        [s and s["ilac_adi"], l and l["urun_adi"], e and e["name"]]
    d["name"] = next(clean(n) for n in named if clean(n))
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
# A WHO class wording: words that name a class, a kind or a group of products, never a substance
# ("valsartan and diuretics", "paracetamol, combinations excl. psycholeptics", "various").
CLASS_TEXT = re.compile(
    r"\b(combinations?|various|diuretics|thiazides|psycholeptics|antiinfectives|antiseptics|antibiotics|"
    r"analgesics|mydriatics|corticosteroids|agents|preparations|products|electrolytes|carbohydrates|"
    r"formulations|derivatives|minerals|multivitamins|vitamins|elements|nutrients|toxoids|laxatives|"
    r"antiflatulents|antihistamines|anesthetics|sympathomimetics|sulfonamides|cicatrizants|other|excl|"
    r"incl|sequential|plain|emulsions|substitutes|dialytics|hemodialytics|hemofiltrates|concentrates|fenamates|"
    r"edetates|iud|organisms|amino acids)\b|(?<=\s)inhibitors?\b")
PARTS = re.compile(r"[+,;/]|\s(?:ve|and)\s")
# Two strengths in a name: a combination ("CEFNET PLUS 100/62,5 MG", "200/6 MCG").
TWO_STRENGTHS = re.compile(r"\d+(?:[.,]\d+)?\s*/\s*\d+(?:[.,]\d+)?\s*(?:mg|mcg|g|gr|iu|mikrogram)\b")


def is_class_text(text):
    return bool(text) and bool(CLASS_TEXT.search(folded(text)))


# Salt, hydrate and ion words that do not tell two substances apart.
SALT_WORDS = set("""sodyum potasyum kalsiyum magnezyum disodyum trihidrat monohidrat dihidrat hemihidrat
    seskihidrat hidrat anhidr anhidroz anhidrat hidroklorur hidrobromur hcl mesilat besilat maleat fumarat
    tartarat sitrat asetat sulfat fosfat bromur klorur trometamol sodium potassium calcium magnesium
    trihydrate monohydrate dihydrate hydrochloride""".split())


# Excipients some licensed rows list beside the substances ("sefdinir, potasyum klavulanat, syloid
# karışımı"): a part they begin is no substance.
EXCIPIENTS = {"syloid", "sylloid"}
# Words that qualify a substance ("c1-esteraz inhibitörü, insan", "immunoglobulins, normal human,
# for intravascular adm."): passed over when a part is keyed, and never a substance on their own.
QUALIFIERS = set("""insan human normal for plasma derived rekombinant recombinant live attenuated purified
    inactivated trivalent adm canli atenue inaktif""".split())
# A counter-ion or a salt word names a substance only beside it ("sodyum valproat"); calcium,
# magnesium or iron alone are the mineral and stand.
LONE_SALTS = (SALT_WORDS - {"kalsiyum", "magnezyum", "calcium", "magnesium"}) | {"dipotasyum", "tuz", "salt"}
# Words of a WHO wording that name a kind of product, not one substance, beside CLASS_TEXT's.
CLASS_HEAD = re.compile(
    r"\b(adrenergics|anticholinergics|antacids|antipruritics|estrogens|progestogens?|imidazoles|triazoles|"
    r"acids|drugs|salts|compounds|complexes|dressings|tears|indifferent|similar|fixed|potent|blockers|"
    r"transfusion|conjugates|antibodies|digestives|related|substances|wart|fat|proteins|b-complex|"
    r"multivitaminler|disinfectants|non-steroids|ordinary|etc|antigen|xanthines|ring)\b")
PARTS_ANY_CASE = re.compile(PARTS.pattern, re.I)


def parts_of(substance):
    """The parts of a substance text, each with its key: the first five letters, English and
    Turkish spellings brought together, of its first word that is no salt or qualifier. A part an
    excipient begins is left out."""
    out = []
    for part in PARTS_ANY_CASE.split(substance):
        words = [w for w in re.findall(r"[a-z0-9]+", folded(part)) if not w.isdigit()]
        if not words or words[0] in EXCIPIENTS:
            continue
        # A stereo prefix ("s-amlodipin", "dl-alfa tokoferol") does not key the part.
        words = [w for w in words if len(w) > 2] or words
        named = [w for w in words if w not in SALT_WORDS and w not in QUALIFIERS] or \
            [w for w in words if w not in QUALIFIERS] or words
        out.append((part.strip(), spelled(named[0])[:5], spelled(named[0])[:8]))
    return out


def substantive_words(text):
    """Every word of a text that may name a substance, spelled alike in English and Turkish."""
    words = [w for w in re.findall(r"[a-z0-9]+", folded(text)) if len(w) > 2 and not w.isdigit()]
    return {spelled(w)[:8] for w in [w for w in words if w not in SALT_WORDS and w not in QUALIFIERS] or words}


def close_words(a, b):
    """Whether two keyed words write one substance: one begins the other, or a slip of two
    letters ("rivoraksaban", "rivaroksaban"; "setrizin", "cetirizine")."""
    n = min(len(a), len(b))
    return a.startswith(b) or b.startswith(a) or (n >= 5 and edits(a, b) <= (2 if n >= 6 else 1))


def part_keys(substance):
    """The keys of a substance text's parts, to tell whether two texts name the same substances."""
    return frozenset(k for _, k, _ in parts_of(substance))


def agreed(texts, parts=1, unanimous=False):
    """The spelling most often used for the parts most (or, unanimous, all) of the texts name,
    when those are at least `parts`; None when no set of parts has a majority."""
    texts = [re.sub(r"\s+", " ", t.strip()) for t in texts if t and not is_class_text(t)]
    if not texts:
        return None
    keys = [part_keys(t) for t in texts]
    best = max(set(keys), key=lambda k: (keys.count(k), sorted(k)))
    if keys.count(best) * 2 <= len(texts) or len(best) < parts or (unanimous and keys.count(best) < len(texts)):
        return None
    chosen = [t for t, k in zip(texts, keys) if k == best]
    return max(set(chosen), key=lambda t: (chosen.count(t), t))


def names_something(words):
    return any(w not in SALT_WORDS and w not in QUALIFIERS for w in words)


def common_spelling(texts, who=None):
    """How the lists write the one substance of a code, in Turkish where they do (not the WHO
    name): the text they all write alike, else the words they all begin with ("klopidogrel" of
    "klopidogrel bisülfat" and "klopidogrel hidrojen sülfat") unless those are a salt or qualifier
    alone ("sodyum"), else the most frequent text (of those that begin with the first word most
    of them begin with, where there is one)."""
    texts = [re.sub(r"\s+", " ", t.strip()) for t in texts if t and not is_class_text(t)]
    texts = [t for t in texts if folded(t) != who] or texts
    if not texts:
        return None
    if len({t.lower() for t in texts}) == 1:
        return texts[0]
    lead = []
    for column in zip(*(t.split(" ") for t in texts)):
        if len({w.lower() for w in column}) != 1:
            break
        lead.append(column[0])
    # "retinoik" of "retinoik asit" is no substance: a lead an acid word follows is not taken.
    acid = any(len(t.split(" ")) > len(lead) and folded(t.split(" ")[len(lead)]) in ("asit", "asid", "acid")
               for t in texts)
    if lead and len(lead[0]) >= 4 and not lead[-1].endswith(",") and not acid and \
            names_something(folded(" ".join(lead)).split()):
        return " ".join(lead)
    firsts = [t.split(" ")[0].rstrip(",") for t in texts]
    top = max(set(w.lower() for w in firsts), key=lambda w: ([f.lower() for f in firsts].count(w), w))
    if len(top) >= 4 and [f.lower() for f in firsts].count(top) * 2 > len(firsts):
        texts = [t for t, f in zip(texts, firsts) if f.lower() == top]
    return max(set(texts), key=lambda t: (texts.count(t), t))


def who_parts(who):
    """The substances a WHO name (English) names, and whether they are all the code's parts:
    (["ramipril", "felodipine"], True) for "ramipril and felodipine", (["paracetamol"], False) for
    "paracetamol, combinations excl. psycholeptics", ([], False) for a class alone ("other cold
    preparations"). A part joined by "and/or", or after "incl."/"excl.", may be missing: not named."""
    text = folded(who or "").strip()
    if not text:
        return [], False
    whole = not is_class_text(text)
    m = re.fullmatch(r"combinations? of (.+)", text)
    if m and not is_class_text(m[1]) and " and " in m[1]:
        text, whole = m[1], True
    pieces = re.split(r"(,\s*|\s+and/or\s+|\s+and\s+|\s+in combination with\s+|\s+with\s+|\s+incl\.?\s+|"
                      r"\s+excl\.?\s+|\s*/\s*|\s+ve\s+)", text)
    segments, separators = pieces[0::2], [s.strip() for s in pieces[1::2]]
    out = []
    for i, segment in enumerate(segments):
        before = separators[i - 1] if i > 0 else ""
        after = separators[i] if i < len(separators) else ""
        if "and/or" in (before, after) or before.startswith(("incl", "excl")):
            continue
        segment = segment.strip(" .")
        if not segment or CLASS_TEXT.search(segment) or CLASS_HEAD.search(segment) or re.fullmatch(r"[ivx]+", segment):
            continue
        words = segment.split()
        if words[0] in QUALIFIERS:
            continue
        words = [w for w in words if w not in QUALIFIERS]
        if words and len(words[0]) >= 3:
            out.append(" ".join(words))
    return out, whole and bool(out)


def product_key(name):
    """A product as its name states it: every word before the first strength, and every stated
    strength (amounts in mg, percentages). Two names with one key are one product; "ROSUCOR 10 MG"
    and "ROSUCOR PLUS 10/10 MG", or "CAFERGOT 1 MG" and "CAFERGOT 1 MG/100 MG", are two."""
    lead = tuple(itertools.takewhile(lambda t: not t[0].isdigit(), (t for t in name_tokens(name) if t != "/")))
    percent = tuple(sorted(float(t) for t in re.findall(r"%\s*(\d+(?:\.\d+)?)", (name or "").replace(",", "."))))
    stated = amounts(name) or [float(x) for g in re.findall(r"\d+(?:[.,]\d+)?(?:\s*/\s*\d+(?:[.,]\d+)?)+", name or "")
                               for x in re.split(r"\s*/\s*", g.replace(",", "."))]
    # Numbers joined by "/" without a unit ("AUGMENTIN-BID 400/57") are the strengths too.
    return lead, tuple(sorted(round(a, 6) for a in stated)), percent


SOURCE_KEYS = {"own": "ownLicensedRows", "sameProduct": "sameProductOtherBarcode", "who": "atcWhoName",
               "classWording": "classWordingNamed"}


class Substances:
    """Gives each medicine its substances from its own evidence, in this order: its own licensed
    row; the licensed rows of the very same product under another barcode (the same words before
    the first strength and the same strengths); the WHO name of its own ATC code where that names
    its substances; the substance a WHO class wording names. Whatever the source, a part its own
    code rules out is not written, and a text of which no part agrees with the code is not copied.
    Never from another brand, a look-alike name or other products under the same code. With none,
    the substance stays empty: the checker then keys on the ATC class."""

    def __init__(self, drugs, licensed, firms):
        self.firms = firms
        # The licensed rows of each product as its name states it, and the records that took a
        # licensed row under the name the naming list gives (DUADES, licensed as DELODAY PLUS).
        self.same = {}
        named = [(row["urun_adi"], substances_of(row["etkin_madde"]), code)
                 for code, rows in licensed.all_rows.items() for _, row in rows]
        named += [(d["name"], d.get("activeSubstance"), d["barcode"]) for d in drugs
                  if d.get("note", "").startswith("Ruhsat")]
        for name, substance, code in named:
            key = product_key(name)
            if substance and key[0] and self.usable(substance):
                self.same.setdefault(key, []).append((code, substance))
        # What each 7-character code names: its WHO name (the one most of its products carry: one
        # SKRS row may carry another code's name) and the part keys its products' own licensed
        # rows mostly name (how the lists write its substance: "hiyosin" for "butylscopolamine").
        who, own = {}, {}
        for d in drugs:
            code = d.get("atc")
            if not code or len(code) != 7 or code.startswith("V"):
                continue
            if clean(d.get("atcName")):
                who.setdefault(code, []).append(folded(d["atcName"]))
            if d.get("activeSubstance") and self.usable(d["activeSubstance"]):
                own.setdefault(code, []).append(d["activeSubstance"])
        self.who = {c: max(set(n), key=lambda t: (n.count(t), t)) for c, n in who.items()}
        # The words each code's own products write, in their spelling (group V's too).
        self.code_words = {}
        for d in drugs:
            if d.get("atc") and d.get("activeSubstance") and self.usable(d["activeSubstance"]):
                self.code_words.setdefault(d["atc"], []).extend(
                    w.lower() for w in re.findall(r"[^\W\d_]+", d["activeSubstance"]))
        self.allowed, self.allowed_words, self.spelling = {}, {}, {}
        for code in sorted(set(who) | set(own)):
            texts = own.get(code, [])
            counts = {}
            for t in texts:
                for k in part_keys(t):
                    counts[k] = counts.get(k, 0) + 1
            named, whole = who_parts(self.who.get(code))
            words = {}
            for t in texts:
                for w in {w for _, _, w in parts_of(t)}:
                    words[w] = words.get(w, 0) + 1
            keys = {k for n in named for _, k, _ in parts_of(n)}
            self.allowed[code] = keys | {k for k, n in counts.items() if n >= max(2, len(texts) / 4)}
            self.allowed_words[code] = {w for n in named for _, _, w in parts_of(n)} | {
                w for w, n in words.items() if n >= max(2, len(texts) / 4)}
            if len(named) == 1 and whole:
                single = [t for t in texts if len(part_keys(t)) == 1 and part_keys(t) <= self.allowed[code]]
                turkish = common_spelling(single, self.who.get(code))
                if turkish:
                    self.spelling.setdefault(named[0], turkish)
        # The keys each code allows: a part another code allows and its own does not is ruled out.
        self.known = {}
        for code, words in self.allowed_words.items():
            for w in words:
                self.known.setdefault(w, set()).add(code)
        # Word by word, where a code's WHO name and its Turkish spelling have as many words
        # ("calcium carbonate", "kalsiyum karbonat").
        self.words = {}
        for english, turkish in self.spelling.items():
            a, b = english.split(), turkish.split()
            if len(a) == len(b):
                for x, y in zip(a, b):
                    if spelled(x)[:3] == spelled(y)[:3]:
                        self.words.setdefault(x, y.lower())
        self.contradicted, self.from_other = [], []

    def usable(self, text):
        return not is_class_text(text) and not self.lone(text)

    def lone(self, text):
        """A salt, an ion, a qualifier or a firm's word on its own ("sodyum", "İnsan", "roche");
        two salt words name a compound ("sodyum klorür") and stand."""
        words = [w for w in re.findall(r"[a-z0-9]+", folded(text)) if not w.isdigit() and w not in QUALIFIERS]
        return not words or (len(words) == 1 and (words[0] in LONE_SALTS or words[0] in self.firms))

    def turkish(self, english, code=None):
        """A substance the WHO names, in the lists' Turkish spelling where they write it: the
        spelling of the code that names it alone, else word by word as the product's code's own
        products write the word ("hydrochlorothiazide", "hidroklorotiyazid"; "barium", "baryum"),
        else as another code's Turkish spelling writes it."""
        if english in self.spelling:
            return self.spelling[english]
        out = []
        for word in english.split():
            key = spelled(word)[:8]
            written = [w for w in self.code_words.get(code, ()) if len(w) > 3 and len(word) > 3 and
                       close_words(spelled(folded(w))[:8], key)]
            out.append(max(set(written), key=lambda w: (written.count(w), w)) if written else self.words.get(word, word))
        return " ".join(out)

    def fit(self, codes, text):
        """The text as the product's own code allows it (its SKRS code, or its licensed row's where
        the lists give two): unchanged; without the parts a code that names all its parts rules
        out; None when the code rules out every part. A part is ruled out when none of its words
        is one its code's WHO name or its code's products write, and its first word is one
        another code's products write. A code that names no substance rules out nothing."""
        codes = [c for c in codes if c in self.allowed_words and who_parts(self.who.get(c))[0]]
        if not codes:
            return text
        whole = all(who_parts(self.who.get(c))[1] for c in codes)
        allowed = set().union(*(self.allowed_words[c] | substantive_words(self.who.get(c)) for c in codes))
        parts = parts_of(text)
        kept = [p for p, _, w in parts if not self.known.get(w) or any(
            close_words(x, a) for x in substantive_words(p) | {w} for a in allowed)]
        if not kept:
            return None
        if whole and len(kept) < len(parts):
            return ", ".join(kept)
        return text

    def candidates(self, d, own, raw):
        """The product's evidence, in order: (source, text, barcodes it came from)."""
        if own:
            yield "own", own, None
        key = product_key(d["name"])
        if key[0]:
            rows = [(c, s) for c, s in self.same.get(key, []) if c != d["barcode"]]
            found = agreed([s for _, s in rows], 1, unanimous=not (key[1] or key[2]))
            if found:
                yield "sameProduct", found, sorted({c for c, s in rows if part_keys(s) == part_keys(found)})
        code = d.get("atc")
        who = self.who.get(code) if code and len(code) == 7 and not code.startswith("V") else None
        named, whole = who_parts(who)
        if whole:
            yield "who", ", ".join(self.turkish(n, code) for n in named), None
        # A 5-character code has no code-wide WHO name: the product's own SKRS row may still word
        # a class that names a substance ("calcium, combinations with vitamin D").
        for wording in (raw, who or folded(d.get("atcName"))):
            if wording and is_class_text(wording):
                named, whole = who_parts(wording)
                if named and not whole:
                    yield "classWording", ", ".join(self.turkish(n, code) for n in named), None
                    break

    def resolve(self, d, own, raw):
        """(source, substance, barcodes) of the first evidence the product's code allows; a name
        with two strengths looks on for evidence that names two parts, else keeps the first."""
        two = bool(TWO_STRENGTHS.search(folded(d["name"])))
        first = None
        for source, text, froms in self.candidates(d, own, raw):
            if not self.usable(text):
                continue
            # The product's own licensed text that names as many parts as its name states strengths
            # is a combination the name bears out: a code that names one of them drops none.
            corroborated = source in ("own", "sameProduct") and two and len(part_keys(text)) >= 2
            fitted = text if corroborated and self.fit(d.get("_codes", []), text) else \
                self.fit(d.get("_codes", []), text)
            if fitted is None:
                if source in ("own", "sameProduct"):
                    self.contradicted.append((d, source, text))
                continue
            if not two or len(part_keys(fitted)) >= 2:
                return source, fitted, froms
            if first is None:
                first = (source, fitted, froms)
            elif source in ("sameProduct", "classWording") and not part_keys(fitted) <= part_keys(first[1]):
                # Two pieces of the product's own evidence, each naming one part, name both.
                return first[0], f"{first[1]}, {fitted}", first[2]
        return first or (None, None, None)

    def fill(self, drugs):
        """Gives every medicine its substances; returns the counts per source, the class wordings
        dropped, the products left empty and those under a 7-character code among them, and the
        products whose parts are one where their name states two."""
        by_source = {v: 0 for v in SOURCE_KEYS.values()}
        dropped = empty = still_empty = partial = 0
        for d in drugs:
            raw = d.pop("activeSubstance", None)
            own = raw
            if raw and is_class_text(raw):
                own = None
                dropped += 1
            source, substance, froms = self.resolve(d, own, raw)
            d.pop("_codes", None)
            code = d.get("atc")
            if substance:
                d["activeSubstance"] = substance
                by_source[SOURCE_KEYS[source]] += 1
                if froms:
                    self.from_other.append((d, froms))
                if TWO_STRENGTHS.search(folded(d["name"])) and len(part_keys(substance)) < 2:
                    partial += 1
            else:
                empty += 1
                if code and len(code) == 7 and not code.startswith("V"):
                    still_empty += 1
        return by_source, dropped, empty, still_empty, partial

    def refused(self, drugs):
        """The records whose substance is a lone salt, ion, qualifier or firm word, or a WHO class
        wording: the data is not written while there is one."""
        return [d for d in drugs if d.get("activeSubstance") and not self.usable(d["activeSubstance"])]


def main(root, built_at, out):
    skrs, licensed, ek4a = load(root)
    codes = sorted(set(skrs.by_barcode) | set(licensed.by_barcode) | set(ek4a.by_barcode))
    matcher = Matcher(skrs, licensed, ek4a)
    matcher.learn_brands(codes)
    drugs, merged, set_aside, notes = [], 0, [], 0
    for c in codes:
        l_row, how = matcher.match(c)
        merged += how == "merged"
        if how == "other":
            set_aside.append(c)
        d = product(c, skrs.get(c), l_row, ek4a.get(c), how == "merged")
        # The codes a substance may agree with: the record's, and its licensed row's where the
        # lists give another (the licensed row may be right where SKRS's code is not).
        d["_codes"] = [x for x in dict.fromkeys([atc7(d.get("atc")), atc7(l_row and l_row["atc_kodu"])]) if x]
        others = matcher.other_products(d["name"], l_row, c)
        if others:
            d["note"] = two_products_note(d["name"], others)
            notes += 1
        elif how == "merged" and not same_brand(d["name"], l_row["urun_adi"]):
            # A renamed brand stays findable under the name the licensed list gives it.
            d["note"] = f"Ruhsatlı ürünler listesindeki adı: {clean(l_row['urun_adi'])}."
        drugs.append(d)
    # A firm's first word ("roche") standing alone as a substance is no substance.
    firms = {folded(f).split()[0] for f in
             [firm_of(r["firma_adi"]) for _, (_, r) in skrs.by_barcode.items()] +
             [firm_of(r["ruhsat_sahibi"]) for rows in licensed.all_rows.values() for _, r in rows] if f}
    substances = Substances(drugs, licensed, firms)
    by_source, dropped, empty, still_empty, partial = substances.fill(drugs)
    refused = substances.refused(drugs)
    if refused:
        for d in refused:
            print(f"  {d['barcode']}  {d['name']}  <>  {d['activeSubstance']}", file=sys.stderr)
        sys.exit(f"not written: {len(refused)} substances are a lone salt, ion, qualifier or firm word, "
                 f"or a WHO class wording")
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
        "licensedMerged": merged, "licensedSetAside": len(set_aside), "twoProductNotes": notes,
        "substanceFrom": by_source, "substanceFilled": sum(by_source.values()) - by_source["ownLicensedRows"],
        "classWordingDropped": dropped, "substanceEmpty": empty, "substanceStillEmpty": still_empty,
        "substancePartial": partial,
        "contradictedByCode": [{"barcode": d["barcode"], "name": d["name"], "atc": d.get("atc"), "text": text}
                               for d, _, text in substances.contradicted],
        "fromAnotherBarcode": [{"barcode": d["barcode"], "name": d["name"], "substance": d["activeSubstance"],
                                "from": froms} for d, froms in substances.from_other],
    }
    Path(out).with_name(Path(out).name.split(".")[0] + ".counts.json").write_text(
        json.dumps(counts, indent=1, ensure_ascii=False) + "\n", encoding="utf-8")
    print(json.dumps(counts, ensure_ascii=False))
    print(f"licensed rows merged (the same product written another way): {merged}")
    print(f"licensed rows set aside as a different product: {len(set_aside)}")
    by_code = {d["barcode"]: d for d in drugs}
    for c in set_aside:
        print(f"  {c}  {by_code[c]['name']}  <>  " + " | ".join(r["urun_adi"] for r in licensed.rows_of(c)))
    print(f"barcodes the lists give to more than one product (noted on the card): {notes}")
    print("substances by source: " + ", ".join(f"{k} {v}" for k, v in by_source.items()))
    print(f"WHO class wordings dropped: {dropped}; without a substance: {empty} (under a 7-character code: "
          f"{still_empty}); one part where the name states two: {partial}")
    print(f"licensed texts the product's own ATC code contradicts, not copied: {len(substances.contradicted)}")
    for d, source, text in substances.contradicted:
        print(f"  {d['barcode']}  {d['name']}  {d.get('atc')}  <>  {text}  ({source})")
    print(f"products whose parts came from the same product under another barcode: {len(substances.from_other)}")
    for d, froms in substances.from_other:
        print(f"  {d['barcode']}  {d['name']}  <-  {', '.join(froms)}: {d['activeSubstance']}")


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
