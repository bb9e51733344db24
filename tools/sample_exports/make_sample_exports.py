#!/usr/bin/python3
"""Writes the sample pharmacy exports under tests/pharmacy/fixtures/ (örnek veri).

Every product, firm and depot is invented ("ÖRNEK ..."); barcodes are GS1 in-store numbers
(prefix 2), so none of them names a real product. No person appears anywhere.

The eight Excel reports are written twice, as .xlsx by openpyxl and as .xls by xlwt, so the
readers are checked against two writers that are not ours. The ten backup CSV files, the CSV
variants and a sample pharmacy of 200 products over 30 months are plain text written here.
expected.json lists, for each file, the kind, the number of rows the import must keep and the
date range, as this writer knows them from what it wrote.

Run by hand (Debian: python3-openpyxl, python3-xlwt) and commit the output:
    /usr/bin/python3 tools/sample_exports/make_sample_exports.py
The output is the same on every run.
"""

import calendar
import datetime as dt
import io
import json
import os
import random
import re
import zipfile

import openpyxl
import xlwt

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "tests", "pharmacy", "fixtures")
FIXED_TIME = (2025, 1, 1, 0, 0, 0)

rng = random.Random(65)
expected = {}


# ---- invented master data -------------------------------------------------------------------

def gs1_in_store(n):
    body = "27" + "%010d" % n
    total = sum(int(d) * (3 if i % 2 else 1) for i, d in enumerate(body))
    return body + str((10 - total % 10) % 10)


FORMS = ["TABLET", "KAPSÜL", "ŞURUP", "KREM", "DAMLA", "SPREY", "MERHEM", "TOZ"]
FIRMS = ["ÖRNEK İLAÇ SANAYİ", "ÖRNEK ECZA LTD", "ÖRNEK KOZMETİK", "ÖRNEK MEDİKAL"]
TYPES = ["İLAÇ", "İLAÇ", "DERMO", "MEDİKAL", "OTC"]
DEPOTS = ["ÖRNEK DEPO ANKARA", "ÖRNEK DEPO İZMİR", "ÖRNEK ECZA DEPOSU", "ÖRNEK KOOPERATİF"]
CATEGORIES = ["Reçeteli", "Dermokozmetik", "Medikal", "Bitkisel"]

PRODUCTS = []
for i in range(1, 201):
    kind = TYPES[i % len(TYPES)]
    PRODUCTS.append({
        "barcode": gs1_in_store(1000 + i),
        "name": "ÖRNEK %s %03d" % (FORMS[i % len(FORMS)], i),
        "firm": FIRMS[i % len(FIRMS)],
        "type": kind,
        "price": round(rng.uniform(20, 900), 2),
        "vat": 10 if kind == "İLAÇ" else 20,
        "active": "ÖRNEK ETKEN %s" % chr(65 + i % 26),
        "atc": "Z99ZZ%02d" % (i % 100),
        "category": CATEGORIES[i % len(CATEGORIES)],
        "stock": rng.randint(-2, 40),
        "rx": kind == "İLAÇ",
    })

MONTHS = []
y, m = 2023, 1
for _ in range(30):
    MONTHS.append((y, m))
    m += 1
    if m == 13:
        y, m = y + 1, 1


def month_key(ym):
    return "%04d-%02d" % ym


def last_day(ym):
    return dt.date(ym[0], ym[1], calendar.monthrange(*ym)[1])


def tr_money(x):
    """1234.5 -> '1.234,50'"""
    whole, frac = ("%.2f" % x).split(".")
    neg = whole.startswith("-")
    whole = whole.lstrip("-")
    groups = []
    while len(whole) > 3:
        groups.insert(0, whole[-3:])
        whole = whole[:-3]
    groups.insert(0, whole)
    return ("-" if neg else "") + ".".join(groups) + "," + frac


def tr_date(d):
    return d.strftime("%d.%m.%Y")


def serial(d):
    return (d - dt.date(1899, 12, 30)).days


def note(path, kind, rows, start=None, end=None, error=None):
    expected[path] = {
        "kind": kind, "rows": rows,
        "start": start.isoformat() if start else None,
        "end": end.isoformat() if end else None,
        "error": error,
    }


# ---- writers ----------------------------------------------------------------------------------

