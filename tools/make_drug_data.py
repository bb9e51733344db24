#!/usr/bin/env python3
"""Builds the drug records of the shipped data pack from the agency's and SGK's published lists.

Inputs (the extracted tables of /work/shared/data, see their SOURCE.md):
  TİTCK SKRS e-prescription list, active and passive products  (skrs_aktif_urunler.tsv, skrs_pasif_urunler.tsv)
  TİTCK licensed human medicinal products list                 (ruhsatli_urunler.tsv)
  SGK EK-4/A, mechanical extract                                (sgk_ek4a.json)

Every product is keyed on its barcode: trimmed, a 12-digit UPC-A code gets a leading 0, and the
result must be a 13-digit EAN with a valid GS1 check digit; other rows are skipped and counted.
Within one list a barcode that occurs twice keeps its newest row (the list's own date, then the
later row). The SKRS lists come first (name, ATC code and name, firm, prescription colour,
e-prescription state); the licensed list adds the active substance (and the ATC code and licence
holder where SKRS has none) and brings in the products SKRS does not carry; EK-4/A gives the
public number, the equivalent group and the list entry date, and `inEk4a` is written for every
product: true for listed barcodes only. Products only on EK-4/A come in with the name it prints.
Nothing else is filled in: discount tiers, SGK codes, old barcodes, therapeutic reference groups,
activation dates and prices are in none of these lists.

Output: gzip-compressed JSON lines in the data-pack line format, one {"k":"d"} line per product
in barcode order and one {"k":"dm"} meta line naming the lists and their dates, and beside it a
small JSON file of the counts this run saw (per source, joined, skipped, duplicates).

    python3 tools/make_drug_data.py /work/shared/data 2026-12-15 tools/drug-data/drugs.ndjson.gz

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


def atc_of(text):
    code = clean(text)
    return code if code and ATC.fullmatch(code) else None


def read_tsv(path):
    with open(path, encoding="utf-8", newline="") as f:
        return list(csv.DictReader(f, delimiter="\t", quoting=csv.QUOTE_NONE))


class Source:
    """One list keyed on the barcode: the newest row of each barcode, with its counts."""

    def __init__(self, name):
        self.name = name
        self.rows = 0
        self.invalid = 0
        self.duplicates = 0
        self.by_barcode = {}

    def add(self, raw_barcode, row, date, order):
        self.rows += 1
        code = barcode_of(raw_barcode)
        if code is None:
            self.invalid += 1
            return
        key = (date or "", order)
        old = self.by_barcode.get(code)
        if old is not None:
            self.duplicates += 1
            if old[0] > key:
                return
        self.by_barcode[code] = (key, row)

    def get(self, code):
        entry = self.by_barcode.get(code)
        return entry[1] if entry else None

    def counts(self):
        return {"rows": self.rows, "invalidBarcodes": self.invalid, "duplicates": self.duplicates,
                "products": len(self.by_barcode)}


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
    if l is not None and clean(l["etkin_madde"]):
        d["activeSubstance"] = clean(l["etkin_madde"])
    atc = atc_of(s and s["atc_kodu"]) or atc_of(l and l["atc_kodu"])
    if atc:
        d["atc"] = atc
    if s is not None and clean(s["atc_adi"]):
        d["atcName"] = clean(s["atc_adi"])
    company = clean(s and s["firma_adi"]) or clean(l and l["ruhsat_sahibi"])
    if company:
        d["company"] = company
    if s is not None:
        rx = clean(s["recete_turu"])
        if rx:
            d["prescriptionType"] = PRESCRIPTION_TYPES.get(rx.replace("İ", "i").lower(), rx)
        d["eRxStatus"] = s["_status"]
    return d


def main(root, built_at, out):
    skrs, licensed, ek4a = load(root)
    codes = sorted(set(skrs.by_barcode) | set(licensed.by_barcode) | set(ek4a.by_barcode))
    drugs = [product(c, skrs.get(c), licensed.get(c), ek4a.get(c)) for c in codes]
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
    }
    Path(out).with_name(Path(out).name.split(".")[0] + ".counts.json").write_text(
        json.dumps(counts, indent=1, ensure_ascii=False) + "\n", encoding="utf-8")
    print(json.dumps(counts, ensure_ascii=False))


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