def write_text(rel, text, encoding="utf-8"):
    path = os.path.join(OUT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(text.encode(encoding))


def csv_text(rows, delimiter=";", newline="\n"):
    lines = []
    for row in rows:
        cells = []
        for v in row:
            s = "" if v is None else str(v)
            if delimiter in s or '"' in s or "\n" in s:
                s = '"' + s.replace('"', '""') + '"'
            cells.append(s)
        lines.append(delimiter.join(cells))
    return newline.join(lines) + newline


def normalise_zip(data):
    """Same bytes on every run: fixed entry times and document dates."""
    src = zipfile.ZipFile(io.BytesIO(data))
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as dst:
        for info in src.infolist():
            content = src.read(info.filename)
            if info.filename == "docProps/core.xml":
                content = re.sub(rb"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ", b"2025-01-01T00:00:00Z", content)
            zi = zipfile.ZipInfo(info.filename, FIXED_TIME)
            zi.compress_type = zipfile.ZIP_DEFLATED
            dst.writestr(zi, content)
    return out.getvalue()


def write_xlsx(rel, rows):
    wb = openpyxl.Workbook()
    wb.properties.creator = "DAVO örnek veri"
    wb.properties.created = dt.datetime(2025, 1, 1)
    wb.properties.modified = dt.datetime(2025, 1, 1)
    ws = wb.active
    ws.title = "Rapor"
    for row in rows:
        ws.append(row)
        for cell in ws[ws.max_row]:
            if isinstance(cell.value, dt.date):
                cell.number_format = "DD.MM.YYYY"
    buf = io.BytesIO()
    wb.save(buf)
    path = os.path.join(OUT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(normalise_zip(buf.getvalue()))


def write_xls(rel, rows):
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("Rapor")
    date_style = xlwt.easyxf(num_format_str="DD.MM.YYYY")
    for r, row in enumerate(rows):
        for c, v in enumerate(row):
            if v is None:
                continue
            if isinstance(v, dt.date):
                ws.write(r, c, dt.datetime(v.year, v.month, v.day), date_style)
            else:
                ws.write(r, c, v)
    path = os.path.join(OUT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    wb.save(path)


def write_report(stem, kind, rows, kept, start=None, end=None):
    for ext, writer in ((".xlsx", write_xlsx), (".xls", write_xls)):
        rel = "reports/" + stem + ext
        writer(rel, rows)
        note(rel, kind, kept, start, end)


# ---- the eight Excel reports -----------------------------------------------------------------

def reports():
    few = PRODUCTS[:20]
    title = ["ÖRNEK ECZANESİ (örnek veri)"]

    rows = [title, [], ["Barkod", "Ürün Adı", "Firma", "Ürün Tipi", "Fiyatı", "KDV", "Etkin Madde", "ATC", "Kategori"]]
    for p in few:
        rows.append([int(p["barcode"]), p["name"], p["firm"], p["type"], p["price"], p["vat"], p["active"], p["atc"],
                     p["category"]])
    rows.append([None, "20", None, None, None, None, None, None, None])  # count line, dropped
    write_report("urun_kartlari", "products", rows, 20)

    rows = [["STOK LİSTESİ"], ["Tarih: 30.06.2025"], [],
            ["Barkod", "Ürün Adı", "Firma", "Etiket Fiyatı", "Fiyatı", "Stok", "KDV"]]
    for i, p in enumerate(few):
        stock = None if i == 3 else p["stock"]
        rows.append([p["barcode"], p["name"], p["firm"], p["price"], p["price"], stock, p["vat"]])
    rows.append([None, "1.234,50", None, None, None, None, None])  # total line, dropped
    write_report("stok_listesi", "stock", rows, 20)

    rows = [["SATIŞ RAPORU 01.01.2025 - 31.03.2025"],
            ["Barkod", "Ürün Adı", "Firma Adı", "Ürün Tip Adı", "Satış Sayısı", "Sat.Adet Top.", "Satış Toplamı",
             "Net Satış Top.", "Maliyet", "Kâr"]]
    for p in few:
        units = rng.randint(1, 60)
        gross = round(units * p["price"], 2)
        cost = round(gross * 0.7, 2)
        rows.append([p["barcode"], p["name"], p["firm"], p["type"], rng.randint(1, units), units, gross,
                     round(gross * 0.95, 2), cost, round(gross * 0.95 - cost, 2)])
    write_report("satis_tumu", "salesAll", rows, 20)

    rows = [["REÇETELİ SATIŞLAR"],
            ["Barkod", "Ürün Adı", "Reç.Sayısı", "Top.Adet", "Sat.Toplamı", "Satış Toplamı", "Maliyet Toplamı",
             "Kâr Toplamı"]]
    for p in few[:15]:
        units = rng.randint(1, 30)
        gross = round(units * p["price"], 2)
        rows.append([p["barcode"], p["name"], rng.randint(1, units), units, gross, round(gross * 0.9, 2),
                     round(gross * 0.7, 2), round(gross * 0.2, 2)])
    write_report("satis_receteli", "salesRx", rows, 15)

    rows = [["PERAKENDE SATIŞLAR"],
            ["Barkod", "Ürün Adı", "Top.Sat", "Top.Adet", "Satış Toplamı", "Net Sat.Top.", "Maliyet", "Kâr TL"]]
    for p in few[5:20]:
        units = rng.randint(1, 30)
        gross = round(units * p["price"], 2)
        rows.append([p["barcode"], p["name"], rng.randint(1, units), units, gross, round(gross * 0.95, 2),
                     round(gross * 0.7, 2), round(gross * 0.25, 2)])
    write_report("satis_perakende", "salesRetail", rows, 15)

    rows = [["GİRİŞ FATURALARI"],
            ["Depo Adı", "Fat.Tar.", "Fat.No", "Ürün Adı", "Barkod", "Adet", "MF", "Etiket Fiy.", "Alış Tutarı",
             "KDV Oran", "Vade Tar."]]
    dates = []
    for inv in range(6):
        day = dt.date(2025, 1, 6) + dt.timedelta(days=inv * 13)
        depot = DEPOTS[inv % len(DEPOTS)]
        for line in range(5):
            p = few[(inv * 5 + line) % 20]
            due = None if line == 4 else day + dt.timedelta(days=60)
            rows.append([depot, day, "ORN%06d" % (inv + 1), p["name"], p["barcode"], rng.randint(1, 12),
                         rng.choice([0, 0, 1, 2]), p["price"], round(p["price"] * 0.68, 2), p["vat"], due])
            dates.append(day)
        rows.append([None, None, None, "Fatura toplamı", None, None, None, None, None, None, None])  # dropped
    write_report("alim_satirlari", "purchases", rows, 30, min(dates), max(dates))

    rows = [["FATURA LİSTESİ"],
            ["İlgili Tip", "Fatura No", "Fatura Tarihi", "İlgili Adı", "Etiket Tutarı", "MF Tutarı", "KDV'siz Tutar",
             "KDV Tutar", "Toplam Tutar"]]
    dates = []
    for inv in range(8):
        day = dt.date(2025, 2, 3) + dt.timedelta(days=inv * 7)
        net = round(rng.uniform(1000, 30000), 2)
        rows.append(["Depo", "ORNF%05d" % (inv + 1), day, DEPOTS[inv % 4], round(net * 1.3, 2),
                     round(net * 0.02, 2), net, round(net * 0.1, 2), round(net * 1.1, 2)])
        dates.append(day)
    rows.append([None, None, None, "Genel toplam", None, None, None, None, None])  # dropped
    write_report("fatura_listesi", "invoices", rows, 8, min(dates), max(dates))

    months = ["2025-%02d" % k for k in range(1, 7)]
    rows = [["DEPO AYLIK ALIMLAR"], ["Depo Adı"] + months + ["Toplam"]]
    kept = 0
    for d in DEPOTS:
        amounts = [0 if rng.random() < 0.25 else round(rng.uniform(500, 50000), 2) for _ in months]
        kept += sum(1 for a in amounts if a)
        rows.append([d] + amounts + [round(sum(amounts), 2)])
    write_report("depo_aylik", "depotMonthly", rows, kept)


# ---- the sample pharmacy: ten backup files over 30 months --------------------------------------

def sample_pharmacy():
    files = {}

    files["urunler.csv"] = (["barkod", "urunadi", "firma", "uruntip", "fiyati", "kdv", "etkinmad", "atc", "kategori",
                             "stok"],
                            [[p["barcode"], p["name"], p["firm"], p["type"], tr_money(p["price"]), p["vat"],
                              p["active"], p["atc"], p["category"], p["stock"]] for p in PRODUCTS], "products")

    monthly = []
    for ym in MONTHS:
        for p in PRODUCTS:
            if rng.random() < 0.45:
                continue
            # channel "R" prescription, "P" over the counter, as the analysis reads them
            channels = ["R", "P"] if p["rx"] and rng.random() < 0.3 else (["R"] if p["rx"] else ["P"])
            for ch in channels:
                units = rng.randint(1, 25)
                net = round(units * p["price"], 2)
                monthly.append([month_key(ym), ch, p["barcode"], units, tr_money(net), tr_money(net * 0.72),
                                rng.randint(1, units)])
    files["satis_aylik.csv"] = (["ay", "kanal", "barkod", "adet", "net", "maliyet", "islem"], monthly,
                                "salesMonthly")

    purchases = []
    for ym in MONTHS:
        for inv in range(6):
            day = dt.date(ym[0], ym[1], 2 + inv * 4)
            depot = DEPOTS[(inv + ym[1]) % 4]
            for _ in range(5):
                p = rng.choice(PRODUCTS)
                purchases.append([depot, tr_date(day), "ORN%02d%02d%02d" % (ym[0] % 100, ym[1], inv), p["name"],
                                  p["barcode"], rng.randint(1, 20), rng.choice([0, 0, 0, 1, 2, 5]),
                                  tr_money(p["price"]), tr_money(p["price"] * 0.68), p["vat"],
                                  tr_date(day + dt.timedelta(days=rng.choice([30, 60, 90])))])
    files["alim.csv"] = (["depoadi", "fattar", "fatno", "urunadi", "barkod", "adet", "mf", "etiketfiy", "alistutari",
                          "kdvoran", "vadetar"], purchases, "purchases")

    daily = []
    for ym in MONTHS:
        for day in range(1, calendar.monthrange(*ym)[1] + 1):
            d = dt.date(ym[0], ym[1], day)
            if d.weekday() == 6:
                continue
            for ch in ("R", "P"):
                amount = rng.uniform(2000, 20000)
                cash = amount * rng.uniform(0.2, 0.6)
                daily.append([d.isoformat(), ch, rng.randint(10, 120), tr_money(amount), tr_money(cash),
                              tr_money(amount - cash)])
    files["satis_gunluk.csv"] = (["tarih", "kanal", "islem", "tutar", "nakit", "kart"], daily, "salesDaily")

    hourly = []
    for year in (2023, 2024, 2025):
        for ch in ("R", "P"):
            for day in range(1, 7):
                for hour in range(9, 20):
                    hourly.append([year, ch, day, hour, rng.randint(5, 300), tr_money(rng.uniform(500, 40000))])
    files["satis_saat.csv"] = (["yil", "kanal", "gun", "saat", "islem", "tutar"], hourly, "salesHourly")

    transfers = []
    for ym in MONTHS:
        for _ in range(4):
            p = rng.choice(PRODUCTS)
            units = rng.randint(1, 5)
            # direction "A" taken from another pharmacy, "V" given to one
            transfers.append([month_key(ym), rng.choice(["V", "A"]), p["barcode"], units,
                              tr_money(units * p["price"] * 0.68)])
    files["takas.csv"] = (["ay", "yon", "barkod", "adet", "tutar"], transfers, "transfers")

    out_invoices = []
    for k, ym in enumerate(MONTHS):
        for _ in range(2):
            p = rng.choice(PRODUCTS)
            units = rng.randint(1, 10)
            # one pass-through invoice: goods billed on to another pharmacy at cost
            out_invoices.append([month_key(ym), "ÖRNEK ECZANESİ ŞUBE", p["barcode"], units,
                                 tr_money(units * p["price"] * 0.68), 1 if k == 7 else 0])
    files["cikis_fatura.csv"] = (["ay", "ilgili", "barkod", "adet", "tutar", "gecis"], out_invoices, "outInvoices")

    inventory = []
    for d in (dt.date(2023, 12, 31), dt.date(2024, 12, 31)):
        for p in PRODUCTS:
            inventory.append([d.isoformat(), "Yıl sonu sayımı %d" % d.year, p["barcode"], max(0, p["stock"]),
                              tr_money(p["price"] * 0.68)])
    files["envanter.csv"] = (["tarih", "envanter", "barkod", "adet", "birimmaliyet"], inventory, "inventory")

    expiry = []
    for p in PRODUCTS[::3]:
        expiry.append([month_key(rng.choice(MONTHS[18:] + [(2025, 9), (2025, 12), (2026, 3)])), p["barcode"],
                       rng.randint(1, 6)])
    files["miad.csv"] = (["miad", "barkod", "adet"], expiry, "expiry")

    credit = []
    for ym in MONTHS:
        credit.append([month_key(ym), tr_money(rng.uniform(1000, 9000)), tr_money(rng.uniform(800, 9000)),
                       rng.randint(3, 40), rng.randint(3, 40)])
    files["veresiye.csv"] = (["ay", "verilen", "tahsil", "verilenfis", "tahsilfis"], credit, "credit")

    return files


def range_of(kind, rows):
    if kind == "purchases":
        days = [dt.datetime.strptime(r[1], "%d.%m.%Y").date() for r in rows]
        return min(days), max(days)
    if kind == "salesMonthly":
        months = sorted(r[0] for r in rows)
        first = dt.date(int(months[0][:4]), int(months[0][5:]), 1)
        lastm = (int(months[-1][:4]), int(months[-1][5:]))
        return first, last_day(lastm)
    if kind == "salesDaily":
        days = sorted(r[0] for r in rows)
        return dt.date.fromisoformat(days[0]), dt.date.fromisoformat(days[-1])
    return None, None


def write_backups(files):
    for name, (header, rows, kind) in files.items():
        rel = "sample_pharmacy/" + name
        write_text(rel, csv_text([header] + rows))
        note(rel, kind, len(rows), *range_of(kind, rows))
        # The small one-file-per-kind set: the first two months, or the first rows.
        if kind in ("salesMonthly", "purchases", "transfers", "outInvoices", "credit"):
            small = [r for r in rows if r[0 if kind != "purchases" else 1][-7:] in ("2023-01", "2023-02") or
                     (kind == "purchases" and r[1][3:] in ("01.2023", "02.2023"))]
        elif kind == "salesDaily":
            small = [r for r in rows if r[0][:7] in ("2023-01", "2023-02")]
        else:
            small = rows[:25]
        rel = "backup/" + name
        write_text(rel, csv_text([header] + small))
        note(rel, kind, len(small), *range_of(kind, small))


# ---- CSV variants ---------------------------------------------------------------------------------

def csv_variants(files):
    header, rows, _ = files["alim.csv"]
    few = rows[:12]
    start, end = range_of("purchases", few)
    pretty = ["Depo Adı", "Fat.Tar.", "Fat.No", "Ürün Adı", "Barkod", "Adet", "MF", "Etiket Fiy.", "Alış Tutarı",
              "KDV Oran", "Vade Tar."]

    write_text("csv/alim_virgul.csv", csv_text([pretty] + few, delimiter=",", newline="\r\n"))
    note("csv/alim_virgul.csv", "purchases", len(few), start, end)

    text = "ALIM SATIRLARI; Şube: Merkez; Dönem: 2023-01\n" + csv_text([pretty] + few, delimiter=",")
    write_text("csv/alim_virgul_baslikli.csv", text)
    note("csv/alim_virgul_baslikli.csv", "purchases", len(few), start, end)

    serial_rows = []
    for r in few:
        d = dt.datetime.strptime(r[1], "%d.%m.%Y").date()
        serial_rows.append([r[0], str(serial(d))] + r[2:])
    write_text("csv/alim_seri_tarih.csv", csv_text([pretty] + serial_rows))
    note("csv/alim_seri_tarih.csv", "purchases", len(few), start, end)

    lines = ["Rapor satırı %d" % k for k in range(1, 11)]
    write_text("csv/alim_baslik_11.csv", "\n".join(lines) + "\n" + csv_text([pretty] + few))
    note("csv/alim_baslik_11.csv", None, 0, error="unknown")

    stock = [["STOK LİSTESİ (örnek veri)"], ["Tarih;30.06.2025"], [],
             ["Barkod", "Ürün Adı", "Etiket Fiyatı", "Stok", "KDV"]]
    for p in PRODUCTS[:10]:
        stock.append([p["barcode"], p["name"], tr_money(p["price"] * 10), p["stock"], p["vat"]])
    write_text("csv/stok_basliklar.csv", csv_text(stock))
    note("csv/stok_basliklar.csv", "stock", 10)

    products = [["Barkod", "Ürün Adı", "Firma", "Fiyatı"]]
    for p in PRODUCTS[:8]:
        products.append([p["barcode"], p["name"], p["firm"], tr_money(p["price"])])
    write_text("csv/urunler_1254.csv", csv_text(products), encoding="cp1254")
    note("csv/urunler_1254.csv", "products", 8)

    totals = [["Firma", "Reç.Say", "Net Sat.Top"]] + [[f, 12, tr_money(1500)] for f in FIRMS]
    write_text("csv/toplam_adsiz.csv", csv_text(totals))
    note("csv/toplam_adsiz.csv", None, 0, error="totals")


def main():
    reports()
    files = sample_pharmacy()
    write_backups(files)
    csv_variants(files)
    with open(os.path.join(OUT, "expected.json"), "w", encoding="utf-8") as f:
        json.dump(expected, f, ensure_ascii=False, indent=1, sort_keys=True)
        f.write("\n")


if __name__ == "__main__":
    main()
